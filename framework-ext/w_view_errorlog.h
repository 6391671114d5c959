// The application-side twin of qarn_w_view_errorlog: adds nothing.
#pragma once

#include "framework/app/qarn_w_view_errorlog.h"

class w_view_errorlog : public qarn_w_view_errorlog {
    Q_OBJECT
public:
    using qarn_w_view_errorlog::qarn_w_view_errorlog;
};
