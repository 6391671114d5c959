// The application-side layout-file service: adds nothing to
// qarn_n_cst_dwprivate. The class the application manager creates.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwprivate.h"

class n_cst_dwprivate : public qarn_n_cst_dwprivate {
    Q_OBJECT
public:
    using qarn_n_cst_dwprivate::qarn_n_cst_dwprivate;
};
