// The fixture of the office's rounds from the main window: the business
// fixture with two airlines whose tickets the stock sheets list
// ("999-国航", "781-东航"), the open sheet of a class, and keys typed into a
// field as the operator does.
#pragma once

#include "support/businessfixture.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

class OfficeTest : public BusinessTest {
protected:
    void SetUp() override
    {
        BusinessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
    }

    // The main window's open sheet of the class, or null.
    template <class T> T* sheet() const
    {
        for (rt::ui::Window* s : main->sheets())
            if (auto* w = qobject_cast<T*>(s))
                return w;
        return nullptr;
    }
    // A click into the field, then its keys. Leaving a changed field may
    // send the focus on (a ticket number to its search button), as the
    // sheets' rules say: the operator then clicks into the field once more.
    static void typeInto(QWidget* into, const QString& keys)
    {
        if (!into->window()->isActiveWindow()) {
            QApplication::setActiveWindow(into->window());
            (void)QTest::qWaitFor([&] { return into->window()->isActiveWindow(); }, 2000);
        }
        for (int click = 0; click < 2 && !into->hasFocus(); ++click) {
            into->setFocus(Qt::MouseFocusReason);
            (void)QTest::qWaitFor([&] { return into->hasFocus(); }, 500);
        }
        ASSERT_TRUE(into->hasFocus());
        for (QChar ch : keys)
            QTest::keyClick(into, char(ch.unicode()));
    }
};

}  // namespace testsupport
