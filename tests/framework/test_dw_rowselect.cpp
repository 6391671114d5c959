// Row selection by double-click on a sheet of the MDI frame, with real
// mouse events and real Shift and Ctrl: both modes, the anchor a Shift
// double-click ranges from, double-clicks outside the rows, the trim of the
// selection when the control switches to one row at a time, and an anchor
// left beyond the rows after a delete.
#include "framework-ext/n_cst_dwsvr_rowselect.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "runtime/dw/definition.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// There is no table section; the rows come from importString. doubleClick() looks the column up by
// the name id, so a rename has to be made there too.
const char* const kRowsObject = R"(
name: d_rowselect_rows
presentation: grid
columns:
  - { name: id, type: long, tabsequence: 10, width: 300 }
texts:
  - { name: id_t, text: 编号, band: header }
)";

// One double-click: row 0 is the empty area below the rows.
struct DClick {
    // Counted from 1, as in the control. With keys left at its default, {7} is a plain
    // double-click on row 7.
    long row;
    Qt::KeyboardModifiers keys = {};
};

const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// Each test puts the control in a known state with select() and the anchor field, acts through
// doubleClick(), and reads the result back with selected(). The control sits on an open sheet so
// that the mouse events reach a real viewport.
class DwRowSelect : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        auto* sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        sheet->setSize(3000, 2400);
        dw = sheet->createControl<u_dw>(QStringLiteral("dw_1"));
        dw->move(100, 100);
        dw->setSize(1500, 2000);
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kRowsObject), QStringLiteral("d_rowselect_rows"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(dw->setDefinition(def), 1);
        // Ten lines give ten rows whose id equals the row number.
        dw->importString(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"));
        // The import must not count as a change, or the check that modifiedCount() is 0 after the
        // clicks would say nothing about the selection.
        dw->resetUpdate();
        QApplication::processEvents();
    }

    void select(const std::vector<long>& rows)
    {
        // Row 0 stands for all rows here, so the selection of the previous case is dropped first.
        dw->selectRow(0, false);
        for (long r : rows)
            dw->selectRow(r, true);
    }
    QList<long> selected() const
    {
        QList<long> out;
        // getSelectedRow(r) finds the next selected row after r and returns 0 when there is none,
        // which ends the loop. The list is therefore in ascending order, whatever order the rows
        // were clicked in.
        for (long r = dw->getSelectedRow(0); r > 0; r = dw->getSelectedRow(r))
            out << r;
        return out;
    }
    void doubleClick(const DClick& c)
    {
        QWidget* viewport = dw->view()->viewport();
        // The default point, five pixels above the bottom edge, serves for row 0. It misses the
        // rows only while the control is taller than its ten rows, so keep that in mind when
        // changing the size or the row count.
        QPoint at(20, viewport->height() - 5);
        if (c.row > 0) {
            // The painter is brought up to date before the item's rectangle is read, so the point
            // matches the present layout.
            dw->painter()->sync();
            at = dw->viewportPoint(c.row, dw->painter()->item(QStringLiteral("id"))->rect.center());
        }
        testsupport::mouseDoubleClick(viewport, at, Qt::LeftButton, c.keys);
        // Let go of the keys, as the operator does.
        testsupport::mouseMove(viewport, at);
    }

    u_dw* dw = nullptr;
};

TEST_F(DwRowSelect, DoubleClicksSelectByModeModifiersAndAnchor)
{
    struct Case {
        const char* what;
        // 1 keeps one row selected, 2 allows several.
        qint16 mode;
        std::vector<long> before;
        // The row a Shift double-click ranges from; 0 means there is none.
        qint32 anchor;
        std::vector<DClick> clicks;
        QList<long> after;
        qint32 anchorAfter;
    };
    // In mode 2 a Shift range replaces the selection and the clicked row becomes the new anchor.
    // Starting with nothing, 2 then Shift 4 selects 2 to 4, and Shift 6 ranges from 4, leaving 4,
    // 5, 6. Ctrl moves the anchor even when it deselects: with 2 and 5 selected, Ctrl on 5 clears
    // it but anchors there, so Shift 9 gives 5 to 9 and row 2 is dropped.
    const Case cases[] = {
        {"one: moves to the clicked row", 1, {4}, 4, {{7}}, {7}, 7},
        {"one: the selected row again clears it", 1, {4}, 4, {{4}}, {}, 0},
        {"one: only the first selected row goes", 1, {2, 5}, 0, {{5}}, {5}, 5},
        {"one: the first selected row clicked", 1, {2, 5}, 0, {{2}}, {5}, 0},
        {"one: modifiers change nothing", 1, {2}, 2, {{6, shift}, {8, ctrl}}, {8}, 8},
        {"one: outside the rows clears", 1, {3}, 3, {{0}}, {}, 0},
        {"several: outside the rows clears", 2, {1, 4}, 4, {{0}}, {}, 0},
        {"several: outside with Shift keeps", 2, {1, 4}, 4, {{0, shift}}, {1, 4}, 4},
        {"several: outside with Ctrl keeps", 2, {1, 4}, 4, {{0, ctrl}}, {1, 4}, 4},
        {"several: a selected row alone clears all", 2, {1, 4, 7}, 7, {{4}}, {}, 0},
        {"several: another row alone", 2, {1, 4, 7}, 7, {{3}}, {3}, 3},
        {"several: Ctrl toggles one row", 2, {1, 4}, 0, {{6, ctrl}, {1, ctrl}}, {4, 6}, 1},
        {"several: Ctrl off then Shift ranges", 2, {2, 5}, 0, {{5, ctrl}, {9, shift}}, {5, 6, 7, 8, 9}, 9},
        {"several: Shift ranges up from the anchor", 2, {1, 10}, 8, {{3, shift}}, {3, 4, 5, 6, 7, 8}, 3},
        {"several: Shift ranges on from the last row", 2, {}, 0, {{2}, {4, shift}, {6, shift}},
         {4, 5, 6}, 6},
        {"several: Shift without anchor adds the row", 2, {2, 6}, 0, {{4, shift}}, {2, 4, 6}, 4},
        {"several: Shift without anchor on the first selected", 2, {2, 6}, 0, {{2, shift}}, {2, 6}, 0},
    };
    dw->of_set_rowselectsvr(true);
    ASSERT_TRUE(dw->of_is_rowselectsvr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before select(), because a switch to mode 1 trims the selection and would spoil a
        // start such as {2, 5}.
        dw->of_set_rowselectsvr(true, c.mode);
        select(c.before);
        // Written directly, so a case can start from an anchor that is not selected, such as 8
        // with rows 1 and 10.
        dw->inv_rowselect->il_lastclickedrow = c.anchor;
        for (const DClick& click : c.clicks)
            doubleClick(click);
        EXPECT_EQ(selected(), c.after);
        EXPECT_EQ(dw->inv_rowselect->il_lastclickedrow, c.anchorAfter);
    }
    // Selection only: the data stays unchanged.
    EXPECT_EQ(dw->modifiedCount(), 0);
    EXPECT_EQ(dw->rowCount(), 10);
}

TEST_F(DwRowSelect, SwitchingToOneRowTrimsTheSelection)
{
    struct Case {
        const char* what;
        std::vector<long> before;
        qint32 anchor;
        QList<long> after;
    };
    // The anchor decides which row survives, even if that leaves nothing: anchor 5 with rows 2 and
    // 9 selected gives an empty selection. Anchor 40 lies past the ten rows, so it counts as none
    // and the first selected row, 2, stays.
    const Case cases[] = {
        {"the anchor stays", {2, 5, 9}, 5, {5}},
        {"without anchor the first stays", {2, 5, 9}, 0, {2}},
        {"an unselected anchor leaves none", {2, 9}, 5, {}},
        {"an anchor past the rows is dropped", {2, 9}, 40, {2}},
    };
    dw->of_set_rowselectsvr(true, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended in mode 1, so several rows must be allowed again before select()
        // runs.
        dw->of_set_rowselectsvr(true, 2);
        select(c.before);
        dw->inv_rowselect->il_lastclickedrow = c.anchor;
        EXPECT_EQ(selected().size(), qsizetype(c.before.size()));   // several rows: nothing trimmed
        dw->of_set_rowselectsvr(true, 1);
        EXPECT_EQ(selected(), c.after);
    }
}

TEST_F(DwRowSelect, AnAnchorBeyondTheRowsIsDropped)
{
    dw->of_set_rowselectsvr(true, 2);
    doubleClick({9});
    ASSERT_EQ(dw->inv_rowselect->il_lastclickedrow, 9);
    // rowCount() is read anew each time, so rows 10, 9, 8 and 7 go in turn, and the anchor row 9
    // with them.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(dw->deleteRow(dw->rowCount()), 1);
    // Six rows left: a Shift double-click acts as without an anchor.
    doubleClick({3, shift});
    // Had the anchor 9 still counted, the range would have taken in rows 4 to 6 as well.
    EXPECT_EQ(selected(), QList<long>({3}));
    EXPECT_EQ(dw->inv_rowselect->il_lastclickedrow, 3);
}

}  // namespace
