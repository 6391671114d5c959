// The application-side nonvisual base: adds nothing to qarn_n_base.
#pragma once

#include "framework/base/qarn_n_base.h"

class n_base : public qarn_n_base {
    Q_OBJECT
public:
    using qarn_n_base::qarn_n_base;
};
