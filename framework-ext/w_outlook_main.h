// The application-side navigation-bar main window: after the framework
// window's destruction step (which destroys the window's menu object), the
// menu object is destroyed here when it is somehow still valid; a failure of
// that fails the destruction. So the menu is destroyed exactly once. The
// application's main frame derives from it.
#pragma once

#include "framework/windows/qarn_w_outlook_main.h"

class w_outlook_main : public qarn_w_outlook_main {
    Q_OBJECT
public:
    using qarn_w_outlook_main::qarn_w_outlook_main;

protected:
    bool platformDestroy() override;
};
