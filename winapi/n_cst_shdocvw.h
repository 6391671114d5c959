// The application-side shdocvw wrapper: adds nothing to qarn_n_cst_shdocvw.
#pragma once

#include "winapi/qarn_n_cst_shdocvw.h"

class n_cst_shdocvw : public qarn_n_cst_shdocvw {
    Q_OBJECT
public:
    using qarn_n_cst_shdocvw::qarn_n_cst_shdocvw;
};
