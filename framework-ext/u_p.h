// The application-side picture: adds nothing to qarn_u_p.
#pragma once

#include "framework/controls/qarn_u_p.h"

class u_p : public qarn_u_p {
    Q_OBJECT
public:
    using qarn_u_p::qarn_u_p;
};
