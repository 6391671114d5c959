// Column selection page of the service dialog's tab: the ticks live in the
// column-selection service's list (shared into dw_colselect by of_init);
// 确定 shows and hides the DataWindow's columns by them.
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "framework-ext/n_cst_dwsvr_colselect.h"
#include "framework-ext/u_dw.h"
#include "runtime/events.h"

void qarn_u_tab_dwsvr::bind_colselect()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_colselect_ok, clicked, this, &qarn_u_tab_dwsvr::cb_colselect_ok_clicked);
}

void qarn_u_tab_dwsvr::cb_colselect_ok_clicked()
{
    if (idw_parent && idw_parent->inv_colselect)
        idw_parent->inv_colselect->of_set_select();
}
