// The framework's base of the runtime's message object: adds the framework's
// constants and message-box family, nothing else.
// The application's global message object is an n_msg (rt::setMessage).
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysobjects.h"

class qarn_n_msg : public rt::Message, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_msg(QObject* parent = nullptr) : rt::Message(parent) {}
};
