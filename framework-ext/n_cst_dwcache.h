// The application-side DataWindow cache: adds nothing to qarn_n_cst_dwcache.
// The class the application manager creates.
#pragma once

#include "framework/dwservices/qarn_n_cst_dwcache.h"

class n_cst_dwcache : public qarn_n_cst_dwcache {
    Q_OBJECT
public:
    using qarn_n_cst_dwcache::qarn_n_cst_dwcache;
};
