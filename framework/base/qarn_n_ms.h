// The framework's base of the runtime's mail session: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_ms : public rt::MailSession, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_ms(QObject* parent = nullptr) : rt::MailSession(parent) {}
};
