// The property inspector: its frame, the opening fill of every page, and
// the read-only state without the right to change.
#include "dwprop_fixture.h"

#include "framework-ext/u_tab_dwproperties.h"

#include <QTabBar>
#include <QTabWidget>

using namespace dwproptest;

// The fixture's control holds 5 primary, 2 filtered and 1 deleted row. The checks inside the
// callback look at the open inspector, and those after it look at the control once the inspector
// has closed.
TEST_F(DwPropTest, OpensFittedWithItsFivePagesFilledFromTheControl)
{
    // Without this right the unfilter and undelete buttons checked at the end of the callback
    // would be disabled, whatever the buffers hold.
    allowEdit();
    open([&](w_dwpropertites* dialog) {
        EXPECT_EQ(dialog->text(), QStringLiteral("数据窗属性"));
        EXPECT_EQ(dialog->idw_parent.data(), dw.data());
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->x(), 1);
        EXPECT_EQ(tab->y(), 1);
        // The window's work space takes exactly the size of the tab, so a change to the tab's size
        // must carry the window with it.
        EXPECT_EQ(dialog->workSpaceWidth(), tab->width());
        EXPECT_EQ(dialog->workSpaceHeight(), tab->height());
        QStringList captions;
        for (rt::ui::TabPage* page : tab->pages())
            captions << page->text();
        EXPECT_EQ(captions, QStringList({"基本属性", "服务", "主缓冲区", "过滤缓冲区", "删除缓冲区"}));
        // Every header shows in full, without scroll arrows.
        QTabBar* bar = tab->tabWidget()->tabBar();
        // The right edge of the last header is enough to check, as the headers lie side by side
        // from left to right.
        EXPECT_LE(bar->tabRect(bar->count() - 1).right(), tab->tabWidget()->width());
        EXPECT_EQ(tab->selectedTab(), 1);

        EXPECT_EQ(tab->sle_rowcount->text(), QStringLiteral("5"));
        EXPECT_EQ(tab->sle_filteredcount->text(), QStringLiteral("2"));
        EXPECT_EQ(tab->sle_deletedcount->text(), QStringLiteral("1"));
        // Grid row n is buffer row n of the control.
        EXPECT_EQ(tab->dw_primary->rowCount(), 5);
        // Stops here if the count is wrong, because the reads below need both rows to exist.
        ASSERT_EQ(tab->dw_filter->rowCount(), 2);
        EXPECT_EQ(tab->dw_filter->getItem(1, QStringLiteral("id")).toLong(), 5);
        EXPECT_EQ(tab->dw_filter->getItem(2, QStringLiteral("id")).toLong(), 6);
        ASSERT_EQ(tab->dw_delete->rowCount(), 1);
        EXPECT_EQ(tab->dw_delete->getItem(1, QStringLiteral("id")).toLong(), 4);
        EXPECT_TRUE(tab->cb_unfilterall->isEnabled());
        EXPECT_TRUE(tab->cb_undeleteall->isEnabled());
    });
    // The control keeps every row once the inspector is gone.
    EXPECT_EQ(dw->rowCount(), 5);
    // Filling the buffer pages must not move rows between the control's buffers, so the counts are
    // the same 5, 2 and 1 as before.
    EXPECT_EQ(dw->filteredCount(), 2);
    EXPECT_EQ(dw->deletedCount(), 1);
}

TEST_F(DwPropTest, LayoutCommandTakesEachColumnUntilAnAttributeCannotBeRead)
{
    // A static call, so no inspector has to be open. Each entry starts with a blank and has the
    // form #column.attribute='value'; the sixth column's tab order of 60 appears as
    // #6.TabSequence='60'. Without a control the command is empty.
    const QString command = u_tab_dwproperties::of_layout_command(dw);
    EXPECT_TRUE(command.startsWith(QStringLiteral(" #1.X='"))) << command.toStdString();
    EXPECT_TRUE(command.contains(QStringLiteral(" #6.TabSequence='60'"))) << command.toStdString();
    EXPECT_EQ(u_tab_dwproperties::of_layout_command(nullptr), QString());
}

TEST_F(DwPropTest, WithoutTheRightToChangeTheChangingControlsAreReadOnly)
{
    // Filtering and deleting are allowed on the control itself, so these switches cannot be why
    // the buttons are disabled; the missing right to change is enough.
    dw->of_set_filtersvr(true);
    dw->of_set_allowdelete(true);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        EXPECT_FALSE(tab->ib_allowedit);
        for (rt::ui::CheckBox* box : {tab->cbx_saveas, tab->cbx_colselect, tab->cbx_filter, tab->cbx_sort,
                                      tab->cbx_printpreview, tab->cbx_print, tab->cbx_single, tab->cbx_multi})
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        for (u_cb* button : {tab->cb_allfilter, tab->cb_unfilterall, tab->cb_undeleteall})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        // Looking and going to a row stay open.
        EXPECT_TRUE(tab->em_scrollto->isEnabled());
    });
}

TEST_F(DwPropTest, AParameterThatIsNoDataWindowClosesTheInspectorAtOnce)
{
    // The sheet is a valid object but no DataWindow, so the parameter is not null and the
    // inspector has to check its type. No callback is used, as the window must already be gone
    // when the call returns.
    rt::ui::openWithParm(QStringLiteral("w_dwpropertites"), Value(static_cast<rt::Object*>(sheet.data())));
    EXPECT_FALSE(rt::ui::findOpenWindow(QStringLiteral("w_dwpropertites")));
}
