// The application-side DataWindow service dialog.
#pragma once

#include "framework/qarn_w_dwsvr.h"

class w_dwsvr : public qarn_w_dwsvr {
    Q_OBJECT
public:
    using qarn_w_dwsvr::qarn_w_dwsvr;
};
