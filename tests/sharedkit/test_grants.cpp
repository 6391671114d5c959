// The grant dialog on real widgets and the backend's database: what it shows
// at opening, moves by double-click and button, the copy from another
// employee through the picker, the save (deletions before insertions, one
// transaction rolled back whole on a failure) and its refusal to take the
// permission-setting item from its last holder.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "framework-ext/w_browseget.h"
#include "runtime/dw/datastore.h"
#include "runtime/ui/windows.h"
#include "sharedkit/w_set_ygqx.h"
#include "shell/permission.h"

#include <QAbstractScrollArea>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

// The catalogue item of the permission setting sheet ("m_base.m_emp_power").
constexpr int kPowerItem = 32;

// The tests share three staff members: E01 holds items 1 to 37, E02 holds none and E03 holds 1, 3
// and 99. A test acts through withDialog(), reads the lists with shown() and the table with
// stored(), so what is on screen and what is saved are checked apart.
class Grants : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        // The base fixture has to run first: department D01 and employee E01 are used below but
        // not added here.
        BusinessTest::setUpFixture();
        addDepartment(QStringLiteral("D02"), QStringLiteral("票务部"));
        addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
        addOperator(QStringLiteral("E03"), QStringLiteral("王五"), QStringLiteral("pw"));
        exec(QStringLiteral("UPDATE employee SET dept_code = 'D02' WHERE emp_no = 'E02'"));
        exec(QStringLiteral("UPDATE employee SET dept_code = 'D01' WHERE emp_no = 'E03'"));
        // Committed before the tests run, because stored() ends with a rollback on this same
        // transaction object and would otherwise take the uncommitted department changes back with
        // it.
        ASSERT_COMMITS(tr());
        // E03: two items and one that has left the catalogue.
        for (int xh : {3, 1, 99})
            grant(QStringLiteral("E03"), xh);
    }

    // Opens the dialog for `empNo`, runs `look` once it shows, then closes
    // it from outside (its title bar's close box).
    void withDialog(const QString& empNo, const std::function<void(w_set_ygqx*)>& look)
    {
        // The close comes after look returns, so an answer queued as the last step of look is the
        // one the closing question receives. An ASSERT that fails inside look leaves only that
        // callback; the dialog is still closed and the test body goes on.
        openResponse(QStringLiteral("w_set_ygqx"), rt::Value(empNo), [&](rt::ui::Window* w) {
            auto* dialog = qobject_cast<w_set_ygqx*>(w);
            ASSERT_TRUE(dialog);
            look(dialog);
        });
    }

    // The item numbers a list shows, top to bottom.
    static QList<int> shown(const u_dw* list)
    {
        QList<int> xh;
        // Rows count from 1, while the list built here counts from 0; rowOf() makes up the
        // difference. With 1, 3 and 99 shown, item 99 has index 2 and so row 3, and an absent item
        // gives -1 + 1 = 0.
        for (long r = 1; r <= list->rowCount(); ++r)
            xh << int(list->getItemNumber(r, QStringLiteral("xh")));
        return xh;
    }
    // The row of a list that shows item xh; 0 when none.
    static long rowOf(const u_dw* list, int xh) { return shown(list).indexOf(xh) + 1; }
    // The stored grants of an employee (application 1), by item number.
    QList<int> stored(const QString& empNo)
    {
        // A data store of its own reads the table, so neither list of an open dialog is touched
        // and the result can be compared with what they still show.
        rt::dw::DataStore ds;
        EXPECT_EQ(ds.setDataObject(QStringLiteral("dw_grid_ygqx")), 1);
        ds.setTransObject(&tr());
        // Set before the retrieve so that the rows arrive in ascending item order and tests can
        // compare with a plain list such as {1, 3, 99}, whatever order the grants were inserted
        // in.
        ds.setSort(QStringLiteral("xh A"));
        EXPECT_GE(ds.retrieve({rt::Value(1), rt::Value(empNo)}), 0);
        // Ends the transaction the read took part in. Anything uncommitted on tr() is lost here,
        // so a test must commit its own changes before calling this.
        tr().rollback();
        QList<int> xh;
        for (long r = 1; r <= ds.rowCount(); ++r)
            xh << int(ds.getItemNumber(r, QStringLiteral("xh")));
        return xh;
    }
    // The catalogue is taken to run from 1 to 37 without gaps: {1, 3} leaves 35 numbers, 2, 4, 5
    // and so on up to 37, and an empty list gives all 37. A change to the catalogue's size has to
    // be followed here.
    static QList<int> allItemsBut(std::initializer_list<int> left)
    {
        QList<int> xh;
        for (int i = 1; i <= 37; ++i)
            if (!QList<int>(left).contains(i))
                xh << i;
        return xh;
    }
    // A double-click on a row, as the operator gives it: alone it selects
    // that row only (or none when it was selected), with Ctrl it adds the
    // row to the selection or takes it out.
    static void doubleClick(u_dw* list, long row, Qt::KeyboardModifiers keys = {})
    {
        // The row is scrolled into view and the painter brought up to date before its position is
        // asked for; a point worked out from the old layout could land on another row. The offset
        // of 20, 8 is measured within the row.
        list->scrollToRow(row);
        list->painter()->sync();
        QWidget* viewport = list->view()->viewport();
        const QPoint at = list->viewportPoint(row, QPoint(20, 8));
        testsupport::mouseDoubleClick(viewport, at, Qt::LeftButton, keys);
        testsupport::mouseMove(viewport, at);  // the keys let go
    }
    static void ctrlDoubleClick(u_dw* list, long row) { doubleClick(list, row, Qt::ControlModifier); }
    static void press(u_cb* button) { testsupport::mouseClick(button->widget()); }
    // What a cell shows.
    static QString display(u_dw* list, long row, const QString& column)
    {
        // The painter's text is what the operator sees, such as an item's title, where
        // getItemNumber() would give the stored number behind it. The sync lets changes made just
        // before count.
        list->painter()->sync();
        return list->painter()->displayText(*list->painter()->item(column), row);
    }
};

TEST_F(Grants, OpeningSplitsTheCatalogueIntoItemsHeldAndNot)
{
    struct Case {
        const char* empNo;
        QList<int> catalogue;
        QList<int> granted;
    };
    // Item 99 makes E03's two lists add up to 38 rows, 35 and 3, since it is granted but not in
    // the catalogue. E02 and E01 are the two ends, with one list empty, which is where the
    // move-all buttons have to be disabled.
    const Case cases[] = {
        {"E03", allItemsBut({1, 3}), {1, 3, 99}},
        {"E02", allItemsBut({}), {}},
        {"E01", {}, allItemsBut({})},
    };
    for (const Case& c : cases) {
        withDialog(QString::fromLatin1(c.empNo), [&](w_set_ygqx* d) {
            EXPECT_EQ(d->text(), QStringLiteral("设置权限"));
            EXPECT_EQ(shown(d->dw_1), c.catalogue) << c.empNo;
            QList<int> granted = shown(d->dw_2);
            // Sorted here because this test makes no claim about the order of the grants at
            // opening; the order after a move is checked in the tests that move items.
            std::sort(granted.begin(), granted.end());
            EXPECT_EQ(granted, c.granted) << c.empNo;
            // With no row selected yet the single-move buttons are off, while the move-all buttons
            // depend only on whether their source list has rows.
            EXPECT_FALSE(d->cb_add->isEnabled());
            EXPECT_FALSE(d->cb_remove->isEnabled());
            EXPECT_EQ(d->cb_addall->isEnabled(), !c.catalogue.isEmpty()) << c.empNo;
            EXPECT_EQ(d->cb_removeall->isEnabled(), !c.granted.isEmpty()) << c.empNo;
            EXPECT_TRUE(d->cb_czsz->isEnabled());
            EXPECT_FALSE(d->cb_save->isEnabled());
            EXPECT_FALSE(d->dw_1->of_is_allowpopmenu() || d->dw_2->of_is_allowpopmenu());
            EXPECT_EQ(d->dw_2->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
            EXPECT_EQ(testsupport::layoutFaults(d), QStringList());
        });
    }
    EXPECT_TRUE(messages().empty());

    // A grant shows the employee's name and the item's title; one whose
    // item has left the catalogue shows its number.
    withDialog(QStringLiteral("E03"), [&](w_set_ygqx* d) {
        EXPECT_EQ(display(d->dw_2, rowOf(d->dw_2, 1), QStringLiteral("xh")), QStringLiteral("客户公司维护"));
        EXPECT_EQ(display(d->dw_2, rowOf(d->dw_2, 1), QStringLiteral("emp_no")), QStringLiteral("王五"));
        EXPECT_EQ(display(d->dw_2, rowOf(d->dw_2, 99), QStringLiteral("xh")), QStringLiteral("99"));
        EXPECT_EQ(display(d->dw_1, 1, QStringLiteral("c_rownum")), QStringLiteral("1"));
        // E03 lacks items 2, 4, 5 and so on, so the second row is item 4; showing "2" proves that
        // the column counts rows.
        EXPECT_EQ(display(d->dw_1, 2, QStringLiteral("c_rownum")), QStringLiteral("2")) << "a running number, not xh";
        // One row is selected in each list so that the screenshot shows the highlight and the
        // single-move buttons enabled.
        doubleClick(d->dw_1, 2);
        doubleClick(d->dw_2, 1);
        testsupport::screenshot(d, QStringLiteral("w_set_ygqx.png"));
    });
}

TEST_F(Grants, TheEmployeeListsOfTheGrantsSelectByTheirArgumentsAndNeverThePassword)
{
    // E02 works in D02, E01 and E03 in D01; a code with a quote in it.
    addDepartment(QStringLiteral("Q'\"1"), QStringLiteral("财务部"));
    // A09 sorts first by code but works in the department that sorts last, so its place at the end
    // of the picker's rows shows that department goes before code.
    addOperator(QStringLiteral("A09"), QStringLiteral("钱九"), QStringLiteral("pw"));
    exec(QStringLiteral("UPDATE employee SET dept_code = ?, sex = 'F' WHERE emp_no = 'A09'"),
         {QStringLiteral("Q'\"1")});
    // The loop below rolls back after each retrieve; without this commit the first case would take
    // A09 and its department away from the later ones.
    ASSERT_COMMITS(tr());
    struct Case {
        const char* object;
        rt::Args args;
        QStringList empNos;  // in row order
    };
    // The code holding both kinds of quote only finds A09 if it reaches the query as a value and
    // does not break the statement's text. The last two cases differ in the application number
    // alone: E03's three grants belong to 1, so 2 gives no rows.
    const Case cases[] = {
        // Others than the one given, by department, then by code.
        {"dw_grid_ygb_qx_czsz", {QStringLiteral("E03")}, {"E01", "E02", "A09"}},
        {"dw_grid_ygb_qx_czsz", {QStringLiteral("NOBODY")}, {"E01", "E03", "E02", "A09"}},
        {"dw_ygb_for_tree_bmbm", {QStringLiteral("D01")}, {"E01", "E03"}},
        {"dw_ygb_for_tree_bmbm", {QStringLiteral("Q'\"1")}, {"A09"}},
        {"dw_ygb_for_tree_bmbm", {QStringLiteral("D09")}, {}},
        {"dw_grid_ygqx", {rt::Value(1), QStringLiteral("E03")}, {"E03", "E03", "E03"}},
        {"dw_grid_ygqx", {rt::Value(2), QStringLiteral("E03")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        rt::dw::DataStore ds;
        ASSERT_EQ(ds.setDataObject(QString::fromLatin1(c.object)), 1);
        ds.setTransObject(&tr());
        EXPECT_EQ(ds.retrieve(c.args), c.empNos.size()) << ds.lastError().toStdString();
        tr().rollback();
        QStringList empNos;
        for (long r = 1; r <= ds.rowCount(); ++r)
            empNos << ds.getItemString(r, QStringLiteral("emp_no"));
        EXPECT_EQ(empNos, c.empNos);
        // Index 0 means that the data object has no such column, as real columns count from 1; the
        // password is thus not even fetched, rather than merely hidden.
        EXPECT_EQ(ds.columnIndex(QStringLiteral("pwd")), 0);
    }
    rt::dw::DataStore picker;
    ASSERT_EQ(picker.setDataObject(QStringLiteral("dw_grid_ygb_qx_czsz")), 1);
    EXPECT_EQ(picker.describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
    EXPECT_EQ(picker.displayValue(QStringLiteral("sex"), QStringLiteral("F")), QStringLiteral("女"));
}

TEST_F(Grants, AnEmptyEmployeeNumberClosesTheDialogAtOnce)
{
    // Opened directly and not through withDialog(), since no dialog stays open for a callback to
    // look at. By the time the call returns the window must be gone.
    rt::ui::openWithParm(QStringLiteral("w_set_ygqx"), rt::Value(QString()));
    EXPECT_EQ(rt::ui::findOpenWindow(QStringLiteral("w_set_ygqx")), nullptr);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Grants, MovesOneOrAllAndSaves)
{
    withDialog(QStringLiteral("E02"), [&](w_set_ygqx* d) {
        // E02 holds nothing, so row n shows item n. The clicks select 3, add 1, take 1 out again
        // and add 5, which leaves 3 and 5 to be moved.
        doubleClick(d->dw_1, 3);
        ctrlDoubleClick(d->dw_1, 1);
        EXPECT_TRUE(d->cb_add->isEnabled());
        ctrlDoubleClick(d->dw_1, 1);  // selected again: out of the selection
        ctrlDoubleClick(d->dw_1, 5);
        press(d->cb_add);
        EXPECT_EQ(shown(d->dw_2), QList<int>({3, 5})) << "sorted by item number";
        EXPECT_EQ(shown(d->dw_1), allItemsBut({3, 5}));
        EXPECT_FALSE(d->cb_add->isEnabled());
        EXPECT_TRUE(d->cb_save->isEnabled());
        EXPECT_TRUE(d->cb_removeall->isEnabled());

        // The grants now read 3, 5, so row 1 is item 3 and only item 5 stays granted.
        doubleClick(d->dw_2, 1);
        EXPECT_TRUE(d->cb_remove->isEnabled());
        press(d->cb_remove);
        EXPECT_EQ(shown(d->dw_2), QList<int>({5}));
        EXPECT_EQ(shown(d->dw_1), allItemsBut({5})) << "given back in item order";
        EXPECT_FALSE(d->cb_remove->isEnabled());

        press(d->cb_addall);
        EXPECT_EQ(shown(d->dw_2), allItemsBut({}));
        EXPECT_EQ(d->dw_1->rowCount(), 0);
        EXPECT_FALSE(d->cb_addall->isEnabled());
        // Read while the dialog is open and its moves are unsaved: the moves so far live in the
        // two lists alone.
        EXPECT_EQ(stored(QStringLiteral("E02")), QList<int>()) << "nothing written before the save";
        press(d->cb_save);
        EXPECT_FALSE(d->cb_save->isEnabled());
        EXPECT_EQ(stored(QStringLiteral("E02")), allItemsBut({}));

        // Goes the other way from a saved state, so this second save consists of 37 deletions and
        // the one before it of insertions only.
        press(d->cb_removeall);
        EXPECT_EQ(d->dw_2->rowCount(), 0);
        EXPECT_EQ(shown(d->dw_1), allItemsBut({}));
        EXPECT_FALSE(d->cb_removeall->isEnabled());
        press(d->cb_save);
        EXPECT_EQ(stored(QStringLiteral("E02")), QList<int>());
    });
    EXPECT_TRUE(messages().empty()) << "closing after a save asks nothing";
}

TEST_F(Grants, SavingSendsTheDeletionsFirstAndNothingForAGrantAddedAndTakenBack)
{
    withDialog(QStringLiteral("E03"), [&](w_set_ygqx* d) {
        doubleClick(d->dw_2, rowOf(d->dw_2, 1));       // the stored grant of item 1
        ctrlDoubleClick(d->dw_2, rowOf(d->dw_2, 99));  // an item no longer in the catalogue
        press(d->cb_remove);
        EXPECT_EQ(shown(d->dw_2), QList<int>({3}));
        EXPECT_EQ(shown(d->dw_1), allItemsBut({3})) << "item 99 does not come back";
        // The catalogue now reads 1, 2, 4, 5 and so on, as only item 3 is still granted, so row 1
        // is item 1 and row 4 is item 5.
        doubleClick(d->dw_1, 1);      // item 1 again
        ctrlDoubleClick(d->dw_1, 4);  // item 5
        press(d->cb_add);
        EXPECT_EQ(shown(d->dw_2), QList<int>({1, 3, 5}));
        doubleClick(d->dw_2, 3);  // item 5, not yet saved
        press(d->cb_remove);
        // Item 1 is still stored and is also to be inserted again, so its deletion has to reach
        // the server first or the insertion would meet the old row. Item 5 was never stored and
        // needs no statement. Items 1 and 3 remain, and 99 is gone.
        press(d->cb_save);
        EXPECT_FALSE(d->cb_save->isEnabled());
    });
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stored(QStringLiteral("E03")), QList<int>({1, 3}));
}

TEST_F(Grants, ClosingWithChangesAsksAndSavesOnYes)
{
    withDialog(QStringLiteral("E02"), [&](w_set_ygqx* d) {
        doubleClick(d->dw_1, 2);
        press(d->cb_add);
        // Queued last, for the question that comes when withDialog() closes the window. 1 stands
        // for 是 and 2, used further down, for 否.
        answerWith({1});
    });
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
    EXPECT_EQ(stored(QStringLiteral("E02")), QList<int>({2}));

    clearMessages();
    withDialog(QStringLiteral("E02"), [&](w_set_ygqx* d) {
        press(d->cb_removeall);
        answerWith({2});
    });
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("E02")), QList<int>({2})) << "否 closes without saving";
}

TEST_F(Grants, CopiesTheGrantsOfAnotherEmployeePickedFromTheOthers)
{
    withDialog(QStringLiteral("E02"), [&](w_set_ygqx* d) {
        // A cancelled pick changes nothing.
        ui.onWindow(QStringLiteral("w_browseget"), [](rt::ui::Window* window) {
            auto* picker = qobject_cast<w_browseget*>(window);
            ASSERT_TRUE(picker);
            press(picker->cb_cancel);
        });
        // The handler must be in place before the press, because the picker is dealt with while
        // the press is still running. Cancelling must leave the grants empty.
        press(d->cb_czsz);
        EXPECT_EQ(d->dw_2->rowCount(), 0);

        doubleClick(d->dw_1, 7);  // selected before the copy: granted with it
        ui.onWindow(QStringLiteral("w_browseget"), [](rt::ui::Window* window) {
            auto* picker = qobject_cast<w_browseget*>(window);
            ASSERT_TRUE(picker);
            u_dw* list = picker->dw_1;
            // Of the three employees E02 is being edited, which leaves E01 and E03, both in D01
            // and ordered by code; row 2 is therefore E03.
            ASSERT_EQ(list->rowCount(), 2) << "never the edited employee";
            EXPECT_EQ(list->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E01"));
            EXPECT_EQ(list->getItemString(2, QStringLiteral("emp_no")), QStringLiteral("E03"));
            EXPECT_FALSE(list->of_is_allowsaveas() || list->of_is_allowproperties());
            doubleClick(list, 2);
            press(picker->cb_ok);
        });
        press(d->cb_czsz);
        // E03's 1, 3 and 99 are copied without 99, and the selected item 7 joins them. The copy is
        // added to the dialog's list only, and the save below writes it.
        EXPECT_EQ(shown(d->dw_2), QList<int>({1, 3, 7})) << "item 99 has left the catalogue";
        EXPECT_EQ(shown(d->dw_1), allItemsBut({1, 3, 7}));
        EXPECT_TRUE(d->cb_save->isEnabled());
        EXPECT_EQ(stored(QStringLiteral("E02")), QList<int>()) << "shown, not saved";
        press(d->cb_save);
    });
    EXPECT_EQ(stored(QStringLiteral("E02")), QList<int>({1, 3, 7}));
    // The employee copied from keeps all three grants, including the one that could not be copied.
    EXPECT_EQ(stored(QStringLiteral("E03")), QList<int>({1, 3, 99}));
}

TEST_F(Grants, ASaveNeverTakesThePermissionSettingItemFromItsLastHolder)
{
    // Here before() changes who holds the item or may log in, and saved tells whether E01 may then
    // give it up. A holder counts only if he may log in, so the save is refused when it would
    // bring the number of such holders from one to none.
    struct Case {
        const char* what;
        std::function<void()> before;
        bool saved;
    };
    const Case cases[] = {
        {"E01 the only holder", [] {}, false},
        {"another holder who may log in", [this] { grant(QStringLiteral("E02"), kPowerItem); }, true},
        {"another holder who may not log in",
         [this] {
             grant(QStringLiteral("E02"), kPowerItem);
             exec(QStringLiteral("UPDATE employee SET if_login = 'N' WHERE emp_no = 'E02'"));
             ASSERT_COMMITS(tr());
         },
         false},
        {"no holder who may log in before the save",
         [this] {
             // E01 holds the item but may not log in, so there is no effective holder to lose: the
             // count is none before and after, and the save goes through.
             exec(QStringLiteral("UPDATE employee SET if_login = 'N' WHERE emp_no = 'E01'"));
             ASSERT_COMMITS(tr());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so grants and login rights are reset each time; otherwise
        // E02's grant or an 'N' left by an earlier case would decide the next one.
        exec(QStringLiteral("DELETE FROM czyqxb"));
        exec(QStringLiteral("UPDATE employee SET if_login = 'Y'"));
        ASSERT_COMMITS(tr());
        grantEverything(QStringLiteral("E01"));
        c.before();
        clearMessages();
        withDialog(QStringLiteral("E01"), [&](w_set_ygqx* d) {
            // E01 holds all 37 items, so the catalogue list is empty until 1 and 32 are taken
            // away. It then reads 1, 32, row 1 is item 1, and granting that again leaves 32 alone
            // on the left.
            doubleClick(d->dw_2, rowOf(d->dw_2, kPowerItem));
            ctrlDoubleClick(d->dw_2, rowOf(d->dw_2, 1));
            press(d->cb_remove);
            doubleClick(d->dw_1, 1);  // item 1 back again: a deletion and an insertion
            press(d->cb_add);
            press(d->cb_save);
            EXPECT_EQ(d->cb_save->isEnabled(), !c.saved);
            EXPECT_EQ(shown(d->dw_1), QList<int>({kPowerItem})) << "the lists stay as they were";
            if (!c.saved) {
                // Closing asks, 是 tries the save again and is refused too:
                // the dialog stays open; 否 then closes it.
                answerWith({1, 1});
                rt::ui::close(d);
                EXPECT_TRUE(rt::isValid(d) && d->isOpen());
                // For the closing that withDialog() does after this callback; the window is still
                // open with its changes and will ask again.
                answerWith({2});
            }
        });
        if (c.saved) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(stored(QStringLiteral("E01")), allItemsBut({kPowerItem}));
        } else {
            // In order: the refusal of the save button, the question on closing, the second
            // refusal after 是, and the question answered 否. The refusals are thus messages 0 and
            // 2.
            ASSERT_EQ(messages().size(), 4u);
            for (size_t i : {0u, 2u}) {
                EXPECT_EQ(messages()[i].title, QStringLiteral("错误信息"));
                EXPECT_EQ(messages()[i].text, shell_last_holder_text());
            }
            // The save also carried the deletion and insertion of item 1. All 37 grants being
            // there shows that the refusal undid those as well as the removal of item 32.
            EXPECT_EQ(stored(QStringLiteral("E01")), allItemsBut({})) << "rolled back whole";
        }
    }
}

TEST_F(Grants, AFailedSaveRollsBackWholeAndKeepsTheChangesShown)
{
    withDialog(QStringLiteral("E03"), [&](w_set_ygqx* d) {
        doubleClick(d->dw_2, rowOf(d->dw_2, 1));  // the stored grant of item 1
        press(d->cb_remove);
        // With item 1 given back, the catalogue reads 1, 2, 4, 5 and so on, so row 4 is item 5.
        doubleClick(d->dw_1, 4);  // item 5
        press(d->cb_add);
        // Meanwhile another operator grants item 5 to the same employee.
        {
            // A separate connection commits the same grant first, so the dialog's deletion of item
            // 1 can be carried out but its insertion of item 5 meets a row already there.
            auto other = connectAnother();
            ASSERT_DB_OK(*other,
                         other->execute(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) VALUES ('E03', 5, 1)")));
            ASSERT_COMMITS(*other);
        }
        press(d->cb_save);
        EXPECT_TRUE(d->cb_save->isEnabled());
        EXPECT_EQ(shown(d->dw_2), QList<int>({3, 5, 99}));
        // The deletion must stay pending after the rollback; if it were cleared, a later save
        // would leave item 1 stored although the dialog no longer shows it.
        EXPECT_EQ(d->dw_2->deletedCount(), 1);
        answerWith({2});
    });
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    // Item 1 is back through the rollback, and item 5 is the other operator's row, which was
    // committed on its own connection and is not affected.
    EXPECT_EQ(stored(QStringLiteral("E03")), QList<int>({1, 3, 5, 99})) << "the deletion is rolled back";
}

}  // namespace
