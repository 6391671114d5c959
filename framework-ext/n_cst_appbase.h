// The application-side base service: adds nothing to qarn_n_cst_appbase.
// The class the application manager creates as gnv_app.inv_appbase.
#pragma once

#include "framework/app/qarn_n_cst_appbase.h"

class n_cst_appbase : public qarn_n_cst_appbase {
    Q_OBJECT
public:
    using qarn_n_cst_appbase::qarn_n_cst_appbase;
};
