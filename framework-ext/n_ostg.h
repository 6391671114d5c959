// The application-side base of the runtime's OLE storage: adds nothing to qarn_n_ostg.
#pragma once

#include "framework/base/qarn_n_ostg.h"

class n_ostg : public qarn_n_ostg {
    Q_OBJECT
public:
    using qarn_n_ostg::qarn_n_ostg;
};
