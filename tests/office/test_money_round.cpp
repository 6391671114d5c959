// The figures a manager reads, from the main window with real keys and
// clicks, on tickets sold in "机票维护" with their prices typed on the face:
// - what was received and the collection state follow the collections
//   ("机票收款"), and read alike on the sheet, in "收款情况" with its total,
//   in "客户消费记录" and on "退    票", whose payback counts what was
//   received;
// - the gross margin and the profit follow the sale, the airline
//   settlement, the refund and the void, and "员工毛利" and "机票利润" add
//   them up to the figures worked out by hand;
// - a conjunction set is one sale on every sheet and in every total.
#include "money_round.h"

#include "support/queryrows.h"

#include "customers/w_cust_consume.h"
#include "finance/w_tkt_sk_ask.h"
#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"

namespace {

using testsupport::click;
using testsupport::settle;
using testsupport::typeIntoCell;

using MoneyRound = testsupport::MoneyRoundTest;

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
    auto* ask = collectionsOf(QStringLiteral("23000061"), QStringLiteral("23000063"));
    ASSERT_TRUE(ask);
    ASSERT_EQ(ask->dw_1->rowCount(), 3);
    EXPECT_EQ(shownColumn(ask->dw_1, "receive_fare"), (QStringList{"1.00", "1,000.00", "0.00"}));
    EXPECT_EQ(shownColumn(ask->dw_1, "tkt_sk_status"), (QStringList{"未付清", "已收讫", "未付"}));
    EXPECT_EQ(testsupport::shownText(ask->dw_1, 1, QStringLiteral("sum_receive_fare")), QStringLiteral("1,001.00"));
    EXPECT_EQ(rt::ui::close(ask), 1);

    // 客户消费记录 for C001.
    auto* consume = consumptionOfC001();
    ASSERT_TRUE(consume);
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
    ASSERT_NO_FATAL_FAILURE(settleAir(QStringLiteral("23000071"), QStringLiteral("23000071"), "950", "12.5"));

    // 退    票 of 72 (fees 100 + 20 kept), 机票作废 of 73 (void fee 50 kept).
    ASSERT_EQ(refund(QStringLiteral("23000072"), QStringLiteral("100"), QStringLiteral("20"), true),
              QStringLiteral("-120.00"));
    ASSERT_NO_FATAL_FAILURE(voidTicket(QStringLiteral("23000073"), QStringLiteral("50")));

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

// Two conjunction sets sold through the allocation dialog: 81 + 82 at
// 2,400.00 against a face of 2,300.00, 83 + 84 + 85 at 3,000.00 against
// 2,900.00 (shares 966.68, 966.66, 966.66). Each set is one sale: its margin
// on its first ticket, what was collected on any ticket received by all,
// its price counted once in every total; settled ticket by ticket, one
// ticket taken back, then a whole set.
TEST_F(MoneyRound, ASetIsOneSaleOnEverySheetAndInEveryTotal)
{
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000081"), QStringLiteral("23000085")));
    ASSERT_NO_FATAL_FAILURE(sellSet(QStringLiteral("zhang/san"), {"23000081", "23000082"}, 3,
                                    {{"face_fare", "2300"}, {"sale_fare", "2400"}}));
    ASSERT_NO_FATAL_FAILURE(sellSet(QStringLiteral("li/si"), {"23000083", "23000084", "23000085"}, 5,
                                    {{"face_fare", "2900"}, {"sale_fare", "3000"}}));
    const QString figures = QStringLiteral(
        "SELECT t.tkt_no, s.tkt_ml, t.tkt_profit, s.receive_fare, s.tkt_sk_status FROM ticket t "
        "JOIN tick_saled s ON s.flow_id = t.flow_id ORDER BY t.tkt_no");
    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000081|100|100|0|N", "23000082|0|0|0|N", "23000083|100|100|0|N", "23000084|0|0|0|N",
                           "23000085|0|0|0|N"}))
        << "a margin of 100.00 per set, not per ticket";

    // 2,400.00 collected on the first set's second ticket, 1,000.00 on the
    // second set's first: the set's amount and state on each of its tickets.
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000082"), QStringLiteral("2400")));
    auto* sk = sheet<w_tkt_sk>();
    EXPECT_EQ(testsupport::shownText(sk->dw_1, 1, QStringLiteral("tkt_sk_status")), QStringLiteral("已收讫"));
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000083"), QStringLiteral("1000")));
    EXPECT_EQ(rt::ui::close(sk), 1);
    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000081|100|100|2400|Y", "23000082|0|0|2400|Y", "23000083|100|100|1000|P",
                           "23000084|0|0|1000|P", "23000085|0|0|1000|P"}));

    // 收款情况 and 客户消费记录: each set's price and amount received once.
    auto* ask = collectionsOf(QStringLiteral("23000081"), QStringLiteral("23000085"));
    ASSERT_TRUE(ask);
    ASSERT_EQ(ask->dw_1->rowCount(), 5);
    EXPECT_EQ(shownColumn(ask->dw_1, "receive_fare"), (QStringList{"2,400.00", "", "1,000.00", "", ""}));
    EXPECT_EQ(shownColumn(ask->dw_1, "tkt_sk_status"), (QStringList{"已收讫", "已收讫", "未付清", "未付清", "未付清"}));
    EXPECT_EQ(testsupport::shownText(ask->dw_1, 1, QStringLiteral("sum_receive_fare")), QStringLiteral("3,400.00"));
    EXPECT_EQ(testsupport::shownText(ask->dw_1, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("5,400.00"));
    EXPECT_EQ(rt::ui::close(ask), 1);
    auto* consume = consumptionOfC001();
    ASSERT_TRUE(consume);
    ASSERT_EQ(consume->dw_1->rowCount(), 5);
    EXPECT_EQ(testsupport::shownText(consume->dw_1, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("5,400.00"));
    EXPECT_EQ(rt::ui::close(consume), 1);

    // The airline settles 81 and 82 at 1,150.00 each (the set's cost stays
    // 2,300.00), then 84 at 960.00 with a back-rebate of 10.00: 3,000.00 -
    // 966.68 - 960.00 - 966.66 = 106.66, profit 116.66.
    ASSERT_NO_FATAL_FAILURE(settleAir(QStringLiteral("23000081"), QStringLiteral("23000082"), "1150", "0"));
    ASSERT_NO_FATAL_FAILURE(settleAir(QStringLiteral("23000084"), QStringLiteral("23000084"), "960", "10"));
    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000081|100|100|2400|Y", "23000082|0|0|2400|Y", "23000083|106.66|116.66|1000|P",
                           "23000084|0|0|1000|P", "23000085|0|0|1000|P"}));

    // 85 refunded: the formula offers its share of the set's 1,000.00
    // (333.34 on the first ticket, 333.33 on the others); 300.00 typed back.
    // The customer owes the prices of 83 and 84, 2,000.00 (what was typed
    // below the share is his credit): 2,000.00 - 966.68 - 960.00 = 73.32,
    // profit 83.32.
    EXPECT_EQ(refund(QStringLiteral("23000085"), QStringLiteral("0"), QString(), true, QStringLiteral("300")),
              QStringLiteral("333.33"));
    // 82 voided with a fee of 200.00 (its share 1,200.00 less the fee:
    // 1,000.00 back), then 81, the set's last, refunded with a fee of 100.00:
    // 2,400.00 - the fees 200.00 + 100.00 - the 1,000.00 paid back on 82 =
    // 1,100.00 back. The whole set taken back keeps its fees: 2,400.00 -
    // 1,000.00 - 1,100.00 = 300.00.
    ASSERT_NO_FATAL_FAILURE(voidTicket(QStringLiteral("23000082"), QStringLiteral("200")));
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT tkt_ml FROM tick_saled WHERE tkt_no = '23000081'")),
              QStringList{"250"})
        << "2,400.00 - 1,000.00 - 1,150.00 while 81 stands";
    EXPECT_EQ(refund(QStringLiteral("23000081"), QStringLiteral("100"), QString(), true), QStringLiteral("1,100.00"));
    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000081|300|300|2400|Y", "23000082|0|0|2400|Y", "23000083|73.32|83.32|1000|P",
                           "23000084|0|0|1000|P", "23000085|0|0|1000|P"}));

    // The reports: margins 373.32, profits 383.32, the sets' prices 5,400.00.
    auto* ml = reportRange<w_ml_rp>(QStringLiteral("员工毛利"), QStringLiteral("23000081"), QStringLiteral("23000085"));
    ASSERT_TRUE(ml);
    EXPECT_EQ(shownColumn(ml->dw_1, "tkt_ml"), (QStringList{"300.00", "0.00", "73.32", "0.00", "0.00"}));
    EXPECT_EQ(shownColumn(ml->dw_1, "sale_fare"), (QStringList{"2,400.00", "", "3,000.00", "", ""}));
    EXPECT_EQ(testsupport::shownText(ml->dw_1, 1, QStringLiteral("sum_tkt_ml")), QStringLiteral("373.32"));
    EXPECT_EQ(testsupport::shownText(ml->dw_1, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("5,400.00"));
    auto* profit = reportRange<w_profit>(QStringLiteral("机票利润"), QStringLiteral("23000081"),
                                         QStringLiteral("23000085"));
    ASSERT_TRUE(profit);
    EXPECT_EQ(shownColumn(profit->dw_1, "tkt_profit"), (QStringList{"300.00", "0.00", "83.32", "0.00", "0.00"}));
    EXPECT_EQ(testsupport::shownText(profit->dw_1, 1, QStringLiteral("sum_tkt_profit")), QStringLiteral("383.32"));
}

// A set's figures stand on its first ticket: 86 + 87 sold at 2,400.00
// against a face of 2,300.00, a margin of 100.00 on 86. In "&B 浏览修改"
// the price typed on 87 is refused before anything is stored, naming 86,
// and the face keeps what was typed; another field of 87 saves; the price
// typed on 86 saves and the set's margin follows: 2,600.00 - 2,300.00 =
// 300.00.
TEST_F(MoneyRound, ASetsPriceChangesOnItsFirstTicketOnly)
{
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000086"), QStringLiteral("23000087")));
    ASSERT_NO_FATAL_FAILURE(sellSet(QStringLiteral("zhang/san"), {"23000086", "23000087"}, 3,
                                    {{"face_fare", "2300"}, {"sale_fare", "2400"}}));
    const QString figures = QStringLiteral(
        "SELECT s.tkt_no, s.sale_fare, s.tour_code, s.tkt_ml, t.tkt_profit FROM tick_saled s "
        "JOIN ticket t ON t.tkt_id = s.tkt_id ORDER BY s.tkt_no");
    const QStringList sold{"23000086|2400|-|100|100", "23000087|2400|-|0|0"};
    ASSERT_EQ(testsupport::queryRows(tr(), figures), sold);
    const QString modified = QStringLiteral("SELECT COUNT(*) FROM ticket_log WHERE sub_type = 'UPD'");

    auto* w = openSaleEntry();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(browse(w, QStringLiteral("23000087")));
    u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
    typeIntoCell(face, 1, QStringLiteral("sale_fare"), QStringLiteral("2600"));
    EXPECT_EQ(saveSale(w),
              QStringLiteral("联程票的销售价以第1张（票证号 999 票号 23000086）为准，请在第1张上修改！！"));
    EXPECT_EQ(testsupport::queryRows(tr(), figures), sold);
    EXPECT_EQ(testsupport::queryRows(tr(), modified), QStringList{"0"});
    EXPECT_EQ(face->getItemDecimal(1, QStringLiteral("sale_fare")), rt::Decimal(2600)) << "the typed price stays";
    EXPECT_TRUE(w->cb_save->isEnabled());

    // The price put back and a tour code typed: 87 saves.
    typeIntoCell(face, 1, QStringLiteral("sale_fare"), QStringLiteral("2400.00"));
    typeIntoCell(face, 1, QStringLiteral("tour_code"), QStringLiteral("IT26CA"));
    EXPECT_EQ(saveSale(w), QStringLiteral("修改保存成功！"));

    // On 86 the price saves and the set's margin and profit follow.
    ASSERT_NO_FATAL_FAILURE(browse(w, QStringLiteral("23000086")));
    face = w->tab_face->uf_face(w->tab_face->uf_get_index());
    typeIntoCell(face, 1, QStringLiteral("sale_fare"), QStringLiteral("2600"));
    EXPECT_EQ(saveSale(w), QStringLiteral("修改保存成功！"));
    EXPECT_EQ(testsupport::queryRows(tr(), figures),
              (QStringList{"23000086|2600|-|300|300", "23000087|2400|IT26CA|0|0"}));
    EXPECT_EQ(testsupport::queryRows(tr(), modified), QStringList{"2"});
}

// Two tickets released to the peer agency T01: 91 priced 970.00 with 5.00
// rebated to the peer while its release settlement is 未结, and settled
// with the airline at 950.00 with a back-rebate of 10.00; 92 priced 980.00
// and 已结 before the airline settles it. "机票利润" shows no profit until
// both settlements of a ticket are 已结: then 91 reads 970.00 - 950.00 +
// 10.00 - 5.00 = 25.00.
TEST_F(MoneyRound, AReleasedTicketShowsItsProfitOnceBothSettlementsAreDone)
{
    addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
    ASSERT_NO_FATAL_FAILURE(stockInFromMenu(QStringLiteral("23000091"), QStringLiteral("23000092")));
    ASSERT_NO_FATAL_FAILURE(
        releaseFromMenu(QStringLiteral("23000091"), QStringLiteral("23000092"), QStringLiteral("T01")));
    ASSERT_NO_FATAL_FAILURE(settleRelease(QStringLiteral("23000091"), QStringLiteral("23000091"), "970", "5", false));
    ASSERT_NO_FATAL_FAILURE(settleRelease(QStringLiteral("23000092"), QStringLiteral("23000092"), "980", "0", true));
    ASSERT_NO_FATAL_FAILURE(settleAir(QStringLiteral("23000091"), QStringLiteral("23000091"), "950", "10"));
    // Per row "release settlement / airline settlement: profit", as shown.
    const auto profits = [this]() {
        QStringList out;
        auto* profit = reportRange<w_profit>(QStringLiteral("机票利润"), QStringLiteral("23000091"),
                                             QStringLiteral("23000092"));
        if (!profit)
            return out;
        for (long r = 1; r <= profit->dw_1->rowCount(); ++r)
            out << QStringLiteral("%1/%2: %3")
                       .arg(testsupport::shownText(profit->dw_1, r, QStringLiteral("if_settle_take")),
                            testsupport::shownText(profit->dw_1, r, QStringLiteral("if_settle_air")),
                            testsupport::shownText(profit->dw_1, r, QStringLiteral("tkt_profit")).trimmed());
        out << testsupport::shownText(profit->dw_1, 1, QStringLiteral("sum_tkt_profit"));
        EXPECT_EQ(rt::ui::close(profit), 1);
        return out;
    };
    EXPECT_EQ(profits(), (QStringList{"未结/已结: ", "已结/未结: ", "0.00"}));

    // 91's release settlement 已结: its profit shows; 92 still waits for the airline.
    ASSERT_NO_FATAL_FAILURE(settleRelease(QStringLiteral("23000091"), QStringLiteral("23000091"), "970", "5", true));
    EXPECT_EQ(profits(), (QStringList{"已结/已结: 25.00", "已结/未结: ", "25.00"}));
}

}  // namespace
