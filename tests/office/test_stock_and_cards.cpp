// A clerk's round from the main window, with real keys, clicks and menus: an
// operator granted the stock-in sheet and the customer sheets stocks in a
// range of blank tickets (the code picked by typing), looks one ticket up,
// corrects and saves it, deletes part of the range; then adds a card with
// two telephones to a company, closes the customer sheet with 是; the
// customer query shows the company and the card query the card with its
// telephones.
#include "office_fixture.h"
#include "support/gridui.h"
#include "support/menubar.h"

#include "customers/w_ask_co.h"
#include "customers/w_ask_cust_contacter.h"
#include "customers/w_wh_co.h"
#include "stock/w_tkt_in.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class StockAndCards : public testsupport::OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"));
        // E02 holds the stock-in sheet and the three customer items only.
        addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
        for (const char* wname : {"w_tkt_in", "w_wh_co", "w_ask_co", "w_ask_cust_contacter"})
            exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) SELECT 'E02', xh, yyid FROM qxb "
                                "WHERE yyid = 1 AND w_name = ?"),
                 {QString::fromLatin1(wname)});
        ASSERT_COMMITS(tr());
    }

    QStringList numbersInStock() { return stored(QStringLiteral("ticket"), QStringLiteral("tkt_no")); }
};

TEST_F(StockAndCards, AClerksRoundFromTheMainWindow)
{
    ASSERT_TRUE(openMain(QStringLiteral("E02")));

    // Stock-in: 999 picked by typing "9", numbers 0012345670 .. 0012345679.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证入库"));
    auto* stock = sheet<w_tkt_in>();
    ASSERT_TRUE(stock);
    typeInto(stock->ddlb_1->lineEdit(), QStringLiteral("9"));
    EXPECT_EQ(stock->ddlb_1->text(), QStringLiteral("999-国航"));
    typeInto(stock->em_min->lineEdit(), QStringLiteral("0012345670"));
    typeInto(stock->em_max->lineEdit(), QStringLiteral("0012345679"));
    ASSERT_TRUE(stock->cb_1->isEnabled());
    answerWith({1});   // 确定 to the confirmation
    testsupport::click(stock->cb_1);
    settle();
    ASSERT_EQ(numbersInStock().size(), 10) << qPrintable(messages().empty() ? QString() : messages().back().text);
    EXPECT_EQ(numbersInStock().front(), QStringLiteral("0012345670"));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")).count(QStringLiteral("INPUT")),
              10);

    // One ticket looked up, its material fee corrected and saved.
    typeInto(stock->ddlb_2->lineEdit(), QStringLiteral("9"));
    typeInto(stock->em_tick_no->lineEdit(), QStringLiteral("0012345672"));
    ASSERT_TRUE(stock->cb_check->isEnabled());
    testsupport::click(stock->cb_check);
    settle();
    ASSERT_EQ(stock->dw_3->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("0012345672"));
    testsupport::typeIntoCell(stock->dw_3, 1, QStringLiteral("tkt_material_fare"), QStringLiteral("30"));
    ASSERT_TRUE(stock->cb_save->isEnabled());
    testsupport::click(stock->cb_save);
    settle();
    std::vector<rt::Value> row;
    ASSERT_DB_OK(
        tr(),
        tr().selectInto(QStringLiteral("SELECT tkt_material_fare FROM ticket WHERE tkt_no = '0012345672'"), {}, row));
    tr().rollback();
    EXPECT_EQ(row.at(0).toDouble(), 30.0);

    // Part of the range deleted: 0012345676 .. 0012345679.
    stock->em_tick_no->lineEdit()->clear();
    typeInto(stock->em_tick_no->lineEdit(), QStringLiteral("0012345676"));
    typeInto(stock->em_tick_no_e->lineEdit(), QStringLiteral("0012345679"));
    ASSERT_TRUE(stock->cb_del->isEnabled());
    answerWith({1});
    testsupport::click(stock->cb_del);
    settle();
    EXPECT_EQ(numbersInStock().size(), 6);
    EXPECT_EQ(numbersInStock().back(), QStringLiteral("0012345675"));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")).count(QStringLiteral("DEL")), 4);
    EXPECT_EQ(rt::ui::close(stock), 1);

    // A card with two telephones for C1, saved as the sheet closes with 是.
    clearMessages();
    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户公司维护"));
    auto* customers = sheet<w_wh_co>();
    ASSERT_TRUE(customers);
    u_tab_co_wh* tab = customers->tab_1;
    typeInto(tab->sle_co_no->widget(), QStringLiteral("c1"));
    testsupport::keyClick(Qt::Key_Return);
    settle();
    testsupport::keyClick(Qt::Key_Return);
    settle();
    ASSERT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸"));
    tab->selectTab(2);
    settle();
    ASSERT_EQ(tab->dw_7->rowCount(), 0);
    tab->dw_7->qarn_add();   // an empty list has no row to click
    settle();
    ASSERT_EQ(tab->dw_7->rowCount(), 1);
    testsupport::typeIntoCell(tab->dw_7, 1, QStringLiteral("card_no"), QStringLiteral("K7"));
    testsupport::gridFocus(tab->dw_3);
    settle();
    ASSERT_EQ(tab->dw_3->getItemString(1, QStringLiteral("card_no")), QStringLiteral("K7"));
    testsupport::typeIntoCell(tab->dw_3, 1, QStringLiteral("holder_nm_ch"), QStringLiteral("王五"));
    tab->dw_4->qarn_add();
    settle();
    testsupport::gridMenu(ui, tab->dw_4, 1, QStringLiteral("pf_number"), QStringLiteral("添加行"));
    ASSERT_EQ(tab->dw_4->rowCount(), 2);
    testsupport::typeIntoCell(tab->dw_4, 1, QStringLiteral("pf_number"), QStringLiteral("13900001111"));
    testsupport::typeIntoCell(tab->dw_4, 2, QStringLiteral("pf_number"), QStringLiteral("65001234"));
    answerWith({1});   // 是 to the save question
    EXPECT_EQ(rt::ui::close(customers), 1);
    EXPECT_EQ(stored(QStringLiteral("cust_contacter"), QStringLiteral("card_no")), QStringList{QStringLiteral("K7")});

    // The card query shows the card and its two telephones.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户卡号查询"));
    auto* cards = sheet<w_ask_cust_contacter>();
    ASSERT_TRUE(cards && cards->tab_1);
    settle();
    u_dw* list = cards->tab_1->dw_1;
    u_dw* phones = cards->tab_1->dw_3;
    ASSERT_TRUE(list && phones);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->getItemString(1, QStringLiteral("card_no")), QStringLiteral("K7"));
    ASSERT_EQ(phones->rowCount(), 2);
    QStringList numbers{phones->getItemString(1, QStringLiteral("pf_number")),
                        phones->getItemString(2, QStringLiteral("pf_number"))};
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"13900001111", "65001234"}));

    // The customer query lists the company.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户公司查询"));
    auto* companies = sheet<w_ask_co>();
    ASSERT_TRUE(companies && companies->tab_1);
    settle();
    ASSERT_EQ(companies->tab_1->dw_1->rowCount(), 1);
    EXPECT_EQ(companies->tab_1->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸"));
}

}  // namespace
