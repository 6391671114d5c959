// A window that a test's own steps may close, held so that the test never
// touches it once it is gone. A step that fails (a fixture's commit that
// found no room, a number the database does not hold) may make the window
// close itself and be destroyed; the test asks before it goes on:
//
//     testsupport::HeldWindow<w_login> d(dialog);
//     enter(d->sle_ygbm, QStringLiteral("E01"));
//     ASSERT_TRUE(d.open("the number typed"));   // else fails naming it
//     d->sle_pwd->...
//
// open() is true while the window lives and is open; else it fails the
// assertion naming the window's class and what came before.
#pragma once

#include "runtime/object.h"
#include "runtime/ui/window.h"

#include <QPointer>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

template <class W> class HeldWindow {
public:
    explicit HeldWindow(W* window) : window_(window), name_(window ? window->className() : QStringLiteral("(none)")) {}

    ::testing::AssertionResult open(const char* after) const
    {
        if (window_ && rt::isValid(window_.data()) && window_->isOpen())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window " << name_.toStdString() << " was closed after " << after;
    }
    W* operator->() const { return window_.data(); }
    W* get() const { return window_.data(); }

private:
    QPointer<W> window_;
    QString name_;
};

}  // namespace testsupport
