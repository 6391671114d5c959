// The counters of the stock rows' and the fare policies' keys: the upgrade
// that brings them seeds each from the highest key stored, and leaves a
// database without such rows to its first draw.
#include "support/dbfixture.h"
#include "support/queryrows.h"

#include "runtime/schema.h"
#include "sharedkit/ticketstock.h"

#include <gtest/gtest.h>

namespace {

class KeyCounters : public testsupport::DbTest {
protected:
    QStringList counters()
    {
        return testsupport::queryRows(tr(), QStringLiteral("SELECT cs_xh, cs1 FROM sys_para ORDER BY cs_xh"));
    }
};

TEST_F(KeyCounters, TheUpgradeSeedsThemFromTheHighestKeysStored)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(18));
    for (const int id : {3, 77, 12})
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (?, '999', ?)"),
             {id, QStringLiteral("100000%1").arg(id, 2, 10, QLatin1Char('0'))});
    exec(QStringLiteral("INSERT INTO kuzczb (zc_xh) VALUES (9)"));
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (3, 500)"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(counters(), (QStringList{"3|500", "5|77", "6|9"}));
    // The next stock row's key follows.
    const CounterDraw draw = sk_draw_ticket_ids(tr(), 2);
    EXPECT_TRUE(draw.ok());
    EXPECT_EQ(draw.first, 78);
    tr().rollback();
}

TEST_F(KeyCounters, ADatabaseWithoutKeysIsLeftToTheFirstDraw)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(rt::Schema::builtIn().latestVersion()));
    EXPECT_EQ(counters(), QStringList());
    const CounterDraw draw = sk_draw_ticket_ids(tr(), 3);
    EXPECT_TRUE(draw.ok());
    EXPECT_EQ(draw.first, 1);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(counters(), QStringList{"5|3"});
}

}  // namespace
