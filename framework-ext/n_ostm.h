// The application-side base of the runtime's OLE stream: adds nothing to qarn_n_ostm.
#pragma once

#include "framework/base/qarn_n_ostm.h"

class n_ostm : public qarn_n_ostm {
    Q_OBJECT
public:
    using qarn_n_ostm::qarn_n_ostm;
};
