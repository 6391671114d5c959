// A single grant of the logged-in operator, and the caller's unfinished work
// left alone.
#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "shell/permission.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class Permission : public testsupport::ShellTest {};

TEST_F(Permission, OnlyAGrantOfApplicationOneToTheLoggedInOperatorCounts)
{
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
    grant(QStringLiteral("E01"), 5);
    grant(QStringLiteral("E01"), 6, 2);
    grant(QStringLiteral("E02"), 7);
    gnv_app->of_set_userid(QStringLiteral("E01"));

    const struct {
        int xh;
        bool granted;
    } cases[] = {{5, true}, {6, false} /* application 2 */, {7, false} /* another operator */, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xh);
        EXPECT_EQ(of_super_permission(c.xh), c.granted);
        EXPECT_FALSE(tr().inTransaction()) << "the read is ended";
    }
    EXPECT_TRUE(rt::callFunction(QStringLiteral("of_super_permission"), {5})->toBool());

    gnv_app->of_set_userid(QString());
    EXPECT_FALSE(of_super_permission(5));
}

TEST_F(Permission, ACallersPendingRowStaysPending)
{
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    gnv_app->of_set_userid(QStringLiteral("E01"));
    exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) VALUES (?, ?, ?)"), {"E01", 9, 1});
    EXPECT_TRUE(of_super_permission(9)) << "the caller's own uncommitted grant is seen";
    EXPECT_TRUE(tr().hasPendingWrites());
    ASSERT_COMMITS(tr());
    EXPECT_TRUE(of_super_permission(9));
}

TEST_F(Permission, AFailedCountIsLoggedAndAnswersFalse)
{
    gnv_app->of_set_dberrorlogsvr(true);
    gnv_app->of_set_userid(QStringLiteral("E01"));
    exec(QStringLiteral("DROP TABLE czyqxb"));
    ASSERT_COMMITS(tr());
    EXPECT_FALSE(of_super_permission(1));
    QFile f(appFolder() + QStringLiteral("dberror1.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("FROM czyqxb WHERE emp_no = ? AND yyid = 1 AND xh = ?"));

    // Without an application manager nothing is asked.
    rt::destroy(gnv_app.data());
    EXPECT_FALSE(of_super_permission(1));
}

// Two saves that count the holders of the permission-setting item run one
// after another: while one holds the item, the other's count waits (here
// past its statement time-out) and then sees what the first committed.
// Otherwise two operators could each take the item from a different last
// holder at once. PostgreSQL only: SQLite lets one writer at a time anyway.
TEST_F(Permission, SavesCountingTheHoldersOfThePermissionItemTakeTurns)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite serializes writers by itself";
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
    std::vector<rt::Value> row;
    ASSERT_DB_OK(tr(),
                 tr().selectInto(QStringLiteral("SELECT xh FROM qxb WHERE m_name = 'm_base.m_emp_power'"), {}, row));
    const int item = int(row.at(0).toLong());
    grant(QStringLiteral("E01"), item);
    grant(QStringLiteral("E02"), item);

    std::unique_ptr<rt::Transaction> other = connectAnother();
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("SET statement_timeout = 1000")));
    other->setStatementTimeout(5);

    // The first save counts two and takes one holder's grant.
    ASSERT_EQ(shell_power_holders_for_save(tr()), 2);
    exec(QStringLiteral("DELETE FROM czyqxb WHERE emp_no = 'E01'"));
    EXPECT_EQ(shell_power_holders(tr()), 1);
    // The second save cannot count before the first is done.
    EXPECT_EQ(shell_power_holders_for_save(*other), -1);
    other->rollback();
    ASSERT_COMMITS(tr());
    // Then it sees the one holder left, whose grant it may not take.
    EXPECT_EQ(shell_power_holders_for_save(*other), 1);
    other->rollback();
}

}  // namespace
