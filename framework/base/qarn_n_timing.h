// The framework's base of the runtime's timer object: adds the framework's
// constants and message-box family, nothing else.
// The window's timer-close service derives from its twin n_timing.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_timing : public rt::Timing, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_timing(QObject* parent = nullptr) : rt::Timing(parent) {}
};
