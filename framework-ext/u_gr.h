// The application-side graph: adds nothing to qarn_u_gr.
#pragma once

#include "framework/controls/qarn_u_gr.h"

class u_gr : public qarn_u_gr {
    Q_OBJECT
public:
    using qarn_u_gr::qarn_u_gr;
};
