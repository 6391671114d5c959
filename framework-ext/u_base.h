// The application-side custom visual object: adds nothing to qarn_u_base.
#pragma once

#include "framework/controls/qarn_u_base.h"

class u_base : public qarn_u_base {
    Q_OBJECT
public:
    using qarn_u_base::qarn_u_base;
};
