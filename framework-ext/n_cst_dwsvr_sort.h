// The application-side sort service: adds nothing to qarn_n_cst_dwsvr_sort.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_sort.h"

class n_cst_dwsvr_sort : public qarn_n_cst_dwsvr_sort {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_sort::qarn_n_cst_dwsvr_sort;
};
