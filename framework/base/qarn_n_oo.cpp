/*
 * Hands the first six values of an OLE error to the shared reporting routine and leaves action and
 * return value alone.
 */
#include "framework/base/qarn_n_oo.h"

void qarn_n_oo::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorwindowmenu,
                      const rt::Value& errorobject, const rt::Value& errorscript, const rt::Value& errorline,
                      const rt::Value&, const rt::Value&)
{
    reportError(errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline);
}
