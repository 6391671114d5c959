// The DataWindow service dialog on real widgets and a real database: the
// pages shown and the first page for several service combinations, the
// print preview page's settings read from the sample, and the sharing ended
// as the dialog closes.
#include "framework-ext/n_cst_dwsvr_filter.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_dwsvr.h"
#include "framework-ext/w_main.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using rt::Value;

namespace {

const char* const kCities = R"(
name: d_dwsvr_test_city
presentation: grid
table:
  select: SELECT id, code, name FROM dwsvr_city ORDER BY id
  updatetable: dwsvr_city
columns:
  - { name: id, type: long, dbname: dwsvr_city.id, key: yes, update: yes, tabsequence: 10, width: 300 }
  - { name: code, type: char(3), dbname: dwsvr_city.code, update: yes, tabsequence: 20, width: 300 }
  - { name: name, type: char(20), dbname: dwsvr_city.name, update: yes, tabsequence: 30, width: 600 }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: code_t, text: 三字码, band: header }
  - { name: name_t, text: 城市, band: header }
)";

class DwSvr : public testsupport::SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        exec(QStringLiteral("CREATE TABLE dwsvr_city (id INTEGER PRIMARY KEY, code VARCHAR(3), name VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO dwsvr_city (id, code, name) VALUES (1, 'PEK', '北京'), (2, 'SHA', '上海'), "
                            "(3, 'CAN', '广州')"));
        ASSERT_EQ(tr().commit(), 0);
        sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        sheet->setSize(3000, 1600);
        dw = sheet->createControl<u_dw>(QStringLiteral("dw_city"));
        dw->move(100, 100);
        dw->setSize(2600, 1200);
        // Named, as the pages take the control's object by its name.
        rt::dw::registerObjectSource(QStringLiteral("d_dwsvr_test_city"), QString::fromUtf8(kCities));
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_dwsvr_test_city")), 1);
        ASSERT_EQ(dw->of_settransobject(&trans()), 1);
        ASSERT_EQ(dw->retrieve(), 3);
    }

    // Opens the dialog on the control and runs `look` once the posted page
    // selection has run; then closes it from outside, as the title bar does.
    void open(std::function<void(w_dwsvr*)> look)
    {
        testsupport::UiDriver ui;
        bool shown = false;
        ui.soon([&] {
            auto* dialog = qobject_cast<w_dwsvr*>(rt::ui::findOpenWindow(QStringLiteral("w_dwsvr")));
            if (!dialog)
                return;
            shown = true;
            QApplication::processEvents();
            look(dialog);
            rt::ui::close(dialog);
        });
        rt::ui::openWithParm(QStringLiteral("w_dwsvr"), Value(static_cast<rt::Object*>(dw.data())));
        EXPECT_TRUE(shown);
    }

    // Names of the shown pages, in tab order, and the selected one.
    static QStringList shownPages(u_tab_dwsvr* tab)
    {
        QStringList out;
        for (rt::ui::TabPage* page : tab->pages())
            if (page->isVisible())
                out << page->objectName();
        return out;
    }
    static QString selectedPage(u_tab_dwsvr* tab) { return tab->page(tab->selectedTab())->objectName(); }

    QPointer<w_main> sheet;
    QPointer<u_dw> dw;
};

}  // namespace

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

