// The service dialog's test fixture: a sheet holding one u_dw (dw) over
// three cities, its object registered by name (the pages take the served
// control's object by name), and open(), which opens the dialog on it, runs
// a look once the posted page selection has run, and closes the dialog
// from outside as the title bar does. Services are off until a test
// switches them on.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/w_dwsvr.h"
#include "framework-ext/w_main.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace dwsvrtest {

using rt::Value;

inline const char* const kCities = R"(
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

class DwSvrTest : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE dwsvr_city (id INTEGER PRIMARY KEY, code VARCHAR(3), name VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO dwsvr_city (id, code, name) VALUES (1, 'PEK', '北京'), (2, 'SHA', '上海'), "
                            "(3, 'CAN', '广州')"));
        ASSERT_COMMITS(tr());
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
        openResponse<w_dwsvr>(QStringLiteral("w_dwsvr"), dw.data(), look);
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

}  // namespace dwsvrtest
