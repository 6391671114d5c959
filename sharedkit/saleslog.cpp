/*
 * Appends a copy of a sale and its segments to the history tables, inside the caller's
 * transaction. The procedure takes the sale's turn, inserts the entry, then inserts the segments;
 * the order matters because the PostgreSQL segment insert finds its number by reading the entry
 * just written. Each column list serves both as an insert's target list and, prefixed with a table
 * alias, as its select list, so the two cannot drift apart.
 */
#include "sharedkit/saleslog.h"

#include "runtime/procedures.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"
#include "sharedkit/historyentry.h"

namespace {

// The sale row's columns an entry copies, in the history's column order
// (flow_id, sub_id, sub_type, emp_no and dt_do are the entry's own).
const char kSaleLogColumns[] =
    "co_no, tkt_sk_status, waste_fare, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, agent_rec, air_rec, "
    "origin_des, passenger, cert_kind, cert_no, conj_id_sub, conj_tkt_id, conj_tkt, form_of_payment, "
    "form_of_payment2, form_of_payment3, cp_date, cp_place, cp_agent, cp_dev, cp_port, cp_office, tour_code, "
    "restriction, restriction2, exchange_for, tick_comment, original_issue, bsp_iata_code, bsp_airlines_code, "
    "bsp_issuedby, bsp_alagent, control_no, fuel_charge, kind_face, face_fare, kind_equiv, equiv_fare, "
    "kind_total, total_fare, count_fare, settle_fare, sale_fare, protect_fare, kind_tax, tax, receive_fare, "
    "net_fare, agent_charge, bouns_co, bouns_psn, bonus_back, tax1, tax2, tax3, fc1, fc2, fc3, fc4, fc5, fc6, "
    "fc7, fc8, fc9, fc10, fc11, fc12, fc13, fc_total, if_voucher, bsp_curr_kind, bsp_cash_collection, "
    "bsp_credit_balance, bsp_comm_rate, refund_fare, refund_sx_fare, refund_back, live_cmt, jpls, tkt_ml";

// The segment columns an entry copies (sub_id is the entry's).
const char kSegmentLogColumns[] =
    "seg_id, pfrom, pto, seg_type, xo, flight, class, dt_travel, status, fare_basis, not_valid_bef, "
    "not_valid_af, allow, seg_if_refund, seg_face_fare, seg_count_fare, seg_settle_fare, seg_sale_fare, "
    "seg_protect_fare, seg_tax, seg_receive_fare, seg_net_fare, seg_agent_charge, seg_bouns_co, seg_bouns_psn, "
    "seg_bonus_back, seg_comment, dt_do, air_code2";

// Puts the prefix before the first name and after each separator: "seg_id, pfrom" with "g." gives
// "g.seg_id, g.pfrom". The lists must therefore keep exactly one comma and one space between
// names, also where one literal line joins the next.
QString saleLogPrefixed(const char* columns, const QString& prefix)
{
    QString copied = prefix + QString::fromLatin1(columns);
    copied.replace(QStringLiteral(", "), QStringLiteral(", ") + prefix);
    return copied;
}

}  // namespace

bool sk_ap_tktface_log(rt::ProcedureCall& call)
{
    rt::Transaction& tr = call.transaction();
    const rt::Value id = call.arg(QStringLiteral("flow_id"));
    if (id.isNull())
        return call.fail(QStringLiteral("销售历史：没有流水号"));
    // FOR NO KEY UPDATE makes a second session logging the same sale wait, yet lets foreign-key
    // checks on the row pass. The DELETE matches no row, so it removes nothing from the history.
    static const SkHistoryTurn turn{
        QStringLiteral("SELECT flow_id FROM tick_saled WHERE flow_id = ? FOR NO KEY UPDATE"),
        QStringLiteral("DELETE FROM ticket_log WHERE 0 = 1"), sk_tktface_log_next_sql()};
    rt::Args number;
    if (!sk_history_take_turn(tr, turn, id, number))
        return false;
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    // The number comes first because sub_id is the first placeholder of the SQLite insert. The
    // PostgreSQL text has only three placeholders, so number has to be empty there.
    rt::Args args = number;
    args.insert(args.end(), {call.arg(QStringLiteral("sub_type")), call.arg(QStringLiteral("emp_no")), id});
    static const QString insertSqlite = sk_tktface_log_insert_sql(false);
    static const QString insertPostgres = sk_tktface_log_insert_sql(true);
    if (tr.execute(pg ? insertPostgres : insertSqlite, args) != 0)
        return false;
    if (tr.sqlNRows() != 1)
        return call.fail(QStringLiteral("销售历史：没有流水号为 %1 的销售记录").arg(id.toString()));
    static const QString segmentsSqlite = sk_tktface_seg_log_insert_sql(false);
    static const QString segmentsPostgres = sk_tktface_seg_log_insert_sql(true);
    number.push_back(id);
    const long copied = tr.execute(pg ? segmentsPostgres : segmentsSqlite, number);
    // A sale without segments is no failure: 100, SQL's code for no row, passes like 0.
    return copied == 0 || copied == 100;
}

QString sk_tktface_log_next_sql()
{
    return QStringLiteral("SELECT COALESCE(MAX(sub_id), 0) + 1 FROM ticket_log WHERE flow_id = ?");
}

QString sk_tktface_log_insert_sql(bool postgres)
{
    const QString number = postgres ? QStringLiteral("(SELECT COALESCE(MAX(l.sub_id), 0) + 1 FROM ticket_log l "
                                                     "WHERE l.flow_id = s.flow_id)")
                                    : QStringLiteral("?");
    // clock_timestamp() moves on during a transaction, while now() would give every entry of one
    // transaction its start time.
    const QString now = postgres ? QStringLiteral("clock_timestamp()::timestamp(3)") : rt::sql::sqliteClockText();
    // The four texts go in by one arg call, which replaces the markers in a single pass, so a
    // percent sign inside an inserted text is not taken for a marker.
    return QStringLiteral("INSERT INTO ticket_log (sub_id, flow_id, sub_type, emp_no, dt_do, %1) "
                          "SELECT %2, s.flow_id, ?, ?, %3, %4 FROM tick_saled s WHERE s.flow_id = ?")
        .arg(QString::fromLatin1(kSaleLogColumns), number, now,
             saleLogPrefixed(kSaleLogColumns, QStringLiteral("s.")));
}

QString sk_tktface_seg_log_insert_sql(bool postgres)
{
    // MAX without + 1: the entry is already written, so with entries 1 to 4 stored the segments
    // get 4, the newest.
    const QString number = postgres ? QStringLiteral("(SELECT MAX(l.sub_id) FROM ticket_log l "
                                                     "WHERE l.flow_id = g.flow_id)")
                                    : QStringLiteral("?");
    return QStringLiteral("INSERT INTO ticket_seg_log (sub_id, flow_id, %1) "
                          "SELECT %2, g.flow_id, %3 FROM tick_seg g WHERE g.flow_id = ?")
        .arg(QString::fromLatin1(kSegmentLogColumns), number,
             saleLogPrefixed(kSegmentLogColumns, QStringLiteral("g.")));
}

RT_REGISTER_PROCEDURE(ap_tktface_log, sk_ap_tktface_log)
