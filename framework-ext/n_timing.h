// The application-side base of the runtime's timer object: adds nothing to qarn_n_timing.
#pragma once

#include "framework/base/qarn_n_timing.h"

class n_timing : public qarn_n_timing {
    Q_OBJECT
public:
    using qarn_n_timing::qarn_n_timing;
};
