/*
 * Gives each test a transaction on an empty database, or on the database of the test it runs
 * beside when a peer is named. setUpFixture chooses the way from the environment, prepares the
 * file or the server database, and only then connects what newTransaction configured. Further
 * sessions go through newTransaction as well, so they reach the same database. The PostgreSQL
 * database is shared by the whole run: a global test environment creates it on first demand and
 * drops it at the end, while its public schema is remade between tests. A test can also have the
 * built-in schema applied up to an older version and adjusted to what that version left behind.
 */
#include "dbfixture.h"
#include "olddatabase.h"

#include "runtime/object.h"
#include "runtime/schema.h"
#include "runtime/sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace testsupport {

namespace {

// Only the exact values "true" and "1" count. When this holds, a missing server is a failure
// instead of a skip.
bool pgRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true")
        || qEnvironmentVariable("TICKETRY_REQUIRE_PG") == QLatin1String("1");
}

// The host alone decides; port, user, password and database name may be unset.
bool pgConfigured() { return !qEnvironmentVariable("TICKETRY_PG_HOST").isEmpty(); }

// A PostgreSQL run without a server (and not required to have one) skips
// every test before any fixture starts: a fixture built on DbTest would
// otherwise go on after DbTest's own skip and use a database it never got.
class NoPgServerSkip : public ::testing::Environment {
public:
    void SetUp() override
    {
        // When a server is required this lets the run go on, and setUpFixture then fails each test
        // with the reason.
        if (testBackend() == rt::Backend::PostgreSQL && !pgConfigured() && !pgRequired())
            GTEST_SKIP() << "no PostgreSQL server (TICKETRY_PG_HOST not set)";
    }
};
// The variable exists so that the registration runs before main. GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const noPgServerSkip =
    ::testing::AddGlobalTestEnvironment(new NoPgServerSkip);

// Host "db" with port 5433 gives "db:5433"; without a port the host stands alone, with no colon.
QString pgServer()
{
    const QString port = qEnvironmentVariable("TICKETRY_PG_PORT");
    return qEnvironmentVariable("TICKETRY_PG_HOST") + (port.isEmpty() ? QString() : QLatin1Char(':') + port);
}

// Sets a transaction up for a PostgreSQL database of the test server, with
// the application's own DBMS string, so the ServerName rule is exercised.
void configurePg(rt::Transaction& tr, const QString& database)
{
    tr.setDbms(QStringLiteral("MSS Microsoft SQL Server 6.x"));
    tr.setServerName(pgServer());
    tr.setDatabase(database);
    tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
    tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
}

// The per-run PostgreSQL database: created on first use, dropped by the
// test environment at the end of the run.
class PgDatabase : public ::testing::Environment {
public:
    static PgDatabase* instance;

    // The database name, or an empty string with `error` set.
    QString get(QString* error)
    {
        // Only a success is remembered. After a failure name_ stays empty, so the next call tries
        // again.
        if (!name_.isEmpty())
            return name_;
        rt::Transaction admin;
        configurePg(admin, adminDatabase());
        // PostgreSQL refuses CREATE DATABASE inside a transaction block, so this connection
        // commits by itself.
        admin.setAutoCommit(true);
        if (admin.connect() != 0) {
            *error = admin.sqlErrText();
            return {};
        }
        // The process id and a random number from 0 to 999999 keep parallel runs apart: process
        // 4242 drawing 17 gives ticketry_test_4242_17. Lower-case letters, digits and underscores
        // need no quoting in the statements that append the name.
        const QString name = QStringLiteral("ticketry_test_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        if (admin.executeImmediate(QStringLiteral("CREATE DATABASE ") + name) != 0) {
            *error = admin.sqlErrText();
            return {};
        }
        // Set only once the database exists, so TearDown drops nothing that this run did not
        // create.
        name_ = name;
        return name_;
    }

    void TearDown() override
    {
        if (name_.isEmpty())
            return;
        rt::Transaction admin;
        configurePg(admin, adminDatabase());
        admin.setAutoCommit(true);
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        if (admin.connect() == 0)
            admin.executeImmediate(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        name_.clear();
    }

private:
    static QString adminDatabase()
    {
        // A connection needs an existing database, so creating and dropping go through this one
        // and not through the test's own.
        const QString db = qEnvironmentVariable("TICKETRY_PG_DB");
        return db.isEmpty() ? QStringLiteral("postgres") : db;
    }
    QString name_;
};

// The cast is valid because AddGlobalTestEnvironment returns the very pointer it was given.
PgDatabase* PgDatabase::instance =
    static_cast<PgDatabase*>(::testing::AddGlobalTestEnvironment(new PgDatabase));

}  // namespace

rt::Backend testBackend()
{
    // "PostgreSQL", "postgres" and "pg" in any letter case choose PostgreSQL. Any other value, or
    // none, means SQLite.
    const QString b = qEnvironmentVariable("TICKETRY_TEST_BACKEND").toLower();
    return b.startsWith(QLatin1String("postgres")) || b == QLatin1String("pg") ? rt::Backend::PostgreSQL
                                                                                : rt::Backend::SQLite;
}

const char* backendName(rt::Backend b)
{
    return b == rt::Backend::PostgreSQL ? "postgres" : b == rt::Backend::SQLite ? "sqlite" : "none";
}

QString peerDatabase() { return qEnvironmentVariable("TICKETRY_TEST_PEER_DB"); }

void DbTest::setUpFixture()
{
    // A transaction before anything that can fail: a fixture that goes on
    // after a failure here finds one that is not connected, never none.
    tr_ = makeTransaction();
    // A peer uses a database that another test has filled, so the steps that create or empty one
    // are passed over.
    const bool peer = !peerDatabase().isEmpty();
    if (peer) {
        if (testBackend() == rt::Backend::PostgreSQL && !pgConfigured())
            FAIL() << "no PostgreSQL server for the peer (TICKETRY_PG_HOST not set)";
    } else if (testBackend() == rt::Backend::PostgreSQL) {
        if (!pgConfigured()) {
            if (pgRequired())
                FAIL() << "PostgreSQL is required (CI=true or TICKETRY_REQUIRE_PG=1) but TICKETRY_PG_HOST is not set";
            GTEST_SKIP() << "no PostgreSQL server (TICKETRY_PG_HOST not set)";
        }
        QString error;
        if (PgDatabase::instance->get(&error).isEmpty())
            FAIL() << "cannot create the test database: " << error.toStdString();
    } else {
        // Outside the data folder a database file must exist before it is opened.
        dir_.emplace();
        ASSERT_TRUE(madeFolder(*dir_));
        // Opening for writing creates an empty file, which SQLite takes as an empty database. The
        // handle closes at the end of this block, before connect() opens the file.
        QFile file(sqliteFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly))
            << "cannot create the test database " << file.fileName().toStdString() << ": "
            << file.errorString().toStdString();
    }
    // Comes after the preparation because the file path or database name it fills in does not
    // exist earlier.
    tr_ = newTransaction();
    ASSERT_EQ(tr_->connect(), 0) << "cannot connect to the test database: " << tr_->sqlErrText().toStdString();
    if (testBackend() == rt::Backend::PostgreSQL && !peer) {
        // An empty public schema for every test.
        tr_->setAutoCommit(true);
        // CASCADE removes the previous test's tables with the schema. Autocommit is on for these
        // two statements only; tests then get a transaction that they commit or roll back
        // themselves.
        ASSERT_DB_OK(*tr_, tr_->executeImmediate(QStringLiteral("DROP SCHEMA public CASCADE")));
        ASSERT_DB_OK(*tr_, tr_->executeImmediate(QStringLiteral("CREATE SCHEMA public")));
        tr_->setAutoCommit(false);
    }
}

// The connection must close here. dir_ is declared after tr_ and so is destroyed first, which
// would remove the folder while the database file was still open.
void DbTest::TearDown() { tr_.reset(); }

rt::Schema DbTest::builtInSchemaUpTo(int upTo) { return schemaUpTo(upTo); }

void DbTest::applyBuiltInSchemaUpTo(int upTo)
{
    const rt::Schema schema = builtInSchemaUpTo(upTo);
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    ASSERT_DB_OK(tr(), schema.upgrade(tr()));
    // At the latest version nothing is adjusted, and the calls stay recorded in schema_call.
    if (upTo < rt::Schema::builtIn().latestVersion()) {
        // As the program of that version left it: the calls it held ran
        // (what they fill, the calls of the later migrations fill again);
        // one this program lacks stays owed.
        std::set<QString> calls;
        // The set keeps one entry for a function that several migrations call.
        for (const rt::Schema::Migration& m : schema.migrations())
            for (const QString& function : m.calls)
                if (rt::hasFunction(function))
                    calls.insert(function);
        if (!calls.empty()) {
            for (const QString& function : calls)
                ASSERT_DB_OK(tr(), tr().execute(QStringLiteral("DELETE FROM schema_call WHERE name = ?"), {function}));
            std::vector<rt::Value> left;
            ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM schema_call"), {}, left));
            // The table itself goes only when no call is still owed.
            if (!left.empty() && left[0].toLong() == 0)
                ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("DROP TABLE schema_call")));
            ASSERT_COMMITS(tr());
        }
    }
    const rt::Schema builtIn = rt::Schema::builtIn();  // a copy: held while its migrations are read
    const auto& all = builtIn.migrations();
    const auto rebuild = std::find_if(all.begin(), all.end(),
                                      [](const rt::Schema::Migration& m) { return m.rebuildDecimalChecks; });
    // The rewrite applies strictly below the rebuilding migration: if that is 26, a database at 25
    // gets the old checks and one at 26 keeps the rebuilt ones.
    if (backend() == rt::Backend::SQLite && rebuild != all.end() && upTo < rebuild->version)
        ASSERT_NO_FATAL_FAILURE(checksCallTheFunctionAsBefore(tr(), schema));
}

void DbTest::checksCallTheFunctionAsBefore(rt::Transaction& tr, const rt::Schema& schema)
{
    // The helper answers with an error text, empty on success; comparing it as text makes a
    // failure print the reason.
    ASSERT_EQ(checksCallTheFunction(tr, schema).toStdString(), "");
}

std::future<QString> DbTest::holdInAnotherSession(std::vector<HeldStatement> statements) const
{
    // Shared ownership keeps the promise alive for the thread, which may still be using it when
    // this function returns.
    auto locked = std::make_shared<std::promise<void>>();
    std::future<void> ready = locked->get_future();
    std::future<QString> done = std::async(std::launch::async, [this, locked, statements = std::move(statements)] {
        auto t = newTransaction();
        if (t->connect() != 0) {
            // Every path must fulfil the promise, or ready.wait() below would block for good.
            locked->set_value();
            return QStringLiteral("connect: ") + t->sqlErrText();
        }
        QString error;
        for (const auto& [sql, args] : statements) {
            if (t->execute(sql, args) != 0) {
                error = t->sqlErrText();
                break;
            }
        }
        locked->set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // After a failed statement nothing is committed, and the first error is what the future
        // delivers.
        if (error.isEmpty() && t->commit() != 0)
            error = t->sqlErrText();
        return error;
    });
    ready.wait();
    // The caller has to keep this future: one from std::async waits in its destructor, so dropping
    // it would block until the other session has finished.
    return done;
}

std::unique_ptr<rt::Transaction> DbTest::newTransaction() const
{
    std::unique_ptr<rt::Transaction> tr = makeTransaction();
    const QString peer = peerDatabase();
    if (testBackend() == rt::Backend::PostgreSQL) {
        QString error;
        // A peer's name takes precedence over the run's own database. Otherwise get() normally
        // returns the name that setUpFixture already obtained.
        configurePg(*tr, peer.isEmpty() ? PgDatabase::instance->get(&error) : peer);
    } else {
        tr->setDbms(QStringLiteral("MSS Microsoft SQL Server 6.x"));
        // For SQLite the server name carries the path of the database file.
        tr->setServerName(peer.isEmpty() ? sqliteFile() : peer);
    }
    tr->setAutoCommit(false);
    return tr;
}

std::unique_ptr<rt::Transaction> DbTest::connectAnother() const
{
    auto tr = newTransaction();
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the caller receives a transaction that is not connected.
    EXPECT_DB_OK(*tr, tr->connect());
    return tr;
}

QString DbTest::databaseForPeer() const
{
    if (testBackend() == rt::Backend::PostgreSQL) {
        QString error;
        return PgDatabase::instance->get(&error);
    }
    return sqliteFile();
}

// Empty as long as this test has made no folder, as with PostgreSQL or a peer.
QString DbTest::sqliteFile() const { return dir_ ? dir_->filePath(QStringLiteral("test.db")) : QString(); }

void DbTest::exec(const QString& sql, const rt::Args& args)
{
    // A failure leaves only this function, so the calling test goes on unless it checks for fatal
    // failures. Committing is left to the caller.
    ASSERT_DB_OK(*tr_, tr_->execute(sql, args)) << sql.toStdString();
}

}  // namespace testsupport
