// The application-side twin of qarn_w_view_dberrorlog: adds nothing.
#pragma once

#include "framework/app/qarn_w_view_dberrorlog.h"

class w_view_dberrorlog : public qarn_w_view_dberrorlog {
    Q_OBJECT
public:
    using qarn_w_view_dberrorlog::qarn_w_view_dberrorlog;
};
