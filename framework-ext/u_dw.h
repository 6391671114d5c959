// The application-side DataWindow control: adds nothing to qarn_u_dw.
#pragma once

#include "framework/dw/qarn_u_dw.h"

class u_dw : public qarn_u_dw {
    Q_OBJECT
public:
    using qarn_u_dw::qarn_u_dw;
};
