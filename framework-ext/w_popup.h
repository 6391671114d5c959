// The application-side twin of qarn_w_popup: adds nothing.
#pragma once

#include "framework/windows/qarn_w_popup.h"

class w_popup : public qarn_w_popup {
    Q_OBJECT
public:
    using qarn_w_popup::qarn_w_popup;
};
