// The application-side base of the runtime's trace-file tree model: adds nothing to qarn_n_tct.
#pragma once

#include "framework/base/qarn_n_tct.h"

class n_tct : public qarn_n_tct {
    Q_OBJECT
public:
    using qarn_n_tct::qarn_n_tct;
};
