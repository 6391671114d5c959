// The application-side filter service: adds nothing to qarn_n_cst_dwsvr_filter.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_filter.h"

class n_cst_dwsvr_filter : public qarn_n_cst_dwsvr_filter {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_filter::qarn_n_cst_dwsvr_filter;
};
