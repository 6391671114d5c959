/*
 * Forwards a connection's error event to the qarn_error event of a valid gnv_app.
 */
#include "framework/base/qarn_n_cn.h"

#include "framework-ext/n_cst_appmanager.h"

void qarn_n_cn::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorobject,
                      const rt::Value& errorscript, const rt::Value& errorline, const rt::Value&, const rt::Value&)
{
    if (!rt::isValid(gnv_app.data()))
        return;
    // The filler in third place keeps object, script and line in the positions that reportError
    // also uses.
    gnv_app->triggerEvent(QStringLiteral("qarn_error"),
                          {errornumber, errortext, QStringLiteral(""), errorobject, errorscript, errorline});
}
