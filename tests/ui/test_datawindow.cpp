// The DataWindow control on real widgets: item validation and its return
// codes, editchanged per key, the row-focus veto, picks by click from every
// kind of drop-down list (whatever the window system delivers between the
// click and the accept), Enter and Tab, Tab in an open list, clicks with row
// and object, freeform geometry,
// buttons, drag and drop, captions and borders as painted, and the object
// laid out again on a Modify but not on a retrieve.
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/datawindow.h"
#include "runtime/units.h"
#include "support/dbfixture.h"
#include "support/fieldkeys.h"
#include "support/mouse.h"
#include "support/pickrace.h"
#include "support/recordedboxes.h"
#include "support/shown.h"
#include "support/uidriver.h"
#include "support/wallclock.h"

// After the framework's headers (fieldkeys.h): their MessageBoxHook and the
// runtime's meet where another file of the batch uses namespace rt::ui.
#include "runtime/ui/messagebox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// A shown, active DataWindow on d_ui_emp with three employees and the
// departments in its drop-down child.
struct EmpGrid {
    DataWindow* dw = nullptr;

    explicit EmpGrid(const char* object = "d_ui_emp", int x = 0, int width = 3000)
    {
        dw = rt::create<DataWindow>();
        dw->move(x, 0);
        dw->setSize(width, 1600);
        EXPECT_EQ(dw->setDataObject(QString::fromUtf8(object)), 1);
        if (QString::fromUtf8(object) == QLatin1String("d_ui_emp")) {
            rt::dw::DataStore* child = dw->getChild(QStringLiteral("dept_code"));
            EXPECT_NE(child, nullptr);
            if (child)
                child->importString(QStringLiteral("D01\t销售部\nD02\t财务部\nD03\t票务部\n"));
            dw->importString(QStringLiteral("E1\t张三\t30\tD01\tM\tY\t1000\n"
                                            "E2\t李四\t40\tD02\tF\tY\t2000\n"
                                            "E3\t王五\t50\tD03\tM\tN\t3000\n"));
            dw->resetUpdate();
        }
        QWidget* w = dw->widget();
        testsupport::showActive(w);
        dw->setFocus();
        QApplication::processEvents();
    }
    ~EmpGrid() { rt::destroy(dw); }

    QWidget* viewport() const { return dw->view()->viewport(); }
    // Centre of a column's cell in a row, in viewport pixels.
    QPoint cell(long row, const char* column) const
    {
        DwPainter* p = dw->painter();
        p->sync();
        return dw->viewportPoint(row, p->item(QString::fromUtf8(column))->rect.center());
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // The shown widget of type W inside the rows (the cell's editor or a part of it).
    template <class W> W* shown() const
    {
        for (W* w : viewport()->findChildren<W*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { testsupport::keyClick(focus(), k, m); }
};

QString dwoName(const Value& v)
{
    auto* ref = qobject_cast<DwObjectRef*>(v.toObject());
    return ref ? ref->name() : QStringLiteral("<none>");
}

}  // namespace

TEST(DataWindowEdit, ItemChangedResultCodes)
{
    struct Case {
        int result;
        const char* valueAfter;
        const char* columnAfter;
        const char* textAfter;
    } cases[] = {
        {0, "赵六", "age", "30"},         // accepted, the focus moves on
        {1, "张三", "emp_name", "赵六"},   // refused, the focus stays with the typed text
        {2, "张三", "age", "30"},         // refused, the old value back, the focus moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EmpGrid g;
        ASSERT_EQ(g.dw->setColumn(QStringLiteral("emp_name")), 1);
        QString seen;
        g.dw->on("itemchanged", [&](rt::Object*, const rt::Args& a) {
            seen = QStringLiteral("%1/%2/%3").arg(a[0].toLong()).arg(dwoName(a[1]), a[2].toString());
            return Value(c.result);
        });
        g.key(Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(QStringLiteral("赵六"));
        g.key(Qt::Key_Tab);
        EXPECT_EQ(seen, QStringLiteral("1/emp_name/赵六"));
        EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("emp_name")), QString::fromUtf8(c.valueAfter));
        EXPECT_EQ(g.dw->getColumnName(), QString::fromUtf8(c.columnAfter));
        EXPECT_EQ(g.dw->getText(), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(g.dw->getRow(), 1);
    }
}

// A click on another cell leaves the edited cell once, as Tab does: a value
// that itemchanged refuses after asking (1) is asked about once per click,
// also when the clicked handler sets the row itself (as the framework's
// does) and when the question is a real box that takes the focus and gives
// it back. The cell keeps the focus and the typed text; the next click and
// the next Tab ask again.
TEST(DataWindowEdit, AClickAwayFromARefusedValueAsksOnce)
{
    const struct {
        bool setRowOnClick;
        long row;
        const char* column;
        bool realBox;
    } cases[] = {
        {false, 2, "emp_no", false},
        {true, 2, "emp_no", false},
        {true, 1, "age", false},
        {true, 3, "age", true},
    };
    struct HookGuard {
        ~HookGuard() { setMessageBoxHook({}); }
    } guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setRowOnClick << " " << c.row << "/" << c.column << " " << c.realBox);
        EmpGrid g;
        ASSERT_EQ(g.dw->setColumn(QStringLiteral("emp_name")), 1);
        if (c.setRowOnClick)
            g.dw->on("clicked", [](rt::Object* self, const rt::Args& a) {
                static_cast<DataWindow*>(self)->setRow(a[2].toLong());
                return Value(0);
            });
        testsupport::UiDriver ui;
        setMessageBoxHook(c.realBox ? rt::ui::MessageBoxHook() : [](const MessageBoxRequest&) { return 2; });
        int asked = 0;
        g.dw->on("itemchanged", [&](rt::Object*, const rt::Args&) {
            ++asked;
            if (c.realBox)
                ui.onModal([](QWidget* box) {
                    QWidget* focus = QApplication::focusWidget();
                    testsupport::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);  // 否
                });
            const int answer = messageBox(QStringLiteral("错误信息"), QStringLiteral("是否许可？"), rt::Icon::Question,
                                          rt::Button::YesNo, 2);
            return Value(answer == 2 ? 1 : 0);
        });
        QWidget* editor = testsupport::gridFocus(g.dw);
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        g.key(Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(QStringLiteral("赵六"));
        testsupport::mouseClick(g.viewport(), g.cell(c.row, c.column));
        testsupport::settle();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(g.dw->getRow(), 1);
        EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_name"));
        EXPECT_EQ(g.dw->getText(), QStringLiteral("赵六"));
        EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("张三"));
        // The activation comes back after a box as the desktop gives it back.
        ASSERT_TRUE(testsupport::makeActive(g.dw->widget()));
        EXPECT_EQ(g.focus(), editor) << "the cell keeps the focus";
        EXPECT_EQ(asked, 1) << "the focus coming back asks nothing";
        testsupport::mouseClick(g.viewport(), g.cell(c.row, c.column));
        testsupport::settle();
        EXPECT_EQ(asked, 2);
        ASSERT_TRUE(testsupport::makeActive(g.dw->widget()));
        g.key(Qt::Key_Tab);
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_name"));
    }
}

TEST(DataWindowEdit, ItemErrorOnBadValueAndRule)
{
    EmpGrid g;
    ASSERT_EQ(g.dw->setColumn(QStringLiteral("age")), 1);
    QStringList errors;
    int answer = 1;
    g.dw->on("itemerror", [&](rt::Object*, const rt::Args& a) {
        errors << a[2].toString();
        return Value(answer);
    });
    bool changed = false;
    g.dw->on("itemchanged", [&](rt::Object*, const rt::Args&) {
        changed = true;
        return Value(0);
    });
    // Not a number: refused silently (1), the focus stays.
    g.key(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("x"));
    EXPECT_EQ(g.dw->acceptText(), -1);
    // Fails the rule age >= 18.
    g.key(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("12"));
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("age"));
    EXPECT_EQ(g.dw->getItemNumber(1, QStringLiteral("age")), 30.0);
    // 2 takes the value all the same.
    answer = 2;
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getItemNumber(1, QStringLiteral("age")), 12.0);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("x"), QStringLiteral("12"), QStringLiteral("12")}));
    EXPECT_FALSE(changed);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("dept_code"));
}

TEST(DataWindowEdit, EditChangedOnEveryKey)
{
    EmpGrid g;
    ASSERT_EQ(g.dw->setColumn(QStringLiteral("emp_name")), 1);
    QStringList seen;
    g.dw->on("editchanged", [&](rt::Object*, const rt::Args& a) {
        seen << a[2].toString();
        EXPECT_EQ(dwoName(a[1]), QStringLiteral("emp_name"));
        return Value(0);
    });
    g.key(Qt::Key_End);
    testsupport::keyClicks(QStringLiteral("ab"));
    g.key(Qt::Key_Backspace);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("张三a"), QStringLiteral("张三ab"), QStringLiteral("张三a")}));
    // Text set by code raises nothing.
    g.dw->setEditText(QStringLiteral("x"));
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(g.dw->getText(), QStringLiteral("x"));
    // GBK byte positions: 张三 is 4 bytes.
    g.dw->setEditText(QStringLiteral("张三ab"));
    EXPECT_EQ(g.dw->selectText(5, 2), 2);
    EXPECT_EQ(g.dw->selectedText(), QStringLiteral("ab"));
    // Clipboard operations are the operator's changes.
    EXPECT_EQ(g.dw->selectText(1, 4), 4);
    EXPECT_EQ(g.dw->cut(), 4);
    EXPECT_EQ(g.dw->getText(), QStringLiteral("ab"));
    g.dw->selectText(3, 0);
    g.dw->paste();
    EXPECT_EQ(g.dw->getText(), QStringLiteral("ab张三"));
    EXPECT_TRUE(g.dw->canUndo());
    g.dw->undo();
    EXPECT_EQ(g.dw->getText(), QStringLiteral("ab"));
    EXPECT_EQ(seen.mid(3), (QStringList{QStringLiteral("ab"), QStringLiteral("ab张三"), QStringLiteral("ab")}));
    EXPECT_EQ(g.dw->acceptText(), 1);
    EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("ab"));
}

// An emptied text column stores "", or null when its edit has NilIsNull.
TEST(DataWindowEdit, EmptiedTextIsNullOnlyWithNilIsNull)
{
    EmpGrid g;
    for (const bool nil : {false, true}) {
        SCOPED_TRACE(nil);
        EXPECT_EQ(g.dw->modify(QStringLiteral("emp_name.Edit.NilIsNull=%1").arg(nil ? "yes" : "no")), QString());
        const long row = nil ? 2 : 1;
        ASSERT_EQ(g.dw->setRow(row), 1);
        ASSERT_EQ(g.dw->setColumn(QStringLiteral("emp_name")), 1);
        QApplication::processEvents();
        g.key(Qt::Key_A, Qt::ControlModifier);
        g.key(Qt::Key_Delete);
        EXPECT_EQ(g.dw->acceptText(), 1);
        const Value v = g.dw->getItem(row, QStringLiteral("emp_name"));
        EXPECT_EQ(v.isNull(), nil);
        EXPECT_EQ(v.toString(), QString());
    }
}

TEST(DataWindowFrame, TitleBarMaximiseBox)
{
    QWidget sheet;
    sheet.resize(700, 500);
    EmpGrid g("d_ui_emp", 0, 1500);
    g.dw->widget()->setParent(&sheet);
    g.dw->move(100, 100);
    sheet.show();
    g.dw->setTitle(QStringLiteral("员工"));
    g.dw->setTitleBar(true);
    g.dw->setMaxBox(true);
    auto* box = g.dw->widget()->findChild<QToolButton*>(QStringLiteral("maximize"));
    ASSERT_NE(box, nullptr);
    const QRect normal = g.dw->widget()->geometry();
    testsupport::mouseClick(box);
    EXPECT_TRUE(g.dw->isMaximized());
    EXPECT_EQ(g.dw->widget()->geometry(), sheet.rect());
    testsupport::mouseClick(box);
    EXPECT_EQ(g.dw->widget()->geometry(), normal);
    EXPECT_GT(g.dw->view()->viewport()->y(), box->height() - 1);   // the rows start below the title
}

TEST(DataWindowRows, RowFocusChangingCanVeto)
{
    EmpGrid g;
    bool veto = true;
    QStringList log;
    g.dw->on("rowfocuschanging", [&](rt::Object*, const rt::Args& a) {
        log << QStringLiteral("changing %1>%2").arg(a[0].toLong()).arg(a[1].toLong());
        return Value(veto ? 1 : 0);
    });
    g.dw->on("rowfocuschanged", [&](rt::Object*, const rt::Args& a) {
        log << QStringLiteral("changed %1").arg(a[0].toLong());
        return Value(0);
    });
    g.key(Qt::Key_Down);
    testsupport::mouseClick(g.viewport(), g.cell(3, "emp_no"));
    EXPECT_EQ(g.dw->getRow(), 1);
    EXPECT_EQ(g.dw->setRow(2), -1);
    veto = false;
    testsupport::mouseClick(g.viewport(), g.cell(3, "emp_name"));
    EXPECT_EQ(g.dw->getRow(), 3);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_name"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("changing 1>2"), QStringLiteral("changing 1>3"), QStringLiteral("changing 1>2"),
                                QStringLiteral("changing 1>3"), QStringLiteral("changed 3")}));
    // Rows the engine moves report the change too.
    log.clear();
    g.dw->deleteRow(3);
    EXPECT_EQ(g.dw->getRow(), 2);
    EXPECT_EQ(log, QStringList{QStringLiteral("changed 2")});
}

TEST(DataWindowEdit, DropDownDataWindowPick)
{
    EmpGrid g;
    QStringList events;
    g.dw->on("dropdown", [&](rt::Object*, const rt::Args&) {
        events << QStringLiteral("dropdown");
        return Value(0);
    });
    g.dw->on("itemchanged", [&](rt::Object*, const rt::Args& a) {
        events << a[2].toString();
        return Value(0);
    });
    testsupport::mouseClick(g.viewport(), g.cell(2, "dept_code"));
    EXPECT_EQ(g.dw->getRow(), 2);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("dept_code"));
    EXPECT_EQ(g.dw->getText(), QStringLiteral("财务部"));   // the display value of D02
    // The drop-down opened on the click (no typing allowed): pick the third
    // row of the child's grid, laid out as a painter of the child lays it.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->findChild<QAbstractScrollArea*>();
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(list->verticalScrollBar()->value(), 0);
    DwPainter child(g.dw->getChild(QStringLiteral("dept_code")));
    child.sync();
    const int y = child.bandHeight(BandKind::Header) + child.rowTop(3) + child.bandHeight(BandKind::Detail) / 2;
    testsupport::mouseClick(list->viewport(), QPoint(20, y));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(g.dw->getItemString(2, QStringLiteral("dept_code")), QStringLiteral("D03"));
    EXPECT_EQ(g.dw->getText(), QStringLiteral("票务部"));
    const DwItem* item = g.dw->painter()->item(QStringLiteral("dept_code"));
    EXPECT_EQ(g.dw->painter()->displayText(*item, 2), QStringLiteral("票务部"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("dropdown"), QStringLiteral("D03")}));
}

// A drop-down DataWindow's list opens as wide as its columns, past 600
// pixels too, up to the screen's available width, and on the screen, opened
// near its right edge as well: only a list wider than the screen scrolls
// across.
TEST(DataWindowEdit, ADropDownListOpensAsWideAsItsColumnsUpToTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        int pixels;        // the list's columns
        bool atRightEdge;  // the grid's window near the screen's right edge
    } cases[] = {
        {"past 600 pixels", 680, false},
        {"past 600 pixels, opened near the screen's right edge", 680, true},
        {"past the screen", screen.width() + 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmpGrid g;
        rt::dw::DataStore* child = g.dw->getChild(QStringLiteral("dept_code"));
        ASSERT_NE(child, nullptr);
        // The name column takes what the code column leaves of the width.
        ASSERT_EQ(child->modify(QStringLiteral("dept_name.width=%1")
                                    .arg(rt::pixelsToUnitsX(c.pixels)
                                         - child->describe(QStringLiteral("dept_code.width")).toInt())),
                  QString());
        DwPainter list(child);
        list.sync();
        ASSERT_GE(list.contentWidth(), c.pixels - 2);
        QWidget* window = g.dw->widget()->window();
        if (c.atRightEdge) {
            window->move(screen.right() - window->width() / 2, screen.top() + 50);
            QApplication::processEvents();
        }
        testsupport::mouseClick(g.viewport(), g.cell(2, "dept_code"));
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* rows = popup->findChild<QAbstractScrollArea*>();
        ASSERT_NE(rows, nullptr);
        QApplication::processEvents();
        const bool whole = list.contentWidth() <= screen.width() - 4;
        if (whole) {
            EXPECT_GE(rows->viewport()->width(), list.contentWidth());
            EXPECT_FALSE(rows->horizontalScrollBar()->isVisible());
        } else {
            EXPECT_EQ(popup->width(), screen.width());
            EXPECT_TRUE(rows->horizontalScrollBar()->isVisible());
        }
        EXPECT_TRUE(screen.contains(popup->frameGeometry()))
            << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " " << popup->width() << "x"
            << popup->height() << " on " << screen.width() << "x" << screen.height();
        popup->hide();
    }
}

namespace {

// Drop-down lists as the operator works them, on a control of
// d_ui_pick_grid or d_ui_pick_form: one stored row (dept D03, sex U) and,
// when asked, a new row after it, the current one.
struct PickList {
    EmpGrid g;
    long row = 1;

    PickList(const char* object, bool newRow) : g(object)
    {
        g.dw->getChild(QStringLiteral("dept"))->importString(QStringLiteral("D01\t销售部\nD02\t财务部\nD03\t票务部\n"));
        g.dw->importString(QStringLiteral("C1\tD03\tU\n"));
        g.dw->resetUpdate();
        if (newRow)
            g.dw->scrollToRow(row = g.dw->insertRow(0));
        QApplication::processEvents();
    }
    // Opens the column's list with clicks: on the cell, then on its arrow
    // when the cell takes typing. The list shown, or null.
    QWidget* open(const char* column)
    {
        testsupport::mouseClick(g.viewport(), g.cell(row, column));
        if (!QApplication::activePopupWidget()) {
            auto* arrow = g.shown<QToolButton>();
            if (!arrow)
                return nullptr;
            testsupport::mouseClick(arrow);
        }
        QApplication::processEvents();
        return QApplication::activePopupWidget();
    }
    // The viewport of the column's open list and the centre of its row n
    // (from 1) there.
    std::pair<QWidget*, QPoint> listRow(QWidget* popup, const char* column, long n) const
    {
        if (auto* items = popup->findChild<QAbstractItemView*>())
            return {items->viewport(), items->visualRect(items->model()->index(int(n - 1), 0))
                                           .intersected(items->viewport()->rect())
                                           .center()};
        auto* list = popup->findChild<QAbstractScrollArea*>();
        DwPainter child(g.dw->getChild(QString::fromLatin1(column)));
        child.sync();
        const int y = child.bandHeight(BandKind::Header) + child.rowTop(n) - list->verticalScrollBar()->value()
                      + child.bandHeight(BandKind::Detail) / 2;
        return {list->viewport(), QPoint(20, y)};
    }
};

// The two lists of the pick objects: a drop-down DataWindow (dept) and a
// column's own list (sex), their values and what they show.
struct PickColumn {
    const char* column;
    QStringList data;
    QStringList shown;
};
const PickColumn kPickLists[] = {
    {"dept", {"D01", "D02", "D03"}, {"销售部", "财务部", "票务部"}},
    {"sex", {"M", "F", "U"}, {"男", "女", "未知"}},
};

}  // namespace

// A click (press and release) on a row of a drop-down list sets the field
// to that row: drop-down DataWindows and column drop-down lists, in a grid
// and in a form, on a stored row and on a new one, on the first row, a
// middle one and the one the list opens with highlighted (the field's
// value; the first row for an empty field).
TEST(DataWindowPick, AClickOnARowOfAnyListSetsTheField)
{
    for (const char* object : {"d_ui_pick_grid", "d_ui_pick_form"}) {
        for (const bool newRow : {false, true}) {
            for (const PickColumn& list : kPickLists) {
                const long highlighted = newRow ? 1 : 3;
                for (const long pick : {1L, 2L, highlighted}) {
                    SCOPED_TRACE(std::string(object) + (newRow ? " new row " : " stored row ") + list.column + " row "
                                 + std::to_string(pick));
                    PickList p(object, newRow);
                    QWidget* popup = p.open(list.column);
                    ASSERT_NE(popup, nullptr);
                    const auto [viewport, at] = p.listRow(popup, list.column, pick);
                    testsupport::mouseMove(viewport, at);  // the pointer goes to the row, then clicks
                    testsupport::mousePress(viewport, at);
                    testsupport::mouseRelease(viewport, at);
                    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                    EXPECT_EQ(p.g.dw->getItemString(p.row, QString::fromLatin1(list.column)), list.data[pick - 1]);
                    EXPECT_EQ(p.g.dw->getText(), list.shown[pick - 1]);
                    EXPECT_EQ(p.g.dw->getColumnName(), QString::fromLatin1(list.column));
                }
            }
        }
    }
}

// The list stays open until the button comes up, and the row under it
// then is picked: a press on one row and a release on another picks the
// second; a release away from the rows picks nothing and leaves the list
// open. A drop-down DataWindow behaves as a column's list does.
TEST(DataWindowPick, TheRowUnderTheReleaseIsPicked)
{
    for (const char* column : {"dept", "sex"}) {
        SCOPED_TRACE(column);
        const QString secondData = QString::fromLatin1(column) == QLatin1String("dept") ? QStringLiteral("D02")
                                                                                        : QStringLiteral("F");
        PickList p("d_ui_pick_form", false);
        QWidget* popup = p.open(column);
        ASSERT_NE(popup, nullptr);
        const auto [viewport, first] = p.listRow(popup, column, 1);
        const QPoint second = p.listRow(popup, column, 2).second;
        testsupport::mousePress(viewport, first);
        EXPECT_EQ(QApplication::activePopupWidget(), popup);
        testsupport::mouseMove(viewport, second);
        testsupport::mouseRelease(viewport, second);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(p.g.dw->getItemString(1, QString::fromLatin1(column)), secondData);

        popup = p.open(column);
        ASSERT_NE(popup, nullptr);
        const auto [again, row] = p.listRow(popup, column, 1);
        testsupport::mousePress(again, row);
        const QPoint away(row.x(), again->height() + 40);
        testsupport::mouseMove(again, away);
        testsupport::mouseRelease(again, away);
        EXPECT_EQ(QApplication::activePopupWidget(), popup);
        EXPECT_EQ(p.g.dw->getItemString(1, QString::fromLatin1(column)), secondData);
        testsupport::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// A pick cannot be lost, whatever order the window system delivers the
// focus, the activation and the editor's refresh in between the click and
// the accept: as the list closes the focus leaves the control and the
// editor is refreshed from the stored value, and again each time a part of
// the control gets the focus back (PickRace). The row clicked is the
// field's value: every kind of list, in a grid and in a form, on a stored
// row and on a new one.
TEST(DataWindowPick, APickSurvivesAFocusChangeAndAnEditorRefreshBeforeItsAccept)
{
    for (const char* object : {"d_ui_pick_grid", "d_ui_pick_form"}) {
        for (const bool newRow : {false, true}) {
            for (const PickColumn& list : kPickLists) {
                SCOPED_TRACE(std::string(object) + (newRow ? " new row " : " stored row ") + list.column);
                PickList p(object, newRow);
                QWidget* popup = p.open(list.column);
                ASSERT_NE(popup, nullptr);
                const auto [viewport, at] = p.listRow(popup, list.column, 2);
                testsupport::mouseMove(viewport, at);
                testsupport::mousePress(viewport, at);
                {
                    testsupport::PickRace race(p.g.dw);
                    testsupport::mouseRelease(viewport, at);
                    EXPECT_GT(race.focusChanges, 0);
                    EXPECT_GT(race.refreshes, 1);
                }
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_EQ(p.g.dw->getItemString(p.row, QString::fromLatin1(list.column)), list.data[1]);
                EXPECT_EQ(p.g.dw->getText(), list.shown[1]);
                // Whatever comes later shows it too.
                p.g.dw->setRedraw(true);
                EXPECT_EQ(p.g.dw->getText(), list.shown[1]);
                EXPECT_EQ(p.g.dw->getColumnName(), QString::fromLatin1(list.column));
            }
        }
    }
}

// In an open list Up and Down move the highlight; Tab takes the row
// highlighted, closes the list and moves on to the next field as Tab in
// the field does (Shift+Tab to the one before). Every kind of list, in a
// grid and in a form.
TEST(DataWindowPick, TabInAnOpenListTakesTheHighlightedRowAndMovesOn)
{
    struct List {
        const char* column;
        Qt::KeyboardModifiers modifiers;
        const char* data;  // of the second row
        const char* shown;
        const char* next;  // the field Tab goes to
    };
    const List lists[] = {
        {"dept", Qt::NoModifier, "D02", "财务部", "sex"},
        {"sex", Qt::ShiftModifier, "F", "女", "dept"},
    };
    for (const char* object : {"d_ui_pick_grid", "d_ui_pick_form"}) {
        for (const List& list : lists) {
            SCOPED_TRACE(std::string(object) + " " + list.column);
            PickList p(object, false);  // the stored row: the third row highlighted
            QWidget* popup = p.open(list.column);
            ASSERT_NE(popup, nullptr);
            for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                testsupport::keyClick(QApplication::focusWidget(), k);
            }
            EXPECT_EQ(QApplication::activePopupWidget(), popup);  // the arrows pick nothing
            EXPECT_EQ(p.g.dw->getItemString(1, QString::fromLatin1(list.column)),
                      QString::fromLatin1(list.column) == QLatin1String("dept") ? QStringLiteral("D03")
                                                                                : QStringLiteral("U"));
            testsupport::keyClick(QApplication::focusWidget(), Qt::Key_Tab, list.modifiers);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(p.g.dw->getItemString(1, QString::fromLatin1(list.column)), QString::fromUtf8(list.data));
            EXPECT_EQ(p.g.dw->getColumnName(), QString::fromLatin1(list.next));
            EXPECT_TRUE(p.g.dw->view()->isAncestorOf(QApplication::focusWidget()));
            ASSERT_EQ(p.g.dw->setColumn(QString::fromLatin1(list.column)), 1);
            EXPECT_EQ(p.g.dw->getText(), QString::fromUtf8(list.shown));
        }
    }
}

TEST(DataWindowEdit, DropDownListAndCheckBox)
{
    EmpGrid g;
    testsupport::mouseClick(g.viewport(), g.cell(1, "sex"));
    auto* combo = g.shown<QComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("男"));
    combo->hidePopup();
    testsupport::keyClick(combo, Qt::Key_Down);   // a list takes its own arrows
    EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("sex")), QStringLiteral("F"));
    EXPECT_EQ(g.dw->getRow(), 1);
    // A click on the check box toggles it at once.
    const QPoint box = g.cell(2, "if_work") - QPoint(g.dw->painter()->item("if_work")->rect.width() / 2 - 8, 0);
    testsupport::mouseClick(g.viewport(), box);
    EXPECT_EQ(g.dw->getItemString(2, QStringLiteral("if_work")), QStringLiteral("N"));
    // salary is protected while if_work is N: the click leaves the column,
    // and Space then reaches no cell (the box stays N).
    testsupport::mouseClick(g.viewport(), g.cell(2, "salary"));
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("if_work"));
    ASSERT_TRUE(testsupport::gridKeyTarget(g.dw)) << "the grid holds the focus";
    g.key(Qt::Key_Space);
    EXPECT_EQ(g.dw->getItemString(2, QStringLiteral("if_work")), QStringLiteral("N"));
    testsupport::mouseClick(g.viewport(), box);
    EXPECT_EQ(g.dw->getItemString(2, QStringLiteral("if_work")), QStringLiteral("Y"));
    testsupport::mouseClick(g.viewport(), g.cell(2, "salary"));
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("salary"));
    EXPECT_EQ(g.dw->getText(), QStringLiteral("2000.00"));
}

// Space after a click on a cell that takes no input (the ticket number,
// shown only), on the current row or another, flips no check box and moves
// no radio button of the current column; once the operator moves (an
// arrow, or Tab away and back) Space changes the current cell again.
TEST(DataWindowKeys, SpaceAfterAClickOnACellThatTakesNoInputChangesNoCell)
{
    const struct {
        const char* column;
        const char* before;
        const char* after;  // after Space
    } cases[] = {{"if_valid", "N", "Y"}, {"tkt_type", "P", "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EmpGrid g("d_ui_choices");
        g.dw->importString(QStringLiteral("0001\tP\tN\tx\tA\n0002\tP\tN\ty\tA\n"));
        g.dw->resetUpdate();
        const QString column = QString::fromLatin1(c.column);
        const QString before = QString::fromLatin1(c.before);
        const QString after = QString::fromLatin1(c.after);
        ASSERT_EQ(g.dw->setColumn(column), 1);
        auto values = [&] { return g.dw->getItemString(1, column) + g.dw->getItemString(2, column); };
        auto space = [&] {
            ASSERT_TRUE(testsupport::gridKeyTarget(g.dw)) << "the grid holds the focus";
            g.key(Qt::Key_Space);
            QApplication::processEvents();
        };
        for (long row : {1L, 2L}) {
            testsupport::mouseClick(g.viewport(), g.cell(row, "tkt_no"));
            ASSERT_EQ(g.dw->getRow(), row);
            ASSERT_EQ(g.dw->getColumnName(), column);
            space();
            EXPECT_EQ(values(), before + before) << "Space after the click on row " << row;
        }
        EXPECT_EQ(g.dw->dataStore()->getItemStatus(1, 0), rt::dw::RowStatus::NotModified);
        EXPECT_EQ(g.dw->dataStore()->getItemStatus(2, 0), rt::dw::RowStatus::NotModified);

        g.key(Qt::Key_Up);
        ASSERT_EQ(g.dw->getRow(), 1);
        space();
        EXPECT_EQ(values(), after + before) << "Space after Up";

        testsupport::mouseClick(g.viewport(), g.cell(2, "tkt_no"));
        space();
        EXPECT_EQ(values(), after + before);
        g.key(Qt::Key_Tab);
        g.key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(g.dw->getRow(), 2);
        ASSERT_EQ(g.dw->getColumnName(), column);
        space();
        EXPECT_EQ(values(), after + after) << "Space after Tab and back";
    }
}

// The edit field of a drop-down cell that takes typing takes a paste
// (Ctrl+V) by the one rule of a text field: control characters dropped, a
// line break (the line and paragraph separators too) one blank, and as many
// characters as the column or its longest entry holds, the cut told naming
// the column; the value goes in as kept (an entry's text as its value).
// Keys typed past the room change nothing.
TEST(DataWindowEdit, ADropDownCellThatTakesTypingTakesAPasteByTheOneRule)
{
    const struct {
        const char* what;
        QString pasted;
        QString shown;
        QString stored;
        const char* told;
    } cases[] = {
        {"past the room: what fits, the cut told", QString::fromUtf8("代理人和航空公司"), QString::fromUtf8("代理人和"),
         QString::fromUtf8("代理人和"), "提示|粘贴的内容太长，数据项“来源”最多4个字符，超出的部分已截去！"},
        {"control characters dropped, a separator one blank",
         QStringLiteral("G\x01"
                        "2")
             + QChar(0x2028) + QStringLiteral("X\x1b"),
         "G2 X", "G2 X", ""},
        {"an entry's text", QString::fromUtf8("代理人"), QString::fromUtf8("代理人"), "G", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmpGrid g("d_ui_choices");
        g.dw->importString(QStringLiteral("0001\tP\tN\tx\t\n"));
        g.dw->resetUpdate();
        testsupport::RecordedBoxes recorded;
        QWidget* keys = testsupport::focusCell(g.dw, 1, QStringLiteral("origin"));
        ASSERT_TRUE(keys);
        ASSERT_TRUE(g.shown<QComboBox>() && g.shown<QComboBox>()->isEditable());
        QApplication::clipboard()->setText(c.pasted);
        ASSERT_EQ(QApplication::focusWidget(), keys);
        testsupport::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.dw->getText(), c.shown);
        EXPECT_EQ(recorded.boxes.join(u'\n').toStdString(), c.told);
        ASSERT_EQ(QApplication::focusWidget(), keys);
        g.key(Qt::Key_Backtab, Qt::ShiftModifier);  // back to the remark: the value goes in
        EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("remark"));
        EXPECT_EQ(g.dw->getItemString(1, QStringLiteral("origin")), c.stored);
    }

    EmpGrid g("d_ui_choices");
    g.dw->importString(QStringLiteral("0001\tP\tN\tx\t\n"));
    g.dw->resetUpdate();
    QWidget* keys = testsupport::focusCell(g.dw, 1, QStringLiteral("origin"));
    ASSERT_TRUE(keys);
    testsupport::keyClicks(keys, "ABCDE");
    EXPECT_EQ(g.dw->getText(), "ABCD");
}

TEST(DataWindowKeys, TabAndEnter)
{
    EmpGrid g;
    ASSERT_EQ(g.dw->getColumnName(), QStringLiteral("emp_no"));
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_name"));
    g.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_no"));
    // Past the last column: the first column of the next row.
    g.dw->setColumn(QStringLiteral("salary"));
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getRow(), 2);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_no"));
    // Enter by default accepts and goes one row down, same column.
    g.key(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("X2"));
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.dw->getItemString(2, QStringLiteral("emp_no")), QStringLiteral("X2"));
    EXPECT_EQ(g.dw->getRow(), 3);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_no"));
    // The framework's Enter-to-Tab: handle Enter, send Tab.
    int entered = 0;
    g.dw->on("processenter", [&](rt::Object* self, const rt::Args&) {
        ++entered;
        static_cast<DataWindow*>(self)->sendKey(keys::Tab);
        return Value(1);
    });
    g.key(Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(g.dw->getRow(), 3);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_name"));
}

TEST(DataWindowMouse, ClickGivesRowAndObject)
{
    EmpGrid g;
    QStringList clicks;
    auto record = [&](const char* name) {
        g.dw->on(name, [&clicks, name](rt::Object*, const rt::Args& a) {
            auto* ref = qobject_cast<DwObjectRef*>(a[3].toObject());
            clicks << QStringLiteral("%1 %2 %3 %4").arg(QString::fromUtf8(name)).arg(a[2].toLong()).arg(ref->name(), ref->type());
            EXPECT_GT(a[0].toLong(), 0);
            return Value(0);
        });
    };
    record("clicked");
    record("doubleclicked");
    record("rbuttondown");
    testsupport::mouseClick(g.viewport(), g.cell(2, "emp_name"));
    testsupport::mouseClick(g.viewport(), g.cell(3, "age"), Qt::RightButton);
    EXPECT_EQ(g.dw->getRow(), 2);   // the right click moves nothing
    const QPoint header(g.cell(1, "age").x(), 5);
    testsupport::mouseClick(g.viewport(), header);
    const QPoint below(20, g.viewport()->height() - 5);
    testsupport::mouseClick(g.viewport(), below);
    EXPECT_EQ(g.dw->getRow(), 2);   // neither do clicks outside the rows
    ASSERT_GE(clicks.size(), 4);
    EXPECT_EQ(clicks[0], QStringLiteral("clicked 2 emp_name column"));
    EXPECT_EQ(clicks[1], QStringLiteral("rbuttondown 3 age column"));
    EXPECT_EQ(clicks[2], QStringLiteral("clicked 0 age_t text"));
    EXPECT_EQ(clicks[3], QStringLiteral("clicked 0 datawindow datawindow"));
    // The object under the pointer.
    testsupport::mouseMove(g.viewport(), g.cell(3, "sex"));
    EXPECT_EQ(g.dw->getObjectAtPointer(), QStringLiteral("sex\t3"));
    // A double-click on an editable cell: its first press opens the editor,
    // which takes the second press and the double-click, and passes it on.
    testsupport::mouseDoubleClick(g.viewport(), g.cell(1, "emp_no"));
    EXPECT_EQ(clicks.last(), QStringLiteral("doubleclicked 1 emp_no column"));
}

// A double-click on a drop-down cell that takes no typing, which its first
// click drops open: the grid's double-click, raised once; no list stays
// open and the cell keeps its value.
TEST(DataWindowMouse, ADoubleClickOnADropDownCellIsTheGridsOnceAndLeavesNoListOpen)
{
    for (const char* column : {"sex", "dept_code"}) {
        SCOPED_TRACE(column);
        EmpGrid g;
        int doubles = 0;
        g.dw->on("doubleclicked", [&](rt::Object*, const rt::Args&) {
            ++doubles;
            return Value(0);
        });
        const QString before = g.dw->getItemString(2, QString::fromLatin1(column));
        testsupport::mouseDoubleClick(g.viewport(), g.cell(2, column));
        testsupport::settle();
        EXPECT_EQ(doubles, 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(g.dw->getItemString(2, QString::fromLatin1(column)), before);
        if (QWidget* left = QApplication::activePopupWidget())
            left->close();
    }
}

TEST(DataWindowMouse, GridColumnResizeAndScroll)
{
    EmpGrid g;
    const DwItem* name = g.dw->painter()->item(QStringLiteral("emp_name"));
    const int edge = g.dw->viewportPoint(1, QPoint(name->rect.right() + 1, 0)).x();
    const int before = g.dw->describe(QStringLiteral("emp_name.width")).toInt();
    testsupport::mousePress(g.viewport(), QPoint(edge, 5));
    testsupport::mouseMove(g.viewport(), QPoint(edge + 40, 5));
    testsupport::mouseRelease(g.viewport(), QPoint(edge + 40, 5));
    const int after = g.dw->describe(QStringLiteral("emp_name.width")).toInt();
    EXPECT_NEAR(after - before, pixelsToUnitsX(40), 6);
    EXPECT_EQ(g.dw->describe(QStringLiteral("emp_name_t.width")).toInt(), after);
    // Many rows: scrolling to a row brings it into view.
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("N%1\t名%1\t%2\n").arg(i).arg(20 + i % 40);
    g.dw->importString(text);
    EXPECT_EQ(g.dw->scrollToRow(400), 1);
    EXPECT_LE(g.dw->firstRowOnPage(), 400);
    EXPECT_GE(g.dw->lastRowOnPage(), 400);
    EXPECT_EQ(g.dw->describe(QStringLiteral("DataWindow.FirstRowOnPage")).toLong(), g.dw->firstRowOnPage());
}

TEST(DataWindowForm, FreeformGeometryButtonAndPassword)
{
    EmpGrid g("d_ui_form");
    g.dw->insertRow(0);
    g.dw->setItem(1, QStringLiteral("code"), Value("A1"));
    g.dw->setItem(1, QStringLiteral("note"), Value("secret"));
    DwPainter* p = g.dw->painter();
    p->sync();
    const DwItem* lost = p->item(QStringLiteral("lost_t"));
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->outside);
    EXPECT_FALSE(p->item(QStringLiteral("code_t"))->outside);
    // Positions in layout units through the one conversion.
    EXPECT_EQ(p->item(QStringLiteral("note"))->rect, QRect(unitsToPixelsX(400), unitsToPixelsY(120),
                                                             unitsToPixelsX(800), unitsToPixelsY(64)));
    EXPECT_EQ(p->displayText(*p->item(QStringLiteral("note")), 1), QStringLiteral("******"));
    // Nothing answers where the hidden text would be (it lies in the next row's place).
    QString clicked;
    g.dw->on("clicked", [&](rt::Object*, const rt::Args& a) {
        clicked = dwoName(a[3]);
        return Value(0);
    });
    const QPoint hidden = g.dw->viewportPoint(1, QPoint(unitsToPixelsX(40), unitsToPixelsY(430)));
    testsupport::mouseClick(g.viewport(), hidden);
    EXPECT_EQ(clicked, QStringLiteral("datawindow"));

    QStringList buttons;
    g.dw->on("buttonclicked", [&](rt::Object*, const rt::Args& a) {
        buttons << QStringLiteral("%1 %2").arg(a[0].toLong()).arg(dwoName(a[2]));
        return Value(0);
    });
    testsupport::mouseClick(g.viewport(), g.cell(1, "b_find"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("1 b_find")});
    // The password column's editor masks what is typed.
    g.dw->setColumn(QStringLiteral("note"));
    auto* edit = qobject_cast<QLineEdit*>(g.focus());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST(DataWindowDrag, DropOnAnotherDataWindow)
{
    EmpGrid source("d_ui_emp", 0, 1500);
    EmpGrid target("d_ui_emp", 1600, 1500);
    source.dw->on("clicked", [](rt::Object* self, const rt::Args&) {
        static_cast<DataWindow*>(self)->drag(DragMode::Begin);
        return Value(1);
    });
    QStringList seen;
    target.dw->on("dragdrop", [&](rt::Object*, const rt::Args& a) {
        EXPECT_EQ(a[0].toObject(), source.dw);
        EXPECT_EQ(draggedObject(), source.dw);
        seen << QStringLiteral("drop %1 %2").arg(a[1].toLong()).arg(dwoName(a[2]));
        return Value(0);
    });
    target.dw->on("dragenter", [&](rt::Object*, const rt::Args&) {
        seen << QStringLiteral("enter");
        return Value(0);
    });
    // Pressed on the cell being edited: its editor takes the press, which is
    // the control's click as well.
    ASSERT_TRUE(qobject_cast<QLineEdit*>(testsupport::mouseWidgetAt(source.viewport(), source.cell(1, "emp_no"))));
    testsupport::mousePress(source.viewport(), source.cell(1, "emp_no"));
    testsupport::mouseMove(target.viewport(), target.cell(2, "age"));
    testsupport::mouseRelease(target.viewport(), target.cell(2, "age"));
    QApplication::processEvents();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QStringLiteral("drop 2 age"));
    EXPECT_EQ(draggedObject(), nullptr);
}

TEST(DataWindowMouse, FrozenColumnsStayWhenScrolledSideways)
{
    EmpGrid g("d_ui_emp", 0, 1200);
    // Freeze emp_no and emp_name (5 + 300 + 5 + 400 units).
    ASSERT_EQ(g.dw->modify(QStringLiteral("DataWindow.HorizontalScrollSplit=720")), QString());
    QScrollBar* hs = g.dw->view()->horizontalScrollBar();
    ASSERT_GT(hs->maximum(), 10);
    const QPoint name = g.cell(2, "emp_name");
    const QPoint age = g.cell(2, "age");
    hs->setValue(10);
    EXPECT_EQ(g.cell(2, "emp_name"), name);
    EXPECT_EQ(g.cell(2, "age"), age - QPoint(10, 0));
    testsupport::mouseClick(g.viewport(), age - QPoint(10, 0));
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("age"));
    testsupport::mouseClick(g.viewport(), name);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("emp_name"));
}

TEST(DataWindowFocus, TheControlAndItsEditorCountAsOne)
{
    EmpGrid g;
    QLineEdit other;
    other.show();
    // The edit's window shown and active, then the grid's again: it holds the keys.
    ASSERT_TRUE(testsupport::makeActive(&other));
    ASSERT_TRUE(testsupport::makeActive(g.dw->widget()));
    QStringList log;
    for (const char* e : {"getfocus", "losefocus"})
        g.dw->on(e, [&log, e](rt::Object*, const rt::Args&) {
            log << QString::fromUtf8(e);
            return Value(0);
        });
    g.key(Qt::Key_Tab);
    testsupport::mouseClick(g.viewport(), g.cell(3, "emp_no"));
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log.join(u' '));
    testsupport::giveFocus(&other);
    QApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("losefocus")});
    ASSERT_TRUE(testsupport::gridFocus(g.dw));
    QApplication::processEvents();
    EXPECT_EQ(log, (QStringList{QStringLiteral("losefocus"), QStringLiteral("getfocus")}));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(g.focus()));   // the editor takes the keys
}

TEST(DwPainterLayout, GroupBandsInTheBody)
{
    rt::dw::registerObjectSource(QStringLiteral("d_ui_grouped"), QStringLiteral(
        "datawindow: { detail: { height: 80 }, summary: { height: 40 } }\n"
        "columns: [{ name: dept, type: char(4) }, { name: n, type: long }]\n"
        "groups: [{ by: [dept], header: { height: 40 }, trailer: { height: 20 } }]\n"));
    rt::dw::DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_ui_grouped")), 1);
    ds.importString(QStringLiteral("A\t1\nA\t2\nB\t3\n"));
    DwPainter p(&ds);
    p.sync();
    std::vector<BandLine> lines;
    p.linesIn(0, p.bodyHeight(), &lines);
    QStringList shown;
    for (const BandLine& l : lines)
        shown << QStringLiteral("%1:%2").arg(bandName(l.kind, l.level)).arg(l.row);
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("header.1:1 detail:1 detail:2 trailer.1:2 header.1:3 detail:3 "
                                                           "trailer.1:3 summary:3"));
    const int gh = unitsToPixelsY(40), d = unitsToPixelsY(80), gt = unitsToPixelsY(20);
    EXPECT_EQ(p.rowTop(3), gh + 2 * d + gt + gh);
    EXPECT_EQ(p.bodyHeight(), 2 * gh + 3 * d + 2 * gt + unitsToPixelsY(40));
    EXPECT_EQ(p.lineAt(p.rowTop(2) + 1).row, 2);
}

// On screen a box that takes no input now is drawn as one that takes none:
// filled with the window's face where a box that takes typing shows the
// DataWindow's background; a column without a box keeps the background.
// Print and preview (no input state) draw the data alone.
TEST(DwPainterInput, ABoxThatTakesNoInputNowIsDrawnAsOneThatTakesNone)
{
    rt::dw::registerObjectSource(QStringLiteral("d_ui_inputlook"), QStringLiteral(R"yaml(
name: d_ui_inputlook
presentation: freeform
datawindow: { color: 16777215, detail: { height: 120 } }
columns:
  - { name: typed, type: char(10), tabsequence: 10, x: 10, y: 10, width: 300, height: 60, border: 5 }
  - { name: shut, type: char(10), tabsequence: 20, protect: "1", x: 330, y: 10, width: 300, height: 60, border: 5 }
  - { name: shown, type: char(10), tabsequence: 0, x: 650, y: 10, width: 300, height: 60, border: 5 }
  - { name: flat, type: char(10), tabsequence: 0, x: 970, y: 10, width: 300, height: 60, border: 0 }
)yaml"));
    rt::dw::DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_ui_inputlook")), 1);
    ASSERT_EQ(ds.insertRow(0), 1);
    DwPainter p(&ds);
    p.sync();
    const QColor white(Qt::white), face = QApplication::palette().color(QPalette::Window);
    ASSERT_NE(face, white);
    // What each column's box shows in from its top right corner.
    const auto faces = [&](bool screen, bool enabled) {
        QImage image(p.contentWidth() + 10, p.bandHeight(BandKind::Detail), QImage::Format_RGB32);
        image.fill(white);
        QPainter painter(&image);
        DwPaintOptions options;
        options.inputState = screen;
        options.enabled = enabled;
        p.paintBand(painter, BandKind::Detail, 0, 1, QPoint(0, 0), options);
        QStringList shown;
        for (const char* column : {"typed", "shut", "shown", "flat"})
            shown << (image.pixelColor(p.item(QString::fromLatin1(column))->rect.topRight() + QPoint(-2, 2)) == face
                          ? QStringLiteral("none")
                          : QStringLiteral("typed"));
        return shown.join(QLatin1Char(' '));
    };
    EXPECT_EQ(faces(true, true), QStringLiteral("typed none none typed"));
    EXPECT_EQ(faces(true, false), QStringLiteral("none none none typed"));
    EXPECT_EQ(faces(false, false), QStringLiteral("typed typed typed typed"));
}

// Chinese captions in the boxes laid out for the classic system font (the
// navigation bar's group buttons: 宋体 9 points in 50 units with a raised
// border) stand wholly inside their box, and the border lies around it.
TEST(DwPainterLayout, CaptionsInLowBoxesStandInsideAndBordersGoAround)
{
    rt::dw::registerObjectSource(
        QStringLiteral("d_ui_lowtext"),
        QStringLiteral(
            "datawindow: { header: { height: 64 }, detail: { height: 0 } }\n"
            "texts: [{ name: t, text: 客户管理系统, band: header, x: 3, y: 3, width: 375, height: 50, alignment: 2,\n"
            "          border: 0, color: 0, background: { mode: 2, color: 16777215 },\n"
            "          font: { face: 宋体, height: -9, weight: 400, charset: 134 } }]\n"));
    rt::dw::DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_ui_lowtext")), 1);
    DwPainter p(&ds);
    p.sync();
    const QRect box = p.item(QStringLiteral("t"))->rect;
    ASSERT_GT(QFontMetrics(p.item(QStringLiteral("t"))->font).height(), box.height());  // the font's line is taller
    const auto paint = [&](const char* border) {
        EXPECT_EQ(ds.modify(QStringLiteral("t.border=%1").arg(QLatin1String(border))), QString());
        p.sync();
        QImage image(box.right() + 10, p.bandHeight(BandKind::Header), QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        p.paintBand(painter, BandKind::Header, 0, 0, QPoint(0, 0));
        return image;
    };

    // Every dark pixel of the characters lies inside the box.
    const QImage plain = paint("0");
    int inkTop = plain.height(), inkBottom = -1;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(plain.pixel(x, y)) < 128) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    ASSERT_GE(inkBottom, 0);
    EXPECT_GE(inkTop, box.top());
    EXPECT_LE(inkBottom, box.bottom());
    EXPECT_GE(inkBottom - inkTop + 1, box.height() * 3 / 4);  // the characters themselves, not a sliver

    // A raised border: light above and left of the box (the palette's
    // middle light grey, which shows on white), dark below and right, the
    // box itself left to the caption.
    const QImage raised = paint("6");
    const QPalette pal = QApplication::palette();
    const int midX = box.left() + 2, midY = box.center().y();
    const QRgb light = pal.color(QPalette::Midlight).rgb(), dark = pal.color(QPalette::Dark).rgb();
    EXPECT_EQ(raised.pixel(midX, box.top() - 1), light);
    EXPECT_EQ(raised.pixel(box.left() - 1, midY), light);
    EXPECT_EQ(raised.pixel(midX, box.bottom() + 1), dark);
    EXPECT_EQ(raised.pixel(box.right() + 1, midY), dark);
    EXPECT_EQ(raised.pixel(midX, box.top()), QColor(Qt::white).rgb());
    EXPECT_EQ(raised.pixel(midX, box.bottom()), QColor(Qt::white).rgb());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ASSERT_EQ(raised.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
}

// Wall-clock date-times (support/wallclock.h) show with their own fields, and
// what the operator types into a plain and a masked editor is kept as typed,
// a time inside a summer-time gap included.
TEST(DataWindowWallClock, DisplayAndTypedValuesKeepTheirFields)
{
    EmpGrid g("d_ui_wallclock");
    const auto& cases = testsupport::wallClockCases();
    QString rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows += QStringLiteral("%1\t%2\n").arg(i + 1).arg(cases[i].text);
    ASSERT_EQ(g.dw->importString(rows), long(cases.size()));
    DwPainter* p = g.dw->painter();
    p->sync();
    const DwItem* at = p->item(QStringLiteral("at"));
    ASSERT_NE(at, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p->displayText(*at, long(i + 1)),
                  c.date.toString(QStringLiteral("yyyy-MM-dd ")) + c.time.toString(QStringLiteral("HH:mm:ss.zzz")));
        EXPECT_EQ(g.dw->getItem(long(i + 1), QStringLiteral("at")).toString(), c.text);
    }

    ASSERT_EQ(g.dw->setRow(4), 1);
    ASSERT_EQ(g.dw->setColumn(QStringLiteral("at")), 1);
    EXPECT_EQ(g.dw->getText(), QStringLiteral("2024-03-10 02:30:00"));
    g.key(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("2024-10-06 02:15:30"));
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getItem(4, QStringLiteral("at")).toString(), QStringLiteral("2024-10-06 02:15:30"));
    ASSERT_EQ(g.dw->getColumnName(), QStringLiteral("typed"));
    g.key(Qt::Key_Home);
    testsupport::keyClicks(QStringLiteral("202403100245"));
    EXPECT_EQ(g.dw->acceptText(), 1);
    const QDateTime typed = g.dw->getItemDateTime(4, QStringLiteral("typed"));
    EXPECT_EQ(typed.date(), QDate(2024, 3, 10));
    EXPECT_EQ(typed.time(), QTime(2, 45));
    EXPECT_EQ(p->displayText(*p->item(QStringLiteral("typed")), 4), QStringLiteral("2024-03-10 02:45"));
}

// Two objects over one table, in pixels: "code" and "n" side by side with
// opaque backgrounds (red and green), and in the second object "code"
// further right in cyan. No column takes the editor, so every cell shows as
// painted.
class DwRelayout : public testsupport::DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE relayout (code VARCHAR(4), n INTEGER)"));
        exec(QStringLiteral("INSERT INTO relayout VALUES ('a', 1), ('b', 2), ('c', 3)"));
        ASSERT_COMMITS(tr());
        const QString object = QStringLiteral("table: { select: \"SELECT code, n FROM relayout ORDER BY n\" }\n"
                                              "datawindow: { units: 1, detail: { height: 20 } }\n"
                                              "columns:\n"
                                              "  - { name: code, type: char(4), tabsequence: 0, x: %1, y: 0, width: "
                                              "40, height: 20, background: { mode: 0, color: %2 } }\n"
                                              "  - { name: n, type: long, tabsequence: 0, x: 50, y: 0, width: 40, "
                                              "height: 20, background: { mode: 0, color: %3 } }\n");
        rt::dw::registerObjectSource(QStringLiteral("d_ui_relayout"),
                                     object.arg(0).arg(rgb(255, 0, 0)).arg(rgb(0, 255, 0)));
        rt::dw::registerObjectSource(QStringLiteral("d_ui_relayout2"),
                                     object.arg(200).arg(rgb(0, 255, 255)).arg(rgb(0, 255, 0)));
        dw = rt::create<DataWindow>();
        dw->setSize(3000, 1200);
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_relayout")), 1);
        dw->setTransObject(&tr());
        testsupport::showActive(dw->widget());
        ASSERT_EQ(dw->retrieve(), 3);
    }
    void TearDown() override
    {
        rt::destroy(dw);
        DbTest::TearDown();
    }

    // The viewport as painted now.
    void grab() { screen = dw->view()->viewport()->grab().toImage(); }
    // The colour at x (pixels of the detail band) of a row, 2 pixels below
    // its top, right of the short values drawn at the left of the cells.
    QColor at(long row, int x) const { return screen.pixelColor(dw->viewportPoint(row, QPoint(x, 2))); }
    QColor blank() const { return dw->painter()->background(); }

    DataWindow* dw = nullptr;
    QImage screen;
    const QColor red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, cyan{0, 255, 255};
};

TEST_F(DwRelayout, ModifiedAndReplacedObjectsShowAfterARetrieve)
{
    grab();
    EXPECT_EQ(at(1, 37), red);
    EXPECT_EQ(at(1, 87), green);

    // Geometry, a colour by expression and visibility, then a retrieve.
    ASSERT_EQ(dw->modify(QStringLiteral("code.x=100 code.background.color='%1~tif(n = 2, %2, %1)' n.visible=0")
                             .arg(rgb(255, 0, 0))
                             .arg(rgb(0, 0, 255))),
              QString());
    ASSERT_EQ(dw->retrieve(), 3);
    grab();
    EXPECT_EQ(at(1, 137), red);
    EXPECT_EQ(at(2, 137), blue);
    EXPECT_EQ(at(3, 137), red);
    EXPECT_EQ(at(1, 37), blank());
    EXPECT_EQ(at(1, 87), blank());

    // Another object, then a retrieve.
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_relayout2")), 1);
    dw->setTransObject(&tr());
    ASSERT_EQ(dw->retrieve(), 3);
    grab();
    EXPECT_EQ(at(3, 237), cyan);
    EXPECT_EQ(at(3, 137), blank());
    EXPECT_EQ(at(3, 87), green);
}

TEST_F(DwRelayout, RowsAloneDoNotLayTheObjectOutAgain)
{
    ASSERT_EQ(
        dw->modify(
            QStringLiteral("code.background.color='%1~tif(n = 2, %2, %1)'").arg(rgb(255, 0, 0)).arg(rgb(0, 0, 255))),
        QString());
    grab();
    DwPainter* p = dw->painter();
    const quint64 laid = p->layoutCount();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"retrieve", [&] { EXPECT_EQ(dw->retrieve(), 3); }},
        {"set item", [&] { dw->setItem(1, QStringLiteral("n"), Value(2)); }},
        {"sort",
         [&] {
             dw->setSort(QStringLiteral("code D"));
             dw->sort();
         }},
        {"filter",
         [&] {
             dw->setFilter(QStringLiteral("code <> 'b'"));
             dw->filter();
         }},
        {"insert", [&] { dw->insertRow(0); }},
        {"delete", [&] { dw->deleteRow(3); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        grab();
        EXPECT_EQ(p->layoutCount(), laid) << what;
    }
    // What the rows decide still follows them: c (n = 3) and a (set to
    // n = 2) are left.
    ASSERT_EQ(dw->rowCount(), 2);
    EXPECT_EQ(at(1, 37), red);
    EXPECT_EQ(at(2, 37), blue);
    ASSERT_EQ(dw->modify(QStringLiteral("code.width=30")), QString());
    grab();
    EXPECT_EQ(p->layoutCount(), laid + 1);
    EXPECT_EQ(at(1, 37), blank());
    EXPECT_EQ(at(1, 27), red);
}

// A Modify of the drop-down's display column shows at once, and the child's
// rows change what shows without a new layout.
TEST(DwPainterLayout, DropDownDisplayFollowsTheChildAndTheObject)
{
    EmpGrid g;
    DwPainter* p = g.dw->painter();
    p->sync();
    const auto shown = [&] {
        p->sync();
        return p->displayText(*p->item(QStringLiteral("dept_code")), 1);
    };
    EXPECT_EQ(shown(), QStringLiteral("销售部"));
    const quint64 laid = p->layoutCount();
    g.dw->getChild(QStringLiteral("dept_code"))->setItem(1, QStringLiteral("dept_name"), Value("市场部"));
    EXPECT_EQ(shown(), QStringLiteral("市场部"));
    EXPECT_EQ(p->layoutCount(), laid);
    ASSERT_EQ(g.dw->modify(QStringLiteral("dept_code.dddw.displaycolumn='dept_code'")), QString());
    EXPECT_EQ(shown(), QStringLiteral("D01"));
}
