// A refund, a void and a blank void from the main window, with real keys and
// clicks: 999-23000031 .. 33 stocked in and issued, 31 (two segments) and
// 32 (one segment) sold in "机票维护"; 31 refunded in "退    票" with its
// second segment alone ticked, 32 voided in "机票作废", and 33 voided as
// a blank through the void sheet's "K 空白票作废" and its dialog. The stock
// queries show "R" / "W" / "K" with their REFUND, FW and BW lines, the sale
// history the RFD and WST entries with their amounts, and the blank-void
// report lists 33.
#include "office_fixture.h"
#include "support/shown.h"

#include "finance/w_tkt_blank_waste.h"
#include "finance/w_tkt_blank_waste_rp.h"
#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_waste.h"
#include "runtime/ui/windows.h"
#include "sales/w_tkt_history.h"
#include "stock/w_ticket_no_ask.h"
#include "stock/w_tkt_status_log_ask.h"

#include <QLineEdit>

namespace {

using testsupport::settle;

class RefundVoidRound : public testsupport::SaleRoundTest {
protected:
    // 机票历史查询 for 999-`number`: its entries "sub_type refund_fare
    // refund_back waste_fare".
    QStringList saleHistory(const QString& number)
    {
        testsupport::chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票历史查询"));
        auto* h = sheet<w_tkt_history>();
        if (!h)
            return {QStringLiteral("no sheet")};
        settle();
        typeInto(h->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(h->em_tkt_no->lineEdit(), number);
        testsupport::click(h->cb_check);
        settle();
        EXPECT_EQ(h->tab_1->dw_1->rowCount(), 1);
        const QStringList out = rows(h->tab_1->dw_2, {"sub_type", "refund_fare", "refund_back", "waste_fare"});
        EXPECT_EQ(rt::ui::close(h), 1);
        return out;
    }
};

TEST_F(RefundVoidRound, RefundVoidAndBlankVoidAndTheQueriesShowThem)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000031"), QStringLiteral("23000033")));
    ASSERT_NO_FATAL_FAILURE(sellFromMenu(QStringLiteral("23000031"), 2));
    ASSERT_NO_FATAL_FAILURE(sellFromMenu(QStringLiteral("23000032"), 1));

    // 退    票: 31 with a refund fee, its second segment alone ticked.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
    auto* refund = sheet<w_tkt_refund>();
    ASSERT_TRUE(refund);
    settle();
    lookUp(refund, QStringLiteral("23000031"));
    ASSERT_TRUE(refund->cb_ok->isEnabled());
    testsupport::click(refund->cb_ok);
    settle();
    ASSERT_TRUE(refund->cb_save->isEnabled()) << qPrintable(lastText());
    EXPECT_EQ(refund->tab_1->dw_2->rowCount(), 2);
    testsupport::typeIntoCell(refund->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("100"));
    if (refund->cbx_1->isChecked())
        testsupport::click(refund->cbx_1);
    if (!refund->cbx_2->isChecked())
        testsupport::click(refund->cbx_2);
    clearMessages();
    testsupport::click(refund->cb_save);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("退票成功！"));
    EXPECT_EQ(rt::ui::close(refund), 1);
    EXPECT_EQ(stored(QStringLiteral("tick_seg s JOIN tick_saled t ON t.flow_id = s.flow_id WHERE t.tkt_no = "
                                    "'23000031'"),
                     QStringLiteral("CAST(s.seg_id AS VARCHAR(4)) || ' ' || s.seg_if_refund")),
              (QStringList{"1 N", "2 Y"}));

    // 机票作废: 32 with a void fee.
    clearMessages();
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票作废"));
    auto* waste = sheet<w_tkt_waste>();
    ASSERT_TRUE(waste);
    settle();
    lookUp(waste, QStringLiteral("23000032"));
    testsupport::click(waste->cb_ok);
    settle();
    ASSERT_TRUE(waste->cb_save->isEnabled()) << qPrintable(lastText());
    EXPECT_TRUE(messages().empty()) << qPrintable(lastText());
    testsupport::typeIntoCell(waste->dw_1, 1, QStringLiteral("waste_fare"), QStringLiteral("100.10"));
    testsupport::click(waste->cb_save);
    settle();
    ASSERT_EQ(lastText(), QStringLiteral("费票成功！"));

    // K 空白票作废 on the same sheet: 33 handed to the blank dialog, saved there.
    clearMessages();
    lookUp(waste, QStringLiteral("23000033"));
    ASSERT_TRUE(waste->cb_blank->isEnabled());
    {
        testsupport::UiDriver driver;
        QString onDialog;
        driver.onWindow(QStringLiteral("w_tkt_blank_waste"), [&](rt::ui::Window* window) {
            auto* d = qobject_cast<w_tkt_blank_waste*>(window);
            if (!d)
                return;
            onDialog = d->em_tkt_code3->text() + QLatin1Char('|') + d->em_tkt_no->text();
            if (!d->cb_save->isEnabled()) {
                rt::ui::close(d);
                return;
            }
            testsupport::click(d->cb_save);
        });
        testsupport::click(waste->cb_blank);
        settle();
        EXPECT_EQ(driver.driven, 1);
        EXPECT_EQ(onDialog, QStringLiteral("999|23000033"));
    }
    EXPECT_EQ(lastText(), QStringLiteral("空白票作废保存成功！"));
    EXPECT_FALSE(rt::ui::findOpenWindow(QStringLiteral("w_tkt_blank_waste")));
    EXPECT_EQ(rt::ui::close(waste), 1);
    clearMessages();

    // 票号查询: the three tickets refunded, voided, voided blank.
    auto* numbers = rangeFromMenu(QStringLiteral("票号查询"), &w_ticket_no_ask::cb_tkt_no, QStringLiteral("23000031"),
                                  QStringLiteral("23000033"));
    ASSERT_TRUE(numbers);
    EXPECT_EQ(rows(numbers->dw_1, {"tkt_no", "tkt_status"}), (QStringList{"23000031 R", "23000032 W", "23000033 K"}))
        << qPrintable(lastText());
    EXPECT_EQ(rt::ui::close(numbers), 1);

    // 票号历史查询: the last line of each ticket is its refund or void.
    auto* history = rangeFromMenu(QStringLiteral("票号历史查询"), &w_tkt_status_log_ask::cb_check,
                                  QStringLiteral("23000031"), QStringLiteral("23000033"));
    ASSERT_TRUE(history);
    QMap<QString, QString> last;  // ticket -> "type status" of its last line
    for (const QString& line : rows(history->dw_1, {"tkt_no", "tkt_sub_type", "tkt_status"}))
        last[line.section(QLatin1Char(' '), 0, 0)] = line.section(QLatin1Char(' '), 1);
    EXPECT_EQ(last.value(QStringLiteral("23000031")), QStringLiteral("REFUND R"));
    EXPECT_EQ(last.value(QStringLiteral("23000032")), QStringLiteral("FW W"));
    EXPECT_EQ(last.value(QStringLiteral("23000033")), QStringLiteral("BW K"));
    EXPECT_EQ(rt::ui::close(history), 1);

    // 机票历史查询: the sale entries, then the refund and the void with their amounts.
    const QStringList refunded = saleHistory(QStringLiteral("23000031"));
    ASSERT_EQ(refunded.size(), 2) << qPrintable(refunded.join(QLatin1Char('/')));
    EXPECT_EQ(refunded[0].section(QLatin1Char(' '), 0, 0), QStringLiteral("INS"));
    EXPECT_EQ(refunded[1], QStringLiteral("RFD 100.00 -100.00 ")) << "the sale took nothing: 0 - 100";
    const QStringList voided = saleHistory(QStringLiteral("23000032"));
    ASSERT_EQ(voided.size(), 2) << qPrintable(voided.join(QLatin1Char('/')));
    EXPECT_EQ(voided[1].section(QLatin1Char(' '), 0, 0), QStringLiteral("WST"));
    EXPECT_EQ(voided[1].section(QLatin1Char(' '), -1), QStringLiteral("100.10"));

    // 空票作废查询: the blank void of today, and nothing else.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("空票作废查询"));
    auto* report = sheet<w_tkt_blank_waste_rp>();
    ASSERT_TRUE(report);
    settle();
    ASSERT_EQ(report->dw_1->rowCount(), 1);
    EXPECT_EQ(stored(QStringLiteral("ticket WHERE tkt_no = '23000033'"), QStringLiteral("tkt_id")),
              QStringList{report->dw_1->getItemString(1, QStringLiteral("tkt_id")).trimmed()});
    EXPECT_EQ(report->dw_1->getItemString(1, QStringLiteral("tkt_sub_type")).trimmed(), QStringLiteral("BW"));
    EXPECT_EQ(rt::ui::close(report), 1);
}

}  // namespace
