// The figures a manager reads, from the main window with real keys and
// clicks, on tickets sold in "机票维护" with their prices typed on the face:
// - what was received and the collection state follow the collections
//   ("机票收款"), and read alike on the sheet, in "收款情况" with its total,
//   in "客户消费记录" and on "退    票", whose payback counts what was
//   received;
// - the gross margin and the profit follow the sale, the airline
//   settlement, the refund and the void, and "员工毛利" and "机票利润" add
//   them up to the figures worked out by hand.
#include "office_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/queryrows.h"

#include "customers/w_cust_consume.h"
#include "finance/w_settle_air.h"
#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_sk.h"
#include "finance/w_tkt_sk_ask.h"
#include "finance/w_tkt_waste.h"
#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

using testsupport::click;
using testsupport::settle;
using testsupport::typeIntoCell;

class MoneyRound : public testsupport::SaleRoundTest {
protected:
    void SetUp() override
    {
        SaleRoundTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
        ASSERT_EQ(tr().commit(), 0);
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        if (!gnv_app->of_is_basesvr())
            gnv_app->of_set_basesvr(true);  // as the application's start-up leaves it
    }

    // "机票维护": 999-`number` sold to C001 with the face's figures typed
    // (column, text pairs), one segment.
    void sell(const QString& number, std::initializer_list<std::pair<const char*, const char*>> figures)
    {
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        typePassenger(w, number);
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), 1));
        u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
        for (const auto& [column, text] : figures)
            typeIntoCell(face, 1, QString::fromLatin1(column), QString::fromLatin1(text));
        clearMessages();
        ASSERT_NO_FATAL_FAILURE(confirmAndClose(w, w->cb_save, QStringLiteral("保存成功！")));
    }

    // A collection of `amount` on 999-`number`, saved on "机票收款".
    void collect(const QString& number, const QString& amount)
    {
        auto* w = sheet<w_tkt_sk>();
        if (!w) {
            testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票收款"));
            w = sheet<w_tkt_sk>();
            ASSERT_TRUE(w);
            settle();
        }
        ASSERT_NO_FATAL_FAILURE(recordEntry(w, number, amount));
    }

    // A lookup sheet with 999-`number` searched.
    void search(w_tkt_lookup_sheet* w, const QString& number)
    {
        ASSERT_NO_FATAL_FAILURE(lookUp(w, number));
        ASSERT_TRUE(w->cb_ok->isEnabled());
        click(w->cb_ok);
        settle();
        ASSERT_TRUE(w->cb_save->isEnabled()) << qPrintable(lastText());
    }

    // "退    票" on 999-`number` with the fees typed: what it pays back, as
    // shown before the save; saved when `save`.
    QString refund(const QString& number, const QString& fee, const QString& charge, bool save)
    {
        auto* w = sheet<w_tkt_refund>();
        if (!w) {
            testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
            w = sheet<w_tkt_refund>();
            if (!w)
                return QStringLiteral("no sheet");
            settle();
        }
        search(w, number);
        typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), fee);
        if (!charge.isEmpty())
            typeIntoCell(w->dw_1, 1, QStringLiteral("refund_sx_fare"), charge);
        const QString back = testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back"));
        if (save) {
            clearMessages();
            click(w->cb_save);
            settle();
            EXPECT_EQ(lastText(), QStringLiteral("退票成功！"));
        }
        return back;
    }

    // The report of a number range on a profit sheet.
    template <class W> W* reportRange(const QString& item, const QString& from, const QString& to)
    {
        testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), item);
        auto* w = sheet<W>();
        if (!w)
            return nullptr;
        settle();
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), from);
        typeInto(w->em_max->lineEdit(), to);
        EXPECT_TRUE(w->cb_tkt_no->isEnabled());
        click(w->cb_tkt_no);
        settle();
        return w;
    }

    static QStringList shownColumn(u_dw* dw, const char* column)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << testsupport::shownText(dw, r, QString::fromLatin1(column)).trimmed();
        return out;
    }
};

TEST_F(MoneyRound, WhatWasReceivedReadsAlikeOnEverySheetAndBoundsTheRefund)
{
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000061"), QStringLiteral("23000063")));
    for (const char* number : {"23000061", "23000062", "23000063"})
        ASSERT_NO_FATAL_FAILURE(sell(QString::fromLatin1(number), {{"sale_fare", "1000"}}));

    // 1.00 of 1,000.00 is partly paid; 300.00 + 700.00 is paid in full.
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000061"), QStringLiteral("1")));
    auto* sk = sheet<w_tkt_sk>();
    EXPECT_EQ(testsupport::shownText(sk->dw_1, 1, QStringLiteral("tkt_sk_status")), QStringLiteral("未付清"));
    EXPECT_EQ(testsupport::shownText(sk->dw_1, 1, QStringLiteral("receive_fare")), QStringLiteral("1.00"));
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000062"), QStringLiteral("300")));
    EXPECT_EQ(testsupport::shownText(sk->dw_1, 1, QStringLiteral("tkt_sk_status")), QStringLiteral("未付清"));
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000062"), QStringLiteral("700")));
    EXPECT_EQ(testsupport::shownText(sk->dw_1, 1, QStringLiteral("tkt_sk_status")), QStringLiteral("已收讫"));
    EXPECT_EQ(testsupport::shownText(sk->dw_1, 1, QStringLiteral("receive_fare")), QStringLiteral("1,000.00"));
    EXPECT_EQ(rt::ui::close(sk), 1);

    // 收款情况 over the three, with its total.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("收款情况"));
    auto* ask = sheet<w_tkt_sk_ask>();
    ASSERT_TRUE(ask);
    settle();
    typeInto(ask->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(ask->em_min->lineEdit(), QStringLiteral("23000061"));
    typeInto(ask->em_max->lineEdit(), QStringLiteral("23000063"));
    click(ask->cb_tkt_no);
    settle();
    ASSERT_EQ(ask->dw_1->rowCount(), 3);
    EXPECT_EQ(shownColumn(ask->dw_1, "receive_fare"), (QStringList{"1.00", "1,000.00", "0.00"}));
    EXPECT_EQ(shownColumn(ask->dw_1, "tkt_sk_status"), (QStringList{"未付清", "已收讫", "未付"}));
    EXPECT_EQ(testsupport::shownText(ask->dw_1, 1, QStringLiteral("sum_receive_fare")), QStringLiteral("1,001.00"));
    EXPECT_EQ(rt::ui::close(ask), 1);

    // 客户消费记录 for C001.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户消费记录"));
    auto* consume = sheet<w_cust_consume>();
    ASSERT_TRUE(consume);
    settle();
    ASSERT_NO_FATAL_FAILURE(clickCompany(consume));
    ASSERT_TRUE(consume->cb_ok->isEnabled());
    click(consume->cb_ok);
    settle();
    EXPECT_EQ(testsupport::columnValues(consume->dw_1, QStringLiteral("tkt_no")),
              (QStringList{"23000061", "23000062", "23000063"}));
    EXPECT_EQ(shownColumn(consume->dw_1, "receive_fare"), (QStringList{"1.00", "1,000.00", "0.00"}));
    EXPECT_EQ(rt::ui::close(consume), 1);

    // 退    票: the fees come off what was received; nothing received, the fee is owed.
    EXPECT_EQ(refund(QStringLiteral("23000062"), QStringLiteral("100"), QStringLiteral("20"), true),
              QStringLiteral("880.00"));
    EXPECT_EQ(
        testsupport::queryRows(tr(), QStringLiteral("SELECT refund_back FROM tick_saled WHERE tkt_no = '23000062'")),
        QStringList{"880"});
    EXPECT_EQ(refund(QStringLiteral("23000063"), QStringLiteral("100"), QString(), false), QStringLiteral("-100.00"));
}

TEST_F(MoneyRound, MarginsAndProfitsFollowEverySaveAndTheReportsAddThemUp)
{
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000071"), QStringLiteral("23000073")));
    // Face 1,000.00 less 30.00 commission costs 970.00 until the airline settles.
    ASSERT_NO_FATAL_FAILURE(
        sell(QStringLiteral("23000071"), {{"face_fare", "1000"}, {"agent_charge", "30"}, {"sale_fare", "980"}}));
    ASSERT_NO_FATAL_FAILURE(
        sell(QStringLiteral("23000072"),
             {{"face_fare", "1000"}, {"agent_charge", "30"}, {"sale_fare", "1000"}, {"bouns_co", "20"}}));
    ASSERT_NO_FATAL_FAILURE(
        sell(QStringLiteral("23000073"), {{"face_fare", "1000"}, {"agent_charge", "30"}, {"sale_fare", "1000"}}));
    const QString figures = QStringLiteral(
        "SELECT t.tkt_no, s.tkt_ml, t.tkt_profit FROM ticket t JOIN tick_saled s ON s.flow_id = t.flow_id "
        "ORDER BY t.tkt_no");
    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000071|10|10", "23000072|10|10", "23000073|30|30"}))
        << "sale price - (face - commission) - rewards";

    // 航空结算及后返: 71 settled at 950.00 with a back-rebate of 12.50.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("航空结算及后返"));
    auto* air = sheet<w_settle_air>();
    ASSERT_TRUE(air);
    settle();
    typeInto(air->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(air->em_min->lineEdit(), QStringLiteral("23000071"));
    typeInto(air->em_max->lineEdit(), QStringLiteral("23000071"));
    click(air->cb_check);
    settle();
    ASSERT_EQ(air->dw_1->rowCount(), 1);
    for (auto [edit, text] : {std::pair{air->em_settle_fare.data(), "950"}, {air->em_back.data(), "12.5"}}) {
        typeInto(edit->lineEdit(), QString());
        QTest::keyClick(edit->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        typeInto(edit->lineEdit(), QString::fromLatin1(text));
    }
    ASSERT_TRUE(air->cb_fill->isEnabled());
    answerWith({1});
    click(air->cb_fill);
    settle();
    clearMessages();
    answerWith({1});
    click(air->cb_save);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(rt::ui::close(air), 1);

    // 退    票 of 72 (fees 100 + 20 kept), 机票作废 of 73 (void fee 50 kept).
    ASSERT_EQ(refund(QStringLiteral("23000072"), QStringLiteral("100"), QStringLiteral("20"), true),
              QStringLiteral("-120.00"));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票作废"));
    auto* waste = sheet<w_tkt_waste>();
    ASSERT_TRUE(waste);
    settle();
    ASSERT_NO_FATAL_FAILURE(search(waste, QStringLiteral("23000073")));
    typeIntoCell(waste->dw_1, 1, QStringLiteral("waste_fare"), QStringLiteral("50"));
    clearMessages();
    click(waste->cb_save);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("费票成功！"));

    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000071|30|42.5", "23000072|120|120", "23000073|50|50"}));

    // The reports show them and add them up: margins 200.00, profits 212.50.
    auto* ml = reportRange<w_ml_rp>(QStringLiteral("员工毛利"), QStringLiteral("23000071"), QStringLiteral("23000073"));
    ASSERT_TRUE(ml);
    EXPECT_EQ(shownColumn(ml->dw_1, "tkt_ml"), (QStringList{"30.00", "120.00", "50.00"}));
    EXPECT_EQ(testsupport::shownText(ml->dw_1, 1, QStringLiteral("sum_tkt_ml")), QStringLiteral("200.00"));
    auto* profit = reportRange<w_profit>(QStringLiteral("机票利润"), QStringLiteral("23000071"),
                                         QStringLiteral("23000073"));
    ASSERT_TRUE(profit);
    EXPECT_EQ(shownColumn(profit->dw_1, "tkt_profit"), (QStringList{"42.50", "120.00", "50.00"}));
    EXPECT_EQ(testsupport::shownText(profit->dw_1, 1, QStringLiteral("sum_tkt_profit")), QStringLiteral("212.50"));
}

}  // namespace
