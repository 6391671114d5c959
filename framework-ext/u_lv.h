// The application-side list view: adds nothing to qarn_u_lv.
#pragma once

#include "framework/controls/qarn_u_lv.h"

class u_lv : public qarn_u_lv {
    Q_OBJECT
public:
    using qarn_u_lv::qarn_u_lv;
};
