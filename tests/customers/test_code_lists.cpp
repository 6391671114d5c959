// The customers' code tables and their lists: every grid and drop-down
// object reads its table on both backends, amounts exactly, and the
// settlement days are installed with the database.
#include "support/businessfixture.h"

#include "runtime/dw/datastore.h"

namespace {

// Two tests run DataStores over the fixture's transaction `tr()`. The first inserts and commits
// its own rows, then drives a table of cases through one loop: set the object, attach the
// transaction, retrieve, compare keys. The second inserts nothing, so the rows it counts must
// already be in the database.
class CodeLists : public testsupport::BusinessTest {};

TEST_F(CodeLists, EveryObjectReadsItsTable)
{
    exec(QStringLiteral("INSERT INTO co_type (co_type, co_comment) VALUES ('GOV', '政府机关'), ('ENT', '企业')"));
    exec(QStringLiteral("INSERT INTO card_type (card_type, card_comment) VALUES ('VIP', '贵宾卡')"));
    exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority, payment_cmt) VALUES "
                        "(2, 'CASH', 9, '现金'), (1, 'CHECK', 1, '支票')"));
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode, settle_cmt, settle_max) VALUES "
                        "(1, 'MONTH', '月结', 12345.5), (2, 'WEEK', '周结', NULL)"));
    ASSERT_COMMITS(tr());

    struct Case {
        const char* object;
        const char* key;
        // These keys must be written in sorted text order, because the loop sorts what it read
        // before comparing; their count is also the row count expected from `retrieve()`.
        QStringList keys;   // sorted (the lists keep the database's order)
    };
    const Case cases[] = {
        {"dw_co_type", "co_type", {"ENT", "GOV"}},
        {"dddw_co_type", "co_type", {"ENT", "GOV"}},
        {"dw_card_type", "card_type", {"VIP"}},
        {"dddw_card_type", "card_type", {"VIP"}},
        {"dw_payment", "payment_id", {"1", "2"}},
        {"dddw_payment", "payment_id", {"1", "2"}},
        {"dw_settlement", "settle_mode_id", {"1", "2"}},
        {"dddw_settlement", "settle_mode_id", {"1", "2"}},
    };
    for (const Case& c : cases) {
        rt::dw::DataStore ds;
        ASSERT_EQ(ds.setDataObject(QString::fromLatin1(c.object)), 1) << c.object;
        ds.setTransObject(&tr());
        ASSERT_EQ(ds.retrieve(), c.keys.size()) << c.object << qPrintable(ds.lastError());
        QStringList keys;
        for (long r = 1; r <= ds.rowCount(); ++r)
            keys << ds.getItemString(r, QString::fromLatin1(c.key));
        keys.sort();
        EXPECT_EQ(keys, c.keys) << c.object;
        // Matches both the grid and the drop-down over settlement, the two cases with an amount to
        // check.
        if (QByteArray(c.object).endsWith("settlement")) {
            // The rows may come in either order, so the MONTH row is found by its id; `3 - month`
            // is then the other row: 1 gives 2, 2 gives 1.
            const long month = ds.getItemNumber(1, QStringLiteral("settle_mode_id")) == 1 ? 1 : 2;
            EXPECT_EQ(ds.getItemDecimal(month, QStringLiteral("settle_max")), *rt::Decimal::parse("12345.5")) << c.object;
            EXPECT_TRUE(ds.getItem(3 - month, QStringLiteral("settle_max")).isNull()) << c.object;
        }
    }
}

TEST_F(CodeLists, TheSettlementDaysAreInstalled)
{
    rt::dw::DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("dddw_settle_day")), 1);
    ds.setTransObject(&tr());
    ASSERT_EQ(ds.retrieve(), 39);
    QStringList names;
    for (long r = 1; r <= ds.rowCount(); ++r) {
        // Trimming makes a description of blanks alone fail too.
        EXPECT_FALSE(ds.getItemString(r, QStringLiteral("day_describe")).trimmed().isEmpty());
        names << ds.getItemString(r, QStringLiteral("day_name"));
    }
    for (const char* day : {"W1", "W7", "01", "31", "END"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(day))) << day;
    // `removeDuplicates()` returns how many entries it removed, so 0 means every day name is
    // distinct.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

}  // namespace
