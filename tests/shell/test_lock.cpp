// The lock screen on real widgets: the main window minimised and locked
// while it is open, the password as the only way back, the wandering on the
// timer, the reset by activity, and the halt at the third wrong password.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_wsvr_icontray.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/w_base.h"
#include "framework/app/qarn_globals.h"
#include "runtime/application.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/windows.h"
#include "shell/w_sys_hangup.h"
#include "support/mouse.h"
#include "support/uidriver.h"
#include "winapi/win32_windows.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One message box as the hook saw it, kept so that a test can compare the wording after the dialog
// has closed.
struct Box {
    QString title, text;
};

// Each test starts with a manager that knows operator E01 with the password "Secret" and with an
// open main window registered there. The manager and the hooks are global to the program, so
// TearDown has to undo what SetUp and the test set, or the next test would start from it.
class Lock : public ::testing::Test {
protected:
    void SetUp() override
    {
        gnv_app = rt::create<n_cst_appmanager>();
        // Notes the box and answers it with button 1, so that the run goes on with nobody there to
        // click.
        qarn_set_messagebox_hook([this](n_msgattributes& box) {
            boxes.push_back({box.is_title, box.is_text});
            box.ii_buttonclicked = 1;
        });
        gnv_app->of_set_userid(QStringLiteral("E01"));
        gnv_app->of_set_username(QStringLiteral("张三"));
        gnv_app->of_set_userpwd(QStringLiteral("Secret"));
        main = rt::create<w_base>();
        ASSERT_EQ(rt::ui::open(main), 1);
        // Registered only once the window is open: the ASSERT above leaves SetUp when opening
        // fails, and TearDown still runs then.
        gnv_app->of_set_mainwindow(main);
    }
    void TearDown() override
    {
        qarn_set_trayexists_hook({});
        if (main)
            rt::ui::close(main);
        // main is a QPointer and reads null once the window object is gone. Asking again after the
        // close keeps destroy away from a window that the close has already deleted.
        if (main)
            rt::destroy(main.data());
        // The hook holds this fixture's address, so it must go before the fixture does. It goes
        // after the close, so that a box raised by the closing is still answered.
        qarn_set_messagebox_hook({});
        rt::destroy(gnv_app.data());
        gnv_app = nullptr;
        // The idle time belongs to rt::ui and outlives the fixture; the 300 seconds left after a
        // lock would otherwise run on into the next test.
        rt::ui::setIdle(0, {});
    }
    // Opens the lock screen, runs `drive` on it once it shows, and gives
    // its answer.
    QString lock(const std::function<void(w_sys_hangup*)>& drive)
    {
        testsupport::UiDriver ui;
        // A mark that is neither "ok" nor "cancel": a lock screen that closed without writing an
        // answer would be seen by it.
        rt::message()->setStringParm(QStringLiteral("none"));
        // Queued before the open, because the open call comes back only when the dialog has
        // closed; the step runs from the dialog's own loop.
        ui.soon([&] {
            auto* d = qobject_cast<w_sys_hangup*>(rt::ui::findOpenWindow(QStringLiteral("w_sys_hangup")));
            ASSERT_TRUE(d);
            drive(d);
        });
        rt::ui::open(QStringLiteral("w_sys_hangup"));
        // Shows that the step did run. Without this a dialog that failed to show would skip the
        // expectations in `drive` and the test would pass.
        EXPECT_EQ(ui.driven, 1);
        return rt::message()->stringParm();
    }
    // Replaces the whole text with real keys: select all, delete, type. An empty text stops after
    // the delete and leaves the field blank.
    static void typeInto(u_sle* field, const QString& text)
    {
        QWidget* w = field->widget();
        w->setFocus();
        testsupport::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(w, Qt::Key_Delete);
        if (!text.isEmpty())
            testsupport::keyClicks(w, text);
    }
    static void click(u_cb* button) { testsupport::mouseClick(button->widget()); }

    QPointer<w_base> main;
    // In the order shown, so boxes[2] is the answer to the third wrong password.
    std::vector<Box> boxes;
};

TEST_F(Lock, OnlyTheRightPasswordGivesTheMainWindowBackInItsEarlierState)
{
    // With the tray the state before minimising stays recorded.
    qarn_set_trayexists_hook([] { return true; });
    main->of_set_icontraysvr(true);
    main->setWindowState(rt::ui::WindowState::Maximized);
    // The window records its state from events, so the test waits for the 2 (maximised) to arrive.
    // Locking sooner could leave no maximised state to give back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->of_get_windowstate() == 2; }, 1000));
    const QString answer = lock([&](w_sys_hangup* d) {
        EXPECT_EQ(d->text(), QStringLiteral("暂时离开"));
        EXPECT_FALSE(d->controlMenu());
        EXPECT_EQ(d->widget()->parentWidget(), nullptr) << "stays on screen while the main window is minimised";
        EXPECT_EQ(main->windowState(), rt::ui::WindowState::Minimized);
        EXPECT_TRUE(main->of_is_locked());
        EXPECT_EQ(d->sle_czybm->text(), QStringLiteral("E01"));
        EXPECT_EQ(d->sle_xm->text(), QStringLiteral("张三"));
        EXPECT_EQ(d->widget()->focusWidget(), d->sle_pwd->widget());
        // No idle time runs while the screen is locked; the 300 at the end of the test shows it
        // set again by the unlocking.
        EXPECT_EQ(rt::ui::idleSeconds(), 0);
        EXPECT_EQ(d->timerInterval(), 2.0);

        // 确定 follows the field: a blank is text.
        EXPECT_FALSE(d->cb_ok->isEnabled());
        typeInto(d->sle_pwd, QStringLiteral(" "));
        EXPECT_TRUE(d->cb_ok->isEnabled());
        typeInto(d->sle_pwd, QString());
        EXPECT_FALSE(d->cb_ok->isEnabled());

        // Two misses (letter case, a trailing blank), then the right one.
        for (const QString& wrong : {QStringLiteral("secret"), QStringLiteral("Secret ")}) {
            typeInto(d->sle_pwd, wrong);
            testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_Return);
            EXPECT_EQ(d->widget()->focusWidget(), d->cb_ok->widget()) << "Enter moves on to 确定";
            click(d->cb_ok);
            EXPECT_EQ(d->sle_pwd->text(), wrong) << "the typed text stays";
        }
        // One miss for each click on 确定. The Enter pressed before each click has not counted, or
        // this would be 4 and the limit of three already passed.
        EXPECT_EQ(d->ii_try, 2);
        EXPECT_EQ(main->windowState(), rt::ui::WindowState::Minimized);
        typeInto(d->sle_pwd, QStringLiteral("Secret"));
        click(d->cb_ok);
    });
    EXPECT_EQ(answer, QStringLiteral("ok"));
    // Checked before the loop, which would pass over an empty list without a word. Two boxes for
    // three tries also show that the right password raises none.
    ASSERT_EQ(boxes.size(), 2u);
    for (const Box& b : boxes) {
        EXPECT_EQ(b.title, QStringLiteral("错误信息"));
        EXPECT_EQ(b.text, QStringLiteral("口令错误！！"));
    }
    EXPECT_FALSE(main->of_is_locked());
    EXPECT_TRUE(main->widget()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowState() == rt::ui::WindowState::Maximized; }, 1000));
    EXPECT_EQ(rt::ui::idleSeconds(), 300);
}

TEST_F(Lock, NeitherTheTrayNorTheDesktopBringsTheMainWindowBackWhileLocked)
{
    qarn_set_trayexists_hook([] { return true; });
    main->of_set_icontraysvr(true);
    // Taken before the lock, while the window is still visible; the icon's message is delivered to
    // this handle later, when the window is hidden.
    const quint32 hwnd = winapi::windowHandle(main);
    const QString answer = lock([&](w_sys_hangup* d) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main->widget()->isVisible(); }, 1000)) << "hidden to the tray";
        winapi::deliverMessage(hwnd, 1024, 100, 515);   // a double-click on the icon
        testsupport::settle();
        EXPECT_FALSE(main->widget()->isVisible());
        EXPECT_EQ(main->windowState(), rt::ui::WindowState::Minimized);

        // The desktop restores it (its window list): turned back at once.
        main->widget()->show();
        // Set on the Qt widget itself, past the main window's own setWindowState, which is how a
        // change from the desktop arrives.
        main->widget()->setWindowState(Qt::WindowNoState);
        testsupport::settle();
        EXPECT_EQ(main->windowState(), rt::ui::WindowState::Minimized);
        EXPECT_FALSE(main->widget()->isVisible());
        // The lock screen clicked to take the keys again, then Esc.
        testsupport::mouseClick(d->sle_pwd->widget());
        testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_Escape);
    });
    EXPECT_EQ(answer, QStringLiteral("cancel"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(main->of_is_locked()) << "a cancel does not unlock; the opener closes the main window";
    EXPECT_EQ(main->windowState(), rt::ui::WindowState::Minimized);
    EXPECT_EQ(rt::ui::idleSeconds(), 300);
}

TEST_F(Lock, WithoutATrayTheRightPasswordGivesBackTheStateBeforeTheLock)
{
    // Without a tray the minimised state is recorded like any other.
    main->setWindowState(rt::ui::WindowState::Maximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->of_get_windowstate() == 2; }, 1000));
    const QString answer = lock([&](w_sys_hangup* d) {
        EXPECT_TRUE(main->widget()->isVisible());
        EXPECT_EQ(main->windowState(), rt::ui::WindowState::Minimized);
        // The record now says minimised (1) and no longer maximised (2), so the state given back
        // at the end cannot come from it: it has to be kept from before the minimising.
        EXPECT_EQ(main->of_get_windowstate(), 1);
        typeInto(d->sle_pwd, QStringLiteral("Secret"));
        click(d->cb_ok);
    });
    EXPECT_EQ(answer, QStringLiteral("ok"));
    EXPECT_TRUE(main->widget()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowState() == rt::ui::WindowState::Maximized; }, 1000));
    testsupport::settle();
    // Asked again after the pending events have run, since a late one could still turn over the
    // state that the wait above saw.
    EXPECT_EQ(main->windowState(), rt::ui::WindowState::Maximized);
}

TEST_F(Lock, RestsThreeTicksThenJumpsWithinTheBoundsUntilActivityCentresIt)
{
    lock([&](w_sys_hangup* d) {
        // Stops the dialog's own timer, so that ii_t moves only with the timer() calls below and
        // the counts are exact.
        d->setTimer(0);   // the test gives the ticks
        const int centreX = (rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - d->width()) / 2;
        const int centreY = (rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - d->height()) / 2;
        EXPECT_EQ(d->il_xr, rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - d->width());
        EXPECT_EQ(d->il_yr, rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - d->height() - 100);
        EXPECT_EQ(d->x(), centreX);
        // The count starts at 6 and each tick takes 2 off: 4, 2, 0, with the dialog still in the
        // centre. Only the fourth tick jumps.
        for (int expected : {4, 2, 0}) {
            d->timer();
            EXPECT_EQ(d->ii_t, expected);
            EXPECT_EQ(d->x(), centreX);
            EXPECT_EQ(d->y(), centreY);
        }
        // The jump: x drawn first, each from -499 to 500, clipped at 0 first
        // and at the bound last.
        for (int i = 0; i < 20; ++i) {
            // Seeding twice with the same number makes the two draws here foretell the two that
            // timer() makes, provided that it draws x before y and nothing else in between.
            rt::ui::randomize(unsigned(100 + i));
            const int dx = rt::ui::rand(1000) - 500;
            const int dy = rt::ui::rand(1000) - 500;
            const int fromX = d->x(), fromY = d->y();
            rt::ui::randomize(unsigned(100 + i));
            d->timer();
            // The count stays at -100 after a jump, so every later tick jumps again without a
            // rest, until activity sets it back to 6.
            EXPECT_EQ(d->ii_t, -100);
            // For example, from 200 with dx = -300 the sum is -100 and gives 0; from 2900 with dx
            // = 400 and a bound of 3000 the sum 3300 gives 3000.
            EXPECT_EQ(d->x(), std::min(std::max(fromX + dx, 0), int(d->il_xr)));
            EXPECT_EQ(d->y(), std::min(std::max(fromY + dy, 0), int(d->il_yr)));
        }
        // A screen narrower than the dialog: the left edge at the negative bound.
        d->il_xr = -50;
        // Whatever is drawn, the clip at 0 gives 0 or more and the bound then gives -50. Clipping
        // in the other order would end at 0.
        d->timer();
        EXPECT_EQ(d->x(), -50);

        // Typing in the field is no activity; a key the field leaves, or the
        // mouse over the dialog, is.
        testsupport::keyClicks(d->sle_pwd->widget(), QStringLiteral("ab"));
        EXPECT_EQ(d->ii_t, -100);
        testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_F2);
        EXPECT_EQ(d->ii_t, 6);
        EXPECT_EQ(d->x(), centreX);
        d->timer();
        d->timer();
        d->timer();
        d->timer();
        // Three ticks of rest and a fourth that jumps. The wait for 6 below proves nothing unless
        // the count has left 6 first.
        ASSERT_EQ(d->ii_t, -100);
        testsupport::mouseMove(d->containerWidget(), QPoint(5, 5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->ii_t == 6; }, 1000));
        EXPECT_EQ(d->x(), centreX);
        EXPECT_EQ(d->y(), centreY);
        click(d->cb_cancel);
    });
}

TEST_F(Lock, TheThirdWrongPasswordEndsTheProgram)
{
    // In this style the child process runs the test program anew up to this statement, SetUp
    // included, in place of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rt::setCloseHandler([this] {
                // The boxes are recorded in the child's memory, out of the parent's sight. So the
                // child judges them itself when the halt calls the close handler, and tells the
                // parent by the line on stderr that EXPECT_EXIT matches.
                const bool expected = boxes.size() == 3 && boxes[2].title == QStringLiteral("错误信息")
                                      && boxes[2].text == QStringLiteral("三次输入口令错误！！\r\n系统将关闭！！！")
                                      && boxes[1].text == QStringLiteral("口令错误！！");
                std::fprintf(stderr, expected ? "halted after the third box\n" : "unexpected boxes\n");
            });
            lock([&](w_sys_hangup* d) {
                for (const char* wrong : {"a", "b", "c"}) {
                    typeInto(d->sle_pwd, QString::fromLatin1(wrong));
                    click(d->cb_ok);
                }
            });
            std::fprintf(stderr, "returned\n");
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "halted after the third box");
}

TEST_F(Lock, WithoutAnApplicationManagerItClosesAtOnce)
{
    rt::destroy(gnv_app.data());
    rt::message()->setStringParm(QStringLiteral("none"));
    // No step is queued to close the dialog, so the open coming back at all shows that it closed
    // by itself. It leaves the "none" as it was, and the main window is not minimised.
    rt::ui::open(QStringLiteral("w_sys_hangup"));
    EXPECT_EQ(rt::message()->stringParm(), QStringLiteral("none"));
    EXPECT_EQ(rt::ui::findOpenWindow(QStringLiteral("w_sys_hangup")), nullptr);
    EXPECT_EQ(main->windowState(), rt::ui::WindowState::Normal);
}

}  // namespace
