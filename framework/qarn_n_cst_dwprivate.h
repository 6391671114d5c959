// The per-user layout-file service: keeps each operator's own layout of
// the DataWindows (column widths and positions, zoom, print settings) in a
// file named after the operator in the application folder. The application
// manager creates it as gnv_app.inv_dwprivate while an operator is logged
// in. Saving and loading the layouts come with the DataWindow services.
#pragma once

#include "framework-ext/n_base.h"

class qarn_n_cst_dwprivate : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwprivate(QObject* parent = nullptr) : n_base(parent) {}
};
