// The application-side drop-down search service: adds nothing to qarn_n_cst_dwsvr_dropdownsearch.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_dropdownsearch.h"

class n_cst_dwsvr_dropdownsearch : public qarn_n_cst_dwsvr_dropdownsearch {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_dropdownsearch::qarn_n_cst_dwsvr_dropdownsearch;
};
