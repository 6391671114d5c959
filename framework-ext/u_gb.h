// The application-side group box: adds nothing to qarn_u_gb.
#pragma once

#include "framework/controls/qarn_u_gb.h"

class u_gb : public qarn_u_gb {
    Q_OBJECT
public:
    using qarn_u_gb::qarn_u_gb;
};
