// The framework's base of the runtime's Internet result receiver: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_ir : public rt::InternetResult, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_ir(QObject* parent = nullptr) : rt::InternetResult(parent) {}
};
