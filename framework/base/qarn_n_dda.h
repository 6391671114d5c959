// The framework's base of the runtime's dynamic SQL description area: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_dda : public rt::DynamicDescriptionArea, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_dda(QObject* parent = nullptr) : rt::DynamicDescriptionArea(parent) {}
};
