// A COMMIT whose answer is lost, and connections made again: through a proxy
// in front of the test server (support/pgproxy.h) that swallows a COMMIT's
// answer, drops the COMMIT or goes down and comes back.
#include "support/dbfixture.h"
#include "support/pgbackend.h"
#include "support/pgproxy.h"

#include <QCoreApplication>
#include <functional>

using rt::Transaction;
using rt::Value;
using testsupport::DbTest;
using testsupport::PgProxy;

namespace {

// Cuts, stalls and restores the link between a Transaction and its PostgreSQL server, then checks
// what is reported and how work resumes. A test usually connects one Transaction through a
// PgProxy, while tr() keeps a connection of its own and acts as witness of what was really stored.
// After a loss, the order is to end the old work with a rollback, connect again by reconnect or
// the reconnecting mode, and let endLostSession settle the old session before stored rows are
// trusted. Tests that need a server skip on the embedded backend; the refused commit runs on both.
class Reconnect : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        // The connections made through the proxy can see the table only once it is committed.
        ASSERT_COMMITS(tr());
    }
    // A transaction of this test's database through `proxy`.
    std::unique_ptr<Transaction> through(const PgProxy& proxy)
    {
        auto t = newTransaction();
        testsupport::connectThrough(*t, proxy);
        return t;
    }
    // Gives -1 when the query fails, so a lost connection is not mistaken for a count of 0.
    long rowsWithId(Transaction& t, int id)
    {
        std::vector<Value> row;
        const long code = t.selectInto(QStringLiteral("SELECT count(*) FROM item WHERE id = ?"), {id}, row);
        return code == 0 ? row[0].toLong() : -1;
    }
    static QString insert() { return QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"); }
};

TEST_F(Reconnect, PostgresCommitWhoseAnswerIsLostIsInDoubtAndSettledOnANewConnection)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database never loses a commit's answer";
    struct Case {
        const char* what;
        PgProxy::Commit commit;
        // Rows with the round's id once the doubt is settled: 1 if the server carried out the
        // COMMIT, 0 if it never received it.
        long stored;
    };
    const Case cases[] = {
        {"the server committed, its answer was lost", PgProxy::Commit::AnswerLost, 1},
        {"the COMMIT never reached the server", PgProxy::Commit::NeverSent, 0},
    };
    // Each round takes a new id, because the first round's row really is stored and using 1 again
    // would break the primary key.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the transaction and so destroyed after it, which keeps the proxy there
        // for as long as the connection exists.
        PgProxy proxy;
        ASSERT_TRUE(proxy.listening());
        auto t = through(proxy);
        ++id;
        ASSERT_DB_OK(*t, t->execute(insert(), {id, "x"}));
        // Armed only after the connection and the insert have gone through, so the COMMIT is the
        // first thing disturbed.
        proxy.onNextCommit(c.commit);
        // Both cases look alike from the client: the same return value, code and text, though one
        // row is stored and the other is not.
        EXPECT_EQ(t->commit(), -1);
        EXPECT_TRUE(t->commitInDoubt());
        EXPECT_EQ(t->sqlDbCode(), 10025);
        // SQLSTATE 08007 is the standard's code for a transaction whose outcome is unknown.
        EXPECT_EQ(t->sqlReturnData(), QStringLiteral("08007"));
        EXPECT_EQ(t->sqlErrText(), QStringLiteral("与数据库服务器的连接在提交时断开；提交是否已完成不能确定。"));
        {
            rt::TransactionScope scope(*t);  // a save's scope ends after the failed commit
        }
        EXPECT_TRUE(t->commitInDoubt()) << "the scope's rollback keeps the status";
        EXPECT_DB_OK(*t, t->reconnect());
        EXPECT_FALSE(t->commitInDoubt());
        // Zero means the old session is over, so its COMMIT can no longer take effect late and the
        // counts below are final.
        EXPECT_EQ(t->endLostSession(), 0) << t->sqlErrText().toStdString();
        EXPECT_EQ(rowsWithId(*t, id), c.stored);
        EXPECT_EQ(rowsWithId(tr(), id), c.stored);
        // The proxy also counts a COMMIT it drops. One in both rounds shows that neither the
        // scope's end nor the reconnect sent it again.
        EXPECT_EQ(proxy.commitsSeen(), 1);
    }
}

// A commit refused by the database says what happened: nothing is in doubt,
// on either backend.
TEST_F(Reconnect, CommitRefusedByTheDatabaseIsNotInDoubt)
{
    exec(QStringLiteral("CREATE TABLE part (id INTEGER PRIMARY KEY, item_id INTEGER REFERENCES item (id) "
                        "DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_COMMITS(tr());
    // There is no item 99, but the deferred check lets the insert pass, so it is the COMMIT itself
    // that fails.
    exec(QStringLiteral("INSERT INTO part (id, item_id) VALUES (1, 99)"));
    EXPECT_EQ(tr().commit(), -1) << "the deferred reference is checked at the commit";
    EXPECT_FALSE(tr().commitInDoubt());
    EXPECT_NE(tr().sqlDbCode(), 10025);
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_DB_OK(tr(), tr().reconnect()) << "a reconnect of a working connection connects again";
    // No session was lost here, and the call still answers 0 instead of an error.
    EXPECT_EQ(tr().endLostSession(), 0);
    std::vector<Value> row;
    EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT count(*) FROM part"), {}, row));
    EXPECT_EQ(row.at(0).toLong(), 0);
}

TEST_F(Reconnect, PostgresReconnectThatFailsLeavesTheConnectionLostUntilOneSucceeds)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    PgProxy proxy;
    ASSERT_TRUE(proxy.listening());
    auto t = through(proxy);
    rt::Cursor cursor = t->declareCursor(QStringLiteral("SELECT id FROM item"));
    proxy.setDown(true);
    // The cut is not necessarily noticed at once, so the test waits for it. The macro is needed
    // because a fatal failure inside the helper would otherwise end only the helper.
    ASSERT_NO_FATAL_FAILURE(testsupport::waitUntilLost(*t));
    const QString failed = QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功。").arg(proxy.serverName());

    EXPECT_EQ(t->reconnect(), -1);
    EXPECT_EQ(t->sqlDbCode(), 10005);
    EXPECT_EQ(t->sqlErrText(), failed);
    EXPECT_FALSE(t->sqlReturnData().isEmpty()) << "the driver's reason";
    // A lost connection still counts as connected; code that needs a working link has to ask
    // connectionLost as well.
    EXPECT_TRUE(t->isConnected());
    EXPECT_TRUE(t->connectionLost());
    // Everything fails alike, nothing crashes.
    std::vector<Value> row;
    // beginIfNeeded returns a bool and is mapped to 0 or -1, so that one loop can check all six
    // operations by the same code.
    const std::function<long()> operations[] = {
        [&] { return t->selectInto(QStringLiteral("SELECT 1"), {}, row); },
        [&] {
            return t->execute(insert(), {1, "x"});
        },
        [&] { return t->executeImmediate(QStringLiteral("DELETE FROM item")); },
        [&] { return cursor.open(); },
        [&] { return t->beginIfNeeded() ? 0L : -1L; },
        [&] { return t->endLostSession(); },
    };
    for (const auto& operation : operations) {
        EXPECT_EQ(operation(), -1);
        EXPECT_EQ(t->sqlDbCode(), 10005);
        EXPECT_EQ(t->sqlErrText(), failed);
    }
    // Commit and rollback are not in the list above because with no transaction open they succeed
    // even on a lost connection.
    EXPECT_COMMITS(*t) << "nothing is open";
    EXPECT_DB_OK(*t, t->rollback());

    proxy.setDown(false);
    EXPECT_DB_OK(*t, t->reconnect());
    EXPECT_FALSE(t->connectionLost());
    EXPECT_EQ(cursor.open(), 0) << "a cursor declared before follows the new connection";
    // 100 means no more rows: the earlier insert failed, so item is still empty.
    EXPECT_EQ(cursor.fetch(row), 100);
    cursor.close();
    EXPECT_DB_OK(*t, t->execute(insert(), {1, "x"}));
    EXPECT_COMMITS(*t);
    EXPECT_EQ(rowsWithId(tr(), 1), 1);
}

TEST_F(Reconnect, PostgresReconnectingMakesALostConnectionAgainOutsideWorkOncePerTurn)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    PgProxy proxy;
    ASSERT_TRUE(proxy.listening());
    auto t = through(proxy);
    t->setReconnecting(true);
    // Going down breaks the existing connection; coming straight back up lets the next attempt to
    // connect succeed.
    const auto cut = [&] {
        proxy.setDown(true);
        proxy.setDown(false);
        testsupport::waitUntilLost(*t);
    };

    // Outside work the next statement reconnects and runs.
    const qint64 before = testsupport::backendPid(*t);
    cut();
    EXPECT_EQ(rowsWithId(*t, 1), 0) << t->sqlErrText().toStdString();
    // A different server process proves that a new session was made.
    EXPECT_NE(testsupport::backendPid(*t), before);

    // Inside a transaction nothing is reconnected; after the rollback the
    // next statement starts afresh.
    ASSERT_DB_OK(*t, t->execute(insert(), {1, "lost"}));
    cut();
    // Running this on a new connection would store id 2 without id 1, which was lost with the old
    // session: half of one transaction.
    EXPECT_EQ(t->execute(insert(), {2, "lost"}), -1);
    EXPECT_EQ(t->sqlDbCode(), 10025);
    EXPECT_EQ(t->commit(), -1);
    EXPECT_FALSE(t->commitInDoubt()) << "no COMMIT left";
    // The rollback acknowledges the loss; until it, statements and the commit keep failing.
    EXPECT_DB_OK(*t, t->rollback());
    EXPECT_DB_OK(*t, t->execute(insert(), {3, "kept"}));
    EXPECT_COMMITS(*t);
    EXPECT_EQ(rowsWithId(tr(), 1) + rowsWithId(tr(), 2), 0);
    EXPECT_EQ(rowsWithId(tr(), 3), 1);

    // A server that is down: one attempt per turn of the event loop, each
    // statement of the turn failing with it.
    proxy.setDown(true);
    testsupport::waitUntilLost(*t);
    // Read after the loss is noticed, so the difference counts only attempts made by the
    // statements below.
    const int tried = proxy.connectionsTried();
    const QString failed = QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功。").arg(proxy.serverName());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowsWithId(*t, 3), -1);
        EXPECT_EQ(t->sqlDbCode(), 10005);
        EXPECT_EQ(t->sqlErrText(), failed);
    }
    // Three statements failed but only the first tried to connect; the other two reused its
    // result.
    EXPECT_EQ(proxy.connectionsTried(), tried + 1);
    proxy.setDown(false);
    EXPECT_EQ(rowsWithId(*t, 3), -1) << "still the same turn";
    // Ends the turn, after which the next statement may try again.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsWithId(*t, 3), 1) << t->sqlErrText().toStdString();
    // The attempt that succeeds: the server asked, then the driver's connection.
    EXPECT_EQ(proxy.connectionsTried(), tried + 3);

    // Off, nothing is made again.
    t->setReconnecting(false);
    cut();
    EXPECT_EQ(rowsWithId(*t, 3), -1);
    // The code of the loss itself, not the 10005 of a failed reconnect, since no attempt was made.
    EXPECT_EQ(t->sqlDbCode(), 10025);
}

TEST_F(Reconnect, PostgresLostSessionThatLingersIsWaitedForAndEnded)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no server session";
    // Connects without a proxy: here the server's process is stalled and the network stays up.
    auto t = newTransaction();
    // This one second limits both the commit's wait and that of endLostSession, as the two
    // messages expected below show.
    t->setStatementTimeout(1);
    ASSERT_DB_OK(*t, t->connect());
    ASSERT_DB_OK(*t, t->execute(insert(), {1, "x"}));
    // The process id is asked for before the stop, since a stopped process could not answer.
    testsupport::StoppedBackend stopped(testsupport::backendPid(*t));
    if (!stopped.isStopped())
        GTEST_SKIP() << "no right to stop the server's processes";
    EXPECT_EQ(t->commit(), -1);
    EXPECT_TRUE(t->commitInDoubt());
    EXPECT_EQ(t->sqlErrText(), QStringLiteral("数据库服务器在 1 秒内没有响应，连接已断开；提交是否已完成不能确定。"));
    EXPECT_DB_OK(*t, t->rollback());
    // Only the one session's process is stopped, so the server still accepts a new connection.
    EXPECT_DB_OK(*t, t->reconnect());
    EXPECT_EQ(t->endLostSession(), -1) << "the stalled session is still there";
    EXPECT_EQ(t->sqlErrText(), QStringLiteral("数据库服务器上断开前的会话在 1 秒内没有结束。"));
    // Once it runs again the old process can finish and end, which is what endLostSession was
    // waiting for.
    stopped.resume();
    EXPECT_EQ(t->endLostSession(), 0) << t->sqlErrText().toStdString();
    // Whether the stalled COMMIT took effect is left open: 0 and 1 both pass, and only the -1 of a
    // failed query is ruled out. What has to hold is that both connections see the same number.
    const long settled = rowsWithId(*t, 1);
    EXPECT_GE(settled, 0);
    EXPECT_EQ(rowsWithId(tr(), 1), settled) << "nothing changes once the session has ended";
}

}  // namespace
