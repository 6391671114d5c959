// Shows a top-level widget of a test and makes it the active window, as a
// user's click would, so real key events reach its focus widget.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

inline void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

}  // namespace testsupport
