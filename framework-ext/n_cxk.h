// The application-side base of the runtime's context-keyword object: adds nothing to qarn_n_cxk.
#pragma once

#include "framework/base/qarn_n_cxk.h"

class n_cxk : public qarn_n_cxk {
    Q_OBJECT
public:
    using qarn_n_cxk::qarn_n_cxk;
};
