// The application-side vertical splitter bar: adds nothing to qarn_u_vert.
#pragma once

#include "framework/controls/qarn_u_vert.h"

class u_vert : public qarn_u_vert {
    Q_OBJECT
public:
    using qarn_u_vert::qarn_u_vert;
};
