/*
 * Estimates the window system's current time from the stamps on input events. A filter on the
 * application object hands each operator input stamp to the shared clock, which pairs it with a
 * monotonic reading, and later readings add the time elapsed since that pair.
 */
#include "runtime/ui/inputclock.h"

#include <QCoreApplication>
#include <QInputEvent>

namespace rt::ui {

InputClock::InputClock(Monotonic monotonic) { setMonotonic(std::move(monotonic)); }

// The recorded pair is dropped because a reading of the old clock cannot be subtracted from one of
// the new.
void InputClock::setMonotonic(Monotonic monotonic)
{
    monotonic_ = std::move(monotonic);
    if (!monotonic_)
        timer_.start();
    last_ = 0;
    lastAt_ = 0;
}

qint64 InputClock::elapsed() const { return monotonic_ ? monotonic_() : timer_.elapsed(); }

void InputClock::record(quint64 timestamp)
{
    if (!timestamp)
        return;
    last_ = timestamp;
    lastAt_ = elapsed();
}

quint64 InputClock::now() const
{
    if (!last_)
        return 0;
    // A stamp of 5000 recorded at reading 200 gives 5060 at reading 260.
    return last_ + quint64(qMax<qint64>(0, elapsed() - lastAt_));
}

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin: return true;
    default: return false;
    }
}

bool stampedBy(quint64 timestamp, quint64 mark)
{
    constexpr quint64 kHalfWrap = quint64(1) << 31;
    // Testing the order first keeps the unsigned subtraction from wrapping round.
    return timestamp && mark && timestamp <= mark && mark - timestamp < kHalfWrap;
}

namespace {

// Records the operator's input on its way to any receiver.
class InputRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (isOperatorInput(event->type()))
            inputClock().record(static_cast<QInputEvent*>(event)->timestamp());
        // Returning false lets the event go on to its receiver.
        return false;
    }
};

void installInputRecorder()
{
    QCoreApplication* app = QCoreApplication::instance();
    auto* recorder = new InputRecorder;
    recorder->setParent(app);
    app->installEventFilter(recorder);
}

Q_COREAPP_STARTUP_FUNCTION(installInputRecorder)

}  // namespace

InputClock& inputClock()
{
    static InputClock clock;
    return clock;
}

}  // namespace rt::ui
