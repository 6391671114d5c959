// The application-side base window: adds nothing to qarn_w_base.
#pragma once

#include "framework/windows/qarn_w_base.h"

class w_base : public qarn_w_base {
    Q_OBJECT
public:
    using qarn_w_base::qarn_w_base;
};
