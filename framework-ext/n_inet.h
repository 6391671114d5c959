// The application-side base of the runtime's Internet access object: adds nothing to qarn_n_inet.
#pragma once

#include "framework/base/qarn_n_inet.h"

class n_inet : public qarn_n_inet {
    Q_OBJECT
public:
    using qarn_n_inet::qarn_n_inet;
};
