// The application-side row-selection service: adds nothing to qarn_n_cst_dwsvr_rowselect.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_rowselect.h"

class n_cst_dwsvr_rowselect : public qarn_n_cst_dwsvr_rowselect {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_rowselect::qarn_n_cst_dwsvr_rowselect;
};
