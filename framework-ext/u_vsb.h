// The application-side vertical scroll bar: adds nothing to qarn_u_vsb.
#pragma once

#include "framework/controls/qarn_u_vsb.h"

class u_vsb : public qarn_u_vsb {
    Q_OBJECT
public:
    using qarn_u_vsb::qarn_u_vsb;
};
