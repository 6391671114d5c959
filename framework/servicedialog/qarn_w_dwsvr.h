// The DataWindow service dialog (business code opens it as w_dwsvr): one tab
// (u_tab_dwsvr) whose pages serve the services switched on for a u_dw. The
// one framework dialog built on qarn_w_response directly, not on w_response.
//
// Opened with the u_dw as PowerObjectParm; answers nothing. As it opens it
// takes the DataWindow, places the tab at 1,1, fits its client area to the
// tab, centres itself through the base service (switched on when off, left
// on) and binds the tab (of_init). A parameter that is no u_dw closes the
// dialog at once, binding nothing. No page button closes it; the operator
// closes it from the title bar, and the tab then ends its pages' sharing.
#pragma once

#include "framework-ext/u_tab_dwsvr.h"
#include "framework/windows/qarn_w_response.h"

#include <QPointer>

class u_dw;

class qarn_w_dwsvr : public qarn_w_response {
    Q_OBJECT
public:
    explicit qarn_w_dwsvr(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;

    QPointer<u_dw> idw_parent;
    u_tab_dwsvr* tab_dwsvr = nullptr;
};
