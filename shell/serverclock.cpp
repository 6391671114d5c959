/*
 * Supplies the time of the database server and writes ticket history entries through stored
 * procedures, all on the shared sqlca. The time functions fall back to the local clock and so
 * still return a time without a server. The history functions funnel into runHistoryProcedure,
 * which returns 1 or -1 and neither commits nor rolls back, so an entry belongs to the transaction
 * of the save that asked for it. The registrations at the end offer most of them by name.
 */
#include "shell/serverclock.h"

#include "framework/app/qarn_logfile.h"
#include "runtime/datetime.h"
#include "runtime/events.h"
#include "shell/orvex_globals.h"

#include <optional>

namespace {

// Runs one history procedure on sqlca: 1, or -1 with the failure logged
// and left in sqlca's error fields (closing the call clears them).
qint16 runHistoryProcedure(const QString& name, std::vector<rt::ProcParam> params, const QString& statement)
{
    // Without a valid transaction the result is -1 with nothing logged, as there is no error to
    // read.
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return -1;
    rt::Procedure call = tr->declareProcedure(name, std::move(params));
    if (call.execute() != -1) {
        call.close();
        return 1;
    }
    of_log_sqlca_error(statement);
    // The three error fields are copied before the close and put back after it, so the caller can
    // still show the reason for the -1.
    const long dbCode = tr->sqlDbCode();
    const QString text = tr->sqlErrText();
    const QString returnData = tr->sqlReturnData();
    call.close();
    tr->reportFailure(dbCode, text, returnData);
    return -1;
}

// The stock history: one entry, or (given `last`, the rows the caller's
// own) one for each row from `id` to `last`; `inserted`: the rows are the
// caller's own new ones. No second employee (a null or empty text) is
// stored as a null by the procedure itself (sharedkit/ticketstock.h).
qint16 runStockHistory(qint32 id, const QString& subType, const QString& empNo, const QString& empNoBedone,
                       bool inserted, std::optional<qint32> last = std::nullopt)
{
    // The optional parameters are appended in the order of the placeholders in the statement texts
    // below; keep both in step.
    std::vector<rt::ProcParam> params{rt::ProcParam::in(QStringLiteral("@tkt_id"), rt::Value(id)),
                                      rt::ProcParam::in(QStringLiteral("@tkt_sub_type"), rt::Value(subType)),
                                      rt::ProcParam::in(QStringLiteral("@emp_no"), rt::Value(empNo)),
                                      rt::ProcParam::in(QStringLiteral("@emp_no_bedone"), rt::Value(empNoBedone))};
    if (inserted)
        params.push_back(rt::ProcParam::in(QStringLiteral("@tkt_inserted"), rt::Value(QStringLiteral("Y"))));
    if (last)
        params.push_back(rt::ProcParam::in(QStringLiteral("@tkt_id_last"), rt::Value(*last)));
    // These texts serve only the error log. The call itself is made from the procedure name and
    // the parameters.
    static const QString statement = QStringLiteral(
        "execute ap_tkt_status_log @tkt_id = ?, @tkt_sub_type = ?, @emp_no = ?, @emp_no_bedone = ?;");
    static const QString insertedStatement = QStringLiteral(
        "execute ap_tkt_status_log @tkt_id = ?, @tkt_sub_type = ?, @emp_no = ?, @emp_no_bedone = ?, "
        "@tkt_inserted = ?;");
    static const QString rangeStatement = QStringLiteral(
        "execute ap_tkt_status_log @tkt_id = ?, @tkt_sub_type = ?, @emp_no = ?, @emp_no_bedone = ?, "
        "@tkt_inserted = ?, @tkt_id_last = ?;");
    // `last` is tested first, and its text also names @tkt_inserted, so a range has to be passed
    // with `inserted` true, as its one caller does.
    return runHistoryProcedure(QStringLiteral("ap_tkt_status_log"), std::move(params),
                               last ? rangeStatement : inserted ? insertedStatement : statement);
}

// A missing argument reads as empty text, or as 0 in argLong, so a call by name with too few
// arguments still reaches the procedure.
QString argText(const rt::Args& args, size_t i) { return i < args.size() ? args[i].toString() : QString(); }
qint32 argLong(const rt::Args& args, size_t i) { return i < args.size() ? args[i].toLong() : 0; }

}  // namespace

QDateTime of_get_dt()
{
    n_tr* tr = sqlca.data();
    // Stands as the logged reason when there is no valid sqlca; otherwise the transaction's own
    // error text replaces it.
    QString why = QStringLiteral("没有数据库连接");
    if (rt::isValid(tr)) {
        const QDateTime server = tr->serverDateTime();
        if (server.isValid())
            return server;
        why = tr->sqlErrText();
    }
    qarn_log_line(QStringLiteral("读取数据库服务器时间失败，改用本机时间：") + why);
    return rt::nowDateTime();
}

// Avoids asking a server already known to be out of reach, and then writes no log line. Without a
// valid sqlca it goes on to of_get_dt, which logs and gives the local time.
QDateTime of_clock_dt()
{
    n_tr* tr = sqlca.data();
    if (rt::isValid(tr) && (!tr->isConnected() || tr->connectionLost()))
        return rt::nowDateTime();
    return of_get_dt();
}

qint16 pf_tkt_log(qint32 al_flow_id, const QString& as_sub_type, const QString& as_emp_no)
{
    return runHistoryProcedure(QStringLiteral("ap_tktface_log"),
                               {rt::ProcParam::in(QStringLiteral("@flow_id"), rt::Value(al_flow_id)),
                                rt::ProcParam::in(QStringLiteral("@sub_type"), rt::Value(as_sub_type)),
                                rt::ProcParam::in(QStringLiteral("@emp_no"), rt::Value(as_emp_no))},
                               QStringLiteral("execute ap_tktface_log @flow_id = ?, @sub_type = ?, @emp_no = ?;"));
}

qint16 pf_tkt_status_log(qint32 al_tkt_id, const QString& as_tkt_sub_type, const QString& as_emp_no,
                         const QString& as_emp_no_bedone)
{
    return runStockHistory(al_tkt_id, as_tkt_sub_type, as_emp_no, as_emp_no_bedone, false);
}

qint16 pf_tkt_status_log_inserted(qint32 al_tkt_id, const QString& as_tkt_sub_type, const QString& as_emp_no,
                                  const QString& as_emp_no_bedone)
{
    return runStockHistory(al_tkt_id, as_tkt_sub_type, as_emp_no, as_emp_no_bedone, true);
}

// Covers both ends: first 5 and last 9 ask for one entry for each row from 5 to 9, in a single
// call. The last number moves to the end of the argument list of runStockHistory.
qint16 pf_tkt_status_log_inserted_range(qint32 al_tkt_id_first, qint32 al_tkt_id_last, const QString& as_tkt_sub_type,
                                        const QString& as_emp_no, const QString& as_emp_no_bedone)
{
    return runStockHistory(al_tkt_id_first, as_tkt_sub_type, as_emp_no, as_emp_no_bedone, true, al_tkt_id_last);
}

RT_REGISTER_FUNCTION(of_get_dt, [](const rt::Args&) { return rt::Value(of_get_dt()); })
RT_REGISTER_FUNCTION(pf_tkt_log, [](const rt::Args& a) {
    return rt::Value::integer(pf_tkt_log(argLong(a, 0), argText(a, 1), argText(a, 2)));
})
RT_REGISTER_FUNCTION(pf_tkt_status_log, [](const rt::Args& a) {
    return rt::Value::integer(pf_tkt_status_log(argLong(a, 0), argText(a, 1), argText(a, 2), argText(a, 3)));
})
RT_REGISTER_FUNCTION(pf_tkt_status_log_inserted, [](const rt::Args& a) {
    return rt::Value::integer(pf_tkt_status_log_inserted(argLong(a, 0), argText(a, 1), argText(a, 2), argText(a, 3)));
})
RT_REGISTER_FUNCTION(pf_tkt_status_log_inserted_range, [](const rt::Args& a) {
    // Here the second argument is the last row number, so the texts start at index 2, not at 1 as
    // in the single-row functions.
    return rt::Value::integer(
        pf_tkt_status_log_inserted_range(argLong(a, 0), argLong(a, 1), argText(a, 2), argText(a, 3), argText(a, 4)));
})
