// The application-side wininet wrapper: adds nothing to qarn_n_cst_wininet.
#pragma once

#include "winapi/qarn_n_cst_wininet.h"

class n_cst_wininet : public qarn_n_cst_wininet {
    Q_OBJECT
public:
    using qarn_n_cst_wininet::qarn_n_cst_wininet;
};
