#include "framework/servicedialog/qarn_w_dwsvr.h"

#include "framework-ext/u_dw.h"
#include "framework/servicedialog/qarn_dwdialog.h"

qarn_w_dwsvr::qarn_w_dwsvr(QObject* parent) : qarn_w_response(parent)
{
    // The tab and its place: qarn_w_dwsvr.yaml; its pages: the tab's class.
    if (createControls(QStringLiteral("qarn_w_dwsvr")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    tab_dwsvr = control<u_tab_dwsvr>(QStringLiteral("tab_dwsvr"));
}

qint32 qarn_w_dwsvr::open()
{
    qarn_w_response::open();
    idw_parent = qarn_open_dwdialog(this, tab_dwsvr);
    if (idw_parent)
        tab_dwsvr->of_init(idw_parent);
    return 0;
}
