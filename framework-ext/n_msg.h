// The application-side base of the runtime's message object: adds nothing to qarn_n_msg.
#pragma once

#include "framework/base/qarn_n_msg.h"

class n_msg : public qarn_n_msg {
    Q_OBJECT
public:
    using qarn_n_msg::qarn_n_msg;
};
