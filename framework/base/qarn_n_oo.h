// The framework's base of the runtime's OLE automation object: adds the
// framework's constants and message-box family, and hands every OLE error
// reported on the object to the application manager gnv_app (its
// qarn_error event logs it when the error log is on and shows it). Without
// a valid gnv_app the error is neither logged nor shown. The action and
// return value of the error are never changed, so the runtime's own
// handling of the failed call follows.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_oo : public rt::OleObject, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_oo(QObject* parent = nullptr) : rt::OleObject(parent) {}

    // The OLE error event. Each value reaches qarn_error as received, nulls
    // included.
    Q_INVOKABLE void error(const rt::Value& errornumber, const rt::Value& errortext,
                           const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                           const rt::Value& errorscript, const rt::Value& errorline, const rt::Value& action,
                           const rt::Value& returnvalue);
};
