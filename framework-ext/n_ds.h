// The application-side datastore: adds nothing to qarn_n_ds.
#pragma once

#include "framework/dw/qarn_n_ds.h"

class n_ds : public qarn_n_ds {
    Q_OBJECT
public:
    using qarn_n_ds::qarn_n_ds;
};
