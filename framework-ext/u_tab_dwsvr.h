// The application-side tab of the service dialog: adds nothing to
// qarn_u_tab_dwsvr.
#pragma once

#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

class u_tab_dwsvr : public qarn_u_tab_dwsvr {
    Q_OBJECT
public:
    using qarn_u_tab_dwsvr::qarn_u_tab_dwsvr;
};
