// The test kit's driver of modal windows and pop-up menus: a window a
// failing test leaves open fails that test and is closed so the run goes
// on, and a step that never ran dies with its driver.
#include "runtime/ui/windows.h"
#include "support/uidriver.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace rt::ui;

TEST(UiDriver, AModalWindowLeftOpenFailsTheTestAndIsClosed)
{
    QPointer<Window> w = rt::create<Window>();
    w->setWindowType(WindowType::Response);
    // A closequery that refuses does not keep it open either.
    w->on("closequery", [](rt::Object*, const rt::Args&) { return rt::Value(1); });
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::UiDriver ui(200);
            EXPECT_EQ(open(w), 1);   // returns once the driver ended it
        },
        "left open");
    EXPECT_TRUE(w.isNull() || !rt::isValid(w.data()));
}

TEST(UiDriver, StepsRunOnceAndNotAfterTheDriverIsGone)
{
    bool ready = false;
    int ran = 0;
    {
        testsupport::UiDriver ui;
        ui.when([&] { return ready; }, [&] { ++ran; });
        ready = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran == 1; }, 2000));
        QTest::qWait(50);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(ui.driven, 1);
        ready = false;
        ui.when([&] { return ready; }, [&] { ++ran; });
    }
    ready = true;
    QTest::qWait(50);
    EXPECT_EQ(ran, 1);
}
