// The fare policy round from the main window: "客户政策维护" opened from the
// menu, a policy added from the list's menu and its route typed, granted to
// a company chosen on the company page (saved with the grant); then
// "客户政策查询" lists it for that company.
#include "office_fixture.h"

#include "support/gridui.h"
#include "support/mouse.h"

#include "customers/w_ask_kuzc.h"
#include "customers/w_wh_khzc.h"

#include <QAbstractScrollArea>

namespace {

class PolicyRound : public testsupport::OfficeTest {
protected:
    // A double-click on a row of a list, as the operator's mouse gives it.
    static void doubleClickRow(u_dw* dw, long row, const QString& column)
    {
        const QPoint at = testsupport::gridCell(dw, row, column);
        QWidget* viewport = dw->view()->viewport();
        testsupport::mouseDoubleClick(viewport, at);
        testsupport::settle();
    }
};

TEST_F(PolicyRound, APolicyAddedAndGrantedIsListedForTheCompany)
{
    addCustomer(QStringLiteral("C01"), QStringLiteral("东方商贸"));
    addCustomer(QStringLiteral("C02"), QStringLiteral("西部实业"));
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));

    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户政策维护"));
    auto* policies = sheet<w_wh_khzc>();
    ASSERT_TRUE(policies);
    u_khzc* tab = policies->tab_1;
    ASSERT_EQ(tab->dw_1->rowCount(), 0);

    // 添加行 from the policy list's menu: the policy numbered 1.
    testsupport::gridBlankMenu(ui, tab->dw_1, QStringLiteral("添加行"));
    testsupport::settle();
    ASSERT_EQ(tab->dw_1->rowCount(), 1);
    EXPECT_EQ(tab->dw_1->getItemNumber(1, QStringLiteral("zc_xh")), 1);
    testsupport::typeIntoCell(tab->dw_1, 1, QStringLiteral("zc_router"), QStringLiteral("SHA-PEK"));
    testsupport::typeIntoCell(tab->dw_1, 1, QStringLiteral("zc_price"), QStringLiteral("七折"));

    // The policy selected, then the company, then 将选中政策分配给选中客户.
    doubleClickRow(tab->dw_1, 1, QStringLiteral("zc_router"));
    EXPECT_TRUE(tab->cb_all->isEnabled());
    tab->selectTab(2);
    testsupport::settle();
    const long company = [&] {
        for (long r = 1; r <= tab->dw_3->rowCount(); ++r)
            if (tab->dw_3->getItemString(r, QStringLiteral("co_no")) == QLatin1String("C01"))
                return r;
        return 0L;
    }();
    ASSERT_GT(company, 0);
    doubleClickRow(tab->dw_3, company, QStringLiteral("co_no"));
    ASSERT_TRUE(tab->cb_dis->isEnabled());
    testsupport::click(tab->cb_dis);
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stored(QStringLiteral("kuzczb"), QStringLiteral("zc_router")), QStringList{QStringLiteral("SHA-PEK")});
    EXPECT_EQ(stored(QStringLiteral("kuzc_co"), QStringLiteral("co_no")), QStringList{QStringLiteral("C01")});
    tab->selectTab(3);
    testsupport::settle();
    ASSERT_EQ(tab->dw_4->rowCount(), 1);  // the company's policies
    EXPECT_EQ(tab->dw_4->getItemNumber(1, QStringLiteral("zc_xh")), 1);

    // 客户政策查询: the company's number typed, Enter to 检索政策, Enter.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户政策查询"));
    auto* query = sheet<w_ask_kuzc>();
    ASSERT_TRUE(query);
    EXPECT_EQ(query->dw_1->rowCount(), 0);
    typeInto(query->sle_1->widget(), QStringLiteral("c01"));
    testsupport::keyClick(query->sle_1->widget(), Qt::Key_Return);
    testsupport::settle();
    ASSERT_TRUE(query->cb_check->widget()->hasFocus());
    testsupport::keyClick(query->cb_check->widget(), Qt::Key_Return);
    testsupport::settle();
    ASSERT_EQ(query->dw_1->rowCount(), 1);
    EXPECT_EQ(query->dw_1->getItemNumber(1, QStringLiteral("zc_xh")), 1);
    EXPECT_EQ(query->dw_1->getItemString(1, QStringLiteral("zc_router")), QStringLiteral("SHA-PEK"));
    EXPECT_EQ(query->dw_1->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C01"));
    typeInto(query->sle_1->widget(), QStringLiteral("2"));  // C012: none
    testsupport::keyClick(query->sle_1->widget(), Qt::Key_Return);
    testsupport::keyClick(query->cb_check->widget(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(query->dw_1->rowCount(), 0);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
