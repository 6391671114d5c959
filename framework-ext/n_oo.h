// The application-side base of the runtime's OLE automation object: adds
// nothing to qarn_n_oo.
#pragma once

#include "framework/base/qarn_n_oo.h"

class n_oo : public qarn_n_oo {
    Q_OBJECT
public:
    using qarn_n_oo::qarn_n_oo;
};
