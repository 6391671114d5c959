// A refund from the main window: "票号历史查询" open beside it, "退    票"
// chosen from the menu, the ticket code picked by its first digit, the number
// typed, the search pressed, the second segment ticked and the save pressed.
// The ticket is refunded with its one segment flag, the success shown, the
// history sheet closed (it no longer shows the truth) and the save disabled.
#include "office_fixture.h"

#include "finance/w_tkt_refund.h"
#include "stock/w_tkt_status_log_ask.h"

namespace {

using testsupport::settle;

class RefundRound : public testsupport::OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, tkt_type, tkt_i_d, jpls, "
                            "if_valid, flow_id) VALUES (41, '999', '0023000041', 'S', 'P', 'D', 2, 'Y', 501)"));
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                            "receive_fare, bouns_tl_fang) VALUES (501, 41, '999', '0023000041', 'P', 'D', '王芳', "
                            "1000.00, 50.00)"));
        exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                            "VALUES (501, 1, 'PEK', 'SHA', 'CA', 'N'), (501, 2, 'SHA', 'PEK', 'CA', 'N')"));
        ASSERT_COMMITS(tr());
    }
};

TEST_F(RefundRound, ARefundFromTheMenu)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票号历史查询"));
    ASSERT_TRUE(sheet<w_tkt_status_log_ask>());
    chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
    auto* w = sheet<w_tkt_refund>();
    ASSERT_TRUE(w);
    settle();
    typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(w->em_tkt_no->lineEdit(), QStringLiteral("0023000041"));
    ASSERT_TRUE(w->cb_ok->isEnabled());
    testsupport::click(w->cb_ok);
    settle();
    ASSERT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->tab_1->dw_2->rowCount(), 2);
    testsupport::click(w->cbx_2);
    ASSERT_TRUE(w->cbx_2->isChecked());
    clearMessages();
    testsupport::click(w->cb_save);
    settle();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().title + QLatin1Char('|') + messages().back().text, QStringLiteral("提示|退票成功！"));
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_FALSE(sheet<w_tkt_status_log_ask>()) << "the stock history sheet is closed";
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")), QStringList{"R"});
    EXPECT_EQ(stored(QStringLiteral("tick_seg"), QStringLiteral("seg_if_refund")), (QStringList{"N", "Y"}));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")), QStringList{"REFUND"});
}

}  // namespace
