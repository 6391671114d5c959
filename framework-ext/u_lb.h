// The application-side list box: adds nothing to qarn_u_lb.
#pragma once

#include "framework/controls/qarn_u_lb.h"

class u_lb : public qarn_u_lb {
    Q_OBJECT
public:
    using qarn_u_lb::qarn_u_lb;
};
