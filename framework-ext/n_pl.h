// The application-side base of the runtime's data pipeline: adds nothing to qarn_n_pl.
#pragma once

#include "framework/base/qarn_n_pl.h"

class n_pl : public qarn_n_pl {
    Q_OBJECT
public:
    using qarn_n_pl::qarn_n_pl;
};
