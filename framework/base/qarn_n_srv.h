// The framework's base of the runtime's context-service base: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_srv : public rt::Service, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_srv(QObject* parent = nullptr) : rt::Service(parent) {}
};
