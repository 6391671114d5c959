// The application-side date-range dialog: adds nothing to qarn_w_getdate.
#pragma once

#include "framework/dialogs/qarn_w_getdate.h"

class w_getdate : public qarn_w_getdate {
    Q_OBJECT
public:
    using qarn_w_getdate::qarn_w_getdate;
};
