// Stored procedures run in the caller's transaction; server time.
#include "support/dbfixture.h"

#include "runtime/datetime.h"

#include <QDateTime>

using rt::ProcParam;
using rt::ProcedureCall;
using rt::Type;
using rt::Value;
using testsupport::DbTest;

namespace {

// A test procedure: appends a log row for @flow_id and gives back how many
// rows the log has (@count OUTPUT) and the flow number doubled (@twice,
// an in/out parameter). Fails with its own error for a negative flow id.
bool appendLog(ProcedureCall& call)
{
    rt::Transaction& tr = call.transaction();
    const Value flowId = call.arg(QStringLiteral("@flow_id"));
    // Tested before the first statement, so a refused call has written nothing.
    if (flowId.toLong() < 0)
        return call.fail(QStringLiteral("flow_id must not be negative"));
    // Returning false without call.fail leaves the statement's own error in the transaction, where
    // FailuresSetTheErrorFields looks for it.
    if (tr.execute(QStringLiteral("INSERT INTO proc_log (flow_id, sub_type) VALUES (?, ?)"),
                   {flowId, call.arg(QStringLiteral("sub_type"))})
        != 0)
        return false;
    std::vector<Value> row;
    // Counted after the insert and in the same transaction, so the new row is included: an empty
    // log gives 1.
    if (tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM proc_log"), {}, row) != 0)
        return false;
    call.setOutput(QStringLiteral("@count"), row[0]);
    // The incoming value has to be read before the output replaces it; 21 goes in and 42 comes
    // back.
    call.setOutput(QStringLiteral("@twice"), Value(call.arg(QStringLiteral("@twice")).toLong() * 2));
    return true;
}

// Registered in lower case while declareAppend asks for Test_Append_Log, so the lookup must ignore
// case.
RT_REGISTER_PROCEDURE(test_append_log, appendLog)

}  // namespace

class ProcedureTest : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE proc_log (flow_id INTEGER NOT NULL, sub_type VARCHAR(8))"));
        // Committed so that a rollback in a test drops the rows but not the table, and so that a
        // second connection can see the table.
        ASSERT_COMMITS(tr());
    }

    // Only declares the call; nothing runs until execute. An out parameter given a Type has no
    // starting value, while one given a Value is in/out and starts from it, here 21. The outputs
    // are fetched in the order declared: @count, then @twice.
    rt::Procedure declareAppend(long flowId)
    {
        return tr().declareProcedure(QStringLiteral("Test_Append_Log"),
                                     {ProcParam::in(QStringLiteral("@flow_id"), Value(int(flowId))),
                                      ProcParam::in(QStringLiteral("@sub_type"), Value("SALE")),
                                      ProcParam::out(QStringLiteral("@count"), Type::Long),
                                      ProcParam::out(QStringLiteral("@twice"), Value(21))});
    }

    // A failed read gives -1, so a missing table or a broken transaction can't pass for an empty
    // log.
    long logRows(rt::Transaction& t)
    {
        std::vector<Value> row;
        return t.selectInto(QStringLiteral("SELECT COUNT(*) FROM proc_log"), {}, row) == 0 ? row[0].toLong() : -1;
    }
};

TEST_F(ProcedureTest, InAndOutParametersInTheCallersTransaction)
{
    rt::Procedure p = declareAppend(7);
    std::vector<Value> out;
    EXPECT_EQ(p.fetch(out), -1) << "fetch before execute";
    ASSERT_DB_OK(tr(), p.execute());
    ASSERT_EQ(p.fetch(out), 0);
    // The two input parameters are not part of the fetched row.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].toLong(), 1);
    EXPECT_EQ(out[1].toLong(), 42);
    EXPECT_EQ(p.fetch(out), 100) << "the outputs come once";
    EXPECT_EQ(p.close(), 0);

    // A second connection sees committed rows only, which tells the procedure's own work from work
    // already stored.
    auto other = connectAnother();
    EXPECT_EQ(logRows(*other), 0) << "the procedure's row is not committed by the procedure";
    EXPECT_TRUE(tr().inTransaction());
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(logRows(tr()), 0) << "the caller's rollback drops what the procedure wrote";

    // The Procedure is a temporary that is gone after this line, yet its row stays in the
    // transaction until the commit stores it.
    ASSERT_DB_OK(tr(), declareAppend(8).execute());
    EXPECT_COMMITS(tr());
    EXPECT_EQ(logRows(*other), 1);
}

TEST_F(ProcedureTest, FailuresSetTheErrorFields)
{
    rt::Procedure unknown = tr().declareProcedure(QStringLiteral("ap_no_such_proc"));
    EXPECT_EQ(unknown.execute(), -1);
    EXPECT_EQ(tr().sqlDbCode(), 2812);
    EXPECT_TRUE(tr().sqlErrText().contains(QStringLiteral("ap_no_such_proc")));

    EXPECT_EQ(declareAppend(-1).execute(), -1);
    EXPECT_EQ(tr().sqlErrText(), QStringLiteral("flow_id must not be negative"));

    // The drop is not committed, so the rollback below brings the table back as well as ending the
    // failed work.
    exec(QStringLiteral("DROP TABLE proc_log"));
    EXPECT_EQ(declareAppend(1).execute(), -1);
    EXPECT_NE(tr().sqlDbCode(), 0) << "the failing statement's own error stays";
    tr().rollback();

    rt::Transaction idle;
    // Declaring needs no connection; it is execute that fails.
    EXPECT_EQ(idle.declareProcedure(QStringLiteral("get_sysdatetime")).execute(), -1);
    EXPECT_EQ(idle.sqlDbCode(), 10005);
}

TEST_F(ProcedureTest, ServerDateTimeIsTheServersClock)
{
    // Two seconds of slack on each side keep a server time that was rounded to a coarser unit
    // inside the window.
    const QDateTime before = rt::nowDateTime().addSecs(-2);
    rt::Procedure p = tr().declareProcedure(QStringLiteral("get_sysdatetime"),
                                            {ProcParam::out(QStringLiteral("@sysdatetime"), Type::DateTime)});
    std::vector<Value> out;
    ASSERT_DB_OK(tr(), p.execute());
    ASSERT_EQ(p.fetch(out), 0);
    p.close();
    ASSERT_EQ(out[0].type(), Type::DateTime);
    const QDateTime viaProcedure = out[0].toDateTime();
    const QDateTime direct = tr().serverDateTime();
    const QDateTime after = rt::nowDateTime().addSecs(2);
    EXPECT_EQ(tr().sqlCode(), 0);
    // The test server runs on this machine, in its time zone.
    EXPECT_TRUE(viaProcedure >= before && viaProcedure <= after) << viaProcedure.toString().toStdString();
    // Asked for after the procedure ran, so the direct time may equal the procedure's but not
    // precede it.
    EXPECT_TRUE(direct >= viaProcedure && direct <= after);
    EXPECT_FALSE(tr().inTransaction()) << "asking the time opens no transaction";

    rt::Transaction idle;
    // Without a connection there is no fallback to the local clock: the result is an invalid date
    // and the code is -1.
    EXPECT_FALSE(idle.serverDateTime().isValid());
    EXPECT_EQ(idle.sqlCode(), -1);
}
