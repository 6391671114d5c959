// The application-side base of the runtime's mail session: adds nothing to qarn_n_ms.
#pragma once

#include "framework/base/qarn_n_ms.h"

class n_ms : public qarn_n_ms {
    Q_OBJECT
public:
    using qarn_n_ms::qarn_n_ms;
};
