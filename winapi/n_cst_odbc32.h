// The application-side odbc32 wrapper: adds nothing to qarn_n_cst_odbc32.
#pragma once

#include "winapi/qarn_n_cst_odbc32.h"

class n_cst_odbc32 : public qarn_n_cst_odbc32 {
    Q_OBJECT
public:
    using qarn_n_cst_odbc32::qarn_n_cst_odbc32;
};
