// The application-side database-error log: adds nothing.
#pragma once

#include "framework/app/qarn_n_cst_dberrorlog.h"

class n_cst_dberrorlog : public qarn_n_cst_dberrorlog {
    Q_OBJECT
public:
    using qarn_n_cst_dberrorlog::qarn_n_cst_dberrorlog;
};
