// The application-side column-selection service: adds nothing to qarn_n_cst_dwsvr_colselect.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_colselect.h"

class n_cst_dwsvr_colselect : public qarn_n_cst_dwsvr_colselect {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_colselect::qarn_n_cst_dwsvr_colselect;
};
