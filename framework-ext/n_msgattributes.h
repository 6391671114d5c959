// The application-side message-box parameter object: adds nothing.
#pragma once

#include "framework/base/qarn_n_msgattributes.h"

class n_msgattributes : public qarn_n_msgattributes {
    Q_OBJECT
public:
    using qarn_n_msgattributes::qarn_n_msgattributes;
};
