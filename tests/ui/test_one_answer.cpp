// Each act of the operator answered once, by what the pointer or the focus
// is on, with the events a real mouse and keyboard give: a double-click on
// any cell of a grid row (the editor that the first press opens on top
// included) raises doubleclicked once for that row and column, and the
// editor's text stays as it was (no word selected for a key to replace); a right
// press is answered by the innermost control or window under it alone,
// never also by the windows beneath; Enter after a type-ahead completed the
// typed text confirms it; a key whose handler moved the focus on goes no
// further (to the control it lands on, the window's buttons, the grid's
// next row or cell).
#include "runtime/ui/buttons.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace oneanswer {

using rt::Value;
using rt::ui::DataWindow;

// The focus given to `w` once its window is active (the framework's
// fieldkeys.h is not for this area's tests).
void focusOn(QWidget* w)
{
    ASSERT_TRUE(testsupport::makeActive(w)) << "the window did not become active";
    w->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 5000)) << "no focus";
}

// A shown, active grid on d_ui_emp with three employees (the third not at
// work, so its salary is protected), the focus in it, and what its
// doubleclicked events gave ("row column"). Each double-click toggles the
// row's selection, as the row-selection service does.
struct Grid {
    DataWindow* dw = nullptr;
    QStringList doubles;

    Grid()
    {
        dw = rt::create<DataWindow>();
        dw->setSize(3000, 1600);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_emp")), 1);
        dw->importString(QStringLiteral("E1\t张三\t30\tD01\tM\tY\t1000\n"
                                        "E2\tZhang San\t40\tD02\tF\tY\t2000\n"
                                        "E3\t王五\t50\tD03\tM\tN\t3000\n"));
        dw->resetUpdate();
        dw->on("doubleclicked", [this](rt::Object*, const rt::Args& a) {
            auto* ref = qobject_cast<rt::ui::DwObjectRef*>(a[3].toObject());
            const long row = long(a[2].toLong());
            doubles << QStringLiteral("%1 %2").arg(row).arg(ref ? ref->name() : QString());
            if (row > 0)
                dw->selectRow(row, !dw->isSelected(row));
            return Value(0);
        });
        testsupport::showActive(dw->widget());
        dw->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([this] { return dw->widget()->isAncestorOf(QApplication::focusWidget()); }, 5000));
    }
    ~Grid() { rt::destroy(dw); }

    QWidget* viewport() const { return dw->view()->viewport(); }
    // Near the left edge of a row's cell (over its first word), in viewport
    // pixels.
    QPoint cell(long row, const char* column) const
    {
        dw->painter()->sync();
        const QRect r = dw->painter()->item(QString::fromLatin1(column))->rect;
        return dw->viewportPoint(row, QPoint(r.left() + 8, r.center().y()));
    }
    QLineEdit* editor() const
    {
        for (auto* e : viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
};

TEST(OneAnswer, ADoubleClickOnAnyCellOfARowIsTheGridsOnceTheEditorOnTopIncluded)
{
    const struct {
        const char* what;
        long row;
        const char* column;
        bool editorFirst;  // the cell's editor already open under the pointer
        const char* text;  // what the editor then shows, as it was
    } cases[] = {
        {"a cell of another row: the first press opens the editor", 2, "emp_name", false, "Zhang San"},
        {"the current cell, its editor open", 2, "emp_name", true, "Zhang San"},
        {"a number cell", 1, "age", false, "30"},
        {"a protected cell: no editor", 3, "salary", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g;
        if (c.editorFirst) {
            testsupport::mouseClick(g.viewport(), g.cell(c.row, c.column));
            ASSERT_TRUE(g.editor());
        }
        const QPoint at = g.cell(c.row, c.column);
        testsupport::mouseDoubleClick(g.viewport(), at);
        testsupport::settle();
        EXPECT_EQ(g.doubles, QStringList{QStringLiteral("%1 %2").arg(c.row).arg(QString::fromLatin1(c.column))});
        EXPECT_TRUE(g.dw->isSelected(c.row)) << "the row the double-click selected stays selected";
        EXPECT_EQ(g.dw->getSelectedRow(0), c.row);
        if (c.text) {
            // The editor has no part of the double-click: its text as it
            // was, no word selected, and a key typed next goes in at the
            // caret, replacing nothing.
            QLineEdit* e = g.editor();
            ASSERT_TRUE(e);
            const QString shown = QString::fromLatin1(c.text);
            EXPECT_EQ(e->text(), shown);
            EXPECT_EQ(e->selectedText(), QString()) << "no word selected";
            ASSERT_EQ(QApplication::focusWidget(), e) << "the editor holds the focus";
            const int caret = e->cursorPosition();
            testsupport::keyClick(e, Qt::Key_7);
            EXPECT_EQ(e->text(), QString(shown).insert(caret, QLatin1Char('7'))) << "the key replaced the word";
            testsupport::keyClick(e, Qt::Key_Backspace);
            EXPECT_EQ(e->text(), shown);
        }
        // A second double-click toggles it back: each one counts once.
        testsupport::mouseDoubleClick(g.viewport(), at);
        testsupport::settle();
        EXPECT_EQ(g.doubles.size(), 2);
        EXPECT_FALSE(g.dw->isSelected(c.row));
    }
}

// A sheet of an MDI frame holding a tab control, a static text and a group
// box; every right press recorded by who answered it, and any pop-up menu
// counted as it opens.
class RightPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = rt::create<rt::ui::Window>();
        frame->setWindowType(rt::ui::WindowType::MdiHelp);
        frame->setSize(3000, 2000);
        ASSERT_EQ(rt::ui::open(frame), 1);
        sheet = rt::create<rt::ui::Window>();
        sheet->setSize(2400, 1500);
        tab = sheet->createControl<rt::ui::Tab>(QStringLiteral("tab_1"));
        ASSERT_TRUE(tab);
        tab->move(20, 20);
        tab->setSize(1400, 800);
        for (const char* title : {"甲", "乙"}) {
            auto* page = tab->createControl<rt::ui::TabPage>(QString::fromUtf8(title));
            ASSERT_TRUE(page);
            page->setText(QString::fromUtf8(title));
        }
        label = sheet->createControl<rt::ui::StaticText>(QStringLiteral("st_1"));
        label->setText(QStringLiteral("说明"));
        label->move(20, 1000);
        label->setSize(400, 80);
        box = sheet->createControl<rt::ui::GroupBox>(QStringLiteral("gb_1"));
        box->setText(QStringLiteral("范围"));
        box->move(1200, 1000);
        box->setSize(800, 400);
        ASSERT_EQ(rt::ui::openSheet(sheet, frame, 0, rt::ui::ArrangeOpen::Original), 1);
        for (auto* v : std::initializer_list<rt::Object*>{frame, sheet, tab, label, box})
            v->on("rbuttondown", [this, v](rt::Object*, const rt::Args&) {
                answers << v->objectName();
                // The window menu of the base window, as the sheets show it.
                QMenu menu;
                menu.addAction(QStringLiteral("还原"));
                menu.addAction(QStringLiteral("关闭"));
                menu.exec(QCursor::pos());
                return Value(0);
            });
        frame->setObjectName(QStringLiteral("frame"));
        sheet->setObjectName(QStringLiteral("sheet"));
        testsupport::showActive(sheet->widget());
        // The sheet is the frame's active one before any click: its activation
        // never arrives while a menu is open.
        QMdiArea* area = frame->mdiClient()->area();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return area->activeSubWindow() && area->activeSubWindow()->isAncestorOf(sheet->widget()); }, 5000));
        testsupport::settle();
    }
    void TearDown() override
    {
        if (rt::isValid(frame))
            rt::ui::close(frame);
    }
    // A right click at `at` of `widget`; the menus that opened meanwhile,
    // each closed at once as the operator dismisses it.
    int rightClick(QWidget* widget, QPoint at = {})
    {
        int menus = 0;
        testsupport::UiDriver ui;
        for (int k = 0; k < 4; ++k)
            ui.onPopup([&menus](QMenu* m) {
                ++menus;
                m->close();
            });
        testsupport::mouseClick(widget, at, Qt::RightButton);
        testsupport::settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible()) << "a pop-up stays after the click";
        return menus;
    }

    rt::ui::Window* frame = nullptr;
    rt::ui::Window* sheet = nullptr;
    rt::ui::Tab* tab = nullptr;
    rt::ui::StaticText* label = nullptr;
    rt::ui::GroupBox* box = nullptr;
    QStringList answers;
};

TEST_F(RightPress, IsAnsweredByTheInnermostControlOrWindowAloneWithOneMenu)
{
    auto* tw = qobject_cast<QTabWidget*>(tab->widget());
    ASSERT_TRUE(tw);
    const QRect bar = tw->tabBar()->geometry();
    const struct {
        const char* what;
        QWidget* widget;
        QPoint at;
        const char* answered;
    } cases[] = {
        {"the sheet's own surface", sheet->containerWidget(), QPoint(2, sheet->containerWidget()->height() - 3),
         "sheet"},
        {"the tab strip beside the tabs", tw, QPoint(tw->width() - 10, bar.center().y()), "tab_1"},
        {"a tab header", tw->tabBar(), tw->tabBar()->tabRect(1).center(), "tab_1"},
        {"a static text", label->widget(), {}, "st_1"},
        {"inside a group box: the window beneath it", box->widget(),
         QPoint(box->widget()->width() / 2, box->widget()->height() - 6), "sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        EXPECT_EQ(rightClick(c.widget, c.at), 1);
        EXPECT_EQ(answers, QStringList{QString::fromLatin1(c.answered)});
        EXPECT_TRUE(frame->isOpen());
    }
}

// A drop-down list whose typing completes the text, as the type-ahead of
// the framework's list does: the completion is part of the operator's
// change, and Enter confirms it (modified, once).
TEST(OneAnswer, EnterConfirmsATypedTextATypeAheadCompleted)
{
    rt::ui::Window* w = rt::create<rt::ui::Window>();
    w->setSize(1600, 600);
    auto* list = w->createControl<rt::ui::DropDownListBox>(QStringLiteral("ddlb_1"));
    ASSERT_TRUE(list);
    list->setAllowEdit(true);
    list->setSorted(false);
    list->addItem(QStringLiteral("999-国航"));
    list->addItem(QStringLiteral("781-东航"));
    int modified = 0;
    list->on("editchanged", [list](rt::Object*, const rt::Args&) {
        const QString typed = list->text();
        const int found = list->findItem(typed, 0);
        if (found > 0 && !typed.isEmpty()) {
            list->setText(list->itemText(found));
            list->selectText(int(typed.size()) + 1, 100);  // the completed tail, for the next key to replace
        }
        return Value(0);
    });
    list->on("modified", [&modified](rt::Object*, const rt::Args&) {
        ++modified;
        return Value(0);
    });
    ASSERT_EQ(rt::ui::open(w), 1);
    focusOn(list->widget());
    testsupport::keyClicks(QStringLiteral("99"));
    ASSERT_EQ(list->text(), QStringLiteral("999-国航"));
    testsupport::keyClick(Qt::Key_Return);
    EXPECT_EQ(modified, 1);
    testsupport::keyClick(Qt::Key_Return);
    EXPECT_EQ(modified, 1) << "nothing changed since";
    rt::ui::close(w);
}

// Each control that raises modified (or the grid's itemchanged) on Enter,
// its handler sending the focus on to a check box: the key is answered by
// that handler alone. The box is not ticked, no button is clicked (the box
// nor the window's default button), and the grid keeps its row and
// column. A keydown handler that moves the focus answers its key too.
TEST(OneAnswer, AKeyWhoseHandlerMovedTheFocusOnGoesNoFurther)
{
    enum class Kind { Edit, Mask, List, KeyDown, Cell, DropDownCell, ListCell };
    const struct {
        const char* what;
        Kind kind;
        Qt::Key key = Qt::Key_Return;
    } cases[] = {
        {"Enter in a single-line edit", Kind::Edit},
        {"Enter in an edit mask", Kind::Mask},
        {"Enter in a drop-down list with an edit", Kind::List},
        {"Enter in a list whose keydown moves the focus", Kind::KeyDown},
        {"Enter in a grid's cell", Kind::Cell},
        {"Enter on a row of a drop-down grid cell's list", Kind::DropDownCell},
        {"Tab on a row of a drop-down grid cell's list", Kind::DropDownCell, Qt::Key_Tab},
        {"Enter on an entry of a drop-down list cell", Kind::ListCell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ui::Window* w = rt::create<rt::ui::Window>();
        w->setSize(3400, 1800);
        auto* next = w->createControl<rt::ui::CheckBox>(QStringLiteral("cbx_next"));
        next->move(100, 1300);
        next->setText(QStringLiteral("含返程"));
        next->setTabOrder(20);
        auto* ok = w->createControl<rt::ui::CommandButton>(QStringLiteral("cb_ok"));
        ok->move(1000, 1300);
        ok->setDefault(true);
        ok->setTabOrder(30);
        QStringList acts;
        for (rt::ui::Control* b : {static_cast<rt::ui::Control*>(next), static_cast<rt::ui::Control*>(ok)})
            b->on("clicked", [&acts, b](rt::Object*, const rt::Args&) {
                acts << b->objectName() + QStringLiteral(" clicked");
                return Value(0);
            });
        const auto moveOn = [&acts, next](rt::Object* from, const rt::Args&) {
            acts << QStringLiteral("%1 answered").arg(qobject_cast<rt::ui::Control*>(from)->objectName());
            next->setFocus();
            return Value(0);
        };
        rt::ui::Control* field = nullptr;
        DataWindow* dw = nullptr;
        switch (c.kind) {
        case Kind::Edit: field = w->createControl<rt::ui::SingleLineEdit>(QStringLiteral("sle_1")); break;
        case Kind::Mask: {
            auto* mask = w->createControl<rt::ui::EditMask>(QStringLiteral("em_1"));
            mask->setMaskText(QStringLiteral("#####"));
            field = mask;
            break;
        }
        case Kind::List:
        case Kind::KeyDown: {
            auto* list = w->createControl<rt::ui::DropDownListBox>(QStringLiteral("ddlb_1"));
            list->setAllowEdit(c.kind == Kind::List);
            list->addItem(QStringLiteral("PEK"));
            list->addItem(QStringLiteral("SHA"));
            field = list;
            break;
        }
        default:
            dw = w->createControl<DataWindow>(QStringLiteral("dw_1"));
            dw->setSize(3000, 1000);
            ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_emp")), 1);
            dw->getChild(QStringLiteral("dept_code"))->importString(QStringLiteral("D01\t销售部\nD02\t财务部\n"));
            dw->importString(QStringLiteral("E1\t张三\t30\tD01\tM\tY\t1000\nE2\t李四\t40\tD02\tF\tY\t2000\n"));
            dw->resetUpdate();
            field = dw;
            break;
        }
        ASSERT_TRUE(field);
        field->move(100, 100);
        if (!dw)
            field->setSize(800, 100);
        field->setTabOrder(10);
        field->on(c.kind == Kind::KeyDown ? "keydown" : dw ? "itemchanged" : "modified", moveOn);
        ASSERT_EQ(rt::ui::open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()));

        const char* column = c.kind == Kind::DropDownCell ? "dept_code" : c.kind == Kind::ListCell ? "sex" : "emp_name";
        if (dw) {
            dw->painter()->sync();
            const QRect r = dw->painter()->item(QString::fromLatin1(column))->rect;
            testsupport::mouseClick(dw->view()->viewport(), dw->viewportPoint(1, r.center()));
            ASSERT_EQ(dw->getColumnName(), QString::fromLatin1(column));
        } else {
            ASSERT_NO_FATAL_FAILURE(focusOn(field->widget()));
        }
        switch (c.kind) {
        case Kind::Edit:
        case Kind::Mask: testsupport::keyClicks(field->widget(), QStringLiteral("1")); break;
        case Kind::List: testsupport::keyClicks(field->widget(), QStringLiteral("S")); break;
        case Kind::Cell: testsupport::keyClicks(QStringLiteral("1")); break;
        case Kind::DropDownCell:
        case Kind::ListCell:
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
                << "the cell's list did not open on the click";
            testsupport::keyClick(Qt::Key_Down);
            break;
        case Kind::KeyDown: break;
        }
        testsupport::keyClick(c.key);
        testsupport::settle();
        EXPECT_TRUE(next->widget()->hasFocus())
            << "the focus is on " << testsupport::controlNameOf(QApplication::focusWidget());
        EXPECT_FALSE(next->isChecked()) << "the key ticked the box the focus went to";
        EXPECT_EQ(acts, QStringList{field->objectName() + QStringLiteral(" answered")});
        if (dw) {
            EXPECT_EQ(dw->getRow(), 1) << "the key moved on in the grid the focus left";
            EXPECT_EQ(dw->getColumnName(), QString::fromLatin1(column)) << "the key moved on in the grid";
        }
        rt::ui::close(w);
    }
}

}  // namespace oneanswer
