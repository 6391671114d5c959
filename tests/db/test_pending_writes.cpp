// Transaction::hasPendingWrites: what a rollback would discard, as opposed
// to a merely open transaction.
#include "support/dbfixture.h"

#include <functional>

using rt::Transaction;
using rt::Value;
using testsupport::DbTest;

// Drives a Transaction through writes, reads, failures and ways of ending, and checks after each
// step whether it reports work that a rollback would lose. The set-up commits a one-row item
// table, so each test begins with nothing outstanding. The first test crosses every listed write
// with every listed ending and restores the table between rounds. The second covers what must not
// count: reads, a failed first write, auto-commit and a transaction that was never connected.
class PendingWrites : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        // A skip or fatal failure in the base set-up returns only from that function, so without
        // this check the statements below would run on a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO item (id, name) VALUES (1, 'a')"));
        // Left uncommitted, these writes would already count as pending when a test starts.
        ASSERT_COMMITS(tr());
    }
};

TEST_F(PendingWrites, EveryKindOfWriteCountsUntilTheTransactionEnds)
{
    EXPECT_FALSE(tr().hasPendingWrites());
    const struct {
        const char* what;
        std::function<long(Transaction&)> write;
    } writes[] = {
        {"insert", [](Transaction& t) { return t.execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "b"}); }},
        {"update", [](Transaction& t) { return t.execute(QStringLiteral("UPDATE item SET name = ? WHERE id = ?"), {"c", 1}); }},
        {"delete affecting no row", [](Transaction& t) { return t.execute(QStringLiteral("DELETE FROM item WHERE id = ?"), {99}); }},
        {"immediate", [](Transaction& t) { return t.executeImmediate(QStringLiteral("DELETE FROM item WHERE id = 1")); }},
        {"ddl", [](Transaction& t) { return t.executeImmediate(QStringLiteral("CREATE TABLE other (id INTEGER)")); }},
    };
    const struct {
        const char* what;
        std::function<long(Transaction&)> end;
    } ends[] = {
        {"commit", [](Transaction& t) { return t.commit(); }},
        {"rollback", [](Transaction& t) { return t.rollback(); }},
        {"disconnect", [](Transaction& t) { return t.disconnect(); }},
    };
    // Five writes by three endings make fifteen rounds on the fixture's one connection, so each
    // round has to leave the table as it found it.
    for (const auto& w : writes) {
        for (const auto& e : ends) {
            SCOPED_TRACE(std::string(w.what) + " then " + e.what);
            // Zero is the success code and not a row count: the delete of id 99 matches nothing
            // and still has to return 0.
            ASSERT_EQ(w.write(tr()), 0) << tr().sqlErrText().toStdString();
            EXPECT_TRUE(tr().hasPendingWrites());
            std::vector<Value> row;
            ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM item"), {}, row));
            EXPECT_TRUE(tr().hasPendingWrites()) << "a read after the write changes nothing";
            EXPECT_EQ(e.end(tr()), 0);
            EXPECT_FALSE(tr().hasPendingWrites());
            // The disconnect rounds arrive here without a connection, which the clean-up needs.
            if (!tr().isConnected()) {
                ASSERT_DB_OK(tr(), tr().connect());
            }
            exec(QStringLiteral("DROP TABLE IF EXISTS other"));
            // After insert and commit the table holds ids 1 and 2; without this delete, putting id
            // 1 back would break the primary key.
            exec(QStringLiteral("DELETE FROM item"));
            exec(QStringLiteral("INSERT INTO item (id, name) VALUES (1, 'a')"));
            ASSERT_COMMITS(tr());
        }
    }
}

TEST_F(PendingWrites, ReadsFailuresAndAutoCommitLeaveNothingPending)
{
    // A read under snapshot isolation opens a transaction on PostgreSQL, but
    // holds nothing a rollback would lose.
    std::unique_ptr<Transaction> snapshot = newTransaction();
    snapshot->setLock(QStringLiteral("RR"));
    ASSERT_DB_OK(*snapshot, snapshot->connect());
    std::vector<Value> row;
    ASSERT_DB_OK(*snapshot, snapshot->selectInto(QStringLiteral("SELECT name FROM item WHERE id = ?"), {1}, row));
    rt::Cursor cursor = snapshot->declareCursor(QStringLiteral("SELECT id FROM item"));
    ASSERT_EQ(cursor.open(), 0);
    ASSERT_EQ(cursor.fetch(row), 0);
    cursor.close();
    EXPECT_EQ(snapshot->inTransaction(), isPg());
    EXPECT_FALSE(snapshot->hasPendingWrites());

    // A first write that fails writes nothing.
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "dup"}), -1);
    EXPECT_FALSE(tr().hasPendingWrites());
    // Ends whatever the failed insert left open, so the next part starts with no transaction.
    ASSERT_DB_OK(tr(), tr().rollback());

    // After one that succeeded, a failing one leaves the work pending.
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "b"});
    // Id 2 is taken by the uncommitted insert just above, so the clash happens inside the same
    // transaction.
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "dup"}), -1);
    EXPECT_TRUE(tr().hasPendingWrites());
    ASSERT_DB_OK(tr(), tr().rollback());

    tr().setAutoCommit(true);
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {3, "c"});
    EXPECT_FALSE(tr().hasPendingWrites());

    Transaction idle;
    EXPECT_FALSE(idle.hasPendingWrites());
}
