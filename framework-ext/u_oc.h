// The application-side OLE control: adds nothing to qarn_u_oc.
#pragma once

#include "framework/controls/qarn_u_oc.h"

class u_oc : public qarn_u_oc {
    Q_OBJECT
public:
    using qarn_u_oc::qarn_u_oc;
};
