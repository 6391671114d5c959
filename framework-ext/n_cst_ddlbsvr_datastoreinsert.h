// The application-side list filler: adds nothing to
// qarn_n_cst_ddlbsvr_datastoreinsert.
#pragma once

#include "framework/controls/qarn_n_cst_ddlbsvr_datastoreinsert.h"

class n_cst_ddlbsvr_datastoreinsert : public qarn_n_cst_ddlbsvr_datastoreinsert {
    Q_OBJECT
public:
    using qarn_n_cst_ddlbsvr_datastoreinsert::qarn_n_cst_ddlbsvr_datastoreinsert;
};
