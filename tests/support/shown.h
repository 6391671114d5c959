// Windows of a test made active, as a user's click makes them, so that real
// key events reach their focus widget:
//
//     testsupport::showActive(w);                 // shown, then made active
//     ASSERT_TRUE(testsupport::makeActive(w));    // the window of w, shown already
//
// A window is active once Qt holds it as the active window and the
// platform's own activation has arrived: the offscreen platform announces
// the activation of every window it shows (pop-up menus and closed windows
// included) as an event that comes later, and an announcement still waiting
// would take the keys away from a window active before it. makeActive asks
// the platform, as a click on the window does, and waits for its answer; it
// is false when the window does not become active (within five seconds).
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport {

inline bool isActive(QWidget* w)
{
    QWidget* top = w->window();
    return top->isVisible() && QApplication::activeWindow() == top && top->windowHandle()
           && QGuiApplication::focusWindow() == top->windowHandle();
}

inline bool makeActive(QWidget* w)
{
    QWidget* top = w->window();
    if (isActive(top))
        return true;
    top->activateWindow();
    return QTest::qWaitFor([top] { return isActive(top); }, 5000);
}

inline void showActive(QWidget* w)
{
    w->show();
    EXPECT_TRUE(makeActive(w)) << "the window did not become active: " << w->metaObject()->className();
}

}  // namespace testsupport
