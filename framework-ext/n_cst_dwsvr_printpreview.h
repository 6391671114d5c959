// The application-side print-preview service of the control: adds nothing to qarn_n_cst_dwsvr_printpreview.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwsvr_printpreview.h"

class n_cst_dwsvr_printpreview : public qarn_n_cst_dwsvr_printpreview {
    Q_OBJECT
public:
    using qarn_n_cst_dwsvr_printpreview::qarn_n_cst_dwsvr_printpreview;
};
