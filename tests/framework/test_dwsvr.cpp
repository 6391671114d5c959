// The DataWindow service dialog on real widgets and a real database: the
// pages shown and the first page for several service combinations, what the
// pages show as the dialog opens, the sharing ended as it closes, and the
// help key.
#include "dwsvr_fixture.h"

#include "framework-ext/dialog_help.h"
#include "framework-ext/n_cst_dwsvr_filter.h"
#include "runtime/dw/datastore.h"
#include "support/helpviewer.h"

#include <QTest>

// Each test sets up the fixture's DataWindow dw through its service switches, modify, or sort and
// filter calls, then hands open() a callback that receives the dialog w_dwsvr and checks its
// tab_dwsvr. The setup has to come before open(), because the callback compares what the pages
// already show. dw outlives each opening, so a test can open the dialog repeatedly and carry state
// from one opening to the next. Checks placed after open() look at what remains once the dialog
// has gone: rows, service stores, messages or the help viewer's record.
class DwSvr : public dwsvrtest::DwSvrTest {};

TEST_F(DwSvr, PagesFollowTheServicesAndTheFirstShownPageIsSelected)
{
    struct Case {
        const char* services;   // c column selection, f filter, s sort, r find/replace, v preview, p print
        QStringList shown;
        QString selected;
    };
    // The page expected in front isn't simply the leftmost one: "vpr" shows find/replace first,
    // yet the print preview page is selected. In the other cases the selected page is also the
    // first in the list.
    const Case cases[] = {
        {"cp", {"tabpage_1", "tabpage_print"}, "tabpage_1"},
        {"sp", {"tabpage_sort", "tabpage_print"}, "tabpage_sort"},
        {"vpr", {"tabpage_findreplace", "tabpage_printpreview", "tabpage_print"}, "tabpage_printpreview"},
        {"r", {"tabpage_findreplace"}, "tabpage_findreplace"},
        {"cfsrvp",
         {"tabpage_1", "tabpage_filter", "tabpage_sort", "tabpage_findreplace", "tabpage_printpreview", "tabpage_print"},
         "tabpage_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.services);
        const QString s = QString::fromLatin1(c.services);
        // All cases share one dw, so each switch is set to true or false every time. Going from
        // "cp" to "sp", for example, must turn column selection off again, or its page would still
        // be expected to show.
        dw->of_set_colselectsvr(s.contains(u'c'));
        dw->of_set_filtersvr(s.contains(u'f'));
        dw->of_set_sortsvr(s.contains(u's'));
        dw->of_set_findreplacesvr(s.contains(u'r'));
        dw->of_set_printpreviewsvr(s.contains(u'v'));
        dw->of_set_printsvr(s.contains(u'p'));
        open([&](w_dwsvr* d) {
            EXPECT_EQ(d->text(), QStringLiteral("数据窗服务"));
            EXPECT_EQ(d->idw_parent.data(), dw.data());
            EXPECT_EQ(shownPages(d->tab_dwsvr).join(u' ').toStdString(), c.shown.join(u' ').toStdString());
            EXPECT_EQ(selectedPage(d->tab_dwsvr).toStdString(), c.selected.toStdString());
        });
    }
}

TEST_F(DwSvr, ClosingEndsTheSharingAndLeavesTheServiceRows)
{
    dw->of_set_filtersvr(true);
    dw->of_set_findreplacesvr(true);
    QPointer<rt::ui::DataWindow> filterGrid, findGrid;
    open([&](w_dwsvr* d) {
        filterGrid = d->tab_dwsvr->dw_filter;
        findGrid = d->tab_dwsvr->dw_findreplace;
        // An empty filter reads back as the one new row, bracketed.
        ASSERT_EQ(filterGrid->rowCount(), 1);
        EXPECT_EQ(filterGrid->getItemString(1, QStringLiteral("lkh")), QStringLiteral("("));
        EXPECT_EQ(filterGrid->getItemString(1, QStringLiteral("rkh")), QStringLiteral(")"));
        EXPECT_EQ(findGrid->rowCount(), 3);
        EXPECT_FALSE(d->tab_dwsvr->cbx_selectedonly->isEnabled());
    });
    EXPECT_EQ(dw->rowCount(), 3);
    // Closing must drop the dialog's share without emptying the service's own store, which still
    // holds the single bracketed row. The assertion also guards the pointers used on the next
    // line.
    ASSERT_TRUE(dw->inv_filter && dw->inv_filter->ids_filter);
    EXPECT_EQ(dw->inv_filter->ids_filter->rowCount(), 1);
}


TEST_F(DwSvr, PrintPreviewPageShowsTheSettingsReadBackFromTheSample)
{
    using Tab = qarn_u_tab_dwsvr;
    struct Case {
        const char* settings;
        // Pointers to members let the table name the radio button each case expects to be checked,
        // whichever dialog instance is open at the time.
        u_rb* Tab::*previewZoom;
        const char* previewZoomText;
        u_rb* Tab::*zoom;
        const char* zoomText;
        bool preview, rulers;
        rt::ui::RadioButton* Tab::*orientation;
    };
    // Settings accumulate on the shared dw. The third case omits Print.Preview, so its expected
    // false is the "no" left by the second; reordering the cases would change that. The quoted,
    // padded '  yes ' and the upper-case YES must both read as ticked. Orientation 0, 1 and 2 map
    // to buttons 3, 1 and 2.
    const Case cases[] = {
        {"DataWindow.Print.Preview.Zoom=100 DataWindow.Print.Preview='  yes ' DataWindow.Print.Orientation=0 "
         "DataWindow.Print.Preview.Rulers=no DataWindow.Zoom=50",
         &Tab::rb_1_100, "100", &Tab::rb_2_50, "50", true, false, &Tab::rb_orientation_3},
        {"DataWindow.Print.Preview.Zoom=75 DataWindow.Print.Preview=no DataWindow.Print.Orientation=1 "
         "DataWindow.Print.Preview.Rulers=YES DataWindow.Zoom=120",
         &Tab::rb_1_user, "75", &Tab::rb_2_user, "120", false, true, &Tab::rb_orientation_1},
        {"DataWindow.Print.Preview.Zoom=200 DataWindow.Print.Orientation=2 DataWindow.Print.Preview.Rulers=no "
         "DataWindow.Zoom=25",
         &Tab::rb_1_200, "200", &Tab::rb_2_25, "25", false, false, &Tab::rb_orientation_2},
    };
    dw->of_set_printpreviewsvr(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // modify returns an empty string on success and an error text otherwise, so a mistyped
        // setting stops the test here instead of failing later on the page.
        ASSERT_EQ(dw->modify(QString::fromLatin1(c.settings)), QString());
        open([&](w_dwsvr* d) {
            u_tab_dwsvr* t = d->tab_dwsvr;
            EXPECT_TRUE((t->*c.previewZoom)->isChecked());
            EXPECT_EQ(t->em_zoom->text(), QString::fromLatin1(c.previewZoomText));
            // The number is shown in every case but can be edited only under the user-defined
            // choice: 100 checks its own button and leaves the field disabled, while 75 has no
            // button, checks rb_1_user and enables it.
            EXPECT_EQ(t->em_zoom->isEnabled(), c.previewZoom == &Tab::rb_1_user);
            EXPECT_TRUE((t->*c.zoom)->isChecked());
            EXPECT_EQ(t->em_scale->text(), QString::fromLatin1(c.zoomText));
            EXPECT_EQ(t->em_scale->isEnabled(), c.zoom == &Tab::rb_2_user);
            EXPECT_EQ(t->cbx_preview->isChecked(), c.preview);
            EXPECT_EQ(t->cbx_ruler->isChecked(), c.rulers);
            EXPECT_TRUE((t->*c.orientation)->isChecked());
            // The sample is read-only, one empty row.
            EXPECT_EQ(t->dw_printpreview->rowCount(), 1);
        });
    }
}

TEST_F(DwSvr, SelectedOnlyIsOfferedWhenTheDataWindowHasASelectedRow)
{
    dw->of_set_findreplacesvr(true);
    for (bool selected : {false, true}) {
        // Row 0 stands for all rows, so each pass starts with nothing selected, and only the
        // second pass then selects row 2.
        dw->selectRow(0, false);
        if (selected)
            dw->selectRow(2, true);
        open([&](w_dwsvr* d) { EXPECT_EQ(d->tab_dwsvr->cbx_selectedonly->isEnabled(), selected); });
    }
}

TEST_F(DwSvr, EachOpeningShowsTheSortAndFilterInForceNotUnappliedRows)
{
    dw->of_set_sortsvr(true);
    dw->of_set_filtersvr(true);
    // setSort and setFilter only store the expressions; sort() and filter() put them in force. The
    // filter drops SHA, leaving two of the three cities.
    ASSERT_EQ(dw->setSort(QStringLiteral("name D")), 1);
    ASSERT_EQ(dw->sort(), 1);
    ASSERT_EQ(dw->setFilter(QStringLiteral("code <> 'SHA'")), 1);
    ASSERT_EQ(dw->filter(), 1);
    // Joins each row's column and direction, with commas between rows. A changed direction gives
    // "name A" and a leftover inserted row adds a comma, so one comparison with "name D" catches
    // both.
    const auto keys = [](rt::ui::DataWindow* list) {
        QStringList out;
        for (long r = 1; r <= list->rowCount(); ++r)
            out << list->getItemString(r, QStringLiteral("colname")) + u' '
                       + list->getItemString(r, QStringLiteral("ad"));
        return out.join(u',');
    };
    // Kept outside the callbacks so the second opening can be compared with the first without
    // fixing how many rows the filter is read back into.
    long conditions = 0;
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* t = d->tab_dwsvr;
        EXPECT_EQ(keys(t->dw_sort), QStringLiteral("name D"));
        EXPECT_EQ(t->dw_source->rowCount(), 2);
        conditions = t->dw_filter->rowCount();
        EXPECT_GE(conditions, 2);   // the filter's condition, then the new row
        // Changed but never applied.
        t->dw_sort->setItem(1, QStringLiteral("ad"), QStringLiteral("A"));
        t->dw_sort->insertRow(0);
        t->dw_filter->insertRow(0);
        t->dw_filter->setItem(1, QStringLiteral("colvalue"), QStringLiteral("CAN"));
    });
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* t = d->tab_dwsvr;
        EXPECT_EQ(keys(t->dw_sort), QStringLiteral("name D"));
        EXPECT_EQ(t->dw_source->rowCount(), 2);
        EXPECT_EQ(t->dw_filter->rowCount(), conditions);
        // The row count alone would miss an edit in place, so the value overwritten in row 1 is
        // checked as well.
        EXPECT_NE(t->dw_filter->getItemString(1, QStringLiteral("colvalue")), QStringLiteral("CAN"));
    });
    EXPECT_EQ(dw->rowCount(), 2);
}

TEST_F(DwSvr, F1OpensTheInstalledHelpAndNothingWhenItIsMissing)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    const auto press = [](w_dwsvr* d, Qt::Key key) {
        // The key goes to the focused widget only when it lies inside the dialog; otherwise the
        // dialog's own widget receives it, so the press can't land in another window.
        QWidget* focus = QApplication::focusWidget();
        testsupport::keyClick(focus && d->widget()->isAncestorOf(focus) ? focus : d->widget(), key);
    };

    dw->of_set_sortsvr(true);
    // The help file missing: F1 opens nothing and says nothing.
    open([&](w_dwsvr* d) { press(d, Qt::Key_F1); });
    // A viewer would start as a separate step, so the wait gives an unwanted launch time to show
    // before its absence is checked.
    QTest::qWait(300);
    EXPECT_FALSE(viewer.started());
    EXPECT_TRUE(messages().empty());

    ASSERT_TRUE(viewer.putHelpFile());
    // Another key opens nothing; F1 opens the file, the path one argument.
    open([&](w_dwsvr* d) {
        press(d, Qt::Key_F2);
        QTest::qWait(300);
        EXPECT_FALSE(viewer.started());
        press(d, Qt::Key_F1);
    });
    EXPECT_TRUE(viewer.waitForViewer());
    // The record must be exactly the path and one newline, so a split path or an added section
    // would fail.
    EXPECT_EQ(viewer.recorded(), viewer.helpFile() + u'\n');
    EXPECT_EQ(dialog_help_file(), viewer.helpFile());
}

// With the help as it ships, F1 opens the section of the page in front.
TEST_F(DwSvr, F1OpensTheSectionOfThePageShown)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    ASSERT_TRUE(viewer.putShippedHelp());
    // Sort is the only service switched on here, which puts its page in front and makes "#sort"
    // the expected section.
    dw->of_set_sortsvr(true);
    open([&](w_dwsvr* d) {
        QWidget* focus = QApplication::focusWidget();
        testsupport::keyClick(focus && d->widget()->isAncestorOf(focus) ? focus : d->widget(), Qt::Key_F1);
    });
    ASSERT_TRUE(viewer.waitForViewer());
    EXPECT_TRUE(viewer.recorded().endsWith(QStringLiteral("/qarnhlp.html#sort\n"))) << qPrintable(viewer.recorded());
}
