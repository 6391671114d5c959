// The application-side advapi32 wrapper: adds nothing to qarn_n_cst_advapi32.
#pragma once

#include "winapi/qarn_n_cst_advapi32.h"

class n_cst_advapi32 : public qarn_n_cst_advapi32 {
    Q_OBJECT
public:
    using qarn_n_cst_advapi32::qarn_n_cst_advapi32;
};
