// The application-side layout-file import window: adds nothing to qarn_w_importprivate.
#pragma once

#include "framework/dialogs/qarn_w_importprivate.h"

class w_importprivate : public qarn_w_importprivate {
    Q_OBJECT
public:
    using qarn_w_importprivate::qarn_w_importprivate;
};
