// The application-side command button: adds nothing to qarn_u_cb.
#pragma once

#include "framework/controls/qarn_u_cb.h"

class u_cb : public qarn_u_cb {
    Q_OBJECT
public:
    using qarn_u_cb::qarn_u_cb;
};
