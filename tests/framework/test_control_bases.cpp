// The framework's control bases on real widgets with real key events: the
// command button's Enter (a click posted behind the key) and arrow keys
// (Shift+Tab / Tab through gnv_app's user32 wrapper), plain keys left to
// the button, and the defaults of the three bases.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_base.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_cbx.h"
#include "runtime/ui/windows.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// Opens a window with three buttons in a row and counts the clicks of each in clicks[]. Tests
// address a button by its index 0 to 2, while the control names run from cb_1 to cb_3. No manager
// exists at the start; a test that creates gnv_app leaves its removal to TearDown.
class ControlBasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = rt::create<Window>();
        w->setSize(3000, 2000);
        for (int i = 0; i < 3; ++i) {
            auto* b = w->createControl<u_cb>(QStringLiteral("cb_%1").arg(i + 1));
            b->move(100 + i * 300, 100);
            // Tab orders 10, 20 and 30 go with the x positions 100, 400 and 700, so index + 1 is
            // the next button both in the tab order and to the right.
            b->setTabOrder(10 * (i + 1));
            // The index is captured by value, so each handler keeps counting for its own button
            // after the loop variable is gone.
            b->on("clicked", [this, i](rt::Object*, const rt::Args&) {
                ++clicks[i];
                return Value();
            });
            buttons << b;
        }
        ASSERT_EQ(open(w), 1);
        // Keyboard focus belongs to the active window, so the fixture stops here when the window
        // cannot become active.
        ASSERT_TRUE(testsupport::makeActive(w->widget()->window()));
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
        // The manager goes after the window, and the pointer is cleared, because the test without
        // a manager asserts that none is left, whichever test ran before it.
        if (gnv_app)
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    void focus(int i)
    {
        buttons[i]->setFocus();
        // A failing ASSERT leaves only this helper; the calling test is marked failed but runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return buttons[i]->hasFocus(); }, 2000));
    }
    // Gives -1 while no button has the focus, which equals no expected index, so a wait that polls
    // it simply goes on.
    int focused() const
    {
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->hasFocus())
                return i;
        return -1;
    }
    QWidget* peer(int i) const { return buttons[i]->widget(); }

    Window* w = nullptr;
    QList<u_cb*> buttons;
    int clicks[3] = {0, 0, 0};
};

}  // namespace

TEST_F(ControlBasesTest, EnterClicksTheFocusedButtonAfterTheKeyEvent)
{
    focus(1);
    {
        // Posted: a call queued as the key press arrives runs before it.
        int clicksOnceTheKeyWasIn = -1;
        const testsupport::PostedAtNextKey note([&] { clicksOnceTheKeyWasIn = clicks[1]; });
        testsupport::keyClick(peer(1), Qt::Key_Return);
        testsupport::settle();
        // The start value -1 tells a queued call that never ran from one that ran and saw no click
        // yet; only the second gives 0.
        EXPECT_EQ(clicksOnceTheKeyWasIn, 0);
        EXPECT_EQ(clicks[1], 1);
    }

    // Modifiers make no difference; the keypad's Enter counts too.
    testsupport::keyClick(peer(1), Qt::Key_Return, Qt::ShiftModifier);
    testsupport::keyClick(peer(1), Qt::Key_Return, Qt::ControlModifier);
    testsupport::keyClick(peer(1), Qt::Key_Enter, Qt::KeypadModifier);
    testsupport::settle();
    // One click from the plain Return above and one from each of the three keys here: 1 + 3 = 4.
    EXPECT_EQ(clicks[1], 4);

    // A held Enter clicks once per repeated key-down.
    for (bool repeat : {false, true, true})
        testsupport::keyPress(peer(1), Qt::Key_Return, Qt::NoModifier, repeat);
    testsupport::keyRelease(peer(1), Qt::Key_Return);
    testsupport::settle();
    // Three key-downs bring 4 to 7; the single release adds nothing.
    EXPECT_EQ(clicks[1], 7);
    EXPECT_EQ(clicks[0] + clicks[2], 0);
}

TEST_F(ControlBasesTest, OtherKeysBehaveAsOnAPlainButton)
{
    focus(0);
    testsupport::keyClick(peer(0), Qt::Key_Space);
    testsupport::settle();
    EXPECT_EQ(clicks[0], 1);   // the button's own click, once
    testsupport::keyClick(peer(0), Qt::Key_A);
    testsupport::keyClick(peer(0), Qt::Key_F2);
    testsupport::settle();
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(focused(), 0);
    EXPECT_EQ(buttons[0]->qarn_keydown(65, 0), 0);   // the default result
}

TEST_F(ControlBasesTest, ArrowKeysWithoutAManagerAreLeftToTheButton)
{
    ASSERT_FALSE(gnv_app);
    focus(1);
    // The button's own: Up goes to the one before, Down comes back.
    testsupport::keyClick(peer(1), Qt::Key_Up);
    testsupport::settle();
    EXPECT_EQ(focused(), 0);
    testsupport::keyClick(peer(0), Qt::Key_Down);
    testsupport::settle();
    EXPECT_EQ(focused(), 1);
    // Called directly, the handler answers the same 0 as it does for a plain key in the test
    // above.
    EXPECT_EQ(buttons[1]->qarn_keydown(38, 0), 0);
}

TEST_F(ControlBasesTest, ArrowKeysMoveTheFocusAlongTheTabOrderAndLeaveUser32On)
{
    if (!rt::findClass(QStringLiteral("n_cst_user32")))
        GTEST_SKIP() << "the user32 wrapper is not built";
    gnv_app = rt::create<n_cst_appmanager>();
    ASSERT_TRUE(gnv_app);
    // The service must be off here, or the check after the first arrow key would not show that the
    // key press switched it on.
    ASSERT_FALSE(gnv_app->of_is_user32svr());

    focus(1);
    testsupport::keyClick(peer(1), Qt::Key_Down);
    // The focus moves through the user32 wrapper, so the result is polled for up to two seconds
    // instead of being read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == 2; }, 2000));
    EXPECT_TRUE(gnv_app->of_is_user32svr());   // switched on and left on

    // Up and Left go one button back, Right and Down one forward, and a modifier changes nothing:
    // Ctrl+Left still goes from 1 to 0.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
    } moves[] = {
        {Qt::Key_Up, Qt::NoModifier, 2, 1},
        {Qt::Key_Left, Qt::NoModifier, 1, 0},
        {Qt::Key_Right, Qt::NoModifier, 0, 1},
        {Qt::Key_Left, Qt::ControlModifier, 1, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 0, 1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        // The start is set anew for each row, so one failed move does not spoil the next.
        focus(m.from);
        testsupport::keyClick(peer(m.from), m.key, m.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == m.to; }, 2000)) << focused();
    }
    EXPECT_TRUE(gnv_app->of_is_user32svr());
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);
}

TEST(ControlBases, DefaultsOfTheThreeBases)
{
    auto* cb = rt::create<u_cb>();
    EXPECT_EQ(cb->width(), 247);
    EXPECT_EQ(cb->height(), 80);
    EXPECT_EQ(cb->text(), "none");
    EXPECT_EQ(cb->faceName(), QString::fromUtf8("宋体"));
    EXPECT_EQ(cb->textSize(), -9);
    EXPECT_EQ(cb->weight(), 400);
    EXPECT_EQ(cb->tabOrder(), 10);
    EXPECT_TRUE(cb->isA("qarn_u_cb"));
    EXPECT_EQ(u_cb::success, 1);
    EXPECT_EQ(u_cb::failure, -1);
    rt::destroy(cb);

    rt::Object* o = rt::create(QStringLiteral("u_cbx"));
    // The registry returns the general object type; a null here means that the name gave no object
    // or one of another class.
    auto* cbx = qobject_cast<u_cbx*>(o);
    ASSERT_NE(cbx, nullptr);
    EXPECT_EQ(cbx->width(), 247);
    EXPECT_EQ(cbx->height(), 72);
    EXPECT_EQ(cbx->text(), "none");
    EXPECT_EQ(cbx->faceName(), QString::fromUtf8("宋体"));
    EXPECT_EQ(cbx->textColor(), colors::WindowText);
    EXPECT_EQ(cbx->backColor(), colors::ButtonFace);
    // Both names stand for one value, so a caller cannot tell them apart by comparing results.
    EXPECT_EQ(u_cbx::continue_action, u_cbx::success);
    rt::destroy(cbx);

    auto* base = qobject_cast<u_base*>(rt::create(QStringLiteral("u_base")));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->width(), 2016);
    EXPECT_EQ(base->height(), 1208);
    EXPECT_EQ(base->backColor(), colors::ButtonFace);
    EXPECT_EQ(u_base::prevent_action, u_base::no_action);
    rt::destroy(base);
}
