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
    // "column column ..." of every row of a list, blanks trimmed.
    static QStringList rows(u_dw* dw, const QStringList& columns)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            QStringList row;
            for (const QString& c : columns)
                row << dw->getItemString(r, c).trimmed();
            out << row.join(QLatin1Char(' '));
        }
        return out;
    }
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
    testsupport::chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证领用"));
    auto* out = sheet<w_tkt_out>();
    ASSERT_TRUE(out);
    settle();
    typeInto(out->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(out->em_min->lineEdit(), QStringLiteral("12345670"));
    typeInto(out->em_max->lineEdit(), QStringLiteral("12345673"));
    ASSERT_TRUE(out->cb_1->isEnabled());
    testsupport::click(out->cb_1);
    settle();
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
    testsupport::chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票号查询"));
    auto* numbers = sheet<w_ticket_no_ask>();
    ASSERT_TRUE(numbers);
    settle();
    typeInto(numbers->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(numbers->em_min->lineEdit(), QStringLiteral("12345670"));
    typeInto(numbers->em_max->lineEdit(), QStringLiteral("12345673"));
    ASSERT_TRUE(numbers->cb_tkt_no->isEnabled());
    testsupport::click(numbers->cb_tkt_no);
    settle();
    QStringList released;
    for (int k = 0; k < 4; ++k)
        released << QStringLiteral("999 1234567%1 N T T02 E01 to T02").arg(k);
    EXPECT_EQ(
        rows(numbers->dw_1, {"air_code3", "tkt_no", "tkt_status", "cplb", "co_no_take", "emp_no_fang", "tkt_live_cmt"}),
        released)
        << qPrintable(lastText());
    EXPECT_EQ(rt::ui::close(numbers), 1);

    // 票号历史查询: per ticket its stock-in, then its release.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票号历史查询"));
    auto* history = sheet<w_tkt_status_log_ask>();
    ASSERT_TRUE(history);
    settle();
    typeInto(history->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(history->em_min->lineEdit(), QStringLiteral("12345670"));
    typeInto(history->em_max->lineEdit(), QStringLiteral("12345673"));
    ASSERT_TRUE(history->cb_check->isEnabled());
    testsupport::click(history->cb_check);
    settle();
    QStringList lines;
    for (int k = 0; k < 4; ++k)
        lines << QStringLiteral("1234567%1 1 INPUT E01").arg(k) << QStringLiteral("1234567%1 2 FANG E01").arg(k);
    EXPECT_EQ(rows(history->dw_1, {"tkt_no", "tkt_sub_id", "tkt_sub_type", "emp_no"}), lines);
    EXPECT_TRUE(messages().empty()) << qPrintable(lastText());
    EXPECT_EQ(rt::ui::close(history), 1);
}

}  // namespace
