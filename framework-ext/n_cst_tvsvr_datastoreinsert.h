// The application-side tree filler: adds nothing to
// qarn_n_cst_tvsvr_datastoreinsert.
#pragma once

#include "framework/navbar/qarn_n_cst_tvsvr_datastoreinsert.h"

class n_cst_tvsvr_datastoreinsert : public qarn_n_cst_tvsvr_datastoreinsert {
    Q_OBJECT
public:
    using qarn_n_cst_tvsvr_datastoreinsert::qarn_n_cst_tvsvr_datastoreinsert;
};
