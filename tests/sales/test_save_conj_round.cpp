// A conjunction sale end to end through the allocation dialog: "&S 保存"
// with more segments than one ticket holds opens the dialog on the
// passenger grid; the numbers are given by real clicks, double-clicks and
// "<<---"; "&O 确定" brings them back into the grid, the check asks, and
// ue_save_lc stores one set per passenger. A failure in that save leaves
// nothing; the dialog cancelled leaves the grid as it was.
#include "mulit_support.h"
#include "save_support.h"
#include "support/gridui.h"
#include "support/mouse.h"

#include "runtime/ui/windows.h"
#include "sales/w_tkt_mulit_hd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace {

using savetest::SaveTest;

class ConjRound : public SaveTest {
protected:
    // Two passengers holding 1000000001 and 1000000002, the blank tickets
    // 1000000003 and 1000000004 in rows without a name, three segments on
    // the domestic page (two per ticket).
    void enterJourney()
    {
        enter({{"张三", "C001", "1000000001"},
               {"李四", "C001", "1000000002"},
               {"", "", "1000000003"},
               {"", "", "1000000004"}},
              3);
    }
    static long rowOf(u_dw* dw, const char* column, const QString& value)
    {
        for (long r = 1; r <= dw->rowCount(); ++r)
            if (dw->getItemString(r, QString::fromLatin1(column)).trimmed() == value)
                return r;
        return 0;
    }
    static void clickRow(u_dw* dw, long row, const QString& column)
    {
        testsupport::mouseClick(dw->view()->viewport(), testsupport::gridCell(dw, row, column));
        testsupport::settle();
    }
    static void doubleClickRow(u_dw* dw, long row, const QString& column)
    {
        const QPoint at = testsupport::gridCell(dw, row, column);
        testsupport::mouseDoubleClick(dw->view()->viewport(), at);
        testsupport::settle();
    }
    static void press(u_cb* button)
    {
        testsupport::mouseClick(button->widget());
        testsupport::settle();
    }
    // Gives `number` to `passenger` in the open dialog: the passenger
    // clicked, the number double-clicked, "<<---".
    static void give(w_tkt_mulit_hd* dlg, const QString& passenger, const QString& number)
    {
        const long who = rowOf(dlg->dw_1, "pass", passenger);
        ASSERT_GT(who, 0) << passenger.toStdString();
        clickRow(dlg->dw_1, who, QStringLiteral("pass"));
        const long which = rowOf(dlg->dw_3, "tkt_no", number);
        ASSERT_GT(which, 0) << number.toStdString();
        doubleClickRow(dlg->dw_3, which, QStringLiteral("tkt_no"));
        press(dlg->cb_add);
        EXPECT_EQ(mulittest::allocationFaults(dlg), "");
    }
    // Presses "&S 保存" and runs `drive` on the dialog once it is open.
    void saveThrough(const std::function<void(w_tkt_mulit_hd*)>& drive)
    {
        bool opened = false;
        ui.onWindow(QStringLiteral("w_tkt_mulit_hd"), [&](rt::ui::Window* window) {
            auto* dlg = qobject_cast<w_tkt_mulit_hd*>(window);
            opened = dlg != nullptr;
            if (!dlg)
                return;
            testsupport::settle();
            drive(dlg);
        });
        testsupport::click(w->cb_save);
        testsupport::settle();
        EXPECT_TRUE(opened) << "the allocation dialog did not open";
    }
    void allocateAndConfirm(w_tkt_mulit_hd* dlg)
    {
        give(dlg, QStringLiteral("张三"), QStringLiteral("1000000003"));
        give(dlg, QStringLiteral("李四"), QStringLiteral("1000000004"));
        press(dlg->cb_ok);
    }
    QStringList gridRows() const
    {
        QStringList out;
        for (long r = 1; r <= w->dw_pass->rowCount(); ++r)
            out << w->dw_pass->getItemString(r, QStringLiteral("pass")) + QLatin1Char('/')
                       + w->dw_pass->getItemString(r, QStringLiteral("tkt_no")).trimmed() + QLatin1Char('/')
                       + w->dw_pass->getItemString(r, QStringLiteral("conj_id_sub"));
        return out;
    }
};

// Two sets stored: each passenger's own ticket first and the given one
// second, one set number each, the segments split two and one, the stock
// sold, the button disabled.
TEST_F(ConjRound, TwoSetsStoredThroughTheDialog)
{
    enterJourney();
    answerWith({1});
    saveThrough([&](w_tkt_mulit_hd* dlg) { allocateAndConfirm(dlg); });
    EXPECT_EQ(w->tag(), QStringLiteral("OK"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().text, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));
    EXPECT_EQ(messages().back().text, QStringLiteral("联程票保存成功！"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT s.passenger, s.tkt_no, s.conj_id_sub, COUNT(g.seg_id) FROM tick_saled s "
                            "LEFT JOIN tick_seg g ON g.flow_id = s.flow_id "
                            "GROUP BY s.passenger, s.tkt_no, s.conj_id_sub, s.flow_id ORDER BY s.flow_id")),
        (QStringList{"李四|1000000002|0|2", "李四|1000000004|1|1", "张三|1000000001|0|2", "张三|1000000003|1|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT conj_tkt_id) FROM tick_saled")), QStringList{"2"});
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status FROM ticket ORDER BY tkt_id")).join(QString()),
              QStringLiteral("SSSSNN"));
    EXPECT_FALSE(w->cb_save->isEnabled());
}

// A failure inside the conjunction save rolls all back: nothing stored, the
// grid holding the dialog's rows, the button enabled to save them again.
TEST_F(ConjRound, AFailedSaveLeavesNothing)
{
    enterJourney();
    const QString before = footprint();
    answerWith({1});
    {
        savetest::FailingProcedure failing("ap_tktface_log");
        saveThrough([&](w_tkt_mulit_hd* dlg) { allocateAndConfirm(dlg); });
    }
    EXPECT_EQ(footprint(), before);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(gridRows().size(), 4);
    EXPECT_TRUE(w->cb_save->isEnabled());
}

// "&C 取消": the grid keeps its rows, no check, the button stays enabled.
TEST_F(ConjRound, CancelledKeepsTheGrid)
{
    enterJourney();
    const QStringList entered = gridRows();
    saveThrough([&](w_tkt_mulit_hd* dlg) {
        give(dlg, QStringLiteral("张三"), QStringLiteral("1000000003"));
        press(dlg->cb_cancel);
    });
    EXPECT_EQ(w->tag(), QStringLiteral("cancel"));
    EXPECT_EQ(gridRows(), entered);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(count("tick_saled"), 0);
    EXPECT_TRUE(w->cb_save->isEnabled());
}

}  // namespace
