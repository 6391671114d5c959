// The application-side base of the runtime's context-information object: adds nothing to qarn_n_cxinfo.
#pragma once

#include "framework/base/qarn_n_cxinfo.h"

class n_cxinfo : public qarn_n_cxinfo {
    Q_OBJECT
public:
    using qarn_n_cxinfo::qarn_n_cxinfo;
};
