// The release settlement from the main window, with real keys and clicks: a
// range stocked in and released to a peer agency on "票证领用" is listed on
// "放票结算及后返" by its range, priced and saved, then listed by the agency
// and the take period with the prices saved; "票号历史查询" shows one "FSET"
// line per ticket saved after its stock-in and release.
#include "office_fixture.h"

#include "finance/w_settle_fang.h"
#include "stock/w_tkt_status_log_ask.h"

namespace {

using testsupport::settle;

using SettleFangRound = testsupport::OfficeTest;

TEST_F(SettleFangRound, AReleasedRangeIsListedPricedSavedAndItsHistoryShowsTheSettlement)
{
    addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
    addCustomer(QStringLiteral("T02"), QStringLiteral("同行二"), QStringLiteral("Y"));
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    ASSERT_NO_FATAL_FAILURE(stockInFromMenu(QStringLiteral("12345670"), QStringLiteral("12345673")));
    ASSERT_NO_FATAL_FAILURE(
        releaseFromMenu(QStringLiteral("12345670"), QStringLiteral("12345673"), QStringLiteral("T02")));

    // 放票结算及后返 by range: carriers, segments, rate and face fare typed
    // per ticket; the price offered (none yet) is taken.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("放票结算及后返"));
    auto* w = sheet<w_settle_fang>();
    ASSERT_TRUE(w);
    settle();
    typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(w->em_min->lineEdit(), QStringLiteral("12345670"));
    typeInto(w->em_max->lineEdit(), QStringLiteral("12345673"));
    ASSERT_TRUE(w->cb_check->isEnabled());
    testsupport::click(w->cb_check);
    settle();
    ASSERT_EQ(w->dw_1->rowCount(), 4) << qPrintable(lastText());
    for (long r = 1; r <= 4; ++r) {
        testsupport::typeIntoCell(w->dw_1, r, QStringLiteral("tkt_carriers"), QStringLiteral("mu"));
        testsupport::typeIntoCell(w->dw_1, r, QStringLiteral("hd_ct_code3"), QStringLiteral("sha-pek"));
        testsupport::typeIntoCell(w->dw_1, r, QStringLiteral("tkt_take_settle_rate"), QStringLiteral("0.03"));
        answerWith({1});
        testsupport::typeIntoCell(w->dw_1, r, QStringLiteral("face_fare"), QString::number(1000 + r));
    }
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_EQ(lastText(), QStringLiteral("是否将计算结果填入放票结算价"));
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("保存成功！"));
    EXPECT_FALSE(w->cb_save->isEnabled());

    // By the agency and the default take period (the release was today).
    // "T" takes the first peer agency and moves on to the period; back in
    // the list, Down takes the next one.
    typeInto(w->ddlb_2->lineEdit(), QStringLiteral("T"));
    testsupport::mouseClick(w->ddlb_2->lineEdit());
    testsupport::keyClick(w->ddlb_2->lineEdit(), Qt::Key_Down);
    ASSERT_EQ(w->listValue(w->ddlb_2, QStringLiteral("co_no")).toString().trimmed(), QStringLiteral("T02"));
    ASSERT_TRUE(w->cb_co_check->isEnabled());
    testsupport::click(w->cb_co_check);
    settle();
    EXPECT_EQ(rows(w->dw_1, {"tkt_no", "co_no_take", "face_fare", "settle_fare_fang", "tkt_carriers", "hd_ct_code3"})
                  .join(QStringLiteral("; "))
                  .toStdString(),
              "12345670 T02 1001.00 970.97 MU SHA-PEK; 12345671 T02 1002.00 971.94 MU SHA-PEK; "
              "12345672 T02 1003.00 972.91 MU SHA-PEK; 12345673 T02 1004.00 973.88 MU SHA-PEK");
    EXPECT_EQ(rt::ui::close(w), 1);

    // 票号历史查询: per ticket its stock-in, its release, its settlement.
    clearMessages();
    auto* history = rangeFromMenu(QStringLiteral("票号历史查询"), &w_tkt_status_log_ask::cb_check,
                                  QStringLiteral("12345670"), QStringLiteral("12345673"));
    ASSERT_TRUE(history);
    QStringList lines;
    for (int k = 0; k < 4; ++k)
        lines << QStringLiteral("1234567%1 1 INPUT E01").arg(k) << QStringLiteral("1234567%1 2 FANG E01").arg(k)
              << QStringLiteral("1234567%1 3 FSET E01").arg(k);
    EXPECT_EQ(rows(history->dw_1, {"tkt_no", "tkt_sub_id", "tkt_sub_type", "emp_no"}), lines);
    EXPECT_TRUE(messages().empty()) << qPrintable(lastText());
    EXPECT_EQ(rt::ui::close(history), 1);
}

}  // namespace
