// The application-side multi-file picker: adds nothing to qarn_w_getopenfiles.
#pragma once

#include "framework/dialogs/qarn_w_getopenfiles.h"

class w_getopenfiles : public qarn_w_getopenfiles {
    Q_OBJECT
public:
    using qarn_w_getopenfiles::qarn_w_getopenfiles;
};
