// The stock-in of tickets issued elsewhere as the sale entry reaches it: the
// sheet opened by its class name from the main window, a range stocked in
// (the code picked by typing) and part of it deleted, with real keys.
#include "office_fixture.h"
#include "support/layoutcheck.h"

#include "stock/w_tkt_in_wk.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class OutsideStockRound : public testsupport::OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        // E02 holds no item: the sheet has no catalogue row to grant.
        addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
        ASSERT_COMMITS(tr());
    }
};

TEST_F(OutsideStockRound, OpenedByNameItStocksInARangeAndDeletesPartOfIt)
{
    ASSERT_TRUE(openMain(QStringLiteral("E02")));
    auto* w = qobject_cast<w_tkt_in_wk*>(rt::ui::openSheet(QStringLiteral("w_tkt_in_wk"), main));
    ASSERT_TRUE(w) << "no catalogue row: opened without a rights check";
    settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    typeInto(w->ddlb_1->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("781-东航"));
    typeInto(w->em_min->lineEdit(), QStringLiteral("55500001"));
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(w->em_max->lineEdit()->hasFocus()) << "Enter moves on to the last number";
    typeInto(w->em_max->lineEdit(), QStringLiteral("55500008"));
    ASSERT_TRUE(w->cb_1->isEnabled());
    answerWith({1});
    testsupport::click(w->cb_1);
    settle();
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_no || ' ' || cplb || tkt_status")).size(), 8);
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("cplb || tkt_status")).count(QStringLiteral("WN")), 8);
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type || ' ' || emp_no"))
                  .count(QStringLiteral("WKIN E02")),
              8);

    // One ticket looked up, then 55500005 .. 55500008 deleted.
    typeInto(w->ddlb_2->lineEdit(), QStringLiteral("7"));
    typeInto(w->em_tick_no->lineEdit(), QStringLiteral("55500005"));
    ASSERT_TRUE(w->cb_check->isEnabled());
    testsupport::click(w->cb_check);
    settle();
    ASSERT_EQ(w->dw_3->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("55500005"));
    EXPECT_TRUE(w->cb_save->isEnabled());
    typeInto(w->em_tick_no_e->lineEdit(), QStringLiteral("55500008"));
    EXPECT_FALSE(w->cb_save->isEnabled());
    testsupport::screenshot(w, QStringLiteral("w_tkt_in_wk.png"));
    w->setSize(w->width() + 200, w->height() + 300);
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << "laid out anew";
    ASSERT_TRUE(w->cb_del->isEnabled());
    answerWith({1});
    testsupport::click(w->cb_del);
    settle();
    QStringList left = stored(QStringLiteral("ticket"), QStringLiteral("tkt_no"));
    left.sort();
    EXPECT_EQ(left, QStringList({QStringLiteral("55500001"), QStringLiteral("55500002"), QStringLiteral("55500003"),
                                 QStringLiteral("55500004")}));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")).count(QStringLiteral("WKDEL")),
              4);
    EXPECT_EQ(rt::ui::close(w), 1);
}

}  // namespace
