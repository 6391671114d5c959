// The DataWindow multi-table update service: saves the control table by table.
// The control creates it when the service is switched on and binds itself
// with of_set_parent; the service keeps that control as the one it works on. This
// first form keeps the control only; its work comes with the DataWindow
// services.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;

class qarn_n_cst_dwsvr_multitableupdate : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_multitableupdate(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control the service works on.
    Q_INVOKABLE virtual void of_set_parent(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }
    // Saves the control table by table; the meanings of the arguments are
    // those of the control's of_update. 1: saved or nothing to save.
    Q_INVOKABLE virtual qint32 qarn_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit, bool ab_prompt)
    {
        return messageReturn();
    }

    QPointer<qarn_u_dw> idw_parent;
};
