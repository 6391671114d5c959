// The application-side rich-text edit: adds nothing to qarn_u_rte.
#pragma once

#include "framework/controls/qarn_u_rte.h"

class u_rte : public qarn_u_rte {
    Q_OBJECT
public:
    using qarn_u_rte::qarn_u_rte;
};
