// The application-side application manager: adds nothing. The class of the
// global gnv_app (framework/app/qarn_globals.h).
#pragma once

#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_n_cst_appmanager.h"

class n_cst_appmanager : public qarn_n_cst_appmanager {
    Q_OBJECT
public:
    using qarn_n_cst_appmanager::qarn_n_cst_appmanager;
};
