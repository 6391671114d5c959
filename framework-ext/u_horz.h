// The application-side horizontal splitter bar: adds nothing to qarn_u_horz.
#pragma once

#include "framework/controls/qarn_u_horz.h"

class u_horz : public qarn_u_horz {
    Q_OBJECT
public:
    using qarn_u_horz::qarn_u_horz;
};
