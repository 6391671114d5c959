// The application-side edit mask: adds nothing to qarn_u_em.
#pragma once

#include "framework/controls/qarn_u_em.h"

class u_em : public qarn_u_em {
    Q_OBJECT
public:
    using qarn_u_em::qarn_u_em;
};
