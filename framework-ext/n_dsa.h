// The application-side base of the runtime's dynamic SQL staging area: adds nothing to qarn_n_dsa.
#pragma once

#include "framework/base/qarn_n_dsa.h"

class n_dsa : public qarn_n_dsa {
    Q_OBJECT
public:
    using qarn_n_dsa::qarn_n_dsa;
};
