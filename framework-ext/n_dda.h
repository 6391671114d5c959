// The application-side base of the runtime's dynamic SQL description area: adds nothing to qarn_n_dda.
#pragma once

#include "framework/base/qarn_n_dda.h"

class n_dda : public qarn_n_dda {
    Q_OBJECT
public:
    using qarn_n_dda::qarn_n_dda;
};
