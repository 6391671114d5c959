// The application-side shell32 wrapper: adds nothing to qarn_n_cst_shell32.
#pragma once

#include "winapi/qarn_n_cst_shell32.h"

class n_cst_shell32 : public qarn_n_cst_shell32 {
    Q_OBJECT
public:
    using qarn_n_cst_shell32::qarn_n_cst_shell32;
};
