// An edit the checks refuse never holds the operator: Escape drops it
// without a word (the stored value back, nothing raised), and without an
// edit goes on to the window's cancel button; a window closing drops an
// edit refused before, unchanged since, without asking again; an edit not
// yet offered is offered once, and a refusal then holds the close that
// time only. Whichever way the cell is left, a refused value never reaches
// the store.
#include "runtime/ui/buttons.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/windows.h"
#include "support/fieldkeys.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

// After the framework's headers (fieldkeys.h), as in the other DataWindow
// tests.
#include "runtime/ui/messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// Three employees on d_ui_emp in `dw`; its itemchanged refuses "赵六" (1)
// and its itemerror answers 0 (the box), both counted; boxes recorded.
struct Refusing {
    DataWindow* dw;
    int changed = 0;
    int errors = 0;
    QStringList boxes;

    explicit Refusing(DataWindow* control) : dw(control)
    {
        setMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return 1;
        });
        dw->setSize(3000, 1600);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_emp")), 1);
        dw->importString(QStringLiteral("E1\t张三\t30\tD01\tM\tY\t1000\n"
                                        "E2\t李四\t40\tD02\tF\tY\t2000\n"
                                        "E3\t王五\t50\tD03\tM\tN\t3000\n"));
        dw->resetUpdate();
        dw->on("itemchanged", [this](rt::Object*, const rt::Args& a) {
            ++changed;
            return Value(a[2].toString() == QStringLiteral("赵六") ? 1 : 0);
        });
        dw->on("itemerror", [this](rt::Object*, const rt::Args&) {
            ++errors;
            return Value(0);
        });
    }
    ~Refusing() { setMessageBoxHook({}); }

    // The cell's editor holding the focus, its text replaced by `text` with
    // keys; null (the test failed) when it did not take the focus.
    QWidget* type(const char* column, const QString& text)
    {
        if (dw->setColumn(QString::fromLatin1(column)) != 1) {
            ADD_FAILURE() << "no column " << column;
            return nullptr;
        }
        QWidget* editor = testsupport::gridFocus(dw);
        if (!editor)
            return nullptr;
        testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(text);
        return editor;
    }
};

// Refused by itemchanged or by itemerror (with its box), or not offered at
// all: Escape puts the stored value back and raises nothing, the cell keeps
// the focus, and Tab then moves on without a word.
TEST(DataWindowLeaving, EscapeDropsAnEditWithoutAWord)
{
    const struct {
        const char* what;
        const char* column;
        const char* typed;
        bool offered;  // Tab first: refused
        const char* stored;
        const char* next;
    } cases[] = {
        {"itemchanged refuses", "emp_name", "赵六", true, "张三", "age"},
        {"itemerror refuses", "age", "x", true, "30", "dept_code"},
        {"not offered", "emp_name", "赵六", false, "张三", "age"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataWindow* dw = rt::create<DataWindow>();
        Refusing r(dw);
        testsupport::showActive(dw->widget());
        QWidget* editor = r.type(c.column, QString::fromUtf8(c.typed));
        ASSERT_TRUE(editor);
        if (c.offered) {
            testsupport::keyClick(editor, Qt::Key_Tab);
            ASSERT_EQ(r.changed + r.errors, 1) << "the value was offered";
            ASSERT_EQ(dw->getColumnName(), QString::fromLatin1(c.column)) << "refused, the cell holds";
        }
        const QStringList boxes = r.boxes;
        ASSERT_EQ(testsupport::gridKeyTarget(dw), editor);
        testsupport::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(dw->getText(), QString::fromUtf8(c.stored));
        EXPECT_EQ(r.changed + r.errors, c.offered ? 1 : 0) << "Escape raises nothing";
        EXPECT_EQ(r.boxes, boxes) << "Escape says nothing";
        EXPECT_EQ(dw->getColumnName(), QString::fromLatin1(c.column));
        EXPECT_EQ(testsupport::gridKeyTarget(dw), editor) << "the cell keeps the focus";
        testsupport::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(dw->getColumnName(), QString::fromLatin1(c.next));
        EXPECT_EQ(r.changed + r.errors, c.offered ? 1 : 0);
        EXPECT_EQ(dw->getItemString(1, QString::fromLatin1(c.column)), QString::fromUtf8(c.stored));
        EXPECT_EQ(dw->getItemStatus(1, dw->dataStore()->columnIndex(QString::fromLatin1(c.column))),
                  rt::dw::RowStatus::NotModified);
        rt::destroy(dw);
    }
}

// Escape first drops the cell's edit, refused or not offered, and says
// nothing; pressed again, with no edit left, it goes on to the window and
// clicks its cancel button. Nothing typed is stored.
TEST(DataWindowLeaving, EscapeWithoutAnEditClicksTheWindowsCancelButton)
{
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "refused before" : "not offered");
        Window* w = rt::create<Window>();
        QPointer<Window> guard(w);
        w->setSize(3200, 1800);
        auto* dw = w->createControl<DataWindow>(QStringLiteral("dw_1"));
        Refusing r(dw);
        auto* cancel = w->createControl<CommandButton>(QStringLiteral("cb_cancel"));
        cancel->move(20, 1650);
        cancel->setSize(247, 108);
        cancel->setCancel(true);
        int cancelled = 0;
        cancel->on("clicked", [&](rt::Object*, const rt::Args&) {
            ++cancelled;
            return Value();
        });
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()));
        QWidget* editor = r.type("emp_name", QStringLiteral("赵六"));
        ASSERT_TRUE(editor);
        if (offered) {
            testsupport::keyClick(editor, Qt::Key_Tab);
            ASSERT_EQ(r.changed, 1) << "refused";
        }
        testsupport::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(cancelled, 0) << "the first Escape drops the edit only";
        EXPECT_EQ(dw->getText(), QStringLiteral("张三"));
        ASSERT_EQ(testsupport::gridKeyTarget(dw), editor) << "the cell keeps the focus";
        testsupport::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(cancelled, 1) << "without an edit Escape is the window's";
        EXPECT_EQ(r.changed, offered ? 1 : 0);
        EXPECT_EQ(r.boxes, QStringList());
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("张三"));
        rt::destroy(guard.data());
    }
}

// Every way out of a cell whose value itemchanged refuses, then the close
// box (the window's closequery accepts the edit, 1 keeps it open when the
// accept is refused) until the window goes: the store holds what it held
// before the edit, the item not modified, after the way out and as the
// window closes. A close drops an edit refused before and unchanged since
// without asking again; an edit not yet offered is offered once, and its
// refusal holds that close only. An accepted value is stored.
TEST(DataWindowLeaving, ARefusedEditNeverReachesTheStoreWhicheverWayTheClerkLeaves)
{
    using rt::dw::Buffer;
    using rt::dw::RowStatus;
    enum class Way { CloseBox, Escape, Tab, Click, Retrieve, DeleteRow };
    const struct {
        const char* what;
        const char* typed;  // itemchanged refuses "赵六", takes "赵七"
        bool offered;       // Tab first: refused then
        bool retyped;       // then changed again
        Way way;            // then; the close box after it
        int closesAt;       // the close that closes the window
        int asked;          // itemchanged raised in all
    } cases[] = {
        {"the close box, refused before", "赵六", true, false, Way::CloseBox, 1, 1},
        {"the close box, not offered before: the first close offers it", "赵六", false, false, Way::CloseBox, 2, 1},
        {"the close box, changed since its refusal: offered again", "赵六", true, true, Way::CloseBox, 2, 2},
        {"the close box, an accepted value: stored", "赵七", false, false, Way::CloseBox, 1, 1},
        {"Escape, refused before", "赵六", true, false, Way::Escape, 1, 1},
        {"Escape, not offered", "赵六", false, false, Way::Escape, 1, 0},
        {"Tab", "赵六", false, false, Way::Tab, 1, 1},
        {"a click on another row", "赵六", false, false, Way::Click, 1, 1},
        {"a retrieve", "赵六", false, false, Way::Retrieve, 1, 1},
        {"deleting the row, refused before", "赵六", true, false, Way::DeleteRow, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window* w = rt::create<Window>();
        QPointer<Window> guard(w);
        w->setSize(3200, 1800);
        auto* dw = w->createControl<DataWindow>(QStringLiteral("dw_1"));
        Refusing r(dw);
        const QString typed = QString::fromUtf8(c.typed);
        const bool accepted = typed != QStringLiteral("赵六");
        // E1's name in the store and its status (a deleted row in the delete
        // buffer).
        const Buffer buffer = c.way == Way::DeleteRow ? Buffer::Delete : Buffer::Primary;
        const auto held = [&] {
            const int column = dw->dataStore()->columnIndex(QStringLiteral("emp_name"));
            return QStringLiteral("%1 %2").arg(dw->getItemString(1, QStringLiteral("emp_name"), buffer),
                                               rt::dw::rowStatusName(dw->getItemStatus(1, column, buffer)));
        };
        const QString before = QStringLiteral("张三 ") + rt::dw::rowStatusName(RowStatus::NotModified);
        const QString expected =
            accepted ? typed + QLatin1Char(' ') + rt::dw::rowStatusName(RowStatus::DataModified) : before;
        int queries = 0;
        w->on("closequery", [&](rt::Object*, const rt::Args&) {
            ++queries;
            return Value(dw->acceptText() == 1 ? 0 : 1);
        });
        QString heldAtClose;
        w->on("close", [&](rt::Object*, const rt::Args&) {
            heldAtClose = held();
            return Value();
        });
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()));
        QWidget* editor = r.type("emp_name", typed);
        ASSERT_TRUE(editor);
        if (c.offered) {
            testsupport::keyClick(editor, Qt::Key_Tab);
            ASSERT_EQ(r.changed, 1);
            if (c.retyped) {
                testsupport::keyClick(editor, Qt::Key_End);  // the refused text is selected
                testsupport::keyClick(editor, Qt::Key_Backspace);
                testsupport::keyClicks(typed.right(1));
            }
        }
        switch (c.way) {
        case Way::CloseBox: break;
        case Way::Escape:
            ASSERT_EQ(testsupport::gridKeyTarget(dw), editor);
            testsupport::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(dw->getText(), QStringLiteral("张三")) << "Escape shows the stored value";
            break;
        case Way::Tab: testsupport::keyClick(editor, Qt::Key_Tab); break;
        case Way::Click: {
            DwPainter* p = dw->painter();
            p->sync();
            testsupport::mouseClick(dw->view()->viewport(),
                                    dw->viewportPoint(2, p->item(QStringLiteral("emp_no"))->rect.center()));
            testsupport::settle();
            EXPECT_EQ(dw->getRow(), 1) << "refused, the row holds";
            break;
        }
        case Way::Retrieve: EXPECT_EQ(dw->retrieve(), -1) << "refused, nothing is retrieved"; break;
        case Way::DeleteRow:
            ASSERT_EQ(dw->deleteRow(0), 1);
            ASSERT_EQ(dw->deletedCount(), 1);
            break;
        }
        if (c.way != Way::CloseBox)
            EXPECT_EQ(held(), expected) << "the store after the way out";
        int closes = 0;
        while (rt::isValid(guard.data()) && closes < 3) {
            ++closes;
            w->widget()->close();  // the close box
            QApplication::processEvents();
            if (closes < c.closesAt) {
                ASSERT_TRUE(rt::isValid(guard.data())) << "a value refused now holds the close once";
                EXPECT_EQ(dw->getText(), typed) << "the typed value stays to be put right";
                EXPECT_EQ(testsupport::gridKeyTarget(dw), editor) << "the refused cell holds the focus";
                EXPECT_EQ(held(), before) << "a close refused stores nothing";
            }
        }
        EXPECT_FALSE(rt::isValid(guard.data()));
        EXPECT_EQ(closes, c.closesAt);
        EXPECT_EQ(queries, c.closesAt);
        EXPECT_EQ(r.changed, c.asked);
        EXPECT_EQ(heldAtClose, expected) << "the store as the window closed";
        if (rt::isValid(guard.data()))
            rt::destroy(guard.data());
    }
}

}  // namespace
