// The application-side base of the runtime's error object: adds nothing to qarn_n_err.
#pragma once

#include "framework/base/qarn_n_err.h"

class n_err : public qarn_n_err {
    Q_OBJECT
public:
    using qarn_n_err::qarn_n_err;
};
