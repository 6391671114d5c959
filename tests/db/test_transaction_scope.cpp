// TransactionScope: rolled back on every way out unless committed, committed
// once, a failed commit still rolled back; the error that ended the work
// stays readable after the rollback.
#include "support/dbfixture.h"

#include <stdexcept>

using rt::TransactionScope;
using rt::Value;
using testsupport::DbTest;

namespace {

class TransactionScopeTest : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE fare (id INTEGER PRIMARY KEY, amount DECIMAL(12,2))"));
        ASSERT_COMMITS(tr());
        other = connectAnother();
    }

    long committedRows()   // as another connection sees them
    {
        std::vector<Value> row;
        if (other->selectInto(QStringLiteral("SELECT COUNT(*) FROM fare"), {}, row) != 0)
            return -1;
        return row[0].toLong();
    }
    long insert(int id)
    {
        return tr().execute(QStringLiteral("INSERT INTO fare (id, amount) VALUES (?, ?)"),
                            {Value(id), Value(*rt::Decimal::parse("120.50"))});
    }

    std::unique_ptr<rt::Transaction> other;
};

TEST_F(TransactionScopeTest, EarlyReturnAndExceptionRollBackKeepingTheError)
{
    const auto save = [this] {
        TransactionScope scope(tr());
        if (insert(1) != 0 || insert(1) != 0)   // the second one is a duplicate key
            return -1L;
        return scope.commit();
    };
    EXPECT_EQ(save(), -1);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(tr().sqlCode(), -1);   // the duplicate's error, not the rollback's success
    EXPECT_EQ(tr().sqlDbCode(), 2627);
    EXPECT_FALSE(tr().sqlErrText().isEmpty());
    EXPECT_EQ(committedRows(), 0);

    EXPECT_THROW(
        {
            TransactionScope scope(tr());
            ASSERT_EQ(insert(2), 0);
            throw std::runtime_error("screen closed");
        },
        std::runtime_error);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(committedRows(), 0);
}

TEST_F(TransactionScopeTest, CommitsOnceAndRefusesTheSecondCommitAndALateRollback)
{
    {
        TransactionScope scope(tr());
        ASSERT_EQ(insert(1), 0);
        EXPECT_DB_OK(tr(), scope.commit());
        EXPECT_TRUE(scope.committed());
        EXPECT_EQ(committedRows(), 1);

        ASSERT_EQ(insert(2), 0);          // after the commit: belongs to no scope
        EXPECT_EQ(scope.commit(), -1);    // refused, nothing sent
        EXPECT_EQ(scope.rollback(), -1);  // refused as well
        EXPECT_EQ(tr().sqlCode(), 0);     // the status is the insert's
        EXPECT_TRUE(tr().inTransaction());
    }
    EXPECT_TRUE(tr().inTransaction());    // the scope's end left the later work alone
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(committedRows(), 1);

    // rollback() ends the scope at once; its end then does nothing more.
    TransactionScope scope(tr());
    ASSERT_EQ(insert(3), 0);
    EXPECT_DB_OK(tr(), scope.rollback());
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(scope.rollback(), -1);
    EXPECT_EQ(scope.commit(), -1);
    EXPECT_EQ(committedRows(), 1);
}

TEST_F(TransactionScopeTest, AFailedCommitLeavesTheWorkToBeRolledBack)
{
    // A deferred reference is checked at the commit on both backends.
    exec(QStringLiteral("CREATE TABLE ticket (id INTEGER PRIMARY KEY, "
                        "fare_id INTEGER REFERENCES fare (id) DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_COMMITS(tr());
    {
        TransactionScope scope(tr());
        ASSERT_EQ(insert(1), 0);
        ASSERT_DB_OK(tr(), tr().execute(QStringLiteral("INSERT INTO ticket (id, fare_id) VALUES (?, ?)"), {1, 99}));
        EXPECT_EQ(scope.commit(), -1);
        EXPECT_FALSE(scope.committed());
    }
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(tr().sqlCode(), -1);   // the commit's error stays
    EXPECT_EQ(committedRows(), 0);
    // The connection goes on normally.
    ASSERT_EQ(insert(4), 0);
    EXPECT_COMMITS(tr());
    EXPECT_EQ(committedRows(), 1);
}

}  // namespace
