/*
 * Supplies the defaults and the open and close sequence shared by the windows built on it. Opening
 * raises one event at once and queues another; closing stops the timer and then switches both
 * services off through their setters. Most handlers answer with messageReturn.
 */
#include "framework/qarn_w_base.h"

#include "runtime/sysobjects.h"

qarn_w_base::qarn_w_base(QObject* parent) : rt::ui::Window(parent)
{
    move(823, 360);
    rt::ui::Window::resize(2016, 1208);
    setText(QStringLiteral("Untitled"));
    setBackColor(rt::ui::colors::ButtonFace2);
}

qarn_w_base::~qarn_w_base() = default;

// Reads the message object at the time of the call, so a handler that runs in between can change
// the result; without a message object it is 0.
qint32 qarn_w_base::messageReturn()
{
    rt::Message* m = rt::message();
    return m ? qint32(m->returnValue()) : 0;
}

// Placeholder bodies: the services arrive with the base window's own work.
qint32 qarn_w_base::qarn_icontray(quint32, qint32) { return messageReturn(); }
qint32 qarn_w_base::qarn_winmove(int, int) { return 0; }
bool qarn_w_base::of_is_timerclosesvr() const { return false; }
void qarn_w_base::of_set_timerclosesvr(bool ab_timerclosesvr, int) { ib_timerclosesvr = ab_timerclosesvr; }
void qarn_w_base::of_set_icontraysvr(bool ab_icontraysvr) { ib_icontraysvr = ab_icontraysvr; }
bool qarn_w_base::of_is_icontraysvr() const { return false; }

qint32 qarn_w_base::open()
{
    triggerEvent(QStringLiteral("qarn_before_open"));
    // Posted, not triggered, so it runs after the current open handling has returned.
    postEvent(QStringLiteral("qarn_after_open"));
    return messageReturn();
}

qint32 qarn_w_base::close()
{
    setTimer(0);
    of_set_timerclosesvr(false, 0);
    of_set_icontraysvr(false);
    return messageReturn();
}

qint32 qarn_w_base::key(int, quint32) { return messageReturn(); }
qint32 qarn_w_base::resize(quint32, int, int) { return messageReturn(); }
qint32 qarn_w_base::rbuttondown(quint32, int, int) { return messageReturn(); }
