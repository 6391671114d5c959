// The DataWindow print-preview service of the control.
// The control creates it when the service is switched on and binds itself
// with of_init; the service keeps that control as the one it works on. This
// first form keeps the control only; its work comes with the DataWindow
// services.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;

class qarn_n_cst_dwsvr_printpreview : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_printpreview(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control the service works on.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }

    QPointer<qarn_u_dw> idw_parent;
};
