// The application-side navigation bar: adds nothing to qarn_u_dw_outlookbar.
#pragma once

#include "framework/navbar/qarn_u_dw_outlookbar.h"

class u_dw_outlookbar : public qarn_u_dw_outlookbar {
    Q_OBJECT
public:
    using qarn_u_dw_outlookbar::qarn_u_dw_outlookbar;
};
