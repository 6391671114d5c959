// The application-side master/detail service: adds nothing to qarn_n_cst_dwsvr_linkage.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_linkage.h"

class n_cst_dwsvr_linkage : public qarn_n_cst_dwsvr_linkage {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_linkage::qarn_n_cst_dwsvr_linkage;
};
