// The application-side string service: adds nothing.
#pragma once

#include "framework/base/qarn_n_cst_stringfunction.h"

class n_cst_stringfunction : public qarn_n_cst_stringfunction {
    Q_OBJECT
public:
    using qarn_n_cst_stringfunction::qarn_n_cst_stringfunction;
};
