// The DataWindow master/detail service: keeps detail controls in step with the master control and saves them together.
// The control creates it when the service is switched on and binds itself
// with of_init; the service keeps that control as the one it works on. This
// first form keeps the control only; its work comes with the DataWindow
// services.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;

class qarn_n_cst_dwsvr_linkage : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_linkage(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control the service works on.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }
    // Saves every control of the update order; the meanings of the
    // arguments are those of the control's of_update. 1: saved or nothing to save.
    Q_INVOKABLE virtual qint32 qarn_update(bool ab_accepttext, bool ab_resetflags, bool ab_autocommit, bool ab_prompt)
    {
        return messageReturn();
    }
    // Raised on every change of the master's current row.
    Q_INVOKABLE virtual void qarn_rowfocuschanged(qint32 currentrow) {}

    QPointer<qarn_u_dw> idw_parent;
};
