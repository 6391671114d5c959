// The framework DataWindow control's mouse events on a sheet of the MDI
// frame, with real mouse events: the right-click menu (when it opens, where,
// which entries it enables, what a chosen entry reaches, that it goes
// afterwards), the click that moves the current row, the double click and
// the row change handed to the row-selection and linkage services, and the
// search in the three buffers.
#include "framework-ext/m_dw.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_cst_dwsvr_rowselect.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "framework/menus/qarn_popmenu.h"
#include "runtime/dw/definition.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/misc.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::shownEntries;
using testsupport::menuEntry;

using rt::Value;
using rt::dw::Buffer;

namespace {

const char* const kObject = R"(
name: d_mouse_rows
presentation: grid
columns:
  - { name: id, type: long, tabsequence: 10, width: 300 }
  - { name: name, type: char(10), tabsequence: 20, width: 400 }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: name_t, text: 名称, band: header }
)";



class DwMouse : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        sheet->setSize(3000, 2000);
        dw = sheet->createControl<u_dw>(QStringLiteral("dw_1"));
        dw->move(200, 200);
        dw->setSize(2000, 1200);
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kObject), QStringLiteral("d_mouse_rows"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(dw->setDefinition(def), 1);
        dw->importString(QStringLiteral("1\ta\n2\tb\n3\tc\n4\td\n5\te\n6\tf\n"));
        dw->resetUpdate();
        dw->setRow(2);
        QApplication::processEvents();
    }

    QWidget* viewport() const { return dw->view()->viewport(); }
    QPoint cell(long row, const char* column) const
    {
        dw->painter()->sync();
        return dw->viewportPoint(row, dw->painter()->item(QString::fromUtf8(column))->rect.center());
    }

    rt::ui::Window* sheet = nullptr;
    u_dw* dw = nullptr;
};

}  // namespace

// Pop-up menu --------------------------------------------------------------------------

TEST_F(DwMouse, RightClickPopsTheMenuAtTheFramesPointerAndTheChosenEntryReachesTheControl)
{
    dw->of_set_allowinsert(true);
    dw->of_set_allowdelete(true);
    int adds = 0;
    dw->onCall("qarn_add", [&] { ++adds; });
    // The pointer is away from the clicked cell: the menu goes where the
    // frame reads the pointer, not where the click was.
    const QPoint pointer = frame()->containerWidget()->mapToGlobal(QPoint(60, 50));
    QCursor::setPos(pointer);
    QPointer<QMenu> popup;
    QStringList shown;
    QPoint at;
    ui.onPopup([&](QMenu* menu) {
        popup = menu;
        shown = shownEntries(menu);
        at = menu->pos();
        QAction* add = menuEntry(menu, QStringLiteral("添加行"));
        testsupport::mouseClick(menu, menu->actionGeometry(add).center());
    });
    testsupport::mouseClick(viewport(), cell(3, "name"), Qt::RightButton);
    ASSERT_EQ(ui.driven, 1);

    EXPECT_LE((at - pointer).manhattanLength(), 2) << at.x() << "," << at.y();
    // Row 3 is not the current row: add only, no insert or delete there;
    // nothing is modified, so no save.
    EXPECT_EQ(shown, QStringList({"撤消 (&U) (off)", "-", "剪切 (&T) (off)", "复制 (&C) (off)", "粘贴 (&P) (off)",
                                  "删除 (&D) (off)", "全部选定 (&A) (off)", "-", "插入行 (off)", "添加行",
                                  "删除行 (off)", "保存 (off)", "另存为 ...", "-", "服务 ... (off)", "属性 ..."}));
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(dw->getRow(), 2);   // the right click moves nothing
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

// A right-click on the cell being edited lands on its editor: the grid's
// menu opens once, and an entry that replaces the editor (添加行 moves to
// the new row) leaves the program running.
TEST_F(DwMouse, ARightClickOnTheEditedCellOpensTheGridsMenuWhoseEntriesMayReplaceTheEditor)
{
    dw->of_set_allowinsert(true);
    dw->of_set_insertscrollto(true);
    ASSERT_EQ(dw->setColumn(QStringLiteral("name")), 1);
    const QPoint at = cell(dw->getRow(), "name");
    ASSERT_TRUE(qobject_cast<QLineEdit*>(testsupport::mouseWidgetAt(viewport(), at)));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* menu) {
            QAction* add = menuEntry(menu, QStringLiteral("添加行"));
            ASSERT_TRUE(add);
            testsupport::mouseClick(menu, menu->actionGeometry(add).center());
        });
        testsupport::MenusShown shown;
        testsupport::mouseClick(viewport(), cell(dw->getRow(), "name"), Qt::RightButton);
        testsupport::settle();
        EXPECT_EQ(shown.count(), 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(dw->rowCount(), 7 + i);
        EXPECT_EQ(dw->getRow(), 7 + i);
    }
}

TEST_F(DwMouse, RightClickShowsNoMenuWhenNotAllowedOrWithoutApplicationManager)
{
    struct Case {
        const char* what;
        bool allow;
        bool manager;
    };
    for (const Case c : {Case{"not allowed", false, true}, Case{"no manager", true, false}}) {
        SCOPED_TRACE(c.what);
        dw->of_set_allowpopmenu(c.allow);
        QPointer<n_cst_appmanager> manager = gnv_app;
        if (!c.manager)
            gnv_app = nullptr;
        testsupport::UiDriver driver;
        driver.onPopup([](QMenu* menu) { menu->close(); });
        testsupport::mouseClick(viewport(), cell(1, "id"), Qt::RightButton);
        testsupport::settle();
        gnv_app = manager;
        EXPECT_EQ(driver.driven, 0);
    }
}

TEST_F(DwMouse, TheMenuRefusesWithoutAControl)
{
    // A refused of_init leaves the menu unshown and destroyed: the shared
    // protocol's test (tab and tree) covers that with a refusing menu.
    auto* alone = qobject_cast<m_dw*>(rt::create(QStringLiteral("m_dw")));
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->of_init(0, 0, 1, nullptr));
    rt::destroy(alone);
}

TEST_F(DwMouse, MenuEntriesFollowTheClickedPlaceAndTheFlags)
{
    auto entriesAfterInit = [&](long row, const QString& column) {
        auto* m = qobject_cast<m_dw*>(rt::create(QStringLiteral("m_dw")));
        m->of_set_parent(dw);
        long r = 0;
        rt::ui::DwObjectRef* ref = nullptr;
        dw->pointerArgsFor(cell(row, column.toUtf8().constData()), &r, &ref);
        EXPECT_TRUE(m->of_init(10, 20, qint32(row), ref));
        QStringList on;
        for (rt::ui::MenuItem* item : m->m_table->items())
            if (item->isEnabled() && !item->isSeparator())
                on << item->name();
        rt::destroy(m);
        return on;
    };
    dw->of_set_allowinsert(true);
    dw->of_set_allowdelete(true);
    dw->of_set_allowupdate(true);
    dw->of_set_allowsaveas(false);
    dw->of_set_allowproperties(false);
    dw->of_set_printsvr(true);
    // On the current row, outside its focus cell: the row entries.
    ASSERT_EQ(dw->setColumn(QStringLiteral("name")), 1);
    EXPECT_EQ(entriesAfterInit(2, "id"), QStringList({"m_insert", "m_add", "m_delete", "m_service"}));
    // A modified row offers the save.
    dw->setItem(4, QStringLiteral("name"), Value(QStringLiteral("x")));
    EXPECT_EQ(entriesAfterInit(5, "id"), QStringList({"m_add", "m_update", "m_service"}));
    // The focus cell with text, on a column the control lets the operator edit.
    dw->on("of_is_colallowedit", [](rt::Object*, const rt::Args& a) { return Value(a[0].toString() == "name"); });
    ASSERT_EQ(dw->setColumn(QStringLiteral("name")), 1);
    dw->selectText(1, 1);
    rt::ui::setClipboardText(QString());
    EXPECT_EQ(entriesAfterInit(2, "name"), QStringList({"m_cut", "m_copy", "m_clear", "m_selectall", "m_insert",
                                                       "m_add", "m_delete", "m_update", "m_service"}));
    // Text on the clipboard offers the paste; another column of the focus
    // row offers no edit entry.
    rt::ui::setClipboardText(QStringLiteral("z"));
    EXPECT_EQ(entriesAfterInit(2, "name"), QStringList({"m_cut", "m_copy", "m_paste", "m_clear", "m_selectall",
                                                       "m_insert", "m_add", "m_delete", "m_update", "m_service"}));
    EXPECT_EQ(entriesAfterInit(2, "id"), QStringList({"m_insert", "m_add", "m_delete", "m_update", "m_service"}));
}

// Click, double click, row change ------------------------------------------------------

TEST_F(DwMouse, ClickMakesTheClickedRowCurrentAndOutsideTheRowsNothing)
{
    testsupport::mouseClick(viewport(), cell(4, "id"));
    EXPECT_EQ(dw->getRow(), 4);
    testsupport::mouseClick(viewport(), QPoint(20, viewport()->height() - 5));
    EXPECT_EQ(dw->getRow(), 4);
    // The event itself moves the row, whoever raises it.
    dw->triggerEvent(QStringLiteral("clicked"), {0, 0, 6, Value(static_cast<rt::Object*>(nullptr))});
    EXPECT_EQ(dw->getRow(), 6);
    dw->triggerEvent(QStringLiteral("clicked"), {0, 0, 0, Value(static_cast<rt::Object*>(nullptr))});
    EXPECT_EQ(dw->getRow(), 6);
}

TEST_F(DwMouse, DoubleClickAndRowChangeReachTheirServicesOnlyWhileOn)
{
    QStringList seen;
    auto record = [&] {
        dw->inv_rowselect->on("qarn_doubleclicked", [&](rt::Object*, const rt::Args& a) {
            auto* ref = qobject_cast<rt::ui::DwObjectRef*>(a[3].toObject());
            seen << QStringLiteral("double %1 %2 %3").arg(a[2].toLong()).arg(ref ? ref->name() : "-")
                        .arg(int(a[0].toLong() > 0 && a[1].toLong() > 0));
            return Value();
        });
        dw->inv_linkage->on("qarn_rowfocuschanged", [&](rt::Object*, const rt::Args& a) {
            seen << QStringLiteral("row %1").arg(a[0].toLong());
            return Value();
        });
    };
    dw->of_set_rowselectsvr(true);
    dw->of_set_linkagesvr(true);
    record();
    // The operator's double click: a press, a release, and the second press
    // that makes it a double click.
    testsupport::mouseDoubleClick(viewport(), cell(3, "name"));
    dw->setRow(5);
    EXPECT_EQ(seen, QStringList({"row 3", "double 3 name 1", "row 5"}));

    // Switched off, the services hear nothing.
    seen.clear();
    QPointer<n_cst_dwsvr_rowselect> oldSelect = dw->inv_rowselect;
    dw->of_set_rowselectsvr(false);
    dw->of_set_linkagesvr(false);
    testsupport::mouseDoubleClick(viewport(), cell(1, "name"));
    EXPECT_EQ(dw->getRow(), 1);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(oldSelect.isNull() || !rt::isValid(oldSelect.data()));
}

// Find ---------------------------------------------------------------------------------

TEST_F(DwMouse, FindSearchesEachBufferNumberingWithinIt)
{
    // Fresh control: empty filter and delete buffers find nothing.
    EXPECT_EQ(dw->of_find(QStringLiteral("id > 0"), 1, 10, int(Buffer::Filter)), 0);
    EXPECT_EQ(dw->of_find(QStringLiteral("id > 0"), 1, 10, int(Buffer::Delete)), 0);

    // Primary 2, 4, 6 (after deleting 4: 2, 6); filter buffer 1, 3, 5;
    // delete buffer 4.
    ASSERT_EQ(dw->setFilter(QStringLiteral("id = 2 or id = 4 or id = 6")), 1);
    ASSERT_EQ(dw->filter(), 1);
    ASSERT_EQ(dw->filteredCount(), 3);
    ASSERT_EQ(dw->deleteRow(2), 1);
    ASSERT_EQ(dw->deletedCount(), 1);

    struct Case {
        const char* expression;
        long start, end;
        int buffer;
        qint32 found;
    };
    const Case cases[] = {
        {"id > 4", 1, 3, int(Buffer::Filter), 3},   // id 5: row 3 of the filter buffer
        {"id = 1", 1, 3, int(Buffer::Filter), 1},
        {"id = 1", 2, 3, int(Buffer::Filter), 0},   // the range counts within the buffer
        {"id = 2", 1, 3, int(Buffer::Filter), 0},   // a primary row is not in the filter buffer
        {"id = 4", 1, 1, int(Buffer::Delete), 1},
        {"name = 'd'", 1, 1, int(Buffer::Delete), 1},
        {"id = 6", 1, 2, int(Buffer::Primary), 2},
        {"id = 4", 1, 2, int(Buffer::Primary), 0},
        {"id = 6", 1, 2, 7, 0},                     // no such buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expression << " in buffer " << c.buffer);
        EXPECT_EQ(dw->of_find(QString::fromUtf8(c.expression), c.start, c.end, c.buffer), c.found);
    }
    // The three-argument form is the primary buffer.
    EXPECT_EQ(dw->of_find(QStringLiteral("id = 6"), 1, dw->rowCount()), 2);
    // A bad expression gives the engine's negative answer back, in every buffer.
    EXPECT_LT(dw->of_find(QStringLiteral("nosuch = 1"), 1, 3, int(Buffer::Filter)), 0);
    EXPECT_LT(dw->of_find(QStringLiteral("nosuch = 1"), 1, 2), 0);
    // The searches leave the buffers as they were.
    EXPECT_EQ(dw->rowCount(), 2);
    EXPECT_EQ(dw->filteredCount(), 3);
    EXPECT_EQ(dw->deletedCount(), 1);
}
