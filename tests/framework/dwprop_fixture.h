// The property inspector's test fixture: a sheet holding one u_dw (dw) over
// six tickets with rows in all three buffers, and open(), which opens the
// inspector on it, runs a look and closes it from outside, as the title bar
// does. The object is registered by name (the grids take the inspected
// control's object by its name). gnv_app stands; the inspector's right to
// change the control is off until a test calls allowEdit().
//
// Columns id, code, fare, issued (date), stamp (datetime), pin (a password
// edit), dep (time), and the computed field c_total in the detail band.
// After SetUp the control holds, by buffer:
//   Primary!  1 (NotModified!), 2 (code changed: DataModified!),
//             3 (NotModified!), a new row with id 7 (NewModified!),
//             a new empty row (New!)
//   Filter!   5, 6 (NotModified!), by the filter "id < 5"
//   Delete!   4
#pragma once

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_dwpropertites.h"
#include "framework-ext/w_main.h"
#include "framework/app/qarn_globals.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace dwproptest {

using rt::Value;

inline const char* const kTickets = R"(
name: d_dwprop_test_ticket
presentation: grid
table:
  select: SELECT id, code, fare, issued, stamp, pin, dep FROM dwprop_ticket ORDER BY id
  updatetable: dwprop_ticket
columns:
  - { name: id, type: long, dbname: dwprop_ticket.id, key: yes, update: yes, tabsequence: 10, width: 200 }
  - { name: code, type: char(3), dbname: dwprop_ticket.code, update: yes, tabsequence: 20, width: 250 }
  - { name: fare, type: decimal(2), dbname: dwprop_ticket.fare, update: yes, tabsequence: 30, width: 300 }
  - { name: issued, type: date, dbname: dwprop_ticket.issued, update: yes, tabsequence: 40, width: 350 }
  - { name: stamp, type: datetime, dbname: dwprop_ticket.stamp, update: yes, tabsequence: 50, width: 500 }
  - { name: pin, type: char(8), dbname: dwprop_ticket.pin, update: yes, tabsequence: 60, width: 250,
      edit: { password: yes } }
  - { name: dep, type: time, dbname: dwprop_ticket.dep, update: yes, tabsequence: 70, width: 250 }
computes:
  - { name: c_total, expression: "fare * 2", band: detail, width: 300 }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: code_t, text: 航司, band: header }
  - { name: fare_t, text: 票价, band: header }
  - { name: issued_t, text: 出票日, band: header }
  - { name: stamp_t, text: 录入时间, band: header }
  - { name: pin_t, text: 口令, band: header }
  - { name: dep_t, text: 起飞, band: header }
)";

class DwPropTest : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE dwprop_ticket (id INTEGER PRIMARY KEY, code VARCHAR(3), fare NUMERIC(10,2), "
                            "issued DATE, stamp TIMESTAMP, pin VARCHAR(8), dep TIME)"));
        exec(QStringLiteral(
            "INSERT INTO dwprop_ticket (id, code, fare, issued, stamp, pin, dep) VALUES "
            "(1, 'CA', 1250.00, '2026-12-01', '2026-12-01 08:30:00', 'a1', '07:05:00'), "
            "(2, 'MU', 980.50, '2026-12-02', '2026-12-02 09:15:30', 'b2', '08:10:00'), "
            "(3, 'CZ', 1999.99, '2026-12-03', '2026-12-03 10:00:00', 'c3', '09:15:00'), "
            "(4, 'HU', 760.00, '2026-12-04', '2026-12-04 11:45:00', 'd4', '10:20:00'), "
            "(5, '3U', 1100.00, '2026-12-05', '2026-12-05 12:00:00', 'e5', '11:25:00'), "
            "(6, 'ZH', 890.00, '2026-12-06', '2026-12-06 13:20:10', 'f6', '23:59:30')"));
        ASSERT_COMMITS(tr());
        ASSERT_TRUE(rt::isValid(gnv_app));
        gnv_app->of_set_dwpropertiesedit(false);
        sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        sheet->setSize(3000, 1600);
        dw = sheet->createControl<u_dw>(QStringLiteral("dw_ticket"));
        dw->move(100, 100);
        dw->setSize(2600, 1200);
        rt::dw::registerObjectSource(QStringLiteral("d_dwprop_test_ticket"), QString::fromUtf8(kTickets));
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_dwprop_test_ticket")), 1);
        ASSERT_EQ(dw->of_settransobject(&trans()), 1);
        ASSERT_EQ(dw->retrieve(), 6);
        ASSERT_EQ(dw->setItem(2, 2, Value(QStringLiteral("MF"))), 1);
        ASSERT_EQ(dw->deleteRow(4), 1);
        ASSERT_EQ(dw->setFilter(QStringLiteral("id < 5")), 1);
        ASSERT_EQ(dw->filter(), 1);
        ASSERT_EQ(dw->insertRow(0), 4);
        ASSERT_EQ(dw->setItem(4, 1, Value(7)), 1);
        ASSERT_EQ(dw->insertRow(0), 5);
        ASSERT_EQ(dw->rowCount(), 5);
        ASSERT_EQ(dw->filteredCount(), 2);
        ASSERT_EQ(dw->deletedCount(), 1);
    }

    void TearDown() override
    {
        if (rt::isValid(gnv_app))
            gnv_app->of_set_dwpropertiesedit(false);
        SheetTest::TearDown();
    }

    // The application manager's right to change the inspected control.
    static void allowEdit(bool on = true) { gnv_app->of_set_dwpropertiesedit(on); }

    // Opens the inspector on the control and runs `look` once it is open;
    // then closes it from outside, as the title bar does.
    void open(std::function<void(w_dwpropertites*)> look)
    {
        openResponse<w_dwpropertites>(QStringLiteral("w_dwpropertites"), dw.data(), look);
    }

    QPointer<w_main> sheet;
    QPointer<u_dw> dw;
};

}  // namespace dwproptest
