// Services page of the property inspector: each box switches one service of
// the inspected control at once, one call per click with the box's new
// state (the control creates, initialises or destroys the service; 打印
// records the permission only). Row selection is one choice of three, kept
// by 单行选择 (mode 1) and 多行选择 (mode 2): checking one unchecks the other
// in code (which raises no click) and makes one call with the new mode, so
// the control keeps its service and runs it anew in that mode; unchecking
// the checked box switches row selection off (the control deselects every
// row). Nothing is shown or refreshed afterwards.
//
// 查找替换 stays disabled and unfilled. Every handler does nothing without
// ib_allowedit.
#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

#include "runtime/events.h"

namespace {

// A row-selection box clicked: checked, the other box goes off and the
// control runs row selection in `mode`; unchecked, row selection goes off.
void switchRowSelect(u_dw* dw, rt::ui::CheckBox* box, rt::ui::CheckBox* other, qint16 mode)
{
    if (box->isChecked()) {
        other->setChecked(false);
        dw->of_set_rowselectsvr(true, mode);
    } else {
        dw->of_set_rowselectsvr(false);
    }
}

}  // namespace

void qarn_u_tab_dwproperties::bind_service()
{
    using T = qarn_u_tab_dwproperties;
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cbx_colselect, clicked, this, &T::cbx_colselect_clicked);
    rt::bindEvent(cbx_filter, clicked, this, &T::cbx_filter_clicked);
    rt::bindEvent(cbx_sort, clicked, this, &T::cbx_sort_clicked);
    rt::bindEvent(cbx_printpreview, clicked, this, &T::cbx_printpreview_clicked);
    rt::bindEvent(cbx_print, clicked, this, &T::cbx_print_clicked);
    rt::bindEvent(cbx_single, clicked, this, &T::cbx_single_clicked);
    rt::bindEvent(cbx_multi, clicked, this, &T::cbx_multi_clicked);
}

void qarn_u_tab_dwproperties::cbx_colselect_clicked()
{
    if (ib_allowedit && idw_parent)
        idw_parent->of_set_colselectsvr(cbx_colselect->isChecked());
}

void qarn_u_tab_dwproperties::cbx_filter_clicked()
{
    if (ib_allowedit && idw_parent)
        idw_parent->of_set_filtersvr(cbx_filter->isChecked());
}

void qarn_u_tab_dwproperties::cbx_sort_clicked()
{
    if (ib_allowedit && idw_parent)
        idw_parent->of_set_sortsvr(cbx_sort->isChecked());
}

void qarn_u_tab_dwproperties::cbx_printpreview_clicked()
{
    if (ib_allowedit && idw_parent)
        idw_parent->of_set_printpreviewsvr(cbx_printpreview->isChecked());
}

void qarn_u_tab_dwproperties::cbx_print_clicked()
{
    if (ib_allowedit && idw_parent)
        idw_parent->of_set_printsvr(cbx_print->isChecked());
}

void qarn_u_tab_dwproperties::cbx_single_clicked()
{
    if (ib_allowedit && idw_parent)
        switchRowSelect(idw_parent, cbx_single, cbx_multi, 1);
}

void qarn_u_tab_dwproperties::cbx_multi_clicked()
{
    if (ib_allowedit && idw_parent)
        switchRowSelect(idw_parent, cbx_multi, cbx_single, 2);
}
