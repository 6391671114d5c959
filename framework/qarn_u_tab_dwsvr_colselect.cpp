// Column selection page of the service dialog's tab.
#include "framework/qarn_u_tab_dwsvr.h"

#include "runtime/events.h"

void qarn_u_tab_dwsvr::bind_colselect()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_colselect_ok, clicked, this, &qarn_u_tab_dwsvr::cb_colselect_ok_clicked);
}

void qarn_u_tab_dwsvr::cb_colselect_ok_clicked() {}
