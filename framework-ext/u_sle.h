// The application-side single-line edit: adds nothing to qarn_u_sle.
#pragma once

#include "framework/controls/qarn_u_sle.h"

class u_sle : public qarn_u_sle {
    Q_OBJECT
public:
    using qarn_u_sle::qarn_u_sle;
};
