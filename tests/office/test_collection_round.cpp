// Collections and rewards from the main window: a ticket sold in "机票维护"
// for 1,200.00 with a company reward of 60.00 due, two collections covering
// it recorded on "机票收款" (the face then shows it partly paid, then
// collected, with the amount received), the reward
// paid out on "客户奖励" (its face then shows it rewarded), "收款情况"
// listing the ticket by its number with its amounts, states and totals,
// and "退    票" deducting the paid reward from what the refund pays back.
#include "office_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/menubar.h"

#include "finance/w_cust_back.h"
#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_sk.h"
#include "finance/w_tkt_sk_ask.h"

namespace {

using testsupport::click;
using testsupport::settle;
using testsupport::typeIntoCell;

class CollectionRound : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
        ASSERT_COMMITS(tr());
    }

    // "机票维护": one passenger on 999-`number`, the customer, the sale price
    // and the company reward typed on the face, one segment, saved. What is
    // received is what the collections record.
    void sellWithAmounts(const QString& number)
    {
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        typePassenger(w, number);
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), 1));
        u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
        typeIntoCell(face, 1, QStringLiteral("sale_fare"), QStringLiteral("1200"));
        typeIntoCell(face, 1, QStringLiteral("bouns_co"), QStringLiteral("60"));
        clearMessages();
        ASSERT_NO_FATAL_FAILURE(confirmAndClose(w, w->cb_save, QStringLiteral("保存成功！")));
    }
};

TEST_F(CollectionRound, CollectedRewardedAndRefunded)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockAndIssue(QStringLiteral("23000051"), QStringLiteral("23000051"));
    ASSERT_NO_FATAL_FAILURE(sellWithAmounts(QStringLiteral("23000051")));

    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票收款"));
    auto* collect = sheet<w_tkt_sk>();
    ASSERT_TRUE(collect);
    settle();
    ASSERT_NO_FATAL_FAILURE(recordEntry(collect, QStringLiteral("23000051"), QStringLiteral("700")));
    EXPECT_EQ(testsupport::shownText(collect->dw_1, 1, QStringLiteral("tkt_sk_status")), QStringLiteral("未付清"));
    EXPECT_EQ(testsupport::shownText(collect->dw_1, 1, QStringLiteral("receive_fare")), QStringLiteral("700.00"));
    ASSERT_NO_FATAL_FAILURE(recordEntry(collect, QStringLiteral("23000051"), QStringLiteral("500")));
    EXPECT_EQ(testsupport::shownText(collect->dw_1, 1, QStringLiteral("tkt_sk_status")), QStringLiteral("已收讫"));
    EXPECT_EQ(testsupport::shownText(collect->dw_1, 1, QStringLiteral("receive_fare")), QStringLiteral("1,200.00"));
    EXPECT_EQ(testsupport::columnValues(collect->dw_2, QStringLiteral("sk_id")), (QStringList{"1", "2"}));

    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("客户奖励"));
    auto* reward = sheet<w_cust_back>();
    ASSERT_TRUE(reward);
    settle();
    ASSERT_NO_FATAL_FAILURE(recordEntry(reward, QStringLiteral("23000051"), QStringLiteral("60")));
    EXPECT_EQ(testsupport::shownText(reward->dw_1, 1, QStringLiteral("if_bouns_back")), QStringLiteral("已奖励"));
    EXPECT_EQ(reward->dw_1->getItem(1, QStringLiteral("bouns_tl_fang")).toDecimal(), rt::Decimal(60));
    EXPECT_EQ(collect->dw_2->rowCount(), 2) << "the collection sheet keeps its own history";
    EXPECT_EQ(stored(QStringLiteral("ticket_log"), QStringLiteral("sub_type")).count(QStringLiteral("SK")), 3);

    // The collection status query lists the ticket as the sale row now holds it.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("收款情况"));
    auto* ask = sheet<w_tkt_sk_ask>();
    ASSERT_TRUE(ask);
    settle();
    typeInto(ask->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(ask->em_min->lineEdit(), QStringLiteral("23000051"));
    typeInto(ask->em_max->lineEdit(), QStringLiteral("23000051"));
    ASSERT_TRUE(ask->cb_tkt_no->isEnabled());
    click(ask->cb_tkt_no);
    settle();
    ASSERT_EQ(testsupport::columnValues(ask->dw_1, QStringLiteral("tkt_no")), QStringList{"23000051"});
    const struct {
        const char* column;
        const char* shown;
    } listed[] = {
        {"co_no", "C001"},     {"receive_fare", "1,200.00"},     {"tkt_sk_status", "已收讫"},
        {"bouns_co", "60.00"}, {"bouns_tl_fang", "60.00"},       {"if_bouns_back", "全返"},
        {"count_tkt_no", "1"}, {"sum_receive_fare", "1,200.00"}, {"sum_bouns_co", "60.00"},
    };
    for (const auto& l : listed)
        EXPECT_EQ(testsupport::shownText(ask->dw_1, 1, QString::fromLatin1(l.column)), QString::fromUtf8(l.shown))
            << l.column;
    EXPECT_EQ(ask->dw_1->getItem(1, QStringLiteral("sum_receive_fare")).toDecimal(), rt::Decimal(1200));

    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
    auto* refund = sheet<w_tkt_refund>();
    ASSERT_TRUE(refund);
    settle();
    typeInto(refund->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(refund->em_tkt_no->lineEdit(), QStringLiteral("23000051"));
    click(refund->cb_ok);
    settle();
    ASSERT_TRUE(refund->cb_save->isEnabled());
    typeIntoCell(refund->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("100"));
    EXPECT_EQ(refund->dw_1->getItem(1, QStringLiteral("refund_back")).toDecimal(), rt::Decimal(1040))
        << "1,200.00 received - 100.00 fee - 60.00 reward paid";
}

}  // namespace
