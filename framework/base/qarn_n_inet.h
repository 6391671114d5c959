// The framework's base of the runtime's Internet access object: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_inet : public rt::Inet, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_inet(QObject* parent = nullptr) : rt::Inet(parent) {}
};
