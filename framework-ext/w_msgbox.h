// The application-side message box: adds nothing to qarn_w_msgbox.
#pragma once

#include "framework/windows/qarn_w_msgbox.h"

class w_msgbox : public qarn_w_msgbox {
    Q_OBJECT
public:
    using qarn_w_msgbox::qarn_w_msgbox;
};
