/*
 * Passes an object's run-time error to the application manager as a named event, forwarding the
 * first six values but not the last two, and does nothing without a valid manager.
 */
#include "framework/qarn_n_oo.h"

#include "framework-ext/n_cst_appmanager.h"

void qarn_n_oo::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorwindowmenu,
                      const rt::Value& errorobject, const rt::Value& errorscript, const rt::Value& errorline,
                      const rt::Value&, const rt::Value&)
{
    if (!rt::isValid(gnv_app.data()))
        return;
    // A manager without a qarn_error event is no error: nothing happens.
    gnv_app->triggerEvent(QStringLiteral("qarn_error"),
                      {errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline});
}
