// The application-side twin of qarn_w_main: adds nothing.
#pragma once

#include "framework/windows/qarn_w_main.h"

class w_main : public qarn_w_main {
    Q_OBJECT
public:
    using qarn_w_main::qarn_w_main;
};
