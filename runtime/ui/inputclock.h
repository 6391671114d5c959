// The window system's clock, as far as the application can tell.
//
// Input events carry the window system's time of the input
// (QInputEvent::timestamp(), in milliseconds; the X server's time under
// xcb), but nothing reads that clock now. The application's input clock
// records the timestamp of the latest key, mouse or touch event dispatched
// in the application (to any receiver, before the receiver sees it) with a
// reading of a monotonic clock at its dispatch. The window system stamped
// that event before it was dispatched, so its time now is at least that
// timestamp plus the time elapsed since: now() gives this lower bound. It
// is 0 (unknown) while no stamped input event has been dispatched; events
// stamped 0 carry no time and are left out.
//
// An input event stamped at or before a reading of now() was certainly made
// before that reading was taken (stampedBy). Unknown times (0) make nothing
// certain. The window system's clock may wrap (32 bits of milliseconds
// under xcb, every 49.7 days): a stamp more than 2^31 ms before the reading
// is taken as made after a wrap, not before.
//
// The application's clock records from the moment the QApplication is made
// (or from the library's loading, when that comes later). GUI thread only.
#pragma once

#include "runtime/export.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QtGlobal>
#include <functional>

namespace rt::ui {

class RT_EXPORT InputClock {
public:
    // Milliseconds of a clock that never goes back.
    using Monotonic = std::function<qint64()>;

    // Reads a QElapsedTimer unless `monotonic` is given.
    explicit InputClock(Monotonic monotonic = {});

    // An input event stamped `timestamp` is dispatched now; 0 is left out.
    void record(quint64 timestamp);
    // The window system's time now, at least; 0 while unknown.
    quint64 now() const;

    // Replaces the monotonic clock (an empty one: the QElapsedTimer) and
    // forgets what was recorded.
    void setMonotonic(Monotonic monotonic);

private:
    qint64 elapsed() const;

    Monotonic monotonic_;
    QElapsedTimer timer_;
    quint64 last_ = 0;   // the latest timestamp recorded, 0 for none
    qint64 lastAt_ = 0;  // the monotonic reading at its dispatch
};

// Whether events of this type are the operator's input that the clock
// records: key presses and releases, mouse buttons, moves and wheel, a
// touch's beginning.
RT_EXPORT bool isOperatorInput(QEvent::Type type);

// Whether an input event stamped `timestamp` was certainly made at or
// before `mark`, a reading of now().
RT_EXPORT bool stampedBy(quint64 timestamp, quint64 mark);

// The application's clock: records all the operator's input dispatched.
RT_EXPORT InputClock& inputClock();

}  // namespace rt::ui
