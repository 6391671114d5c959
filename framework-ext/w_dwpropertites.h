// The application-side property inspector: adds the help key (F1), as the
// service dialog does.
#pragma once

#include "framework/qarn_w_dwpropertites.h"

class w_dwpropertites : public qarn_w_dwpropertites {
    Q_OBJECT
public:
    using qarn_w_dwpropertites::qarn_w_dwpropertites;
};
