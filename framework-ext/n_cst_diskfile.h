// The application-side disk-file service: adds nothing.
#pragma once

#include "framework/app/qarn_n_cst_diskfile.h"

class n_cst_diskfile : public qarn_n_cst_diskfile {
    Q_OBJECT
public:
    using qarn_n_cst_diskfile::qarn_n_cst_diskfile;
};
