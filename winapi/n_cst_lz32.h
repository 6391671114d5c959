// The application-side lz32 wrapper: adds nothing to qarn_n_cst_lz32.
#pragma once

#include "winapi/qarn_n_cst_lz32.h"

class n_cst_lz32 : public qarn_n_cst_lz32 {
    Q_OBJECT
public:
    using qarn_n_cst_lz32::qarn_n_cst_lz32;
};
