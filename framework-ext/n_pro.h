// The application-side profiling base: adds nothing to qarn_n_pro.
#pragma once

#include "framework/base/qarn_n_pro.h"

class n_pro : public qarn_n_pro {
    Q_OBJECT
public:
    using qarn_n_pro::qarn_n_pro;
};
