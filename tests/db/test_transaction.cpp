// Transaction: backend choice, connect failures, lazy begin, commit and
// rollback, visibility between connections, lost connections.
#include "support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Server names ---------------------------------------------------------------

namespace {

const QString kBadServerName = QString::fromUtf8("数据库服务器名无效：应为主机名或地址，可带端口");

// The test server's host and port, or a local address when there is none.
QString liveHost() { return qEnvironmentVariable("TICKETRY_PG_HOST", QStringLiteral("127.0.0.1")); }
QString livePort() { return qEnvironmentVariable("TICKETRY_PG_PORT", QStringLiteral("5432")); }

}  // namespace

TEST(TransactionServerName, OnlyHostsAndAddressesWithAnOptionalPortAreServerNames)
{
    const char* const accepted[] = {
        "dbhost", "db-01.office.example", "DBHOST:5433", "10.1.2.3", "10.1.2.3:5432", " dbhost:1 ",
        "dbhost:65535", "[::1]", "[::1]:5432", "[fe80::1:2]:6543", "[::ffff:10.0.0.1]:5432",
    };
    const char* const refused[] = {
        "db host", "dbhost;", "host=dbhost", "host=dbhost dbname=ticketry", "dbhost:5432 sslmode=disable",
        "'dbhost'", "\"dbhost\"", "db/host", "postgresql://dbhost/ticketry", "user@dbhost", ":5432", "[]:5432",
        "dbhost:", "dbhost:0", "dbhost:65536", "dbhost:99999999", "dbhost:+5432", "dbhost:54x", "dbhost:1:2",
        "::1", "[::1", "[::1]5432", "[::1]:", "[dbhost]:5432", "主机", "dbhost\t:5432",
    };
    for (const char* name : accepted)
        EXPECT_TRUE(Transaction::isValidServerName(QString::fromUtf8(name))) << name;
    for (const char* name : refused)
        EXPECT_FALSE(Transaction::isValidServerName(QString::fromUtf8(name))) << name;
}

TEST(TransactionServerName, ARefusedNameFailsTheConnectBeforeAnyServer)
{
    // Each would reach the test server if its text were handed on.
    const QString host = liveHost(), port = livePort();
    const QString names[] = {
        host + QStringLiteral(" port=") + port,
        QStringLiteral("host=") + host + QStringLiteral(" port=") + port,
        host + QLatin1Char(':') + port + QStringLiteral(";"),
        QStringLiteral("'") + host + QStringLiteral("':") + port,
        host + QStringLiteral(":0"),
        QStringLiteral(":") + port,
        QStringLiteral("/tmp"),   // a socket folder
    };
    for (const QString& name : names) {
        Transaction tr;
        tr.setDbms(QStringLiteral("PostgreSQL"));
        tr.setServerName(name);
        tr.setDatabase(qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
        tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        EXPECT_EQ(tr.connect(), -1) << name.toStdString();
        EXPECT_EQ(tr.sqlDbCode(), 10005);
        EXPECT_EQ(tr.sqlErrText(), kBadServerName) << name.toStdString();
        EXPECT_EQ(tr.dbHandle(), 0);
    }
}

// SQLite files and the data folder -----------------------------------------------

namespace {

// Points TICKETRY_DATA_DIR at `folder` for the length of a test.
class DataFolderOverride {
public:
    explicit DataFolderOverride(const QString& folder)
        : old_(qgetenv("TICKETRY_DATA_DIR")), had_(qEnvironmentVariableIsSet("TICKETRY_DATA_DIR"))
    {
        qputenv("TICKETRY_DATA_DIR", QFile::encodeName(folder));
    }
    ~DataFolderOverride()
    {
        if (had_)
            qputenv("TICKETRY_DATA_DIR", old_);
        else
            qunsetenv("TICKETRY_DATA_DIR");
    }
    DataFolderOverride(const DataFolderOverride&) = delete;
    DataFolderOverride& operator=(const DataFolderOverride&) = delete;

private:
    QByteArray old_;
    bool had_;
};

}  // namespace

TEST(TransactionSqliteFile, NewFilesOnlyInsideTheDataFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString top = QFileInfo(root.path()).canonicalFilePath();
    auto at = [&](const QString& name) { return top + QLatin1Char('/') + name; };
    DataFolderOverride data(at(QStringLiteral("data")));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("data"))));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("outside"))));
    ASSERT_TRUE(QFile(at(QStringLiteral("outside/existing.db"))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("data")), at(QStringLiteral("to-data"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("data/out"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("outside/ghost.db")), at(QStringLiteral("data/dangling.db"))));

    struct Case {
        QString serverName;
        QString file;      // the file the connect opens, or must not create
        bool opens;
    };
    const Case cases[] = {
        // Inside: created with its folders.
        {QStringLiteral("sqlite:office.db"), at("data/office.db"), true},
        {QStringLiteral("sub/deeper/office.db"), at("data/sub/deeper/office.db"), true},
        {at("data/abs/office.db"), at("data/abs/office.db"), true},
        {QStringLiteral("sqlite:") + at("to-data/linked.db"), at("data/linked.db"), true},
        {at("outside/../data/back.db"), at("data/back.db"), true},
        // Outside and existing: opened.
        {at("outside/existing.db"), at("outside/existing.db"), true},
        {QStringLiteral("out/existing.db"), at("outside/existing.db"), true},
        // Outside and missing: refused, nothing made.
        {at("outside/new.db"), at("outside/new.db"), false},
        {QStringLiteral("sqlite:") + at("outside/sub/new.db"), at("outside/sub"), false},
        {QStringLiteral("sqlite:../escape.db"), at("escape.db"), false},
        {QStringLiteral("out/new.db"), at("outside/new.db"), false},
        {QStringLiteral("out/../up.db"), at("up.db"), false},   // ".." of the link's target
        {QStringLiteral("dangling.db"), at("outside/ghost.db"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverName.toStdString());
        Transaction tr;
        tr.setServerName(c.serverName);
        if (c.opens) {
            ASSERT_EQ(tr.connect(), 0) << tr.sqlErrText().toStdString();
            ASSERT_EQ(tr.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t (id INTEGER)")), 0);
            ASSERT_EQ(tr.commit(), 0);
            EXPECT_TRUE(QFileInfo(c.file).isFile());
            EXPECT_EQ(tr.disconnect(), 0);
        } else {
            EXPECT_EQ(tr.connect(), -1);
            EXPECT_EQ(tr.sqlDbCode(), 10005);
            EXPECT_TRUE(tr.sqlErrText().startsWith(QString::fromUtf8("数据库文件不存在："))) << tr.sqlErrText().toStdString();
            EXPECT_FALSE(QFileInfo::exists(c.file));
            EXPECT_EQ(tr.dbHandle(), 0);
        }
    }
    QStringList madeOutside = QDir(at("outside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    madeOutside.removeIf([](const QString& f) { return f.startsWith(QLatin1String("existing.db")); });
    EXPECT_EQ(madeOutside, QStringList()) << "nothing else appeared outside the data folder";

    Transaction named;   // the error names the file
    named.setServerName(at("outside/missing.db"));
    EXPECT_EQ(named.connect(), -1);
    EXPECT_EQ(named.sqlErrText(), QString::fromUtf8("数据库文件不存在：") + at("outside/missing.db"));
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

TEST_F(TransactionTest, PostgresServerNameFormsReachTheServer)
{
    if (!isPg())
        GTEST_SKIP() << "PostgreSQL server names";
    const QString host = liveHost(), port = livePort();
    const QString names[] = {host + QLatin1Char(':') + port, QStringLiteral("  ") + host + QLatin1Char(':') + port + u' ',
                             QStringLiteral("localhost:") + port};
    for (const QString& name : names) {
        auto other = newTransaction();
        other->setServerName(name);
        EXPECT_EQ(other->connect(), 0) << name.toStdString() << ": " << other->sqlErrText().toStdString();
        EXPECT_EQ(countRows(*other, QStringLiteral("item")), 0);
    }
}
