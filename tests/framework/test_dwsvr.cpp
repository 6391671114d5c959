// The DataWindow service dialog on real widgets and a real database: the
// pages shown and the first page for several service combinations, and the
// sharing ended as the dialog closes.
#include "dwsvr_fixture.h"

#include "framework-ext/n_cst_dwsvr_filter.h"
#include "runtime/dw/datastore.h"

class DwSvr : public dwsvrtest::DwSvrTest {};

TEST_F(DwSvr, PagesFollowTheServicesAndTheFirstShownPageIsSelected)
{
    struct Case {
        const char* services;   // c column selection, f filter, s sort, r find/replace, v preview, p print
        QStringList shown;
        QString selected;
    };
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
    ASSERT_TRUE(dw->inv_filter && dw->inv_filter->ids_filter);
    EXPECT_EQ(dw->inv_filter->ids_filter->rowCount(), 1);
}

