// The thin control bases on real widgets: what each shows as created (size,
// enabled state, font, scroll bar, frame), the three edits' qarn_editchanged
// from real key events, the OLE control's errors reaching gnv_app while its
// operations fail, and the splitter bar standing on u_st.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_hsb.h"
#include "framework-ext/u_lb.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/u_oc.h"
#include "framework-ext/u_p.h"
#include "framework-ext/u_pb.h"
#include "framework-ext/u_plb.h"
#include "framework-ext/u_rb.h"
#include "framework-ext/u_rte.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/u_vsb.h"
#include "runtime/application.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// Each test builds its controls on the one window in w, which SetUp creates but does not open.
// Sizes, settings and return codes can be read from the unopened window, so only the tests that
// send keys or mouse events call show(), after placing their controls. The OLE test alone calls
// makeManager(), whose handler fills received.
class ThinBasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = rt::create<Window>();
        w->setSize(3000, 2000);
    }
    // The window is closed before the manager goes. gnv_app is a global, so it is reset here and
    // the next test starts without a manager; the guard covers tests that made none or have
    // already destroyed theirs.
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
        if (gnv_app)
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    // A failed ASSERT returns from this helper only, so the calling test still carries on. The
    // window has to be active as well as open, because otherwise QApplication::focusWidget() has
    // nothing to give to the key tests.
    void show()
    {
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()->window()));
    }
    // Makes gnv_app and records what reaches its qarn_error (the handler
    // stands in for the manager's own, which would show a message box).
    void makeManager()
    {
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(gnv_app);
        // The handler captures the fixture, so the manager must not outlive it; TearDown destroys
        // it at the latest.
        gnv_app->on("qarn_error", [this](rt::Object*, const rt::Args& args) {
            received.push_back(args);
            return Value();
        });
    }

    // QPointer turns null when the window is deleted, so TearDown never holds a dangling pointer.
    QPointer<Window> w;
    // One entry per qarn_error, in order of arrival.
    std::vector<rt::Args> received;
};

using Place = Control* (*)(Window*);
// Gives every control type the same function signature, so that tables can hold creators as plain
// Place pointers. The control is named after its class, for example "u_vsb", which is why a second
// control of one class in the same window is created directly under another name.
template <class T> Control* place(Window* w)
{
    return w->createControl<T>(QString::fromLatin1(T::staticMetaObject.className()));
}

}  // namespace

TEST_F(ThinBasesTest, EachBaseShowsItsSettings)
{
    const QString song = installedFamily(QString::fromUtf8(kDefaultFaceName));
    // Only for controls whose widget is a QFrame, since the cast gives null for anything else; the
    // u_oc and u_p rows use it.
    auto frameOf = [](Control* c) { return qobject_cast<QFrame*>(c->widget())->frameStyle(); };
    // The cast is unchecked, so this is only for rows whose control derives from ListBox, here
    // u_lb and u_plb.
    auto listOf = [](Control* c) { return static_cast<ListBox*>(c)->listWidget(); };
    // frameStyle() returns shape and shadow combined in one number, so the expected value combines
    // them too.
    const int lowered = QFrame::Panel | QFrame::Sunken;
    struct Case {
        Place make;
        const char* base;
        // In the window's own units, not pixels; the loop converts them before comparing with the
        // Qt widget's size.
        int width, height;
        bool enabled;
        // False means that the font is not checked, not that it has to differ.
        bool songFont;   // 9-point "宋体", normal weight
        // Extra checks for one row; an empty function tests false and is skipped.
        std::function<void(Control*)> more;
    };
    const Case cases[] = {
        {&place<u_vsb>, "qarn_u_vsb", 73, 360, false, false, {}},
        {&place<u_hsb>, "qarn_u_hsb", 360, 64, false, false, {}},
        {&place<u_lb>, "qarn_u_lb", 494, 360, true, true,
         [&](Control* c) { EXPECT_EQ(listOf(c)->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded); }},
        {&place<u_oc>, "qarn_u_oc", 494, 360, true, false, [&](Control* c) { EXPECT_EQ(frameOf(c), lowered); }},
        {&place<u_p>, "qarn_u_p", 146, 128, true, false, [&](Control* c) { EXPECT_EQ(frameOf(c), QFrame::NoFrame); }},
        {&place<u_pb>, "qarn_u_pb", 247, 108, true, true, {}},
        {&place<u_plb>, "qarn_u_plb", 494, 360, true, true,
         [&](Control* c) { EXPECT_EQ(listOf(c)->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded); }},
        {&place<u_rb>, "qarn_u_rb", 247, 72, true, true, [](Control* c) { EXPECT_EQ(c->backColor(), colors::ButtonFace); }},
        {&place<u_rte>, "qarn_u_rte", 1006, 600, true, false,
         [](Control* c) {
             auto* e = static_cast<MultiLineEdit*>(c)->textEdit();
             EXPECT_EQ(e->frameStyle(), QFrame::Panel | QFrame::Sunken);
             EXPECT_EQ(e->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
         }},
        {&place<u_sle>, "qarn_u_sle", 494, 88, true, true,
         [](Control* c) {
             EXPECT_TRUE(static_cast<SingleLineEdit*>(c)->lineEdit()->hasFrame());
             EXPECT_FALSE(static_cast<SingleLineEdit*>(c)->autoHScroll());
         }},
        {&place<u_st>, "qarn_u_st", 247, 64, false, true, [](Control* c) { EXPECT_EQ(c->backColor(), colors::ButtonFace); }},
        {&place<u_em>, "qarn_u_em", 494, 88, true, true,
         [](Control* c) { EXPECT_TRUE(static_cast<EditMask*>(c)->lineEdit()->hasFrame()); }},
    };
    // Controls are placed 100 units apart, so the twelfth stands at 1100. Wider ones overlap,
    // which does not matter because nothing here is clicked.
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        Control* control = c.make(w);
        ASSERT_NE(control, nullptr);
        control->move(x, 0);
        x += 100;
        EXPECT_TRUE(control->isA(QString::fromLatin1(c.base)));
        // isA() above checks the class by its runtime name; this checks the C++ inheritance.
        EXPECT_NE(dynamic_cast<qarn_base*>(control), nullptr);
        EXPECT_EQ(control->width(), c.width);
        EXPECT_EQ(control->height(), c.height);
        // The widget must already have its converted size here, although the window was never
        // opened.
        EXPECT_EQ(control->widget()->size(), QSize(unitsToPixelsX(c.width), unitsToPixelsY(c.height)));
        EXPECT_EQ(control->widget()->isEnabled(), c.enabled);
        if (c.songFont) {
            const QFont f = control->widget()->font();
            EXPECT_EQ(f.family(), song);
            EXPECT_EQ(f.pointSize(), 9);
            EXPECT_EQ(f.weight(), QFont::Normal);
            EXPECT_EQ(control->textColor(), colors::WindowText);
        }
        if (c.more)
            c.more(control);
    }
}

TEST_F(ThinBasesTest, EditsRaiseQarnEditchangedForTheOperatorsChangesOnly)
{
    const char* twins[] = {"u_sle", "u_mle", "u_em"};
    const Place makers[] = {&place<u_sle>, &place<u_mle>, &place<u_em>};
    std::vector<Control*> edits;
    // The index i ties together twins, makers, edits and this counter.
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Control* e = makers[i](w);
        ASSERT_NE(e, nullptr);
        e->move(0, i * 400);
        // The counter is shared by reference, but i is copied: the handler runs long after this
        // loop's variable is gone.
        e->on("qarn_editchanged", [&changes, i](rt::Object*, const rt::Args&) {
            ++changes[i];
            return Value(qint32(0));
        });
        edits.push_back(e);
    }
    // A u_sle without a handler types like the plain edit.
    auto* plain = w->createControl<u_sle>(QStringLiteral("sle_plain"));
    plain->move(0, 1300);
    show();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(twins[i]);
        Control* e = edits[i];
        e->setText(QStringLiteral("set"));   // by code: not the operator's
        EXPECT_EQ(changes[i], 0);
        e->setFocus();
        // Keys go to whichever Qt widget really took the focus, which may be one inside the
        // control.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // End puts the caret behind "set", so the typing gives "setab" with two events, and
        // Backspace then gives "seta" with the third. With the caret elsewhere the final text
        // would differ.
        testsupport::keyClick(focus, Qt::Key_End);
        EXPECT_EQ(changes[i], 0);   // moving the caret changes nothing
        testsupport::keyClicks(focus, QStringLiteral("ab"));
        EXPECT_EQ(changes[i], 2);
        testsupport::keyClick(focus, Qt::Key_Backspace);
        EXPECT_EQ(changes[i], 3);
        EXPECT_EQ(e->text(), QStringLiteral("seta"));
    }

    plain->setFocus();
    // No target widget is named here, so the setFocus() just before decides where the keys land.
    testsupport::keyClicks(QStringLiteral("xy"));
    EXPECT_EQ(plain->text(), QStringLiteral("xy"));
    EXPECT_EQ(plain->editchanged(), 0);
}

TEST_F(ThinBasesTest, OleErrorsReachTheManagerAndOperationsFail)
{
    makeManager();
    auto* oc = w->createControl<u_oc>(QStringLiteral("ole_1"));
    ASSERT_TRUE(oc);

    // The operations fail and report nothing.
    const std::pair<const char*, std::function<int()>> operations[] = {
        {"activate", [oc] { return oc->activate(1); }},
        {"doVerb", [oc] { return oc->doVerb(0); }},
        {"insertClass", [oc] { return oc->insertClass(QStringLiteral("Excel.Sheet")); }},
        {"insertFile", [oc] { return oc->insertFile(QStringLiteral("/tmp/a.doc")); }},
        {"insertObject", [oc] { return oc->insertObject(); }},
        {"linkTo", [oc] { return oc->linkTo(QStringLiteral("/tmp/a.doc")); }},
        {"open", [oc] { return oc->open(QStringLiteral("/tmp/a.ole")); }},
        {"saveAs", [oc] { return oc->saveAs(QStringLiteral("/tmp/a.ole")); }},
        {"paste", [oc] { return oc->paste(); }},
    };
    // The manager's recorder is already attached, so the empty list checked after the loop shows
    // that -1 is the only sign of these failures.
    for (const auto& [name, call] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), -1);
    }
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(oc->holdsObject());

    // An automation call fails through the error event: gnv_app gets its six
    // values; the action stays Fail, so the runtime reports a system error.
    int systemErrors = 0;
    rt::setSystemErrorHandler([&systemErrors] { ++systemErrors; });
    EXPECT_TRUE(oc->invoke(QStringLiteral("Quit")).isNull());
    ASSERT_EQ(received.size(), 1u);
    // This refers into the vector, so it is valid only until the next event is stored; the checks
    // on it come before the event raised by hand.
    const rt::Args& a = received.front();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].toULong(), 1u);
    EXPECT_TRUE(a[1].toString().contains(QStringLiteral("Quit")));
    // The third value is the class of the window that holds the control, the fourth the class of
    // the control itself, not its name "ole_1".
    EXPECT_EQ(a[2].toString(), w->className());
    EXPECT_EQ(a[3].toString(), QStringLiteral("u_oc"));
    EXPECT_EQ(a[4].toString(), QStringLiteral("Quit"));
    EXPECT_EQ(a[5].toULong(), 0u);
    EXPECT_EQ(oc->exceptionAction(), rt::ExceptionAction::Fail);
    EXPECT_EQ(systemErrors, 1);

    // Values raised by hand reach the manager unchanged, nulls included.
    oc->triggerEvent("error", {Value::ulong(7), Value::null(rt::Type::String), Value("w_x"), Value("ole_1"),
                               Value("clicked"), Value::ulong(12), Value(0), Value()});
    ASSERT_EQ(received.size(), 2u);
    // The event was raised with eight values; those at positions 1, 4 and 5 are found at the same
    // positions in what the manager received.
    EXPECT_TRUE(received[1][1].isNull());
    EXPECT_EQ(received[1][4].toString(), QStringLiteral("clicked"));
    EXPECT_EQ(received[1][5].toULong(), 12u);

    // Without a manager nothing is reported; the runtime's handling stays.
    rt::destroy(gnv_app.data());
    // Cleared by hand after the destruction, so that the control finds no manager and TearDown
    // skips its own destroy.
    gnv_app = nullptr;
    EXPECT_TRUE(oc->invoke(QStringLiteral("Quit")).isNull());
    // The handler refers to the local counter, so it is removed before that variable goes out of
    // scope.
    rt::setSystemErrorHandler({});
    EXPECT_EQ(received.size(), 2u);
    // One from each of the two invoke() calls; the event raised by hand added none.
    EXPECT_EQ(systemErrors, 2);
}

TEST_F(ThinBasesTest, SplitterBarStandsOnTheStaticTextBase)
{
    auto* vert = w->createControl<u_vert>(QStringLiteral("st_vert"));
    show();
    EXPECT_TRUE(vert->isA(QStringLiteral("u_st")));
    EXPECT_TRUE(vert->isA(QStringLiteral("qarn_u_st")));
    EXPECT_TRUE(vert->widget()->isEnabled());   // u_st itself is created disabled
    EXPECT_EQ(vert->faceName(), QStringLiteral("Arial"));
    EXPECT_EQ(vert->backColor(), 79741120);

    // A real drag with the left button held moves the bar.
    vert->setX(400);
    // In pixels relative to the bar, unlike x(), which is in window units.
    const QPoint grip(3, 20);
    testsupport::mousePress(vert->widget(), grip);
    // The colour changes on the press alone, before any movement, and returns to the resting one
    // on release.
    EXPECT_EQ(vert->backColor(), 10789024);
    testsupport::mouseMove(vert->widget(), grip + QPoint(40, 0));
    // Only the direction is checked: the drag is 40 pixels, while x() answers in converted units.
    EXPECT_GT(vert->x(), 400);
    testsupport::mouseRelease(vert->widget(), grip + QPoint(40, 0));
    EXPECT_EQ(vert->backColor(), 79741120);
}
