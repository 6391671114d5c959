// The framework's base of the runtime's dynamic SQL staging area: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_dsa : public rt::DynamicStagingArea, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_dsa(QObject* parent = nullptr) : rt::DynamicStagingArea(parent) {}
};
