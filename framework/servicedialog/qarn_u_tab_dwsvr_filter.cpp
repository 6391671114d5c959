// Combined query page of the service dialog's tab. The page composes
// nothing itself: the condition grid's events and the four buttons go to
// the served control's filter service (inv_filter), whose rows the grid
// shows (of_init shares them in).
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "framework-ext/n_cst_dwsvr_filter.h"
#include "framework-ext/u_dw.h"
#include "runtime/events.h"

namespace {

// The served control's filter service; null when the control or the
// service is gone.
n_cst_dwsvr_filter* filterOf(u_dw* dw)
{
    return rt::isValid(dw) && rt::isValid(dw->inv_filter) ? dw->inv_filter.data() : nullptr;
}

}  // namespace

void qarn_u_tab_dwsvr::bind_filter()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_filter_ok, clicked, this, &qarn_u_tab_dwsvr::cb_filter_ok_clicked);
    rt::bindEvent(cb_filter_verify, clicked, this, &qarn_u_tab_dwsvr::cb_filter_verify_clicked);
    rt::bindEvent(cb_filter_insert, clicked, this, &qarn_u_tab_dwsvr::cb_filter_insert_clicked);
    rt::bindEvent(cb_filter_delete, clicked, this, &qarn_u_tab_dwsvr::cb_filter_delete_clicked);
    rt::bindEvent(dw_filter, QStringLiteral("dropdown"), this, &qarn_u_tab_dwsvr::dw_filter_dropdown);
    rt::bindEvent(dw_filter, QStringLiteral("itemfocuschanged"), this, &qarn_u_tab_dwsvr::dw_filter_itemfocuschanged);
    rt::bindEvent(dw_filter, QStringLiteral("itemchanged"), this, &qarn_u_tab_dwsvr::dw_filter_itemchanged);
    rt::bindEvent(dw_filter, QStringLiteral("rowfocuschanged"), this, &qarn_u_tab_dwsvr::dw_filter_rowfocuschanged);
}

// The value list follows the row's column: the service refills it when the
// value cell of a row with another column opens its list or gets the focus.
void qarn_u_tab_dwsvr::dw_filter_dropdown()
{
    if (n_cst_dwsvr_filter* filter = filterOf(idw_parent))
        rt::trigger<void>(filter, QStringLiteral("qarn_dropdown"), qint32(dw_filter->getRow()),
                          dw_filter->getColumnName());
}

void qarn_u_tab_dwsvr::dw_filter_itemfocuschanged(qint32, rt::ui::DwObjectRef*)
{
    dw_filter_dropdown();
}

// 0 accepts the value, 1 refuses it (a bracket cell holding other
// characters); a connective on the last row appends a row.
qint32 qarn_u_tab_dwsvr::dw_filter_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    n_cst_dwsvr_filter* filter = filterOf(idw_parent);
    if (!filter)
        return 0;
    return rt::trigger<qint32>(filter, QStringLiteral("qarn_itemchanged"), row, dwo, data).value_or(0);
}

qint32 qarn_u_tab_dwsvr::dw_filter_rowfocuschanged(qint32 currentrow)
{
    n_cst_dwsvr_filter* filter = filterOf(idw_parent);
    if (!filter)
        return 0;
    return rt::trigger<qint32>(filter, QStringLiteral("qarn_rowfocuschanged"), currentrow).value_or(0);
}

// Applies the rows to the served control; a refused pending edit stops
// here (its own message was shown), a refused expression is reported by
// the service.
void qarn_u_tab_dwsvr::cb_filter_ok_clicked()
{
    if (dw_filter->acceptText() != 1)
        return;
    if (n_cst_dwsvr_filter* filter = filterOf(idw_parent))
        filter->of_set_filter();
}

// Tries the rows without touching the served control.
void qarn_u_tab_dwsvr::cb_filter_verify_clicked()
{
    if (dw_filter->acceptText() != 1)
        return;
    if (n_cst_dwsvr_filter* filter = filterOf(idw_parent))
        filter->of_filter_verify();
}

// Only 插入 enables 删除 again, and only 删除 disables it (when no row is
// left); the row a connective appends leaves the button as it is.
void qarn_u_tab_dwsvr::cb_filter_insert_clicked()
{
    if (n_cst_dwsvr_filter* filter = filterOf(idw_parent))
        filter->of_insert();
    cb_filter_delete->setEnabled(true);
}

void qarn_u_tab_dwsvr::cb_filter_delete_clicked()
{
    if (n_cst_dwsvr_filter* filter = filterOf(idw_parent))
        filter->of_delete(qint32(dw_filter->getRow()));
    if (dw_filter->rowCount() == 0)
        cb_filter_delete->setEnabled(false);
}
