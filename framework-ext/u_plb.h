// The application-side picture list box: adds nothing to qarn_u_plb.
#pragma once

#include "framework/controls/qarn_u_plb.h"

class u_plb : public qarn_u_plb {
    Q_OBJECT
public:
    using qarn_u_plb::qarn_u_plb;
};
