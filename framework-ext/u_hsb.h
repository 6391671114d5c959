// The application-side horizontal scroll bar: adds nothing to qarn_u_hsb.
#pragma once

#include "framework/controls/qarn_u_hsb.h"

class u_hsb : public qarn_u_hsb {
    Q_OBJECT
public:
    using qarn_u_hsb::qarn_u_hsb;
};
