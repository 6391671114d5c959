// The framework's base of the runtime's data pipeline: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_pl : public rt::Pipeline, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_pl(QObject* parent = nullptr) : rt::Pipeline(parent) {}
};
