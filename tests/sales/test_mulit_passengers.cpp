// The allocation dialog's passengers and their tickets, driven by real
// clicks, double-clicks (with Shift and Ctrl), pop-up menus and keys: the
// numbering of passengers after deletions, the duplicate-name question, a
// deleted passenger's numbers going back to the pool while the others keep
// theirs, "<<---" giving the selected free numbers (and only those) to the
// current passenger, and the drag start. The dialog's rule is checked after
// every action.
#include "mulit_support.h"

#include "runtime/ui/dragdrop.h"

namespace {

using mulittest::allocationFaults;
using mulittest::PassRow;

class MulitPassengers : public mulittest::MulitTest {
protected:
    // Three passengers holding one number each, and three free numbers
    // (listed first in dw_3: rows without passenger sort first).
    static std::vector<PassRow> threeAndThreeFree()
    {
        return {{"A", "999", "1000000001", "C001"}, {"B", "999", "1000000002", "C002"},
                {"C", "999", "1000000003", "C003"}, {nullptr, "999", "1000000004"},
                {nullptr, "999", "1000000005"},     {nullptr, "999", "1000000006"}};
    }
    // The dw_3 row of a number.
    static long numberRow(const w_tkt_mulit_hd* dlg, const char* number)
    {
        for (long r = 1; r <= dlg->dw_3->rowCount(); ++r)
            if (dlg->dw_3->getItemString(r, QStringLiteral("tkt_no")) == QLatin1String(number))
                return r;
        ADD_FAILURE() << number;
        return 0;
    }
    // The tickets dw_2 shows after choosing passenger row p.
    std::string ticketsOf(w_tkt_mulit_hd* dlg, long p)
    {
        clickCell(dlg->dw_1, p, QStringLiteral("xh"));
        return column(dlg->dw_2, "tkt_no") + " @ " + column(dlg->dw_2, "conj_id_sub");
    }
    void deletePassenger(w_tkt_mulit_hd* dlg, long p, qint16 answer)
    {
        clickCell(dlg->dw_1, p, QStringLiteral("xh"));
        answerWith({answer});
        testsupport::gridMenu(ui, dlg->dw_1, p, QStringLiteral("xh"), QStringLiteral("删除行"));
        testsupport::settle();
    }
};

TEST_F(MulitPassengers, DeletingAPassengerFreesItsNumbersAndRenumbersTheOthersWithTheirTickets)
{
    withDialog(threeAndThreeFree(), [&](w_tkt_mulit_hd* dlg) {
        deletePassenger(dlg, 2, 2);  // 否: nothing happens
        EXPECT_EQ(column(dlg->dw_1, "pass"), "A B C");
        EXPECT_EQ(allocationFaults(dlg), "");

        deletePassenger(dlg, 2, 1);
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back().text, "是否删除当前行？");
        EXPECT_EQ(allocationFaults(dlg), "");
        EXPECT_EQ(column(dlg->dw_1, "xh"), "1 2");
        EXPECT_EQ(column(dlg->dw_1, "pass"), "A C");
        EXPECT_EQ(pool(dlg), "1000000004:N 1000000005:N 1000000006:N 1000000001:Y 1000000002:N 1000000003:Y");
        // C, now number 2, keeps its ticket; A keeps its own.
        EXPECT_EQ(ticketsOf(dlg, 2), "1000000003 @ 0");
        EXPECT_EQ(ticketsOf(dlg, 1), "1000000001 @ 0");

        // Added and inserted passengers take the lowest free number.
        testsupport::gridMenu(ui, dlg->dw_1, 1, QStringLiteral("xh"), QStringLiteral("添加行"));
        testsupport::settle();
        EXPECT_EQ(column(dlg->dw_1, "xh"), "1 2 3");
        EXPECT_EQ(dlg->dw_1->getRow(), 3);
        EXPECT_EQ(dlg->dw_2->rowCount(), 0);  // the new passenger holds nothing
        deletePassenger(dlg, 1, 1);
        EXPECT_EQ(column(dlg->dw_1, "xh"), "1 2");
        EXPECT_EQ(column(dlg->dw_1, "pass"), "C -");
        EXPECT_EQ(ticketsOf(dlg, 1), "1000000003 @ 0");
        testsupport::gridMenu(ui, dlg->dw_1, 1, QStringLiteral("xh"), QStringLiteral("插入行"));
        testsupport::settle();
        EXPECT_EQ(column(dlg->dw_1, "xh"), "3 1 2");
        EXPECT_EQ(allocationFaults(dlg), "");
        EXPECT_EQ(pool(dlg), "1000000004:N 1000000005:N 1000000006:N 1000000001:N 1000000002:N 1000000003:Y");
    });
}

TEST_F(MulitPassengers, ANumberHiddenByTheListsFilterIsFreedToo)
{
    withDialog(threeAndThreeFree(), [&](w_tkt_mulit_hd* dlg) {
        // The operator's filter (the list's filter service) hides B's number.
        dlg->dw_3->setFilter(QStringLiteral("tkt_no <> '1000000002'"));
        dlg->dw_3->filter();
        deletePassenger(dlg, 2, 1);
        EXPECT_EQ(allocationFaults(dlg), "");
        ASSERT_EQ(dlg->dw_3->filteredCount(), 1);
        EXPECT_EQ(dlg->dw_3->getItemString(1, QStringLiteral("if_fp"), rt::dw::Buffer::Filter), "N");
        EXPECT_EQ(pool(dlg), "1000000004:N 1000000005:N 1000000006:N 1000000001:Y 1000000003:Y");
    });
}

TEST_F(MulitPassengers, ATypedNameHeldByAnotherPassengerAsksWithNoPreselected)
{
    struct Case {
        const char* typed;
        long row;            // the row typed into
        qint16 answer;       // the button the question gets
        const char* where;   // the row named ("第n"); nullptr: no question
        const char* stored;  // the row's name afterwards
    };
    const Case cases[] = {
        {"A", 3, 2, "第1", "C"},        // 否 refuses
        {"A", 3, 1, "第1", "A"},        // 是 takes it
        {" a ", 3, 2, "第1", "C"},      // trimmed and upper-cased
        {"B\"X", 1, 2, "第2", "A"},     // a quote is part of the name
        {"C", 3, 2, nullptr, "C"},      // the row's own name
        {"   ", 2, 2, nullptr, "   "},  // blanks are no name
        {"D", 1, 2, nullptr, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clearMessages();
        withDialog(
            {{"A", "999", "1000000001"}, {"B\"X", "999", "1000000002"}, {"C", "999", "1000000003"}},
            [&](w_tkt_mulit_hd* dlg) {
                answerWith({c.answer});
                testsupport::typeIntoCell(dlg->dw_1, c.row, QStringLiteral("pass"), QString::fromUtf8(c.typed));
                if (c.where) {
                    ASSERT_EQ(messages().size(), 1u);
                    const testsupport::ShownMessage& m = messages()[0];
                    EXPECT_EQ(m.title, "错误信息");
                    EXPECT_EQ(m.text, QStringLiteral("乘客姓名重复！\r\n重复位置：") + QString::fromUtf8(c.where)
                                          + QStringLiteral("行，\r\n是否许可？"));
                    EXPECT_EQ(m.icon, rt::Icon::Question);
                    EXPECT_EQ(m.buttons, rt::Button::YesNo);
                    EXPECT_EQ(m.defaultButton, 2);
                } else {
                    EXPECT_TRUE(messages().empty());
                }
                if (c.answer == 2 && c.where) {
                    // Refused: the old name stays and the focus with it.
                    EXPECT_EQ(dlg->dw_1->getItemString(c.row, QStringLiteral("pass")), QString::fromUtf8(c.stored));
                    EXPECT_EQ(dlg->dw_1->getColumnName(), "pass");
                    // The old name typed back is taken without a question.
                    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
                    testsupport::keyClicks(QString::fromUtf8(c.stored));
                    testsupport::keyClick(Qt::Key_Tab);
                    testsupport::settle();
                    EXPECT_EQ(messages().size(), 1u);
                } else {
                    EXPECT_EQ(dlg->dw_1->getItemString(c.row, QStringLiteral("pass")), QString::fromUtf8(c.stored));
                }
                EXPECT_EQ(allocationFaults(dlg), "");
            });
    }
}

TEST_F(MulitPassengers, GivesTheNumbersSelectedByDoubleClicksToTheCurrentPassenger)
{
    withDialog(threeAndThreeFree(), [&](w_tkt_mulit_hd* dlg) {
        clickCell(dlg->dw_1, 2, QStringLiteral("xh"));  // B holds 1000000002 at place 0
        const long n4 = numberRow(dlg, "1000000004"), n5 = numberRow(dlg, "1000000005"),
                   n6 = numberRow(dlg, "1000000006");

        doubleClickCell(dlg->dw_3, n4, QStringLiteral("tkt_no"));
        EXPECT_TRUE(dlg->cb_add->isEnabled());
        doubleClickCell(dlg->dw_3, n6, QStringLiteral("tkt_no"), Qt::ShiftModifier);    // 4 to 6
        doubleClickCell(dlg->dw_3, n5, QStringLiteral("tkt_no"), Qt::ControlModifier);  // without 5
        EXPECT_EQ(dlg->dw_3->getSelectedRow(0), n4);
        EXPECT_EQ(dlg->dw_3->getSelectedRow(n4), n6);
        EXPECT_EQ(allocationFaults(dlg), "");

        press(dlg->cb_add);
        EXPECT_EQ(allocationFaults(dlg), "");
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "1000000002 1000000004 1000000006");
        EXPECT_EQ(column(dlg->dw_2, "conj_id_sub"), "0 1 2");
        EXPECT_EQ(dlg->dw_3->getItemNumber(n6, QStringLiteral("conj_id_sub")), 2);
        EXPECT_EQ(pool(dlg), "1000000004:Y 1000000005:N 1000000006:Y 1000000001:Y 1000000002:Y 1000000003:Y");
        EXPECT_EQ(dlg->dw_3->getSelectedRow(0), 0);
        EXPECT_FALSE(dlg->cb_add->isEnabled());

        // A number held already is skipped: C's number and the free 5,
        // both selected, for A; only 5 changes hands.
        clickCell(dlg->dw_1, 1, QStringLiteral("xh"));
        doubleClickCell(dlg->dw_3, numberRow(dlg, "1000000003"), QStringLiteral("tkt_no"));
        EXPECT_FALSE(dlg->cb_add->isEnabled());  // a held number
        doubleClickCell(dlg->dw_3, n5, QStringLiteral("tkt_no"), Qt::ControlModifier);
        ASSERT_TRUE(dlg->cb_add->isEnabled());
        press(dlg->cb_add);
        EXPECT_EQ(allocationFaults(dlg), "");
        EXPECT_EQ(column(dlg->dw_2, "tkt_no"), "1000000001 1000000005");
        EXPECT_EQ(ticketsOf(dlg, 3), "1000000003 @ 0");
        EXPECT_EQ(dlg->dw_3->getSelectedRow(0), 0);

        // Numbers stay with the passenger they were given to.
        EXPECT_EQ(ticketsOf(dlg, 2), "1000000002 1000000004 1000000006 @ 0 1 2");
    });
}

TEST_F(MulitPassengers, WithoutACurrentPassengerTheArrowGivesNothing)
{
    withDialog({{"A", "999", "1000000001"}, {nullptr, "999", "1000000002"}}, [&](w_tkt_mulit_hd* dlg) {
        deletePassenger(dlg, 1, 1);
        ASSERT_EQ(dlg->dw_1->rowCount(), 0);
        EXPECT_EQ(pool(dlg), "1000000002:N 1000000001:N");
        doubleClickCell(dlg->dw_3, 1, QStringLiteral("tkt_no"));
        ASSERT_TRUE(dlg->cb_add->isEnabled());
        press(dlg->cb_add);
        EXPECT_EQ(dlg->dw_2->rowCount() + dlg->dw_2->filteredCount(), 0);
        EXPECT_EQ(pool(dlg), "1000000002:N 1000000001:N");
        EXPECT_EQ(allocationFaults(dlg), "");
    });
}

TEST_F(MulitPassengers, DoubleClicksOnTicketsSwitchTheReturnArrowAndAClickArmsTheDrag)
{
    withDialog({{"A", "999", "1000000001"}, {"A", "999", "1000000002"}}, [&](w_tkt_mulit_hd* dlg) {
        doubleClickCell(dlg->dw_2, 1, QStringLiteral("tkt_no"));
        EXPECT_TRUE(dlg->cb_del->isEnabled());
        doubleClickCell(dlg->dw_2, 2, QStringLiteral("tkt_no"), Qt::ControlModifier);
        EXPECT_TRUE(dlg->cb_del->isEnabled());
        doubleClickCell(dlg->dw_2, 1, QStringLiteral("tkt_no"), Qt::ControlModifier);
        doubleClickCell(dlg->dw_2, 2, QStringLiteral("tkt_no"), Qt::ControlModifier);
        EXPECT_EQ(dlg->dw_2->getSelectedRow(0), 0);
        EXPECT_FALSE(dlg->cb_del->isEnabled());

        // A press (on a row: armed for a drag), then a move holding the
        // button and the keys.
        QWidget* viewport = dlg->dw_2->view()->viewport();
        struct Case {
            long pressed;  // 0: below the rows
            Qt::MouseButton button;
            Qt::KeyboardModifiers keys;
            bool drags;
        };
        const Case cases[] = {
            {1, Qt::LeftButton, {}, true},
            {1, Qt::LeftButton, Qt::ShiftModifier, false},
            {1, Qt::LeftButton, Qt::ControlModifier, false},
            {1, Qt::RightButton, {}, false},  // after a left click armed it
            {0, Qt::LeftButton, {}, false},
        };
        for (const Case& c : cases) {
            QPoint at = testsupport::gridCell(dlg->dw_2, 1, QStringLiteral("tkt_no"));
            if (c.pressed == 0)
                at.setY(viewport->height() - 3);
            if (c.button == Qt::RightButton)
                clickCell(dlg->dw_2, 1, QStringLiteral("tkt_no"));
            testsupport::mousePress(viewport, at, c.button, c.keys);
            EXPECT_EQ(dlg->ib_allowdrag, c.pressed != 0);
            testsupport::mouseMove(viewport, at + QPoint(3, 0), c.keys);
            EXPECT_EQ(rt::ui::draggedObject() == dlg->dw_2, c.drags) << c.pressed << " " << int(c.keys);
            if (c.drags)
                EXPECT_EQ(dlg->dw_2->dragIcon(), "Point03.ico");
            rt::ui::dragObject(dlg->dw_2, rt::ui::DragMode::Cancel);
            testsupport::mouseRelease(viewport, at + QPoint(3, 0), c.button, c.keys);
            testsupport::settle();
        }
        EXPECT_EQ(allocationFaults(dlg), "");
    });
}

}  // namespace
