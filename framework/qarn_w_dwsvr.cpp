#include "framework/qarn_w_dwsvr.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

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
    rt::Message* message = rt::message();
    idw_parent = qobject_cast<u_dw*>(message ? message->powerObjectParm() : nullptr);
    if (!tab_dwsvr || !idw_parent) {
        rt::ui::close(this);
        return 0;
    }
    tab_dwsvr->move(1, 1);
    setWidth(width() + tab_dwsvr->width() - workSpaceWidth());
    setHeight(height() + tab_dwsvr->height() - workSpaceHeight());
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    tab_dwsvr->of_init(idw_parent);
    return 0;
}
