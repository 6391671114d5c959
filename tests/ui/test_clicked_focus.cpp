// Where the keys go after a changed field is left. Its modified handler
// sends the focus on along a chain (field A to field B) and does other work
// (a button enabled): Enter and Tab go along the chain, while a click into
// another field C puts the caret there and what is typed next lands in C,
// the handler's other work done all the same. The same for the grid's cell
// clicked into, for a sheet of the frame clicked into, and for a grid's
// losefocus handler. Real clicks, real keys to the focus widget.
#include "runtime/ui/buttons.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// The widget holding the focus, by the control it belongs to ("" for none).
QString focusName(std::initializer_list<Control*> controls)
{
    QWidget* f = QApplication::focusWidget();
    for (Control* c : controls)
        if (f && c->widget() && (f == c->widget() || c->widget()->isAncestorOf(f)))
            return c->objectName();
    return f ? QStringLiteral("<%1>").arg(QString::fromLatin1(f->metaObject()->className())) : QString();
}

// Whether the focus widget is `meant` or lies inside it.
bool holds(QWidget* meant)
{
    QWidget* f = QApplication::focusWidget();
    return meant && f && (f == meant || meant->isAncestorOf(f));
}

// Keys typed to the widget holding the focus, once it is the one meant.
void typeInto(QWidget* meant, const char* keys)
{
    ASSERT_TRUE(QTest::qWaitFor([meant] { return holds(meant); }, 5000)) << "the keys' widget has no focus";
    testsupport::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys));
}

void pressKey(QWidget* meant, Qt::Key key)
{
    ASSERT_TRUE(holds(meant)) << "the keys' widget has no focus";
    testsupport::keyClick(QApplication::focusWidget(), key);
}

// Where a control is clicked: its edit field.
QWidget* fieldOf(Control* c)
{
    if (auto* d = qobject_cast<DropDownListBox*>(c))
        return d->lineEdit();
    if (auto* e = qobject_cast<SingleLineEdit*>(c))
        return e->lineEdit();
    return c->widget();
}

// A window with the chain A -> B and a field C between them in the Tab
// order (A, C, B): A's modified handler enables 确定 and sends the focus to B.
class ClickedFocus : public ::testing::Test {
public:
    void TearDown() override
    {
        if (w && rt::isValid(w))
            close(w);
        w = nullptr;
    }
    template <typename T>
    T* place(const char* name, int y, int tabOrder)
    {
        T* c = w->createControl<T>(QString::fromLatin1(name));
        c->move(100, y);
        c->setSize(800, 100);
        c->setTabOrder(tabOrder);
        return c;
    }
    void build(const std::function<Control*()>& makeA)
    {
        w = rt::create<Window>();
        w->setSize(3000, 2200);
        modified = 0;
        a = makeA();
        a->setTabOrder(10);
        b = place<SingleLineEdit>("sle_b", 600, 30);
        c = place<SingleLineEdit>("sle_c", 900, 20);
        ok = place<CommandButton>("cb_ok", 1200, 40);
        ok->setText(QStringLiteral("确定"));
        ok->setEnabled(false);
        a->on("modified", [this](rt::Object*, const rt::Args&) {
            ++modified;
            ok->setEnabled(true);
            b->setFocus();
            return Value(0);
        });
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()));
    }
    QString focus() const { return focusName({a, b, c, ok}); }

    // The fields A may be: an edit mask, an editable drop-down list.
    Control* placeMask(const char* mask)
    {
        auto* e = place<EditMask>("a", 300, 10);
        e->setMaskText(QString::fromLatin1(mask));
        return e;
    }
    Control* placeList()
    {
        auto* d = place<DropDownListBox>("a", 300, 10);
        d->setAllowEdit(true);
        d->addItem(QStringLiteral("PEK"));
        d->addItem(QStringLiteral("SHA"));
        return d;
    }
    // A grid of two employees beside the fields, and the point of a cell.
    DataWindow* placeGrid()
    {
        auto* dw = w->createControl<DataWindow>(QStringLiteral("dw_1"));
        dw->move(1000, 300);
        dw->setSize(1900, 1200);
        dw->setTabOrder(50);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_emp")), 1);
        dw->importString(QStringLiteral("E1\t张三\t30\tD01\tM\tY\t1000\nE2\t李四\t40\tD02\tF\tY\t2000\n"));
        dw->resetUpdate();
        return dw;
    }
    static QPoint cellAt(DataWindow* dw, long row, const char* column)
    {
        dw->painter()->sync();
        const QRect r = dw->painter()->item(QString::fromLatin1(column))->rect;
        return dw->viewportPoint(row, QPoint(r.left() + 8, r.center().y()));
    }

    Window* w = nullptr;
    Control* a = nullptr;
    SingleLineEdit* b = nullptr;
    SingleLineEdit* c = nullptr;
    CommandButton* ok = nullptr;
    int modified = 0;
};

TEST_F(ClickedFocus, AClickPutsTheKeysWhereItLandsAndEnterOrTabGoOnAlongTheChain)
{
    const struct {
        const char* kind;
        std::function<Control*(ClickedFocus*)> make;
        bool enterCommits;  // a multi-line edit takes Enter as a new line
    } cases[] = {
        {"single-line edit", [](ClickedFocus* t) { return t->place<SingleLineEdit>("a", 300, 10); }, true},
        {"edit mask", [](ClickedFocus* t) { return t->placeMask("#####"); }, true},
        {"multi-line edit",
         [](ClickedFocus* t) {
             auto* e = t->place<MultiLineEdit>("a", 300, 10);
             e->setSize(800, 250);
             return e;
         },
         false},
        {"drop-down list box with an edit", [](ClickedFocus* t) { return t->placeList(); }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        ASSERT_NO_FATAL_FAILURE(build([&] { return k.make(this); }));
        QWidget* aField = fieldOf(a);
        QWidget* cField = fieldOf(c);
        ASSERT_TRUE(aField);

        // Typed into A, then a click into C: C takes the keys. (The window
        // opens with the focus in A: the click enters it from C.)
        testsupport::mouseClick(cField);
        testsupport::mouseClick(aField);
        ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), "12"));
        testsupport::mouseClick(cField);
        EXPECT_EQ(focus(), "sle_c") << "the focus went where the click was not";
        EXPECT_EQ(modified, 1);
        EXPECT_TRUE(ok->isEnabled()) << "the modified handler's other work was not done";
        ASSERT_NO_FATAL_FAILURE(typeInto(c->widget(), "9"));
        EXPECT_EQ(c->text(), "9");
        EXPECT_EQ(b->text(), "");
        EXPECT_EQ(a->text(), "12");

        // Tab from a changed A: along the chain to B, not to C next in order.
        testsupport::mouseClick(aField);
        ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), "3"));
        pressKey(a->widget(), Qt::Key_Tab);
        EXPECT_EQ(focus(), "sle_b");
        EXPECT_EQ(modified, 2);

        // Enter in a changed A: to B as well.
        if (k.enterCommits) {
            testsupport::mouseClick(aField);
            ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), "4"));
            pressKey(a->widget(), Qt::Key_Return);
            EXPECT_EQ(focus(), "sle_b");
            EXPECT_EQ(modified, 3);
        }
        // A click into A unchanged, then into the button: the button's.
        testsupport::mouseClick(aField);
        testsupport::mouseClick(ok->widget());
        EXPECT_EQ(focus(), "cb_ok");
        TearDown();
    }
}

// A field check that refuses the text and puts the caret back: a click
// elsewhere does not take the caret from the field it refuses, whatever
// was clicked (another field, a grid's cell, a button, which then does not
// click), and the next keys land in it; a text it takes lets the click
// keep the focus, the chain's move not carried out. setFocus answers
// whether the focus moved.
TEST_F(ClickedFocus, AFieldThatRefusesItsTextKeepsTheCaretWhereverTheClickWent)
{
    const struct {
        const char* kind;
        std::function<Control*(ClickedFocus*)> make;
    } cases[] = {
        {"single-line edit", [](ClickedFocus* t) { return t->place<SingleLineEdit>("a", 300, 10); }},
        {"edit mask", [](ClickedFocus* t) { return t->placeMask("!!!!!"); }},
        {"drop-down list box with an edit", [](ClickedFocus* t) { return t->placeList(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        ASSERT_NO_FATAL_FAILURE(build([&] { return k.make(this); }));
        ok->setEnabled(true);
        int clicked = 0;
        ok->on("clicked", [&clicked](rt::Object*, const rt::Args&) {
            ++clicked;
            return Value(0);
        });
        DataWindow* dw = placeGrid();
        dw->widget()->show();
        testsupport::settle();
        // A text with an X is refused: the caret goes back. Another goes on
        // along the chain.
        QList<int> answers;
        a->on("modified", [this, &answers](rt::Object*, const rt::Args&) {
            ++modified;
            answers << (a->text().contains(QLatin1Char('X')) ? a->setFocus() : b->setFocus());
            return Value(0);
        });
        const QPoint cell = cellAt(dw, 2, "emp_name");
        const struct {
            const char* what;
            QWidget* widget;
            QPoint at;
        } clicks[] = {
            {"another field", fieldOf(c), QPoint()},
            {"a grid's cell", dw->view()->viewport(), cell},
            {"a button", ok->widget(), QPoint()},
        };
        char round = '1';
        for (const auto& into : clicks) {
            SCOPED_TRACE(into.what);
            testsupport::mouseClick(fieldOf(a));
            const char refused[] = {'X', round++, 0};  // a text other than the last one
            ASSERT_TRUE(holds(a->widget()));
            testsupport::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), refused));
            answers.clear();
            into.at.isNull() ? testsupport::mouseClick(into.widget) : testsupport::mouseClick(into.widget, into.at);
            testsupport::settle();
            EXPECT_EQ(focus(), "a") << "the click took the caret from the field that refused its text";
            EXPECT_EQ(answers, QList<int>{1});
            ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), "9"));
            EXPECT_TRUE(a->text().trimmed().endsWith(QLatin1Char('9'))) << a->text().toStdString();
            EXPECT_EQ(c->text(), "");
            EXPECT_EQ(clicked, 0) << "the button clicked while the field kept the caret";
            EXPECT_EQ(dw->getRow(), 1) << "the grid took the click";
        }
        // A text it takes: the click keeps the place clicked, and the
        // chain's move is not carried out.
        testsupport::mouseClick(fieldOf(a));
        testsupport::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), "12"));
        answers.clear();
        testsupport::mouseClick(fieldOf(c));
        EXPECT_EQ(focus(), "sle_c");
        EXPECT_EQ(answers, QList<int>{-1}) << "setFocus answered a move not carried out";
        TearDown();
    }
}

// A click into a cell of a grid takes its keys there; a changed cell of the
// grid left by a click into a field does not follow the grid's losefocus
// handler either.
TEST_F(ClickedFocus, AGridClickedIntoOrLeftByAClickKeepsTheClickedPlace)
{
    ASSERT_NO_FATAL_FAILURE(build([this] { return place<SingleLineEdit>("a", 300, 10); }));
    DataWindow* dw = placeGrid();
    int left = 0;
    dw->on("losefocus", [&](rt::Object*, const rt::Args&) {
        ++left;
        b->setFocus();
        w->setFocus();
        return Value(0);
    });
    testsupport::settle();
    QWidget* viewport = dw->view()->viewport();
    const auto editor = [&]() -> QWidget* {
        for (auto* e : viewport->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };

    testsupport::mouseClick(fieldOf(a));
    ASSERT_NO_FATAL_FAILURE(typeInto(a->widget(), "12"));
    testsupport::mouseClick(viewport, cellAt(dw, 2, "emp_name"));
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(dw->getRow(), 2);
    QWidget* cell = editor();
    ASSERT_TRUE(cell) << "no editor on the cell clicked";
    ASSERT_NO_FATAL_FAILURE(typeInto(cell, "X"));
    EXPECT_EQ(b->text(), "");

    testsupport::mouseClick(fieldOf(c));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(focus(), "sle_c");
    ASSERT_NO_FATAL_FAILURE(typeInto(c->widget(), "7"));
    EXPECT_EQ(c->text(), "7");
    EXPECT_EQ(b->text(), "");
}

// Two sheets of a frame: a changed field of the one sheet left by a click
// into a field of the other. The other sheet is the active one and its
// field takes the keys; the first sheet's chain is not followed, nor its
// own activation.
TEST(ClickedFocusSheets, AClickIntoAnotherSheetIsNotPulledBack)
{
    Window* frame = rt::create<Window>();
    frame->setWindowType(WindowType::MdiHelp);
    frame->setSize(3600, 2400);
    ASSERT_EQ(open(frame), 1);
    const auto sheet = [&](const char* title, int x) {
        Window* s = rt::create<Window>();
        s->setText(QString::fromLatin1(title));
        s->setSize(1600, 900);
        for (const char* name : {"sle_a", "sle_b"}) {
            auto* e = s->createControl<SingleLineEdit>(QString::fromLatin1(name));
            e->move(50, name[4] == 'a' ? 50 : 300);
            e->setSize(800, 100);
            e->setTabOrder(name[4] == 'a' ? 10 : 20);
        }
        EXPECT_EQ(openSheet(s, frame, 0, ArrangeOpen::Original), 1);
        s->move(x, 10);
        return s;
    };
    Window* one = sheet("one", 10);
    Window* two = sheet("two", 1800);
    auto* oneA = one->control<SingleLineEdit>(QStringLiteral("sle_a"));
    auto* oneB = one->control<SingleLineEdit>(QStringLiteral("sle_b"));
    auto* twoB = two->control<SingleLineEdit>(QStringLiteral("sle_b"));
    ASSERT_TRUE(oneA && oneB && twoB);
    int modified = 0;
    oneA->on("modified", [&](rt::Object*, const rt::Args&) {
        ++modified;
        one->setFocus();
        oneB->setFocus();
        return Value(0);
    });
    ASSERT_TRUE(testsupport::makeActive(frame->widget()));
    testsupport::settle();
    QMdiArea* area = frame->mdiClient()->area();

    testsupport::mouseClick(oneA->lineEdit());
    ASSERT_NO_FATAL_FAILURE(typeInto(oneA->widget(), "12"));
    testsupport::mouseClick(twoB->lineEdit());
    testsupport::settle();
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(holds(twoB->widget())) << "the click into the other sheet was pulled back";
    EXPECT_TRUE(area->activeSubWindow() && area->activeSubWindow()->isAncestorOf(twoB->widget()));
    ASSERT_NO_FATAL_FAILURE(typeInto(twoB->widget(), "9"));
    EXPECT_EQ(twoB->text(), "9");
    EXPECT_EQ(oneB->text(), "");
    close(frame);
}

}  // namespace
