// The application-side narrow main window with the system button: adds
// nothing to qarn_w_oicq_main.
#pragma once

#include "framework/windows/qarn_w_oicq_main.h"

class w_oicq_main : public qarn_w_oicq_main {
    Q_OBJECT
public:
    using qarn_w_oicq_main::qarn_w_oicq_main;
};
