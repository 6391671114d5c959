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

// The entry's INSERT: the stock rows `where` selects copied with the
// entry's own columns (tkt_sub_type, emp_no, emp_no_bedone bound first,
// then the values of `where`), numbered by `number`, stamped by the
// database's clock.
QString logInsertSql(bool postgres, const QString& number, const QString& where)
{
    const QString columns = QString::fromLatin1(kTicketStockLogColumns);
    QString copied = columns;
    copied.replace(QStringLiteral(", "), QStringLiteral(", t."));
    const QString now = postgres ? QStringLiteral("clock_timestamp()::timestamp(3)") : rt::sql::sqliteClockText();
    return QStringLiteral("INSERT INTO tkt_status_log (tkt_sub_id, tkt_id, tkt_sub_type, emp_no, emp_no_bedone, "
                          "dt_log, %1) "
                          "SELECT %2, t.tkt_id, ?, ?, ?, %3, t.%4 FROM ticket t WHERE %5")
        .arg(columns, number, now, copied, where);
}

// The next entry number of the stock row t read by the statement itself.
const char kNextNumberOfRow[] =
    "(SELECT COALESCE(MAX(l.tkt_sub_id), 0) + 1 FROM tkt_status_log l WHERE l.tkt_id = t.tkt_id)";

const char kClaimSql[] = "DELETE FROM tkt_status_log WHERE 0 = 1";

// The entry's second employee: none (not passed, null or empty) is a null.
rt::Value secondEmployee(const rt::ProcedureCall& call)
{
    const rt::Value v = call.arg(QStringLiteral("emp_no_bedone"));
    return v.isNull() || v.toString().isEmpty() ? rt::Value::null(rt::Type::String) : v;
}

// One entry for each stock row first..last, every one inserted by the
// caller's transaction (a stock-in), by one statement in key order. No
// other session sees those rows before the commit, so none writes their
// history meanwhile: PostgreSQL locks nothing, SQLite holds its write lock
// (taken when it holds none yet). An entry follows the entries stored under
// its key (left by a ticket deleted before); when no key of the range has
// any, every entry is the first and the statement reads no history.
bool writeInsertedRange(rt::ProcedureCall& call, rt::Transaction& tr, const rt::Value& first, const rt::Value& last)
{
    const qint64 count = qint64(last.toLong()) - qint64(first.toLong()) + 1;
    if (count < 1)
        return call.fail(QStringLiteral("票证历史：票序号 %1 至 %2 不成范围").arg(first.toString(), last.toString()));
    const bool postgres = tr.backend() == rt::Backend::PostgreSQL;
    if (!postgres && !tr.hasPendingWrites() && tr.execute(QString::fromLatin1(kClaimSql)) != 0)
        return false;
    std::vector<rt::Value> row;
    if (tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM tkt_status_log WHERE tkt_id >= ? AND tkt_id <= ?"),
                      {first, last}, row)
            != 0
        || row.empty())
        return false;
    const bool follows = row[0].toLong() > 0;
    const QString where = QStringLiteral("t.tkt_id >= ? AND t.tkt_id <= ? ORDER BY t.tkt_id");
    static const QString firstEntries[2] = {logInsertSql(false, QStringLiteral("1"), where),
                                            logInsertSql(true, QStringLiteral("1"), where)};
    static const QString followingEntries[2] = {
        logInsertSql(false, QString::fromLatin1(kNextNumberOfRow), where),
        logInsertSql(true, QString::fromLatin1(kNextNumberOfRow), where)};
    const QString& sql = (follows ? followingEntries : firstEntries)[postgres ? 1 : 0];
    if (tr.execute(sql, {call.arg(QStringLiteral("tkt_sub_type")), call.arg(QStringLiteral("emp_no")),
                         secondEmployee(call), first, last})
        != 0)
        return false;
    if (tr.sqlNRows() != count)
        return call.fail(
            QStringLiteral("票证历史：票库中缺少票序号 %1 至 %2 中的票").arg(first.toString(), last.toString()));
    return true;
}

}  // namespace

bool sk_ap_tkt_status_log(rt::ProcedureCall& call)
{
    rt::Transaction& tr = call.transaction();
    const rt::Value id = call.arg(QStringLiteral("tkt_id"));
    if (id.isNull())
        return call.fail(QStringLiteral("票证历史：没有票序号"));
    const bool inserted = call.arg(QStringLiteral("tkt_inserted")).toString() == QLatin1String("Y");
    const rt::Value last = call.arg(QStringLiteral("tkt_id_last"));
    if (!last.isNull()) {
        if (!inserted)
            return call.fail(QStringLiteral("票证历史：一段票序号只用于本次入库的票"));
        return writeInsertedRange(call, tr, id, last);
    }
    static const SkHistoryTurn turn{QStringLiteral("SELECT tkt_id FROM ticket WHERE tkt_id = ? FOR UPDATE"),
                                    QString::fromLatin1(kClaimSql), sk_tkt_status_log_next_sql()};
    rt::Args args;
    if (!sk_history_take_turn(tr, turn, id, args, inserted ? SkSourceRow::InsertedHere : SkSourceRow::Stored))
        return false;
    args.insert(args.end(), {call.arg(QStringLiteral("tkt_sub_type")), call.arg(QStringLiteral("emp_no")),
                             secondEmployee(call), id});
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
    return logInsertSql(postgres, postgres ? QString::fromLatin1(kNextNumberOfRow) : QStringLiteral("?"),
                        QStringLiteral("t.tkt_id = ?"));
}

RT_REGISTER_PROCEDURE(ap_tkt_status_log, sk_ap_tkt_status_log)

CounterDraw sk_draw_ticket_ids(rt::Transaction& tr, qint32 count)
{
    return sk_draw_counter(tr, sk_counter::ticket, count, QStringLiteral("SELECT MAX(tkt_id) FROM ticket"));
}
