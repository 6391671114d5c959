// A customer's consumption from the main window: two tickets stocked in,
// issued and sold to C001 "东方公司" from the menu, then "客户消费记录":
// the company clicked in the tree, "生成报表" pressed; the grid lists both
// sales with the totals line, and the menu item chosen again brings the
// same sheet to the front.
#include "office_fixture.h"
#include "support/fieldkeys.h"
#include "support/menubar.h"

#include "customers/w_cust_consume.h"
#include "runtime/decimal.h"

#include <QTreeWidget>

namespace {

using testsupport::settle;

class ConsumeRound : public testsupport::SaleRoundTest {};

TEST_F(ConsumeRound, ACompanysSalesAreListedWithTheirTotals)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    if (!gnv_app->of_is_basesvr())
        gnv_app->of_set_basesvr(true);  // as the application's start-up leaves it
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000031"), QStringLiteral("23000032")));
    ASSERT_NO_FATAL_FAILURE(sellFromMenu(QStringLiteral("23000032"), 1));
    ASSERT_NO_FATAL_FAILURE(sellFromMenu(QStringLiteral("23000031"), 2));
    rt::Decimal sold;
    for (const QString& fare : stored(QStringLiteral("tick_saled"), QStringLiteral("sale_fare")))
        sold += rt::Decimal::parse(fare).value_or(rt::Decimal());

    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户消费记录"));
    auto* w = sheet<w_cust_consume>();
    ASSERT_TRUE(w);
    settle();
    EXPECT_FALSE(w->cb_ok->isEnabled());

    ASSERT_NO_FATAL_FAILURE(clickCompany(w));
    ASSERT_TRUE(w->cb_ok->isEnabled());
    testsupport::click(w->cb_ok);
    settle();

    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_no")),
              QStringList({QStringLiteral("23000031"), QStringLiteral("23000032")}));
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("co_no")),
              QStringList({QStringLiteral("C001"), QStringLiteral("C001")}));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("count_tkt_no")), QStringLiteral("2"));
    EXPECT_EQ(w->dw_1->getItemDecimal(1, QStringLiteral("sum_sale_fare")), sold);
    EXPECT_FALSE(w->cb_ok->isEnabled());
    EXPECT_TRUE(messages().empty());

    // Chosen again: the open sheet comes to the front, no second one.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户消费记录"));
    settle();
    int open = 0;
    for (rt::ui::Window* s : main->sheets())
        open += qobject_cast<w_cust_consume*>(s) ? 1 : 0;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(sheet<w_cust_consume>(), w);
    EXPECT_EQ(w->dw_1->rowCount(), 2) << "not read again";
    EXPECT_EQ(rt::ui::close(w), 1);
}

}  // namespace
