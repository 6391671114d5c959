// The release to a peer agency from the main window, with real keys and
// clicks: a range stocked in through "票证入库", listed on "票证领用", the
// agency found with the customer finder and the range released with a
// remark; "票号查询" then lists the tickets as released to that agency and
// "票号历史查询" a stock-in and a release line per ticket.
#include "office_fixture.h"

#include "stock/w_ticket_no_ask.h"
#include "stock/w_tkt_out.h"
#include "stock/w_tkt_status_log_ask.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class ReleaseRound : public testsupport::OfficeTest {
protected:
};

TEST_F(ReleaseRound, StockInReleaseToAPeerAgencyAndTheQueriesShowIt)
{
    addCustomer(QStringLiteral("C01"), QStringLiteral("客户一"));
    addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
    addCustomer(QStringLiteral("T02"), QStringLiteral("同行二"), QStringLiteral("Y"));
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockInFromMenu(QStringLiteral("12345670"), QStringLiteral("12345673"));
    ASSERT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")), QStringList(4, QStringLiteral("I")))
        << qPrintable(lastText());

    // 票证领用: the range listed, 同行二 found with 公司查找, a remark, 放票.
    clearMessages();
    auto* out = listOnTicketOut(QStringLiteral("12345670"), QStringLiteral("12345673"));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->dw_1->rowCount(), 4) << qPrintable(lastText());
    EXPECT_FALSE(out->cb_3->isEnabled()) << "no agency chosen yet";
    {
        testsupport::UiDriver driver;
        testsupport::answerFinder(driver, QStringLiteral("T02"));
        testsupport::click(out->cb_cono);
        settle();
        EXPECT_EQ(driver.driven, 1);
    }
    EXPECT_EQ(out->listValue(out->ddlb_5, QStringLiteral("co_no")).toString().trimmed(), QStringLiteral("T02"));
    typeInto(out->mle_cmt_f->widget(), QStringLiteral("to T02"));
    ASSERT_TRUE(out->cb_3->isEnabled());
    answerWith({1});
    testsupport::click(out->cb_3);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("放票成功！"));
    EXPECT_EQ(out->dw_1->rowCount(), 0);
    EXPECT_EQ(out->dw_2->rowCount(), 4);
    EXPECT_EQ(rt::ui::close(out), 1);

    // 票号查询 by number range: the four tickets blank, released to T02 by E01.
    clearMessages();
    auto* numbers = rangeFromMenu(QStringLiteral("票号查询"), &w_ticket_no_ask::cb_tkt_no, QStringLiteral("12345670"),
                                  QStringLiteral("12345673"));
    ASSERT_TRUE(numbers);
    QStringList released;
    for (int k = 0; k < 4; ++k)
        released << QStringLiteral("999 1234567%1 N T T02 E01 to T02").arg(k);
    EXPECT_EQ(
        rows(numbers->dw_1, {"air_code3", "tkt_no", "tkt_status", "cplb", "co_no_take", "emp_no_fang", "tkt_live_cmt"}),
        released)
        << qPrintable(lastText());
    EXPECT_EQ(rt::ui::close(numbers), 1);

    // 票号历史查询: per ticket its stock-in, then its release.
    auto* history = rangeFromMenu(QStringLiteral("票号历史查询"), &w_tkt_status_log_ask::cb_check,
                                  QStringLiteral("12345670"), QStringLiteral("12345673"));
    ASSERT_TRUE(history);
    QStringList lines;
    for (int k = 0; k < 4; ++k)
        lines << QStringLiteral("1234567%1 1 INPUT E01").arg(k) << QStringLiteral("1234567%1 2 FANG E01").arg(k);
    EXPECT_EQ(rows(history->dw_1, {"tkt_no", "tkt_sub_id", "tkt_sub_type", "emp_no"}), lines);
    EXPECT_TRUE(messages().empty()) << qPrintable(lastText());
    EXPECT_EQ(rt::ui::close(history), 1);
}

}  // namespace
