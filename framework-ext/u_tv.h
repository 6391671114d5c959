// The application-side tree view: adds nothing to qarn_u_tv.
#pragma once

#include "framework/controls/qarn_u_tv.h"

class u_tv : public qarn_u_tv {
    Q_OBJECT
public:
    using qarn_u_tv::qarn_u_tv;
};
