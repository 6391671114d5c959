// The application-side tab of the property inspector: adds nothing to
// qarn_u_tab_dwproperties.
#pragma once

#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

class u_tab_dwproperties : public qarn_u_tab_dwproperties {
    Q_OBJECT
public:
    using qarn_u_tab_dwproperties::qarn_u_tab_dwproperties;
};
