// The DataWindow control's right-click menu on a sheet, driven with real
// mouse events: which entries a right click enables (the edit entries of the
// focus cell by the column's edit style, the row entries on an empty
// control, the save entry over every control the save writes, the flags
// alone), and what a chosen entry does to the control and the database:
// the edit operations, insert, add, delete, save (checked again when
// clicked), save as through the save dialog's stand-in, and the two dialogs
// opened by name.
#include "framework-ext/m_dw.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_dwpropertites.h"
#include "framework-ext/w_dwsvr.h"
#include "framework-ext/w_main.h"
#include "runtime/dw/definition.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/windows.h"
#include "support/fieldkeys.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/shown.h"
#include "support/tempfolder.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::menuEntry;
using testsupport::shownEntries;

using rt::Value;
using rt::ui::DataWindow;

namespace {

// Masters with a name and two drop-down lists: grade lets the operator type,
// sex does not.
const char* const kMaster = R"(
name: d_mdw_master
presentation: grid
table:
  select: SELECT id, name, grade, sex FROM mdw_master ORDER BY id
  updatetable: mdw_master
columns:
  - { name: id, type: long, dbname: mdw_master.id, key: yes, update: yes, tabsequence: 10, width: 300 }
  - { name: name, type: char(10), dbname: mdw_master.name, update: yes, tabsequence: 20, width: 500 }
  - name: grade
    type: char(1)
    dbname: mdw_master.grade
    update: yes
    tabsequence: 30
    width: 300
    edit: { style: ddlb, allowedit: yes, codetable: [{ display: A, data: A }, { display: B, data: B }] }
  - name: sex
    type: char(1)
    dbname: mdw_master.sex
    update: yes
    tabsequence: 40
    width: 300
    edit: { style: ddlb, allowedit: no, codetable: [{ display: 男, data: "1" }, { display: 女, data: "2" }] }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: name_t, text: 名称, band: header }
  - { name: grade_t, text: 等级, band: header }
  - { name: sex_t, text: 性别, band: header }
)";

// The select takes no argument, so retrieve() loads both detail rows whatever the master's current
// row is: row 1 is id 10 and row 2 is id 20.
const char* const kDetail = R"(
name: d_mdw_detail
presentation: grid
table:
  select: SELECT id, master_id, note FROM mdw_detail ORDER BY id
  updatetable: mdw_detail
columns:
  - { name: id, type: long, dbname: mdw_detail.id, key: yes, update: yes, tabsequence: 10, width: 300 }
  - { name: master_id, type: long, dbname: mdw_detail.master_id, update: yes, tabsequence: 20, width: 300 }
  - { name: note, type: char(10), dbname: mdw_detail.note, update: yes, tabsequence: 30, width: 500 }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: master_id_t, text: 主, band: header }
  - { name: note_t, text: 备注, band: header }
)";

// The six edit entries, in menu order.
const QStringList kEditEntries = {"撤消 (&U)", "剪切 (&T)", "复制 (&C)", "粘贴 (&P)", "删除 (&D)", "全部选定 (&A)"};

// What a shown menu enables, by text.
QStringList enabledIn(const QStringList& shown)
{
    // shownEntries() gives "-" for a separator and ends a disabled entry with " (off)"; what
    // remains is enabled, in menu order.
    QStringList on;
    for (const QString& entry : shown)
        if (entry != QLatin1String("-") && !entry.endsWith(QLatin1String(" (off)")))
            on << entry;
    return on;
}

QStringList editEntriesIn(const QStringList& enabled)
{
    // Keeps the order of the input, so comparing the result with kEditEntries checks the menu
    // order as well.
    QStringList out;
    for (const QString& entry : enabled)
        if (kEditEntries.contains(entry))
            out << entry;
    return out;
}

// A sheet with two controls on real tables. Tests work either through rightClick(), which uses the
// mouse and a shown menu, or through menuAt() and choose(), which build the menu without a press
// and so leave the editor's focus and selection alone.
class MenuSheet : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        // The base comes first: exec(), tr() and openSheet() below work on what it sets up.
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE mdw_master (id INTEGER PRIMARY KEY, name VARCHAR(10), grade CHAR(1), "
                            "sex CHAR(1))"));
        exec(QStringLiteral("CREATE TABLE mdw_detail (id INTEGER PRIMARY KEY, master_id INTEGER, note VARCHAR(10))"));
        // Master 3 has a NULL name: it gives the empty edit text in the edit entries test and
        // reads back as "3:" from stored().
        exec(QStringLiteral("INSERT INTO mdw_master (id, name, grade, sex) VALUES (1, 'a', 'A', '1'), "
                            "(2, 'b', 'B', '2'), (3, NULL, 'A', '1')"));
        exec(QStringLiteral("INSERT INTO mdw_detail (id, master_id, note) VALUES (10, 1, 'x'), (20, 2, 'y')"));
        // stored() reads through another connection, which sees committed rows only.
        ASSERT_COMMITS(tr());

        sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        sheet->setSize(3200, 2400);
        // The controls must not overlap, or a click could land on the wrong one: the master takes
        // y 100 to 1000, the detail 1100 to 2000, within the sheet's height of 2400.
        master = makeDw("dw_master", "d_mdw_master", kMaster, 100);
        detail = makeDw("dw_detail", "d_mdw_detail", kDetail, 1100);
        ASSERT_FALSE(HasFatalFailure());
        // Keyboard focus goes to widgets of the active window only, and the tests type into the
        // cell editors.
        ASSERT_TRUE(testsupport::makeActive(frame()->widget()->window()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The hook is static and the save-as test's lambda refers to that test's locals, so it
        // must not outlive the test.
        DataWindow::setSaveAsDialogHook({});
        // The clipboard is shared too; text left on it would enable the paste entry in a later
        // test.
        rt::ui::setClipboardText(QString());
        SheetTest::TearDown();
    }

    // The steps build on each other: the definition gives the select, the transaction gives the
    // connection, and retrieve() needs both. Failures here are recorded but do not stop the
    // caller.
    u_dw* makeDw(const char* name, const char* object, const char* yaml, int y)
    {
        auto* dw = sheet->createControl<u_dw>(QString::fromLatin1(name));
        dw->move(100, y);
        dw->setSize(2800, 900);
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(yaml), QString::fromLatin1(object), &error);
        EXPECT_TRUE(def) << error.toStdString();
        EXPECT_EQ(dw->setDefinition(def), 1);
        EXPECT_EQ(dw->of_settransobject(&trans()), 1);
        EXPECT_GT(dw->retrieve(), 0);
        return dw;
    }

    QWidget* viewport(u_dw* dw) const { return dw->view()->viewport(); }
    QPoint cell(u_dw* dw, long row, const QString& column) const
    {
        // Synced before the item's rectangle is read, so that the point matches the control's
        // present layout. The rectangle's centre is then mapped to the given row.
        dw->painter()->sync();
        return dw->viewportPoint(row, dw->painter()->item(column)->rect.center());
    }
    // Makes the cell the focus cell, its editor focused.
    void focusCell(u_dw* dw, long row, const char* column)
    {
        // A fatal assertion ends only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(testsupport::focusCell(dw, row, QString::fromLatin1(column)));
    }
    // Types at the end of the focus cell's text.
    void typeAtEnd(const QString& text)
    {
        // End drops any selection and puts the caret last, so typing appends: "b" and "cd" give
        // "bcd".
        testsupport::keyClick(Qt::Key_End);
        testsupport::keyClicks(text);
    }
    // Right-clicks at `at` in the control, shows what the menu offers and,
    // when `choose` names an entry, clicks it (else closes the menu).
    QStringList rightClick(u_dw* dw, QPoint at, const QString& choose = {}, std::function<void()> beforeChoosing = {})
    {
        // The handler is set before the press and has run when mouseClick() returns, which is why
        // it may refer to locals and why the count can be checked straight after.
        QStringList shown;
        const int before = ui.driven;
        ui.onPopup([&](QMenu* menu) {
            shown = shownEntries(menu);
            // Runs after the entries are listed and before the click, so a test can change the
            // state under an open menu while the returned list still shows what was offered.
            if (beforeChoosing)
                beforeChoosing();
            // A name that is not in the menu just closes it, without a failure here; the caller's
            // expectations on the effect have to catch that.
            QAction* entry = choose.isEmpty() ? nullptr : menuEntry(menu, choose);
            if (entry)
                testsupport::mouseClick(menu, menu->actionGeometry(entry).center());
            else
                menu->close();
        });
        testsupport::mouseClick(viewport(dw), at, Qt::RightButton);
        EXPECT_EQ(ui.driven, before + 1) << "no menu";
        return shown;
    }
    QStringList rightClick(u_dw* dw, long row, const char* column, const QString& choose = {})
    {
        return rightClick(dw, cell(dw, row, QString::fromLatin1(column)), choose);
    }
    // The menu as a right click on the cell builds it, without the press: a
    // press on the view takes the focus, and the selection, from the editor.
    m_dw* menuAt(u_dw* dw, long row, const char* column)
    {
        // Follows the order the menu needs: the parent control first, then of_init() with the row
        // and object under the cell's centre. The caller destroys the menu.
        auto* m = qobject_cast<m_dw*>(rt::create(QStringLiteral("m_dw")));
        m->of_set_parent(dw);
        long r = 0;
        rt::ui::DwObjectRef* ref = nullptr;
        // Turns the point into the row and object that the control itself would report for a
        // pointer there.
        dw->pointerArgsFor(cell(dw, row, QString::fromLatin1(column)), &r, &ref);
        EXPECT_TRUE(m->of_init(0, 0, qint32(r), ref));
        return m;
    }
    // Chooses an entry of that menu, then destroys it.
    void choose(u_dw* dw, long row, const char* column, rt::ui::MenuItem* m_dw::*entry)
    {
        // The action is triggered directly and not by a click, so whether the operator could
        // choose it is checked separately first.
        m_dw* m = menuAt(dw, row, column);
        EXPECT_TRUE((m->*entry)->isEnabled());
        (m->*entry)->action()->trigger();
        rt::destroy(m);
    }
    // A table's rows, seen from another connection: "id:text" in key order.
    QStringList stored(const char* table, const char* column)
    {
        // A separate connection proves that the save was committed and not merely sent:
        // uncommitted changes do not show here.
        auto other = connectAnother();
        QStringList out;
        rt::Cursor cursor = other->declareCursor(
            QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id").arg(QLatin1String(column), QLatin1String(table)));
        EXPECT_EQ(cursor.open(), 0);
        std::vector<Value> row;
        // Any result but 0 ends the loop. A NULL text gives nothing after the colon, and trimming
        // removes the padding a CHAR column may carry.
        while (cursor.fetch(row) == 0)
            out << row[0].toString() + QLatin1Char(':') + rt::trim(row[1].toString());
        cursor.close();
        return out;
    }

    // Set anew for each test by setUpFixture(). The tests address rows from 1, in the id order of
    // the selects.
    rt::ui::Window* sheet = nullptr;
    u_dw* master = nullptr;
    u_dw* detail = nullptr;
};

class MDw : public MenuSheet {};
// The same fixture under a second name, for the tests that turn on of_set_allowupdate() and choose
// or look for the save entry.
class MDwSave : public MenuSheet {};

}  // namespace

// Which entries a right click enables ---------------------------------------------------

TEST_F(MDw, EditEntriesFollowTheFocusCellAndItsColumnsEditStyle)
{
    // The focus cell and the clicked cell are given separately, because the edit entries are
    // offered only when the two are the same.
    struct Case {
        const char* what;
        long focusRow;
        const char* focusColumn;
        long clickRow;
        const char* clickColumn;
        const char* typed;       // typed into the editor first ("" none)
        bool select;             // the first character selected
        const char* clipboard;
        QStringList enabled;
    };
    // Each entry has its own condition. In the first case "b" becomes "bq" with one character
    // selected and "z" on the clipboard, so all six are on. Without a selection, cut, copy and
    // delete go off; with an empty clipboard, paste; with nothing typed, undo; with no text,
    // select all. A drop-down that takes no typing offers none.
    const Case cases[] = {
        {"all six", 2, "name", 2, "name", "q", true, "z", kEditEntries},
        {"nothing selected", 2, "name", 2, "name", "q", false, "z", {"撤消 (&U)", "粘贴 (&P)", "全部选定 (&A)"}},
        {"empty clipboard", 2, "name", 2, "name", "q", true, "",
         {"撤消 (&U)", "剪切 (&T)", "复制 (&C)", "删除 (&D)", "全部选定 (&A)"}},
        {"empty edit text", 3, "name", 3, "name", "", false, "z", {"粘贴 (&P)"}},
        {"drop-down the operator may type in", 2, "grade", 2, "grade", "", true, "z",
         {"剪切 (&T)", "复制 (&C)", "粘贴 (&P)", "删除 (&D)", "全部选定 (&A)"}},
        {"drop-down without typing", 2, "sex", 2, "sex", "", true, "z", {}},
        {"another column of the focus row", 2, "name", 2, "id", "q", true, "z", {}},
        {"the focus column on another row", 2, "name", 1, "name", "q", true, "z", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading drops the text typed by the case before, so each case starts from the stored
        // values.
        ASSERT_EQ(master->retrieve(), 3);
        focusCell(master, c.focusRow, c.focusColumn);
        if (*c.typed)
            typeAtEnd(QString::fromUtf8(c.typed));
        // After the typing, which moves the caret and would undo the selection.
        if (c.select)
            master->selectText(1, 1);
        // Set before the menu is built, since of_init() settles the entries' state from what it
        // finds then.
        rt::ui::setClipboardText(QString::fromUtf8(c.clipboard));
        m_dw* m = menuAt(master, c.clickRow, c.clickColumn);
        QStringList on;
        // The menu's row entries are left out; only the six edit entries are compared here.
        for (rt::ui::MenuItem* item : m->m_table->items())
            if (item->isEnabled() && kEditEntries.contains(item->text()))
                on << item->text();
        rt::destroy(m);
        EXPECT_EQ(on, c.enabled);
        EXPECT_EQ(master->getRow(), c.focusRow);   // the menu moves nothing
    }
}

TEST_F(MDw, AnEmptyControlOffersTheRowEntriesAndTheFlagsDecideTheRest)
{
    // No rows are left, so whatever is enabled below depends on the flags and not on a row.
    master->reset();
    master->of_set_allowinsert(true);
    master->of_set_allowdelete(true);
    master->of_set_allowsaveas(true);
    master->of_set_allowproperties(true);
    // None of these is a service of the service dialog.
    master->of_set_findreplacesvr(true);
    // All five are on, yet the service entry is missing from the expected list. The sort service,
    // used in the dialog test, is one that does enable it.
    master->of_set_dropdownsearchsvr(true);
    master->of_set_rowselectsvr(true);
    master->of_set_linkagesvr(true);
    master->of_set_multitableupdatesvr(true);
    // Five pixels above the bottom edge of the view; with no rows there is no cell to hit.
    const QPoint emptySpace(20, viewport(master)->height() - 5);
    EXPECT_EQ(enabledIn(rightClick(master, emptySpace, QStringLiteral("删除行"))),
              QStringList({"插入行", "添加行", "删除行", "另存为 ...", "属性 ..."}));
    // Deleting on no row deletes nothing and asks nothing.
    EXPECT_EQ(master->rowCount(), 0);
    EXPECT_TRUE(messages().empty());

    // Nothing allowed: the menu still shows, every entry off.
    master->of_set_allowinsert(false);
    // Only the flags are withdrawn; the five services stay on, which shows again that they do not
    // enable the service entry.
    master->of_set_allowdelete(false);
    master->of_set_allowsaveas(false);
    master->of_set_allowproperties(false);
    const QStringList shown = rightClick(master, emptySpace);
    // Counts every line of the menu, separators included, so entries are switched off and not
    // removed.
    EXPECT_EQ(shown.size(), 16);
    EXPECT_TRUE(enabledIn(shown).isEmpty()) << shown.join(", ").toStdString();
}

// What the chosen entries do -------------------------------------------------------------

TEST_F(MDw, EditEntriesActOnTheFocusCellsEditor)
{
    // One running sequence: each step starts from the text, selection and clipboard the one before
    // has left, so the steps cannot be reordered.
    focusCell(master, 2, "name");
    typeAtEnd(QStringLiteral("cd"));
    ASSERT_EQ(master->getText(), QStringLiteral("bcd"));
    // Start 2, length 2: selects "cd" in "bcd".
    master->selectText(2, 2);
    choose(master, 2, "name", &m_dw::m_cut);
    EXPECT_EQ(master->getText(), QStringLiteral("b"));
    EXPECT_EQ(rt::ui::clipboardText(), QStringLiteral("cd"));
    // The cut left the caret after "b", so pasting "cd" there restores "bcd".
    choose(master, 2, "name", &m_dw::m_paste);
    EXPECT_EQ(master->getText(), QStringLiteral("bcd"));
    choose(master, 2, "name", &m_dw::m_selectall);
    EXPECT_EQ(master->selectedText(), QStringLiteral("bcd"));
    choose(master, 2, "name", &m_dw::m_copy);
    EXPECT_EQ(master->getText(), QStringLiteral("bcd"));
    EXPECT_EQ(rt::ui::clipboardText(), QStringLiteral("bcd"));
    // Relies on the selection made by select all, which copying has not removed, so the whole text
    // goes.
    choose(master, 2, "name", &m_dw::m_clear);
    EXPECT_EQ(master->getText(), QString());
    // Takes back only the clearing: the text returns as "bcd", not as the "b" of earlier steps.
    choose(master, 2, "name", &m_dw::m_undo);
    EXPECT_EQ(master->getText(), QStringLiteral("bcd"));
}

TEST_F(MDw, ARightPressOnTheEditorPopsTheMenuWithTheSelectionKept)
{
    focusCell(master, 2, "name");
    typeAtEnd(QStringLiteral("cd"));
    master->selectText(2, 2);
    // Something other than the text to be cut, so that paste is enabled and "cd" on the clipboard
    // later can only come from the cut.
    rt::ui::setClipboardText(QStringLiteral("z"));
    // The press must go to the editor widget itself. The check that it lies inside the master's
    // view rules out focus having ended up elsewhere.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && viewport(master)->isAncestorOf(editor));
    QStringList shown;
    const int before = ui.driven;
    ui.onPopup([&](QMenu* menu) {
        shown = shownEntries(menu);
        QAction* cut = menuEntry(menu, QStringLiteral("剪切 (&T)"));
        ASSERT_TRUE(cut);
        testsupport::mouseClick(menu, menu->actionGeometry(cut).center());
    });
    testsupport::mouseClick(editor, editor->rect().center(), Qt::RightButton);
    ASSERT_EQ(ui.driven, before + 1) << "no menu";
    // All six, because typing allows undo, "cd" is selected and the clipboard has text.
    EXPECT_EQ(editEntriesIn(enabledIn(shown)), kEditEntries);
    EXPECT_EQ(master->getText(), QStringLiteral("b"));
    EXPECT_EQ(rt::ui::clipboardText(), QStringLiteral("cd"));
    // After the menu has closed, the operator can go on typing in the same editor.
    EXPECT_EQ(QApplication::focusWidget(), editor);
}

TEST_F(MDw, SaveAsWritesWhatTheDialogAnswersAndACancelWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    master->of_set_allowsaveas(true);
    int asked = 0;
    // The file name is given without an extension; the file read below is masters.csv, so the
    // extension comes from the chosen format.
    std::optional<DataWindow::SaveAsChoice> answer =
        DataWindow::SaveAsChoice{dir.filePath(QStringLiteral("masters")), DataWindow::SaveAsFormat::Csv};
    // Takes answer by reference, so resetting it later turns the same hook into a cancelled
    // dialog.
    DataWindow::setSaveAsDialogHook([&](DataWindow* control) {
        EXPECT_EQ(control, master);
        ++asked;
        return answer;
    });
    // The pending edit goes into the file.
    focusCell(master, 2, "name");
    // "bz" is only in the editor when the menu is opened on another cell, so finding it in the
    // file shows that the edit was accepted before writing.
    typeAtEnd(QStringLiteral("z"));
    rightClick(master, 1, "id", QStringLiteral("另存为 ..."));
    EXPECT_EQ(asked, 1);
    QFile file(dir.filePath(QStringLiteral("masters.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("bz"))) << text.toStdString();

    // An empty answer stands for the cancel. The dialog is still asked for, but no second file
    // appears in the folder.
    answer.reset();
    rightClick(master, 1, "id", QStringLiteral("另存为 ..."));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"masters.csv"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(MDw, DialogEntriesOpenTheirWindowsByNameWithTheControl)
{
    master->of_set_allowproperties(true);
    // The service entry needs an active service that the dialog handles; sorting is one.
    master->of_set_sortsvr(true);
    // The service dialog opens, modal, on the control; closed from its title bar.
    {
        // Guarded pointers, since the handler closes the window. The control it serves is noted
        // before the close, because the window cannot be asked afterwards.
        QPointer<w_dwsvr> seen;
        QPointer<u_dw> served;
        // A driver of its own, so that its count covers this dialog only, apart from the ui driver
        // that handles the popup menu.
        testsupport::UiDriver closer;
        closer.onWindow(QStringLiteral("w_dwsvr"), [&](rt::ui::Window* window) {
            seen = qobject_cast<w_dwsvr*>(window);
            if (seen) {
                served = seen->idw_parent.data();
                rt::ui::close(seen);
            }
        });
        // The dialog opens from the menu click and closer shuts it, so by the next line the whole
        // exchange is over.
        rightClick(master, 1, "id", QStringLiteral("服务 ..."));
        EXPECT_EQ(closer.driven, 1);
        EXPECT_EQ(served.data(), master);
        EXPECT_FALSE(rt::ui::findOpenWindow(QStringLiteral("w_dwsvr")));
        EXPECT_TRUE(messages().empty());
    }
    // So does the property inspector.
    QPointer<w_dwpropertites> inspector;
    QPointer<u_dw> inspected;
    // A new driver starts its count at 0 again for the inspector.
    testsupport::UiDriver closer;
    closer.onWindow(QStringLiteral("w_dwpropertites"), [&](rt::ui::Window* window) {
        inspector = qobject_cast<w_dwpropertites*>(window);
        if (inspector) {
            inspected = inspector->idw_parent.data();
            rt::ui::close(inspector);
        }
    });
    rightClick(master, 1, "id", QStringLiteral("属性 ..."));
    EXPECT_EQ(closer.driven, 1);
    EXPECT_EQ(inspected.data(), master);
    EXPECT_FALSE(rt::ui::findOpenWindow(QStringLiteral("w_dwpropertites")));
    EXPECT_TRUE(messages().empty());
}

// Rows and the save, on both backends ----------------------------------------------------

TEST_F(MDwSave, RowEntriesAndSaveRunOnTheControl)
{
    master->of_set_allowinsert(true);
    master->of_set_allowdelete(true);
    master->of_set_allowupdate(true);
    // The insert goes by the current row, so it is put on row 2: the new row becomes row 2 and the
    // old one moves to 3.
    focusCell(master, 2, "id");
    rightClick(master, 2, "id", QStringLiteral("插入行"));
    ASSERT_EQ(master->rowCount(), 4);
    EXPECT_TRUE(master->getItem(2, QStringLiteral("id")).isNull());   // before the current row
    // The key has to be filled in before the save, which writes this row under id 4.
    master->setItem(2, QStringLiteral("id"), 4);
    master->setItem(2, QStringLiteral("name"), QStringLiteral("new"));
    // Clicked on row 1, yet the new row comes last, as row 5: adding does not depend on where the
    // click was.
    rightClick(master, 1, "id", QStringLiteral("添加行"));
    ASSERT_EQ(master->rowCount(), 5);
    master->setItem(5, QStringLiteral("id"), 5);
    master->setItem(5, QStringLiteral("name"), QStringLiteral("end"));
    // Delete the current row, after the question.
    focusCell(master, 1, "id");
    rightClick(master, 1, "id", QStringLiteral("删除行"));
    // The question is recorded by the fixture; the count falling from 5 to 4 shows that it was
    // answered with yes.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("是否删除当前行？"));
    EXPECT_EQ(master->rowCount(), 4);

    rightClick(master, 1, "id", QStringLiteral("保存"));
    // Delete, both inserts and the untouched rows in one save: id 1 is gone, 4 and 5 are new, and
    // 3 still has its NULL name.
    EXPECT_EQ(stored("mdw_master", "name"), QStringList({"2:b", "3:", "4:new", "5:end"}));
    EXPECT_EQ(master->modifiedCount(), 0);
    EXPECT_EQ(master->deletedCount(), 0);
    // The save ends its own transaction and leaves none open.
    EXPECT_FALSE(tr().inTransaction());
    // Still only the delete question: a successful save shows no message.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(MDwSave, SaveIsOfferedOnlyWhenEveryChangedControlOfTheSaveAllowsUpdate)
{
    // For each control, whether it has changes and whether it allows the update; linkage decides
    // if the detail counts at all.
    struct Case {
        const char* what;
        bool linkage;
        bool masterChanged, masterAllows;
        bool detailChanged, detailAllows;
        bool offered;
    };
    // The entry is offered when at least one control of the save has changes and each changed one
    // allows updates. In the first case the detail is changed, but without linkage it is not part
    // of the master's save, so nothing is to be saved. In the fifth the master refuses but is
    // unchanged, so the detail's change is enough.
    const Case cases[] = {
        {"the control alone, unchanged", false, false, true, true, true, false},
        {"the control alone, changed", false, true, true, false, false, true},
        {"the control alone, refusing", false, true, false, true, true, false},
        {"linked: a refusing control without changes", true, true, true, false, false, true},
        {"linked: the control refuses but has no change", true, false, false, true, true, true},
        {"linked: a changed control refuses", true, true, true, true, false, false},
        {"linked: nothing changed", true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        master->of_set_linkagesvr(c.linkage);
        // The update order belongs to the linkage service, so it can be set only while the service
        // is on.
        if (c.linkage)
            master->inv_linkage->of_set_updateorder({master, detail});
        // Reloading both drops the changes of the case before; nothing was saved, so the rows are
        // all still there.
        for (u_dw* dw : {master, detail})
            ASSERT_GT(dw->retrieve(), 0);
        if (c.masterChanged)
            master->setItem(1, QStringLiteral("name"), QStringLiteral("m"));
        // A deleted row is used here instead of an edited one, so the cases also show that
        // deletions count as changes.
        if (c.detailChanged)
            detail->deleteRow(1);
        master->of_set_allowupdate(c.masterAllows);
        detail->of_set_allowupdate(c.detailAllows);
        EXPECT_EQ(enabledIn(rightClick(master, 1, "id")).contains(QStringLiteral("保存")), c.offered);
    }
}

TEST_F(MDwSave, TheSaveEntryChecksAgainWhenChosenAndSavesEveryControlOfTheOrder)
{
    master->of_set_linkagesvr(true);
    master->inv_linkage->of_set_updateorder({master, detail});
    master->of_set_allowupdate(true);
    detail->of_set_allowupdate(true);
    // One change in each control: master id 1 becomes "m" and, in row 2 of the detail, the note of
    // id 20 becomes "d".
    master->setItem(1, QStringLiteral("name"), QStringLiteral("m"));
    detail->setItem(2, QStringLiteral("note"), QStringLiteral("d"));

    // The detail stops allowing update while the menu is open: nothing saved.
    QStringList shown = rightClick(master, cell(master, 1, QStringLiteral("id")), QStringLiteral("保存"),
                                   [&] { detail->of_set_allowupdate(false); });
    // The list was taken before the flag changed, so the entry was enabled when shown and the
    // refusal came only on the click.
    EXPECT_TRUE(enabledIn(shown).contains(QStringLiteral("保存")));
    // The master still allows its update but is not written either: one refusing control with
    // changes holds back the whole save.
    EXPECT_EQ(stored("mdw_master", "name"), QStringList({"1:a", "2:b", "3:"}));
    // The refused save keeps the pending edit, which the second attempt below then writes.
    EXPECT_EQ(detail->modifiedCount(), 1);

    detail->of_set_allowupdate(true);
    rightClick(master, 1, "id", QStringLiteral("保存"));
    // With the flag back on, one click on the master's menu writes both tables.
    EXPECT_EQ(stored("mdw_master", "name"), QStringList({"1:m", "2:b", "3:"}));
    EXPECT_EQ(stored("mdw_detail", "note"), QStringList({"10:x", "20:d"}));
    EXPECT_EQ(master->modifiedCount() + detail->modifiedCount(), 0);
    EXPECT_TRUE(messages().empty());
}

