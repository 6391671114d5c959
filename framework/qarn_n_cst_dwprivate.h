// The per-user layout-file service: keeps each operator's own layout of
// the DataWindows (column widths and positions, zoom, print settings) in a
// file named after the operator in the application folder. The application
// manager creates it as gnv_app.inv_dwprivate while an operator is logged
// in. Saving and loading the layouts come with the DataWindow services.
#pragma once

#include "framework-ext/n_base.h"

namespace rt::ui {
class DataWindow;
}

class qarn_n_cst_dwprivate : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwprivate(QObject* parent = nullptr) : n_base(parent) {}

    // Applies the operator's stored layout to the DataWindow: 1 applied, 0
    // no operator or no layout file, -1 none could be applied. Shows no
    // message. Until layouts are kept, there is never a layout file: 0.
    Q_INVOKABLE virtual qint16 of_load_private(rt::ui::DataWindow* adw_parent) { return 0; }
};
