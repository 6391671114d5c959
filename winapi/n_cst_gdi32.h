// The application-side gdi32 wrapper: adds nothing to qarn_n_cst_gdi32.
#pragma once

#include "winapi/qarn_n_cst_gdi32.h"

class n_cst_gdi32 : public qarn_n_cst_gdi32 {
    Q_OBJECT
public:
    using qarn_n_cst_gdi32::qarn_n_cst_gdi32;
};
