// The application-side base of the runtime's context-service base: adds nothing to qarn_n_srv.
#pragma once

#include "framework/base/qarn_n_srv.h"

class n_srv : public qarn_n_srv {
    Q_OBJECT
public:
    using qarn_n_srv::qarn_n_srv;
};
