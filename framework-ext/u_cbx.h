// The application-side check box: adds nothing to qarn_u_cbx.
#pragma once

#include "framework/controls/qarn_u_cbx.h"

class u_cbx : public qarn_u_cbx {
    Q_OBJECT
public:
    using qarn_u_cbx::qarn_u_cbx;
};
