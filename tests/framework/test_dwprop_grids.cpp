// The inspector's three buffer grids, driven with real mouse events: what a
// click shows (statuses and original values read from the inspected
// control's buffer, password masking, the date and time forms, clicks off
// the rows or off the columns), the restore button's state, the grids' own
// set-up, and the double-click that selects rows and enables the row
// buttons only with the right to change.
#include "dwprop_fixture.h"

#include "framework-ext/u_tab_dwproperties.h"
#include "runtime/ui/tabs.h"
#include "support/mouse.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

using namespace dwproptest;

namespace {

// A point of the grid's viewport: a cell (row > 0), the header above a
// column (row 0) or the empty area below the rows (no column).
struct Spot {
    long row = 0;
    const char* item = nullptr;
};

class DwPropGrids : public DwPropTest {
protected:
    // Where a spot lies in the grid's viewport, scrolling the grid sideways
    // first when the item lies outside it, as the operator would.
    static QPoint pointOf(u_dw* grid, const Spot& spot)
    {
        QWidget* viewport = grid->view()->viewport();
        if (!spot.item)
            return QPoint(20, viewport->height() - 5);
        rt::ui::DwPainter* painter = grid->painter();
        painter->sync();
        const rt::ui::DwItem* item = painter->item(QString::fromUtf8(spot.item));
        EXPECT_TRUE(item) << spot.item;
        if (!item)
            return QPoint();
        QPoint at = grid->viewportPoint(spot.row > 0 ? spot.row : 1, item->rect.center());
        if (at.x() < 0 || at.x() >= viewport->width()) {
            QScrollBar* bar = grid->view()->horizontalScrollBar();
            bar->setValue(bar->value() + at.x() - viewport->width() / 2);
            QApplication::processEvents();
            at = grid->viewportPoint(spot.row > 0 ? spot.row : 1, item->rect.center());
        }
        return spot.row > 0 ? at : QPoint(at.x(), 5);
    }

    // A click as the mouse gives it: whatever lies on top at that point
    // receives it.
    static void click(u_tab_dwproperties* tab, rt::ui::TabPage* page, u_dw* grid, const Spot& spot)
    {
        tab->selectTab(page);
        QApplication::processEvents();
        testsupport::mouseClick(grid->view()->viewport(), pointOf(grid, spot));
        QApplication::processEvents();
    }

    static void doubleClick(u_tab_dwproperties* tab, rt::ui::TabPage* page, u_dw* grid, long row,
                            Qt::KeyboardModifiers keys = {})
    {
        tab->selectTab(page);
        QApplication::processEvents();
        QWidget* viewport = grid->view()->viewport();
        const QPoint at = pointOf(grid, {row, "id"});
        testsupport::mouseDoubleClick(viewport, at, Qt::LeftButton, keys);
        testsupport::mouseMove(viewport, at);  // lets go of the keys
    }

    static QStringList boxes(std::initializer_list<rt::ui::SingleLineEdit*> shown)
    {
        QStringList texts;
        for (rt::ui::SingleLineEdit* box : shown)
            texts << box->text();
        return texts;
    }
};

TEST_F(DwPropGrids, APrimaryClickShowsTheControlsStatusesAndOriginalValue)
{
    allowEdit();
    // Changed and changed back: the column stays DataModified! with equal values.
    ASSERT_EQ(dw->setItem(1, QStringLiteral("code"), Value(QStringLiteral("XX"))), 1);
    ASSERT_EQ(dw->setItem(1, QStringLiteral("code"), Value(QStringLiteral("CA"))), 1);
    struct Case {
        const char* what;
        Spot spot;
        QStringList shown;   // row, row status, column, column status, original value
        bool undo;
    };
    const Case cases[] = {
        {"a changed column", {2, "code"}, {"2", "原已修改", "code", "已修改", "MU"}, true},
        {"a computed field: the column boxes empty", {2, "c_total"}, {"2", "原已修改", "", "", ""}, false},
        {"unchanged", {3, "fare"}, {"3", "原未修改", "fare", "未修改", "1999.99"}, false},
        {"changed and changed back", {1, "code"}, {"1", "原已修改", "code", "已修改", "CA"}, false},
        {"a header: every box empty", {0, "code_t"}, {"", "", "", "", ""}, false},
        {"a new row's set column: null against a value", {4, "id"}, {"4", "新已修改", "id", "已修改", ""}, true},
        {"below the last row", {}, {"", "", "", "", ""}, false},
        {"a new empty row: null against null", {5, "code"}, {"5", "新未修改", "code", "未修改", ""}, false},
        {"a date", {1, "issued"}, {"1", "原已修改", "issued", "未修改", "2026/12/01"}, false},
        {"a datetime", {2, "stamp"}, {"2", "原已修改", "stamp", "未修改", "2026/12/02 09:15:30"}, false},
        {"a time", {3, "dep"}, {"3", "原未修改", "dep", "未修改", "09:15:00"}, false},
        {"a password", {1, "pin"}, {"1", "原已修改", "pin", "未修改", "*****"}, false},
        {"an empty password", {5, "pin"}, {"5", "新未修改", "pin", "未修改", "*****"}, false},
    };
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        const long current = tab->dw_primary->getRow();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            click(tab, tab->tabpage_primary, tab->dw_primary, c.spot);
            EXPECT_EQ(boxes({tab->sle_primary_row, tab->sle_primary_rowstatus, tab->sle_primary_col,
                             tab->sle_primary_colstatus, tab->sle_primary_ori}),
                      c.shown);
            EXPECT_EQ(tab->il_row, c.spot.row);
            EXPECT_EQ(tab->is_colname, c.shown[2]);
            EXPECT_EQ(tab->cb_undo->isEnabled(), c.undo);
        }
        // A click shows; it never moves the grid's current row.
        EXPECT_EQ(tab->dw_primary->getRow(), current);
    });
}

TEST_F(DwPropGrids, FilterAndDeleteClicksReadTheControlsBufferNotTheCopy)
{
    // The grids' rows are copies (NewModified!, no original values): what
    // shows is the inspected control's Filter! and Delete! rows.
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        ASSERT_EQ(tab->dw_filter->getItemStatus(2, 0), rt::dw::RowStatus::NewModified);
        click(tab, tab->tabpage_filter, tab->dw_filter, {2, "code"});
        EXPECT_EQ(boxes({tab->sle_filter_row, tab->sle_filter_rowstatus, tab->sle_filter_col,
                         tab->sle_filter_colstatus, tab->sle_filter_ori}),
                  QStringList({"2", "原未修改", "code", "未修改", "ZH"}));
        click(tab, tab->tabpage_deleted, tab->dw_delete, {1, "stamp"});
        EXPECT_EQ(boxes({tab->sle_delete_row, tab->sle_delete_rowstatus, tab->sle_delete_col,
                         tab->sle_delete_colstatus, tab->sle_delete_ori}),
                  QStringList({"1", "原未修改", "stamp", "未修改", "2026/12/04 11:45:00"}));
        click(tab, tab->tabpage_deleted, tab->dw_delete, {1, "pin"});
        EXPECT_EQ(tab->sle_delete_ori->text(), QStringLiteral("*****"));
        // Neither touches the primary page.
        EXPECT_EQ(tab->sle_primary_row->text(), QString());
        EXPECT_EQ(tab->il_row, 0);
    });
}

TEST_F(DwPropGrids, WithoutTheRightToChangeAClickShowsButNeverEnablesRestore)
{
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        click(tab, tab->tabpage_primary, tab->dw_primary, {2, "code"});
        EXPECT_EQ(tab->sle_primary_ori->text(), QStringLiteral("MU"));
        EXPECT_EQ(tab->is_colname, QStringLiteral("code"));
        EXPECT_FALSE(tab->cb_undo->isEnabled());
    });
}

TEST_F(DwPropGrids, EachGridSelectsSeveralRowsAndOffersNoMenu)
{
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        for (u_dw* grid : {tab->dw_primary, tab->dw_filter, tab->dw_delete}) {
            SCOPED_TRACE(grid->objectName().toStdString());
            EXPECT_FALSE(grid->of_is_allowpopmenu());
            EXPECT_TRUE(grid->of_is_rowselectsvr());
            EXPECT_EQ(grid->of_get_rowselectmode(), 2);
        }
    });
}

TEST_F(DwPropGrids, DoubleClicksSelectRowsAndEnableTheRowButtonsWithTheRight)
{
    struct Case {
        const char* what;
        bool edit, filtersvr, allowdelete;
        bool filter, remove, unfilter, undelete;   // enabled after selecting
    };
    const Case cases[] = {
        {"the right, filter service and deletion", true, true, true, true, true, true, true},
        {"the right, neither service nor deletion", true, false, false, false, false, true, true},
        {"no right", false, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        allowEdit(c.edit);
        dw->of_set_filtersvr(c.filtersvr);
        dw->of_set_allowdelete(c.allowdelete);
        dw->selectRow(0, false);
        open([&](w_dwpropertites* dialog) {
            u_tab_dwproperties* tab = dialog->tab_dwpropertites;
            doubleClick(tab, tab->tabpage_primary, tab->dw_primary, 2);
            doubleClick(tab, tab->tabpage_primary, tab->dw_primary, 4, Qt::ControlModifier);
            EXPECT_EQ(tab->dw_primary->getSelectedRow(0), 2);
            EXPECT_EQ(tab->dw_primary->getSelectedRow(2), 4);
            EXPECT_EQ(tab->cb_filter->isEnabled(), c.filter);
            EXPECT_EQ(tab->cb_delete->isEnabled(), c.remove);
            doubleClick(tab, tab->tabpage_filter, tab->dw_filter, 1);
            EXPECT_EQ(tab->cb_unfilter->isEnabled(), c.unfilter);
            doubleClick(tab, tab->tabpage_deleted, tab->dw_delete, 1);
            EXPECT_EQ(tab->dw_delete->getSelectedRow(0), 1);
            EXPECT_EQ(tab->cb_undelete->isEnabled(), c.undelete);
            // A double-click that leaves nothing selected disables them again.
            doubleClick(tab, tab->tabpage_primary, tab->dw_primary, 4);
            EXPECT_EQ(tab->dw_primary->getSelectedRow(0), 0);
            EXPECT_FALSE(tab->cb_filter->isEnabled());
            EXPECT_FALSE(tab->cb_delete->isEnabled());
            doubleClick(tab, tab->tabpage_deleted, tab->dw_delete, 1);
            EXPECT_FALSE(tab->cb_undelete->isEnabled());
        });
    }
}

}  // namespace
