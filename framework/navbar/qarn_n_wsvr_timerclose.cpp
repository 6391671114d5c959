/*
 * Passes each timer tick on to the owner window as an event triggered by name.
 */
#include "framework/navbar/qarn_n_wsvr_timerclose.h"

#include "framework/windows/qarn_w_base.h"

void qarn_n_wsvr_timerclose::of_regedit(qarn_w_base* aw_owner)
{
    if (rt::isValid(aw_owner))
        iw_owner = aw_owner;
}

void qarn_n_wsvr_timerclose::timer()
{
    if (rt::isValid(iw_owner))
        iw_owner->triggerEvent(QStringLiteral("qarn_timerclose"));
}
