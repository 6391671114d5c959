// The application-side folder picker: adds nothing to qarn_w_getdirectory.
#pragma once

#include "framework/dialogs/qarn_w_getdirectory.h"

class w_getdirectory : public qarn_w_getdirectory {
    Q_OBJECT
public:
    using qarn_w_getdirectory::qarn_w_getdirectory;
};
