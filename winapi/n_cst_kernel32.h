// The application-side kernel32 wrapper: adds nothing to qarn_n_cst_kernel32.
#pragma once

#include "winapi/qarn_n_cst_kernel32.h"

class n_cst_kernel32 : public qarn_n_cst_kernel32 {
    Q_OBJECT
public:
    using qarn_n_cst_kernel32::qarn_n_cst_kernel32;
};
