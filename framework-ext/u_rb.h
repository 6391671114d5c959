// The application-side radio button: adds nothing to qarn_u_rb.
#pragma once

#include "framework/controls/qarn_u_rb.h"

class u_rb : public qarn_u_rb {
    Q_OBJECT
public:
    using qarn_u_rb::qarn_u_rb;
};
