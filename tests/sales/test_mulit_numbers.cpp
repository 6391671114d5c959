// The allocation dialog's list of all numbers (dw_3) and "--->>", driven by
// real clicks, double-clicks, the list's pop-up menu and typed keys: the
// duplicate test over shown and filtered rows (a quote is only compared), the
// stock lookup at the keystroke that completes a number, a held number's code
// and number and its delete refused naming the holder, new rows' numbering,
// returning tickets, "<<---" switched by double-clicks, the drag gate and the
// colour event.
// The dialog's rule (mulittest::allocationFaults) is checked after each step.
#include "mulit_support.h"

#include "runtime/ui/dragdrop.h"
#include "support/mouse.h"

namespace {

using mulittest::PassRow;

// Four numbers: WANG holds 0001 (第1张), 0002 (第2张) and 0006 (第3张), LI
// holds 0003, 0004 is free. The stock also has 0005.
const std::vector<PassRow> kNumbersSale = {
    {"WANG", "999", "0000000001", "C001", 0, 1},   {"WANG", "999", "0000000002", "C001", 1, 2},
    {"WANG", "999", "0000000006", "C001", 2, 6},   {"LI", "999", "0000000003", "C002", 0, 3},
    {nullptr, "999", "0000000004", nullptr, 0, 4},
};

class MulitNumbers : public mulittest::MulitTest {
protected:
    void setUpFixture() override
    {
        MulitTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_type, tkt_i_d, jpls, "
                            "if_valid, origin_type, emp_no, if_settle_air, if_settle_take) "
                            "VALUES (5, '999', '0000000005', 'S', 'T', 'B', 'I', 4, 'Y', 'A', 'E01', 'N', 'N')"));
        ASSERT_COMMITS(tr());
    }

    // The shown row of dw_3 holding the number; 0 when none.
    static long numberRow(const w_tkt_mulit_hd* dlg, const char* number)
    {
        for (long r = 1; r <= dlg->dw_3->rowCount(); ++r)
            if (dlg->dw_3->getItemString(r, QStringLiteral("tkt_no")) == QLatin1String(number))
                return r;
        return 0;
    }
    // Types into a cell of a list with real keys, replacing its text; leaves
    // it with Tab only when asked.
    static void typeInto(u_dw* dw, long row, const QString& col, const QString& text, bool leave)
    {
        ASSERT_TRUE(testsupport::focusCell(dw, row, col));
        testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(text);
        if (leave)
            leaveCell();
        testsupport::settle();
    }
    // Leaves the cell being edited with Shift+Tab (a Tab in the last cell of
    // the last row goes nowhere).
    static void leaveCell()
    {
        testsupport::keyClick(Qt::Key_Tab, Qt::ShiftModifier);
        testsupport::settle();
    }
    QString lastText() const { return messages().empty() ? QString() : messages().back().text; }
};

#define EXPECT_RULE(dlg) EXPECT_EQ(mulittest::allocationFaults(dlg), "")

TEST_F(MulitNumbers, ATypedPairAnotherRowHoldsIsRefusedShownOrFilteredAndAQuoteIsOnlyCompared)
{
    withDialog(kNumbersSale, [&](w_tkt_mulit_hd* dlg) {
        // A new row through the pop-up menu: the lowest free sequence number,
        // free, place 0.
        testsupport::gridMenu(ui, dlg->dw_3, 1, QStringLiteral("tkt_no"), QStringLiteral("添加行"));
        const long added = dlg->dw_3->rowCount();
        ASSERT_EQ(added, 6);
        EXPECT_EQ(dlg->dw_3->getItemNumber(added, QStringLiteral("xh_tkt")), 6);
        EXPECT_EQ(dlg->dw_3->getItemString(added, QStringLiteral("if_fp")), "N");
        EXPECT_EQ(dlg->dw_3->getItemNumber(added, QStringLiteral("conj_id_sub")), 0);
        EXPECT_RULE(dlg);

        // A code alone is taken untested.
        typeInto(dlg->dw_3, added, QStringLiteral("air_code3"), QStringLiteral("999"), true);
        EXPECT_TRUE(messages().empty());

        // The free number of a shown row: refused at the keystroke that
        // completes it (the eighth digit is no duplicate yet), then emptied
        // on leaving.
        const long free = numberRow(dlg, "0000000004");
        typeInto(dlg->dw_3, added, QStringLiteral("tkt_no"), QStringLiteral("00000000"), false);
        EXPECT_TRUE(messages().empty());
        typeInto(dlg->dw_3, added, QStringLiteral("tkt_no"), QStringLiteral("0000000004"), false);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "错误信息");
        EXPECT_EQ(lastText(), QStringLiteral("票号重复！\r\n重复位置：第%1行").arg(free));
        leaveCell();
        EXPECT_TRUE(dlg->dw_3->getItem(added, QStringLiteral("tkt_no")).isNull());
        EXPECT_RULE(dlg);

        // A held number hidden by the list's filter: its place among the
        // filtered rows.
        dlg->dw_3->setFilter(QStringLiteral("if_fp = 'N' or tkt_no <> '0000000003'"));
        dlg->dw_3->filter();
        clearMessages();
        typeInto(dlg->dw_3, dlg->dw_3->rowCount(), QStringLiteral("tkt_no"), QStringLiteral("0000000003"), true);
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages()[0].text, "票号重复！\r\n重复位置：过滤缓冲区第1行");
        EXPECT_RULE(dlg);
        dlg->dw_3->setFilter(QString());
        dlg->dw_3->filter();

        // Quotes and the like in the code are compared as they are: no
        // duplicate, no failed search, nothing found in the stock.
        clearMessages();
        long last = 0;  // the added row, wherever unfiltering put it
        for (long r = 1; r <= dlg->dw_3->rowCount(); ++r)
            if (dlg->dw_3->getItemNumber(r, QStringLiteral("xh_tkt")) == 6)
                last = r;
        ASSERT_GT(last, 0);
        dlg->dw_3->setItem(last, QStringLiteral("tkt_id"), rt::Value(qint32(77)));
        typeInto(dlg->dw_3, last, QStringLiteral("air_code3"), QStringLiteral("9\"9"), true);
        typeInto(dlg->dw_3, last, QStringLiteral("tkt_no"), QStringLiteral("0000000004"), true);
        typeInto(dlg->dw_3, last, QStringLiteral("air_code3"), QStringLiteral("\"+'"), true);
        EXPECT_TRUE(messages().empty()) << lastText().toStdString();
        EXPECT_EQ(dlg->dw_3->getItemString(last, QStringLiteral("tkt_no")), "0000000004");
        EXPECT_EQ(dlg->dw_3->getItemString(last, QStringLiteral("air_code3")), "\"+'");
        EXPECT_TRUE(dlg->dw_3->getItem(last, QStringLiteral("tkt_id")).isNull());
        EXPECT_RULE(dlg);
    });
}

TEST_F(MulitNumbers, TheStockIsReadAtTheKeystrokeThatCompletesTheNumber)
{
    withDialog(kNumbersSale, [&](w_tkt_mulit_hd* dlg) {
        testsupport::gridMenu(ui, dlg->dw_3, 1, QStringLiteral("tkt_no"), QStringLiteral("添加行"));
        const long added = dlg->dw_3->rowCount();
        // Nothing is read while the code is missing.
        typeInto(dlg->dw_3, added, QStringLiteral("tkt_no"), QStringLiteral("0000000005"), false);
        EXPECT_TRUE(dlg->dw_3->getItem(added, QStringLiteral("tkt_id")).isNull());
        leaveCell();
        // With the code typed the number's stock row is found before the
        // cell is left, whatever its status.
        typeInto(dlg->dw_3, added, QStringLiteral("air_code3"), QStringLiteral("999"), false);
        EXPECT_EQ(dlg->dw_3->getItemNumber(added, QStringLiteral("tkt_id")), 5);
        EXPECT_EQ(dlg->dw_3->getItemNumber(added, QStringLiteral("jpls")), 4);
        EXPECT_EQ(dlg->dw_3->getItemString(added, QStringLiteral("tkt_status")), "S");
        EXPECT_EQ(dlg->dw_3->getItemString(added, QStringLiteral("tkt_type")), "B");
        EXPECT_EQ(dlg->dw_3->getItemString(added, QStringLiteral("tkt_i_d")), "I");
        EXPECT_EQ(dlg->dw_3->getItemString(added, QStringLiteral("cplb")), "T");
        leaveCell();
        // A number the stock does not have leaves the six empty, silently.
        typeInto(dlg->dw_3, added, QStringLiteral("tkt_no"), QStringLiteral("0000000009"), false);
        leaveCell();
        for (const char* col : {"tkt_id", "jpls", "tkt_status", "tkt_type", "tkt_i_d", "cplb"})
            EXPECT_TRUE(dlg->dw_3->getItem(added, QString::fromLatin1(col)).isNull()) << col;
        EXPECT_EQ(dlg->dw_3->getItemString(added, QStringLiteral("tkt_no")), "0000000009");
        EXPECT_TRUE(messages().empty());
        EXPECT_RULE(dlg);
    });
}

TEST_F(MulitNumbers, AHeldNumberKeepsItsCodeAndNumberAndCannotBeDeleted)
{
    withDialog(kNumbersSale, [&](w_tkt_mulit_hd* dlg) {
        // WANG's number (shown in dw_2) and LI's (filtered in dw_2).
        struct Edit {
            const char* number;
            const char* column;
            const char* typed;
            const char* holder;
        };
        for (const Edit& e :
             {Edit{"0000000001", "air_code3", "781", "WANG"}, Edit{"0000000003", "tkt_no", "0000000005", "LI"}}) {
            SCOPED_TRACE(e.number);
            clearMessages();
            const long row = numberRow(dlg, e.number);
            ASSERT_GT(row, 0);
            const QString col = QString::fromLatin1(e.column);
            const QString before = dlg->dw_3->getItemString(row, col);
            typeInto(dlg->dw_3, row, col, QString::fromLatin1(e.typed), false);
            EXPECT_TRUE(messages().empty());  // nothing tested or read while typing
            leaveCell();
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, "错误信息");
            EXPECT_EQ(messages()[0].text,
                      QStringLiteral("该票号已分配给\r\n%1\r\n请先取消分配再修改！").arg(QLatin1String(e.holder)));
            EXPECT_EQ(dlg->dw_3->getItemString(row, col), before);
            EXPECT_EQ(dlg->dw_3->getItemNumber(row, QStringLiteral("tkt_id")), QString::fromLatin1(e.number).toInt());
            EXPECT_RULE(dlg);

            // Its delete through the pop-up menu is refused the same way.
            clearMessages();
            clickCell(dlg->dw_3, row, QStringLiteral("tkt_no"));
            testsupport::gridMenu(ui, dlg->dw_3, row, QStringLiteral("tkt_no"), QStringLiteral("删除行"));
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].text,
                      QStringLiteral("该票号已分配给\r\n%1\r\n请先取消分配再删除！").arg(QLatin1String(e.holder)));
            EXPECT_EQ(dlg->dw_3->rowCount(), 5);
            EXPECT_RULE(dlg);
        }

        // Letter case counts: a held code typed again in other case would
        // part the number from its ticket row.
        clearMessages();
        const long first = numberRow(dlg, "0000000001");
        ASSERT_EQ(dlg->dw_2->getItemString(1, QStringLiteral("tkt_no")), "0000000001");
        dlg->dw_3->setItem(first, QStringLiteral("air_code3"), QStringLiteral("ab9"));
        dlg->dw_2->setItem(1, QStringLiteral("air_code3"), QStringLiteral("ab9"));
        typeInto(dlg->dw_3, first, QStringLiteral("air_code3"), QStringLiteral("AB9"), true);
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(dlg->dw_3->getItemString(first, QStringLiteral("air_code3")), "ab9");
        EXPECT_RULE(dlg);

        // Re-entering a held number's own value is no change.
        clearMessages();
        typeInto(dlg->dw_3, numberRow(dlg, "0000000001"), QStringLiteral("tkt_no"), QStringLiteral("0000000001"), true);
        EXPECT_TRUE(messages().empty());

        // A free number goes after the question; its sequence number is
        // given again to the next new row.
        clearMessages();
        answerWith({1});
        const long free = numberRow(dlg, "0000000004");
        const double key = dlg->dw_3->getItemNumber(free, QStringLiteral("xh_tkt"));
        clickCell(dlg->dw_3, free, QStringLiteral("tkt_no"));
        testsupport::gridMenu(ui, dlg->dw_3, free, QStringLiteral("tkt_no"), QStringLiteral("删除行"));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, "是否删除当前行？");
        EXPECT_EQ(numberRow(dlg, "0000000004"), 0);
        EXPECT_RULE(dlg);
        testsupport::gridMenu(ui, dlg->dw_3, 1, QStringLiteral("tkt_no"), QStringLiteral("添加行"));
        EXPECT_EQ(dlg->dw_3->getItemNumber(dlg->dw_3->rowCount(), QStringLiteral("xh_tkt")), key);
        EXPECT_RULE(dlg);
    });
}

TEST_F(MulitNumbers, ReturningTicketsFreesTheirNumbersShownOrFiltered)
{
    withDialog(kNumbersSale, [&](w_tkt_mulit_hd* dlg) {
        // WANG is current: 第1张 and 第2张 selected by double-clicks.
        ASSERT_EQ(column(dlg->dw_2, "tkt_no"), "0000000001 0000000002 0000000006");
        EXPECT_FALSE(dlg->cb_del->isEnabled());
        doubleClickCell(dlg->dw_2, 1, QStringLiteral("tkt_no"));
        doubleClickCell(dlg->dw_2, 2, QStringLiteral("tkt_no"), Qt::ControlModifier);
        ASSERT_TRUE(dlg->cb_del->isEnabled());
        press(dlg->cb_del);
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "0000000006");
        EXPECT_EQ(column(dlg->dw_2, "conj_id_sub"), "2");  // places are not closed up
        for (const char* n : {"0000000001", "0000000002"}) {
            EXPECT_EQ(dlg->dw_3->getItemString(numberRow(dlg, n), QStringLiteral("if_fp")), "N") << n;
            EXPECT_EQ(dlg->dw_3->getItemNumber(numberRow(dlg, n), QStringLiteral("conj_id_sub")), 0) << n;
        }
        EXPECT_FALSE(dlg->cb_del->isEnabled());
        EXPECT_RULE(dlg);

        // The last ticket, its number hidden by the list's filter: the number
        // is freed all the same.
        dlg->dw_3->setFilter(QStringLiteral("tkt_no <> '0000000006'"));
        dlg->dw_3->filter();
        doubleClickCell(dlg->dw_2, 1, QStringLiteral("tkt_no"));
        press(dlg->cb_del);
        EXPECT_EQ(dlg->dw_2->rowCount(), 0);
        EXPECT_EQ(dlg->dw_1->rowCount(), 2);  // the passenger stays
        EXPECT_RULE(dlg);
        dlg->dw_3->setFilter(QString());
        dlg->dw_3->filter();
        EXPECT_EQ(dlg->dw_3->getItemString(numberRow(dlg, "0000000006"), QStringLiteral("if_fp")), "N");
        EXPECT_RULE(dlg);

        // Nothing selected: nothing goes.
        dlg->cb_del->setEnabled(true);
        clickCell(dlg->dw_1, 1, QStringLiteral("pass"));  // LI
        press(dlg->cb_del);
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "0000000003");
        EXPECT_FALSE(dlg->cb_del->isEnabled());
        EXPECT_RULE(dlg);
    });
}

// A number just typed into the list, its editor still open under the
// pointer: a double-click on it (the mouse's, reaching the editor) selects
// its row and switches "<<---" on.
TEST_F(MulitNumbers, ADoubleClickOnANumberJustTypedSelectsIt)
{
    withDialog(kNumbersSale, [&](w_tkt_mulit_hd* dlg) {
        const long free = numberRow(dlg, "0000000004");
        typeInto(dlg->dw_3, free, QStringLiteral("tkt_no"), QStringLiteral("0000000005"), false);
        ASSERT_FALSE(dlg->cb_add->isEnabled());
        testsupport::mouseDoubleClick(dlg->dw_3->view()->viewport(),
                                      testsupport::gridCell(dlg->dw_3, free, QStringLiteral("tkt_no")));
        testsupport::settle();
        EXPECT_TRUE(dlg->dw_3->isSelected(free));
        EXPECT_EQ(dlg->dw_3->getSelectedRow(free), 0) << "that row alone";
        EXPECT_TRUE(dlg->cb_add->isEnabled());
    });
}

TEST_F(MulitNumbers, DoubleClicksSwitchTheGiveButtonAndClicksGateDragging)
{
    withDialog(kNumbersSale, [&](w_tkt_mulit_hd* dlg) {
        const long free = numberRow(dlg, "0000000004");
        const long held = numberRow(dlg, "0000000003");
        EXPECT_FALSE(dlg->cb_add->isEnabled());
        doubleClickCell(dlg->dw_3, free, QStringLiteral("tkt_no"));
        EXPECT_TRUE(dlg->cb_add->isEnabled());
        doubleClickCell(dlg->dw_3, held, QStringLiteral("tkt_no"), Qt::ControlModifier);
        EXPECT_FALSE(dlg->cb_add->isEnabled());
        // Deselecting the held one leaves "<<---" off (the double-clicked
        // number is held); once nothing is selected a double-click changes
        // nothing.
        doubleClickCell(dlg->dw_3, held, QStringLiteral("tkt_no"), Qt::ControlModifier);
        EXPECT_FALSE(dlg->cb_add->isEnabled());
        doubleClickCell(dlg->dw_3, free, QStringLiteral("tkt_no"), Qt::ControlModifier);
        EXPECT_EQ(dlg->dw_3->getSelectedRow(0), 0);
        EXPECT_FALSE(dlg->cb_add->isEnabled());
        doubleClickCell(dlg->dw_3, free, QStringLiteral("tkt_no"));
        EXPECT_TRUE(dlg->cb_add->isEnabled());
        EXPECT_RULE(dlg);

        // A click on a row allows a drag with the left button alone; below the
        // rows it forbids it.
        clickCell(dlg->dw_3, held, QStringLiteral("tkt_no"));
        EXPECT_TRUE(dlg->ib_allowdrag);
        dlg->dw_3->triggerEvent(QStringLiteral("mousemove"), {rt::Value::ulong(1 | 4), 10, 10});
        EXPECT_EQ(rt::ui::draggedObject(), nullptr);
        dlg->dw_3->triggerEvent(QStringLiteral("mousemove"), {rt::Value::ulong(1), 10, 10});
        EXPECT_EQ(rt::ui::draggedObject(), dlg->dw_3);
        rt::ui::dragObject(dlg->dw_3, rt::ui::DragMode::Cancel);
        clickCell(dlg->dw_3, 0, QStringLiteral("tkt_no"));
        EXPECT_FALSE(dlg->ib_allowdrag);
        dlg->dw_3->triggerEvent(QStringLiteral("mousemove"), {rt::Value::ulong(1), 10, 10});
        EXPECT_EQ(rt::ui::draggedObject(), nullptr);
        EXPECT_RULE(dlg);

        // The colour event colours every column by the mark.
        dlg->dw_3->triggerEvent(QStringLiteral("ue_set_color"));
        EXPECT_EQ(dlg->dw_3->describe(QStringLiteral("tkt_no.Color if_fp.Color")),
                  "0\tIf(if_fp = 'Y', 0 ,16711680)\n0\tIf(if_fp = 'Y', 0 ,16711680)");
    });
}

}  // namespace
