// The application-side user32 wrapper: adds nothing to qarn_n_cst_user32.
#pragma once

#include "winapi/qarn_n_cst_user32.h"

class n_cst_user32 : public qarn_n_cst_user32 {
    Q_OBJECT
public:
    using qarn_n_cst_user32::qarn_n_cst_user32;
};
