// The application-side navigation-bar main window: adds nothing to
// qarn_w_outlook_main. The application's main frame derives from it.
#pragma once

#include "framework/qarn_w_outlook_main.h"

class w_outlook_main : public qarn_w_outlook_main {
    Q_OBJECT
public:
    using qarn_w_outlook_main::qarn_w_outlook_main;
};
