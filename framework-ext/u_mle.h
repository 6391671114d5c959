// The application-side multi-line edit: adds nothing to qarn_u_mle.
#pragma once

#include "framework/controls/qarn_u_mle.h"

class u_mle : public qarn_u_mle {
    Q_OBJECT
public:
    using qarn_u_mle::qarn_u_mle;
};
