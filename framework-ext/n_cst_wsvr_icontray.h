// The application-side twin of qarn_n_cst_wsvr_icontray: adds nothing.
#pragma once

#include "framework/navbar/qarn_n_cst_wsvr_icontray.h"

class n_cst_wsvr_icontray : public qarn_n_cst_wsvr_icontray {
    Q_OBJECT
public:
    using qarn_n_cst_wsvr_icontray::qarn_n_cst_wsvr_icontray;
};
