// The input clock: the window system's time estimated from the input
// dispatched, and which stamped input was certainly made before a reading.
#include "runtime/ui/inputclock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

using rt::ui::InputClock;
using rt::ui::stampedBy;

TEST(InputClock, NowIsTheLatestStampPlusTheTimeSinceItsDispatch)
{
    qint64 elapsed = 500;
    InputClock clock([&elapsed] { return elapsed; });
    struct Step {
        qint64 wait;    // ms before the event
        quint64 stamp;  // the event's timestamp, 0 for none
        quint64 now;    // the clock's reading after it
    };
    const Step steps[] = {
        {0, 0, 0},  // nothing stamped dispatched yet: unknown
        {0, 10000, 10000},
        {270, 0, 10270},  // an event of no time leaves the clock going
        // The latest stamp sets the clock, also one below the reading: a
        // wrapped clock starts again from its stamps.
        {0, 10100, 10100},
        {30, 0, 10130},
        {0, 50, 50},
    };
    for (const Step& step : steps) {
        elapsed += step.wait;
        clock.record(step.stamp);
        EXPECT_EQ(clock.now(), step.now) << step.stamp;
    }
    clock.setMonotonic({});
    EXPECT_EQ(clock.now(), 0u);  // forgotten
}

TEST(InputClock, StampedByTheMarkOnlyWhenBothAreKnown)
{
    struct Case {
        quint64 timestamp;
        quint64 mark;
        bool before;
    };
    const quint64 wrap = quint64(1) << 32;
    const Case
        cases[] =
            {
                {1000, 1270, true},
                {1270, 1270, true},
                {1271, 1270, false},
                {0, 1270, false},
                {1000, 0, false},
                {0, 0, false},
                {wrap - 10, wrap - 5, true},
                {20, wrap - 5, false},  // stamped after the window system's clock wrapped
            };
    for (const Case& c : cases)
        EXPECT_EQ(stampedBy(c.timestamp, c.mark), c.before) << c.timestamp << " by " << c.mark;
}

TEST(InputClock, TheApplicationsClockRecordsKeysAndMouseEventsDispatched)
{
    QWidget target;
    InputClock& clock = rt::ui::inputClock();
    quint64 stamp = clock.now() + 100000;

    // not through the keyboard kit: the clock's own reading of a key event's time, sent to a widget no window shows
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    key.setTimestamp(stamp);
    QApplication::sendEvent(&target, &key);
    EXPECT_GE(clock.now(), stamp);

    stamp = clock.now() + 100000;
    // not through the mouse kit: the clock reads the event's own time, which a real click cannot choose
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.setTimestamp(stamp);
    QApplication::sendEvent(&target, &press);
    EXPECT_GE(clock.now(), stamp);

    // An event of no time leaves the clock's reading.
    // not through the keyboard kit: a key event of no time (0), which the window system never sends
    QKeyEvent unstamped(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&target, &unstamped);
    EXPECT_GE(clock.now(), stamp);
}
