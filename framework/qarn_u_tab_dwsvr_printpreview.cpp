// Print preview page of the service dialog's tab.
#include "framework/qarn_u_tab_dwsvr.h"

#include "runtime/events.h"

void qarn_u_tab_dwsvr::bind_printpreview()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_printpreview_ok, clicked, this, &qarn_u_tab_dwsvr::cb_printpreview_ok_clicked);
}

void qarn_u_tab_dwsvr::cb_printpreview_ok_clicked() {}
