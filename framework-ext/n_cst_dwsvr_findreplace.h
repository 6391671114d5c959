// The application-side find/replace service: adds nothing to qarn_n_cst_dwsvr_findreplace.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_findreplace.h"

class n_cst_dwsvr_findreplace : public qarn_n_cst_dwsvr_findreplace {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_findreplace::qarn_n_cst_dwsvr_findreplace;
};
