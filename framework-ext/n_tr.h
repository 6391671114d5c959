// The application-side transaction object (the class of sqlca): adds
// nothing to qarn_n_tr.
#pragma once

#include "framework/dw/qarn_n_tr.h"

class n_tr : public qarn_n_tr {
    Q_OBJECT
public:
    using qarn_n_tr::qarn_n_tr;
};
