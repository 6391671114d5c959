// The application-side drop-down picture list box: adds nothing to qarn_u_ddplb.
#pragma once

#include "framework/controls/qarn_u_ddplb.h"

class u_ddplb : public qarn_u_ddplb {
    Q_OBJECT
public:
    using qarn_u_ddplb::qarn_u_ddplb;
};
