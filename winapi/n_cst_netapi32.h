// The application-side netapi32 wrapper: adds nothing to qarn_n_cst_netapi32.
#pragma once

#include "winapi/qarn_n_cst_netapi32.h"

class n_cst_netapi32 : public qarn_n_cst_netapi32 {
    Q_OBJECT
public:
    using qarn_n_cst_netapi32::qarn_n_cst_netapi32;
};
