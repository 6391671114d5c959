// The application-side multi-table update service: adds nothing to qarn_n_cst_dwsvr_multitableupdate.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_multitableupdate.h"

class n_cst_dwsvr_multitableupdate : public qarn_n_cst_dwsvr_multitableupdate {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_multitableupdate::qarn_n_cst_dwsvr_multitableupdate;
};
