// The application-side twin of qarn_w_response: adds nothing.
#pragma once

#include "framework/windows/qarn_w_response.h"

class w_response : public qarn_w_response {
    Q_OBJECT
public:
    using qarn_w_response::qarn_w_response;
};
