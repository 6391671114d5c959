// The application-side layout-file export window: adds nothing to qarn_w_exportprivate.
#pragma once

#include "framework/dialogs/qarn_w_exportprivate.h"

class w_exportprivate : public qarn_w_exportprivate {
    Q_OBJECT
public:
    using qarn_w_exportprivate::qarn_w_exportprivate;
};
