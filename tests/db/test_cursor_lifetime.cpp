// A cursor's life on the server (PostgreSQL): a cursor WITH HOLD outlives
// the commit of the transaction it was declared in, not its rollback; one
// that locks rows ends with either. A cursor the server no longer has is
// neither fetched from nor closed there, so the server refuses nothing
// (its log, support/serverlog.h, shows no ERROR line), and no cursor is
// left open on it. SQLite reads the same rows where its statements live on.
#include "support/dbfixture.h"
#include "support/serverlog.h"

#include "runtime/schema.h"

using rt::Cursor;
using rt::Value;
using testsupport::DbTest;

namespace {

constexpr int kRows = 2500;  // more than a chunk read at a time (1,000)

class CursorLifetime : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        if (IsSkipped() || HasFatalFailure())
            return;
        const rt::Schema schema = rt::Schema::fromTexts({{QStringLiteral("0001_line.yaml"), QStringLiteral(R"Y(
tables:
  - name: line
    columns:
      - {name: id, type: integer, primary_key: true}
      - {name: n, type: integer, not_null: true}
)Y")}});
        ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
        ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
        exec(QStringLiteral("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < %1) "
                            "INSERT INTO line (id, n) SELECT i, 0 FROM seq")
                 .arg(kRows));
        ASSERT_COMMITS(tr());
    }

    // A write, so a transaction is open (on PostgreSQL a transaction block).
    void beginWork() { exec(QStringLiteral("UPDATE line SET n = n + 1 WHERE id = ?"), {1}); }

    // The rows a cursor gives from here on, and its last code.
    static std::pair<int, long> readOn(Cursor& c)
    {
        std::vector<Value> row;
        int rows = 0;
        long rc = 0;
        while ((rc = c.fetch(row)) == 0)
            ++rows;
        return {rows, rc};
    }

    // The cursors the server holds for this connection (the statement
    // asking is an unnamed one).
    long serverCursors()
    {
        std::vector<Value> row;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT count(*) FROM pg_cursors WHERE name <> ''"), {}, row));
        return row.empty() ? -1 : row[0].toLong();
    }
};

const QString kAll = QStringLiteral("SELECT id FROM line ORDER BY id");
const QString kLocking = QStringLiteral("SELECT id FROM line ORDER BY id FOR UPDATE");

}  // namespace

TEST_F(CursorLifetime, HeldOverCommitAndReadOn)
{
    // Declared inside a transaction, read across its commit and closed.
    beginWork();
    Cursor c = tr().declareCursor(kAll);
    ASSERT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
    std::vector<Value> row;
    ASSERT_EQ(c.fetch(row), 0);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(readOn(c), std::make_pair(kRows - 1, 100L));
    EXPECT_EQ(c.close(), 0);

    // Declared outside any transaction; a later one rolled back leaves it.
    ASSERT_EQ(c.open(), 0);
    ASSERT_EQ(c.fetch(row), 0);
    beginWork();
    ASSERT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(readOn(c), std::make_pair(kRows - 1, 100L));
    // Closed inside a transaction that then commits: closed on the server.
    beginWork();
    EXPECT_EQ(c.close(), 0);
    ASSERT_COMMITS(tr());
    if (isPg())
        EXPECT_EQ(serverCursors(), 0);
}

TEST_F(CursorLifetime, GoneWithItsTransactionTheServerIsNotAskedForIt)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite's cursors are its statements: no server to ask";
    testsupport::ServerLog log(tr().database());
    std::vector<Value> row;

    // Closed inside a transaction that then rolls back: the rollback took it.
    beginWork();
    Cursor closed = tr().declareCursor(kAll);
    ASSERT_EQ(closed.open(), 0);
    ASSERT_EQ(closed.fetch(row), 0);
    EXPECT_EQ(closed.close(), 0);
    ASSERT_DB_OK(tr(), tr().rollback());

    // Read on after the rollback: the rows at hand, then a failure of its
    // own; closed without a word to the server.
    beginWork();
    Cursor rolledBack = tr().declareCursor(kAll);
    ASSERT_EQ(rolledBack.open(), 0);
    ASSERT_EQ(rolledBack.fetch(row), 0);
    ASSERT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(readOn(rolledBack), std::make_pair(999, -1L));
    EXPECT_TRUE(tr().sqlErrText().contains(QStringLiteral("游标已随读它的事务一起结束")))
        << tr().sqlErrText().toStdString();
    EXPECT_EQ(rolledBack.close(), 0);

    // A cursor that locks rows ends with the commit as with a rollback.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        Cursor locking = tr().declareCursor(kLocking);
        ASSERT_EQ(locking.open(), 0) << tr().sqlErrText().toStdString();
        EXPECT_TRUE(tr().inTransaction());
        ASSERT_EQ(locking.fetch(row), 0);
        ASSERT_DB_OK(tr(), commit ? tr().commit() : tr().rollback());
        EXPECT_EQ(readOn(locking), std::make_pair(999, -1L));
        EXPECT_EQ(locking.close(), 0);
    }
    // One closed before the commit, as the program reads and closes.
    Cursor read = tr().declareCursor(kLocking);
    ASSERT_EQ(read.open(), 0);
    EXPECT_EQ(readOn(read), std::make_pair(kRows, 100L));
    EXPECT_EQ(read.close(), 0);
    ASSERT_COMMITS(tr());

    // Work goes on: nothing left on the server, nothing refused.
    EXPECT_EQ(serverCursors(), 0);
    Cursor after = tr().declareCursor(kAll);
    ASSERT_EQ(after.open(), 0);
    EXPECT_EQ(readOn(after), std::make_pair(kRows, 100L));
    EXPECT_EQ(after.close(), 0);
    EXPECT_EQ(serverCursors(), 0);
    if (!log.available())
        GTEST_SKIP() << log.why();
    EXPECT_EQ(log.refusals().join(QLatin1Char('\n')).toStdString(), "");
}
