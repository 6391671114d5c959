// The framework's base of the runtime's context-information object: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_cxinfo : public rt::ContextInformation, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_cxinfo(QObject* parent = nullptr) : rt::ContextInformation(parent) {}
};
