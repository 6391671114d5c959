// The server clock and the two ticket histories on the caller's
// transaction: a history entry lives and dies with the caller's own work.
#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "shell/serverclock.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Stand-ins for the two history procedures: each writes one probe row, or
// fails with a statement error when its sub-type is "FAIL".
bool writeProbe(rt::ProcedureCall& call, const QString& idParam, const QString& typeParam)
{
    // The insert runs on the calling transaction and is not committed here, so the probe row
    // shares the fate of the caller's other writes.
    rt::Transaction& tr = call.transaction();
    // A table name cannot be a bound value, so it is put into the statement text. "FAIL" picks a
    // table the fixture never creates, which makes the insert fail as a real statement error.
    const QString table = call.arg(typeParam).toString() == QLatin1String("FAIL") ? QStringLiteral("no_such_table")
                                                                                   : QStringLiteral("probe_log");
    return tr.execute(QStringLiteral("INSERT INTO %1 (kind, id, who) VALUES (?, ?, ?)").arg(table),
                      {call.arg(typeParam), call.arg(idParam), call.arg(QStringLiteral("emp_no"))})
        == 0;
}

// Replaces the two history procedures with probes and reads the outcome from outside: through a
// second connection and from the log files.
class Clock : public testsupport::ShellTest {
protected:
    void setUpFixture() override
    {
        ShellTest::setUpFixture();
        rt::registerProcedure(QStringLiteral("ap_tktface_log"), [](rt::ProcedureCall& c) {
            return writeProbe(c, QStringLiteral("flow_id"), QStringLiteral("sub_type"));
        });
        rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), [](rt::ProcedureCall& c) {
            // A call without emp_no_bedone answers false and writes nothing, so the tests that
            // expect a row also prove that this parameter is passed.
            return c.has(QStringLiteral("emp_no_bedone")) && writeProbe(c, QStringLiteral("tkt_id"), QStringLiteral("tkt_sub_type"));
        });
        exec(QStringLiteral("CREATE TABLE probe_log (kind varchar(10), id integer, who varchar(10))"));
        exec(QStringLiteral("CREATE TABLE caller_row (n integer)"));
        // Committed before the test's steps, so that a later rollback takes away rows and not the
        // tables, and the second connection can count in them.
        ASSERT_COMMITS(tr());
    }
    // Rows of a table as another connection sees them (committed only).
    long committed(const QString& table)
    {
        auto other = connectAnother();
        std::vector<rt::Value> row;
        EXPECT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT count(*) FROM ") + table, {}, row));
        // -1 cannot be mistaken for a row count, not even for the expected 0.
        return row.empty() ? -1 : row[0].toLong();
    }
    QString logText(const QString& file)
    {
        // A log that cannot be opened reads as empty text, so a check for "nothing logged" also
        // holds when the file was never made. The bytes are GBK and must be decoded before Chinese
        // text can be searched for.
        QFile f(appFolder() + file);
        return f.open(QIODevice::ReadOnly) ? rt::fromGbk(f.readAll()) : QString();
    }
};

// Both functions, called directly and by name.
struct HistoryCall {
    const char* what;
    std::function<qint16(const QString& subType)> call;
};
// Each procedure is reached by two entries, one direct and one by name. The log counts of 2
// further down depend on this, so a new entry changes them.
const HistoryCall kHistories[] = {
    {"pf_tkt_log", [](const QString& t) { return pf_tkt_log(7, t, QStringLiteral("E01")); }},
    {"pf_tkt_status_log", [](const QString& t) { return pf_tkt_status_log(7, t, QStringLiteral("E01"), QStringLiteral("E02")); }},
    {"pf_tkt_log by name",
     [](const QString& t) { return rt::callFunction(QStringLiteral("pf_tkt_log"), {7, t, "E01"})->toInteger(); }},
    {"pf_tkt_status_log by name",
     [](const QString& t) {
         return rt::callFunction(QStringLiteral("pf_tkt_status_log"), {7, t, "E01", "E02"})->toInteger();
     }},
};

TEST_F(Clock, AHistoryEntryIsCommittedOrRolledBackTogetherWithTheCallersWork)
{
    for (const HistoryCall& h : kHistories) {
        SCOPED_TRACE(h.what);
        // Committed by the caller: both rows stand.
        exec(QStringLiteral("INSERT INTO caller_row (n) VALUES (1)"));
        // One round leaves these committed probe rows: 0 while SALE is pending, 1 after the
        // commit, and still 1 after REFUND is rolled back.
        EXPECT_EQ(h.call(QStringLiteral("SALE")), 1);
        EXPECT_TRUE(tr().hasPendingWrites()) << "the function must not commit";
        EXPECT_EQ(committed(QStringLiteral("probe_log")), 0);
        ASSERT_COMMITS(tr());
        EXPECT_EQ(committed(QStringLiteral("probe_log")), 1);
        EXPECT_EQ(committed(QStringLiteral("caller_row")), 1);

        // Rolled back by the caller: both go.
        exec(QStringLiteral("INSERT INTO caller_row (n) VALUES (2)"));
        EXPECT_EQ(h.call(QStringLiteral("REFUND")), 1);
        ASSERT_DB_OK(tr(), tr().rollback());
        EXPECT_EQ(committed(QStringLiteral("probe_log")), 1);
        EXPECT_EQ(committed(QStringLiteral("caller_row")), 1);

        // Emptied and committed, so that the next entry's counts start from 0 again.
        exec(QStringLiteral("DELETE FROM probe_log"));
        exec(QStringLiteral("DELETE FROM caller_row"));
        ASSERT_COMMITS(tr());
    }
    std::vector<rt::Value> row;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT count(*) FROM probe_log"), {}, row));
    EXPECT_EQ(row[0].toLong(), 0);
}

TEST_F(Clock, AFailedHistoryEntryAnswersMinusOneLogsAndLeavesTheRollbackToTheCaller)
{
    // Switched on before the failing calls, because their log entries are read at the end.
    gnv_app->of_set_dberrorlogsvr(true);
    for (const HistoryCall& h : kHistories) {
        SCOPED_TRACE(h.what);
        exec(QStringLiteral("INSERT INTO caller_row (n) VALUES (1)"));
        EXPECT_EQ(h.call(QStringLiteral("FAIL")), -1);
        EXPECT_EQ(tr().sqlCode(), -1) << "the procedure's error stays for the caller";
        EXPECT_TRUE(tr().hasPendingWrites()) << "the caller's row is neither committed nor rolled back";
        EXPECT_EQ(committed(QStringLiteral("caller_row")), 0);
        // The rollback undoes the caller's row and ends the failed transaction, so the next entry
        // starts with no writes or error left from this one.
        ASSERT_DB_OK(tr(), tr().rollback());
    }
    EXPECT_EQ(committed(QStringLiteral("caller_row")), 0);
    const QString log = logText(QStringLiteral("dberror1.log"));
    // The logged statement shows a question mark for each value. Every entry passes E01 as a bound
    // value, so finding E01 anywhere in the log would mean that values are written out.
    EXPECT_EQ(log.count(QStringLiteral("execute ap_tktface_log @flow_id = ?, @sub_type = ?, @emp_no = ?;")), 2);
    EXPECT_EQ(log.count(QStringLiteral("execute ap_tkt_status_log @tkt_id = ?")), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("E01"))) << "no bound value in the log";

    // Without a transaction there is nothing to run on.
    sqlca = nullptr;
    EXPECT_EQ(pf_tkt_log(1, QStringLiteral("SALE"), QStringLiteral("E01")), -1);
}

TEST_F(Clock, TheServerTimeOrTheLocalClockWithOneLogLine)
{
    gnv_app->of_set_errorlogsvr(true);
    const QDateTime before = rt::nowDateTime();
    // This uncommitted row is a witness: if reading the time committed or rolled back, no write
    // would be pending afterwards.
    exec(QStringLiteral("INSERT INTO caller_row (n) VALUES (1)"));
    const QDateTime server = of_get_dt();
    const QDateTime read = rt::nowDateTime();
    ASSERT_TRUE(server.isValid());
    // The same machine's clock: between the readings before and after.
    EXPECT_GE(rt::secondsAfter(before, server), 0);
    EXPECT_GE(rt::secondsAfter(server, read), 0);
    EXPECT_TRUE(tr().hasPendingWrites()) << "neither commit nor rollback";
    EXPECT_EQ(rt::callFunction(QStringLiteral("of_get_dt"))->type(), rt::Type::DateTime);
    EXPECT_TRUE(logText(QStringLiteral("error1.log")).isEmpty());

    // A transaction that is not connected: the local clock, logged once.
    n_tr* off = rt::create<n_tr>();
    sqlca = off;
    const QDateTime local = of_get_dt();
    const QDateTime after = rt::nowDateTime();
    // The reading taken at the start of the test is still a valid lower bound here.
    EXPECT_TRUE(before <= local && local <= after);
    EXPECT_EQ(logText(QStringLiteral("error1.log")).count(QStringLiteral("读取数据库服务器时间失败")), 1);
    rt::destroy(off);
}

}  // namespace
