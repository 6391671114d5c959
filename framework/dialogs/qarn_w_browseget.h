// The browse-and-pick dialog (business code opens it as w_browseget): shows
// the rows of the caller's datastore and lets the operator pick one.
//
// Opened with the caller's n_ds as parameter (the caller keeps owning it).
// The list shows the datastore's own rows (ShareData, the datastore
// primary), with the datastore's filter and sort, read-only; a pick is made
// by double-click (single selection) and 确定 is enabled exactly while a
// row is picked. Answer (rt::message()->stringParm()):
// - "ok": every row picked in the list is selected in the datastore
//   (SelectRow; nothing is deselected or changed there);
// - "cancel": 取消, no datastore passed, or any other way the dialog closes
//   (the answer is set to "cancel" as it opens, so no earlier answer is
//   read back).
// On close the list lets go of the shared rows.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_response.h"

#include <QPointer>

class qarn_w_browseget : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_browseget(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 close() override;
    // The list's services: column selection, filter, print preview, print,
    // sort, and single selection by double-click.
    void dw_1_constructor();
    qint32 dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    void cb_ok_clicked();
    void cb_cancel_clicked();

    QPointer<n_ds> ids_parent;   // the caller's, not owned
    u_dw* dw_1 = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;
};
