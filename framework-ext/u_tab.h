// The application-side tab control: adds nothing to qarn_u_tab.
#pragma once

#include "framework/controls/qarn_u_tab.h"

class u_tab : public qarn_u_tab {
    Q_OBJECT
public:
    using qarn_u_tab::qarn_u_tab;
};
