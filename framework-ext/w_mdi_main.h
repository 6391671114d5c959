// The application-side plain MDI frame: adds nothing to qarn_w_mdi_main.
#pragma once

#include "framework/windows/qarn_w_mdi_main.h"

class w_mdi_main : public qarn_w_mdi_main {
    Q_OBJECT
public:
    using qarn_w_mdi_main::qarn_w_mdi_main;
};
