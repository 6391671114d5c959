// The application-side twin of qarn_w_child: adds nothing.
#pragma once

#include "framework/windows/qarn_w_child.h"

class w_child : public qarn_w_child {
    Q_OBJECT
public:
    using qarn_w_child::qarn_w_child;
};
