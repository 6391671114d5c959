// The timer-close service of a window: a timing object that, once started,
// raises its owner window's qarn_timerclose at every interval until it is
// stopped. The window creates it (as n_wsvr_timerclose), registers itself
// with of_regedit, starts it with the interval in seconds and stops and
// destroys it when its switch goes off or it closes. The service never
// stops itself; an owner that has gone makes its ticks do nothing.
#pragma once

#include "framework-ext/n_timing.h"

#include <QPointer>

class qarn_w_base;

class qarn_n_wsvr_timerclose : public n_timing {
    Q_OBJECT
public:
    explicit qarn_n_wsvr_timerclose(QObject* parent = nullptr) : n_timing(parent) {}

    // Keeps the window as the owner when it is a live window; otherwise the
    // owner stays as it was.
    Q_INVOKABLE void of_regedit(qarn_w_base* aw_owner);

    // The timing object's event: raises the owner's qarn_timerclose.
    Q_INVOKABLE void timer();

    // Not owned.
    QPointer<qarn_w_base> iw_owner;
};
