// Transaction: backend choice, connect failures, lazy begin, commit and
// rollback, visibility between connections, lost connections.
#include "support/dbfixture.h"

#include <QTemporaryDir>

using rt::Backend;
using rt::Transaction;
using rt::Value;
using testsupport::DbTest;

namespace {

long countRows(Transaction& tr, const QString& table)
{
    std::vector<Value> row;
    if (tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, row) != 0)
        return -1;
    return row[0].toLong();
}

}  // namespace

TEST(TransactionBackendRule, ServerNameAndDbmsChooseTheBackend)
{
    struct Case {
        const char* dbms;
        const char* server;
        Backend expected;
    };
    const Case cases[] = {
        {"MSS Microsoft SQL Server 6.x", "sqlite:ticketry.db", Backend::SQLite},
        {"MSS Microsoft SQL Server 6.x", "/var/lib/ticketry/data", Backend::SQLite},
        {"MSS Microsoft SQL Server 6.x", "office.db", Backend::SQLite},
        {"MSS Microsoft SQL Server 6.x", "dbhost", Backend::PostgreSQL},
        {"MSS Microsoft SQL Server 6.x", "10.1.2.3:5433", Backend::PostgreSQL},
        {"MSS Microsoft SQL Server 6.x", "", Backend::None},
        {"SQLite", "dbhost", Backend::SQLite},
        {"PostgreSQL", "office.db", Backend::PostgreSQL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Transaction::backendFor(c.dbms, c.server), c.expected) << c.dbms << " / " << c.server;
}

TEST(TransactionNotConnected, StatementsFailWithoutTouchingAnything)
{
    Transaction tr;
    EXPECT_EQ(tr.dbHandle(), 0);
    EXPECT_EQ(tr.commit(), -1);
    EXPECT_EQ(tr.sqlDbCode(), 10005);
    EXPECT_FALSE(tr.sqlErrText().isEmpty());
    EXPECT_EQ(tr.rollback(), -1);
    EXPECT_EQ(tr.execute(QStringLiteral("DELETE FROM t")), -1);
    std::vector<Value> out;
    EXPECT_EQ(tr.selectInto(QStringLiteral("SELECT 1"), {}, out), -1);
    EXPECT_EQ(tr.disconnect(), -1);
}

TEST(TransactionConnect, FailuresGiveConnectionCode)
{
    QTemporaryDir dir;
    Transaction noServer;
    EXPECT_EQ(noServer.connect(), -1);
    EXPECT_EQ(noServer.sqlDbCode(), 10005);

    Transaction badFile;
    badFile.setServerName(QStringLiteral("/proc/no/such/folder/ticketry.db"));
    EXPECT_EQ(badFile.connect(), -1);
    EXPECT_EQ(badFile.sqlDbCode(), 10005);
    EXPECT_EQ(badFile.dbHandle(), 0);

    Transaction notADatabase;   // a file that is no SQLite database
    const QString path = dir.filePath(QStringLiteral("junk.db"));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    notADatabase.setServerName(path);
    EXPECT_EQ(notADatabase.connect(), -1);
    EXPECT_EQ(notADatabase.sqlDbCode(), 10005);

    Transaction refused;   // nothing listens on port 1
    refused.setServerName(QStringLiteral("127.0.0.1:1"));
    refused.setDatabase(QStringLiteral("ticketry"));
    EXPECT_EQ(refused.connect(), -1);
    EXPECT_EQ(refused.sqlDbCode(), 10005);
}

class TransactionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        ASSERT_EQ(tr().commit(), 0);
    }
};

TEST_F(TransactionTest, ConnectsAndGivesAHandle)
{
    EXPECT_NE(tr().dbHandle(), 0);
    EXPECT_EQ(tr().backend(), testsupport::testBackend());
    EXPECT_EQ(tr().connect(), -1) << "a second connect on a connected transaction is refused";
    EXPECT_EQ(tr().disconnect(), 0);
    EXPECT_EQ(tr().dbHandle(), 0);
    EXPECT_EQ(tr().connect(), 0);
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

TEST_F(TransactionTest, BeginsLazilyAtTheFirstWrite)
{
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(tr().commit(), 0) << "commit with nothing open";
    EXPECT_EQ(tr().rollback(), 0) << "rollback with nothing open";
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
    EXPECT_FALSE(tr().inTransaction()) << "a read alone opens no transaction";
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "a"});
    EXPECT_TRUE(tr().inTransaction());
    EXPECT_EQ(tr().commit(), 0);
    EXPECT_FALSE(tr().inTransaction());
}

TEST_F(TransactionTest, RollbackDropsCommitKeepsAndOthersSeeOnlyCommitted)
{
    auto other = connectAnother();
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "dropped"});
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 1) << "own uncommitted row is visible";
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 0);
    EXPECT_EQ(tr().rollback(), 0);
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);

    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "kept"});
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 0);
    EXPECT_EQ(tr().commit(), 0);
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 1);
    EXPECT_EQ(tr().sqlCode(), 0);
}

TEST_F(TransactionTest, AutoCommitMakesEveryStatementPermanent)
{
    auto other = connectAnother();
    tr().setAutoCommit(true);
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "auto"});
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 1);
    EXPECT_EQ(tr().rollback(), 0);
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 1);
}

TEST_F(TransactionTest, DisconnectAndDestructionRollBack)
{
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "gone"});
    EXPECT_EQ(tr().disconnect(), 0);
    ASSERT_EQ(tr().connect(), 0);
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);

    {
        auto other = connectAnother();
        ASSERT_EQ(other->execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "gone"}), 0);
    }
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

TEST_F(TransactionTest, StatementsAfterDisconnectFail)
{
    rt::Cursor cursor = tr().declareCursor(QStringLiteral("SELECT id FROM item"));
    EXPECT_EQ(cursor.open(), 0);
    EXPECT_EQ(tr().disconnect(), 0);
    std::vector<Value> row;
    EXPECT_EQ(cursor.fetch(row), -1) << "a disconnect closes the cursors";
    EXPECT_EQ(tr().execute(QStringLiteral("DELETE FROM item")), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10005);
}

TEST_F(TransactionTest, PostgresAbortedTransactionIsNotReportedAsCommitted)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite keeps the transaction after a failed statement";
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "a"});
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "dup"}), -1);
    EXPECT_EQ(tr().commit(), -1);
    EXPECT_EQ(tr().sqlDbCode(), 3998);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

TEST_F(TransactionTest, PostgresLostConnectionGivesNetworkCode)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    std::vector<Value> pid;
    ASSERT_EQ(tr().selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, pid), 0);
    auto other = connectAnother();
    other->setAutoCommit(true);
    std::vector<Value> ignored;
    ASSERT_EQ(other->selectInto(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid[0]}, ignored), 0)
        << other->sqlErrText().toStdString();

    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "x"}), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10025) << tr().sqlErrText().toStdString();
    EXPECT_EQ(tr().disconnect(), 0);
    ASSERT_EQ(tr().connect(), 0);
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}
