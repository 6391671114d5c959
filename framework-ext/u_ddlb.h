// The application-side drop-down list box: adds nothing to qarn_u_ddlb.
#pragma once

#include "framework/controls/qarn_u_ddlb.h"

class u_ddlb : public qarn_u_ddlb {
    Q_OBJECT
public:
    using qarn_u_ddlb::qarn_u_ddlb;
};
