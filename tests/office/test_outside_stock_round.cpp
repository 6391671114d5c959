// The stock-in of tickets issued elsewhere as the sale entry reaches it: the
// sheet opened by its class name from the main window, a range stocked in
// (the code picked by typing) and part of it deleted, with real keys.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"

#include "stock/w_tkt_in_wk.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class OutsideStockRound : public testsupport::BusinessTest {
protected:
    void SetUp() override
    {
        BusinessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
        // E02 holds no item: the sheet has no catalogue row to grant.
        addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
        ASSERT_EQ(tr().commit(), 0);
    }
    static void keysInto(QWidget* into, const QString& keys)
    {
        if (!into->window()->isActiveWindow()) {
            QApplication::setActiveWindow(into->window());
            (void)QTest::qWaitFor([&] { return into->window()->isActiveWindow(); }, 2000);
        }
        for (int click = 0; click < 2 && !into->hasFocus(); ++click) {
            into->setFocus(Qt::MouseFocusReason);
            (void)QTest::qWaitFor([&] { return into->hasFocus(); }, 500);
        }
        ASSERT_TRUE(into->hasFocus());
        for (QChar ch : keys)
            QTest::keyClick(into, char(ch.unicode()));
    }
};

TEST_F(OutsideStockRound, OpenedByNameItStocksInARangeAndDeletesPartOfIt)
{
    ASSERT_TRUE(openMain(QStringLiteral("E02")));
    auto* w = qobject_cast<w_tkt_in_wk*>(rt::ui::openSheet(QStringLiteral("w_tkt_in_wk"), main));
    ASSERT_TRUE(w) << "no catalogue row: opened without a rights check";
    settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    keysInto(w->ddlb_1->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("781-东航"));
    keysInto(w->em_min->lineEdit(), QStringLiteral("55500001"));
    QTest::keyClick(w->em_min->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(w->em_max->lineEdit()->hasFocus()) << "Enter moves on to the last number";
    keysInto(w->em_max->lineEdit(), QStringLiteral("55500008"));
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
    keysInto(w->ddlb_2->lineEdit(), QStringLiteral("7"));
    keysInto(w->em_tick_no->lineEdit(), QStringLiteral("55500005"));
    ASSERT_TRUE(w->cb_check->isEnabled());
    testsupport::click(w->cb_check);
    settle();
    ASSERT_EQ(w->dw_3->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("55500005"));
    EXPECT_TRUE(w->cb_save->isEnabled());
    keysInto(w->em_tick_no_e->lineEdit(), QStringLiteral("55500008"));
    EXPECT_FALSE(w->cb_save->isEnabled());
    testsupport::screenshot(w, QStringLiteral("w_tkt_in_wk.png"));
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
