// The framework's base for connection objects (a client's link to a server
// application): the framework's constants and message-box family, and the
// connection's error event, which hands every run-time error raised on the
// connection to the application manager gnv_app (qarn_error logs it when
// the error log is on and shows it), with "" in the place of the window or
// menu. Without a valid gnv_app the error is neither logged nor shown. The
// action and return value are left as the runtime passed them, so the
// runtime goes on with the action it proposed.
//
// The runtime offers no server to connect to, so the class carries only
// what a connection object gives its descendants: nothing of the system
// creates one; it stands ready for application code.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/object.h"

class qarn_n_cn : public rt::Object, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_cn(QObject* parent = nullptr) : rt::Object(parent) {}

    // The connection's error event. Each value reaches qarn_error as
    // received, nulls included.
    Q_INVOKABLE void error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorobject,
                           const rt::Value& errorscript, const rt::Value& errorline, const rt::Value& action,
                           const rt::Value& returnvalue);
};
