// The framework's OLE control: the framework's constants and message-box
// family on the runtime's OLE control stand-in (which holds no object: its
// operations fail and its automation calls raise `error`). Every error
// raised on the control goes to the application manager gnv_app (its
// qarn_error logs it when the error log is on and shows it); without a
// valid gnv_app nothing is logged or shown. The action and return value
// are never changed, so the runtime's own handling of the failed call
// follows.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/olecontrol.h"

class qarn_u_oc : public rt::ui::OleControl, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_oc(QObject* parent = nullptr) : rt::ui::OleControl(parent) {}

    // Each value reaches qarn_error as received, nulls included.
    Q_INVOKABLE void error(const rt::Value& errornumber, const rt::Value& errortext,
                           const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                           const rt::Value& errorscript, const rt::Value& errorline, const rt::Value& action,
                           const rt::Value& returnvalue)
    {
        reportError(errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline);
    }
};
