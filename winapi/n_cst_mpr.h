// The application-side mpr wrapper: adds nothing to qarn_n_cst_mpr.
#pragma once

#include "winapi/qarn_n_cst_mpr.h"

class n_cst_mpr : public qarn_n_cst_mpr {
    Q_OBJECT
public:
    using qarn_n_cst_mpr::qarn_n_cst_mpr;
};
