// The application-side error log: adds nothing.
#pragma once

#include "framework/app/qarn_n_cst_errorlog.h"

class n_cst_errorlog : public qarn_n_cst_errorlog {
    Q_OBJECT
public:
    using qarn_n_cst_errorlog::qarn_n_cst_errorlog;
};
