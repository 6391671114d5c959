#include "sharedkit/ticketstock.h"

#include "runtime/procedures.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"
#include "sharedkit/historyentry.h"

namespace {

// The stock row's columns the history keeps beside its own.
const char kTicketStockLogColumns[] =
    "tkt_live_cmt, dt_tkt_waste, flow_id, dept_code, co_no, co_no_take, dt_input, tkt_no, jpls, tkt_i_d, "
    "tkt_type, if_valid, tkt_status, cplb, origin_type, air_code3, tkt_waste_fare, tkt_material_fare, "
    "if_settle_air, if_settle_take, dt_take, tkt_comment, air_code2, tkt_profit, settle_fare_fang, settle_fare, "
    "tkt_bouns_back, tkt_take_bouns_back";

}  // namespace

bool sk_ap_tkt_status_log(rt::ProcedureCall& call)
{
    rt::Transaction& tr = call.transaction();
    const rt::Value id = call.arg(QStringLiteral("tkt_id"));
    if (id.isNull())
        return call.fail(QStringLiteral("票证历史：没有票序号"));
    static const SkHistoryTurn turn{QStringLiteral("SELECT tkt_id FROM ticket WHERE tkt_id = ? FOR UPDATE"),
                                    QStringLiteral("DELETE FROM tkt_status_log WHERE 0 = 1"),
                                    sk_tkt_status_log_next_sql()};
    const SkSourceRow source = call.arg(QStringLiteral("tkt_inserted")).toString() == QLatin1String("Y")
                                   ? SkSourceRow::InsertedHere
                                   : SkSourceRow::Stored;
    rt::Args args;
    if (!sk_history_take_turn(tr, turn, id, args, source))
        return false;
    args.insert(args.end(), {call.arg(QStringLiteral("tkt_sub_type")), call.arg(QStringLiteral("emp_no")),
                             call.arg(QStringLiteral("emp_no_bedone")), id});
    static const QString insertSqlite = sk_tkt_status_log_insert_sql(false);
    static const QString insertPostgres = sk_tkt_status_log_insert_sql(true);
    if (tr.execute(tr.backend() == rt::Backend::PostgreSQL ? insertPostgres : insertSqlite, args) != 0)
        return false;
    if (tr.sqlNRows() != 1)
        return call.fail(QStringLiteral("票证历史：票库中没有票序号 %1").arg(id.toString()));
    return true;
}

QString sk_tkt_status_log_next_sql()
{
    return QStringLiteral("SELECT COALESCE(MAX(tkt_sub_id), 0) + 1 FROM tkt_status_log WHERE tkt_id = ?");
}

QString sk_tkt_status_log_insert_sql(bool postgres)
{
    const QString columns = QString::fromLatin1(kTicketStockLogColumns);
    QString copied = columns;
    copied.replace(QStringLiteral(", "), QStringLiteral(", t."));
    const QString number = postgres ? QStringLiteral("(SELECT COALESCE(MAX(l.tkt_sub_id), 0) + 1 FROM tkt_status_log l "
                                                     "WHERE l.tkt_id = t.tkt_id)")
                                    : QStringLiteral("?");
    const QString now = postgres ? QStringLiteral("clock_timestamp()::timestamp(3)") : rt::sql::sqliteClockText();
    return QStringLiteral("INSERT INTO tkt_status_log (tkt_sub_id, tkt_id, tkt_sub_type, emp_no, emp_no_bedone, "
                          "dt_log, %1) "
                          "SELECT %2, t.tkt_id, ?, ?, ?, %3, t.%4 FROM ticket t WHERE t.tkt_id = ?")
        .arg(columns, number, now, copied);
}

RT_REGISTER_PROCEDURE(ap_tkt_status_log, sk_ap_tkt_status_log)

CounterDraw sk_draw_ticket_ids(rt::Transaction& tr, qint32 count)
{
    return sk_draw_counter(tr, sk_counter::ticket, count, QStringLiteral("SELECT MAX(tkt_id) FROM ticket"));
}
