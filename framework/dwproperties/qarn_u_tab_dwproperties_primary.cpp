// Primary-buffer page: restoring the clicked column's original value and
// moving rows of the inspected control's primary buffer to the end of its
// filter buffer, through dw_primary (which shares the control's rows). Each
// moved row also gets a copy at the end of dw_filter, so row n of dw_filter
// stays row n of the control's Filter! buffer.
//
// Every handler does nothing without the right to change the control
// (ib_allowedit). A move loop stops at a move the engine refuses or one that
// takes no row out of the buffer. After a move the clicked cell is
// forgotten, so a restore never lands on the row that took its number.
// cb_delete deletes nothing: it re-derives cb_allfilter and cb_alldelete.
#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/events.h"

using rt::dw::Buffer;

void qarn_u_tab_dwproperties::bind_primary()
{
    using T = qarn_u_tab_dwproperties;
    rt::bindEvent(cb_undo, QStringLiteral("clicked"), this, &T::cb_undo_clicked);
    rt::bindEvent(cb_filter, QStringLiteral("clicked"), this, &T::cb_filter_clicked);
    rt::bindEvent(cb_allfilter, QStringLiteral("clicked"), this, &T::cb_allfilter_clicked);
    rt::bindEvent(cb_delete, QStringLiteral("clicked"), this, &T::cb_delete_clicked);
}

void qarn_u_tab_dwproperties::of_derive_allbuttons()
{
    const bool rows = dw_primary->rowCount() > 0;
    const bool filtersvr = idw_parent->of_is_filtersvr();
    const bool allowdelete = idw_parent->of_is_allowdelete();
    cb_allfilter->setEnabled(ib_allowedit && rows && filtersvr);
    cb_alldelete->setEnabled(ib_allowedit && rows && allowdelete);
}

void qarn_u_tab_dwproperties::of_derive_selectbuttons()
{
    const bool selected = dw_primary->getSelectedRow(0) > 0;
    const bool filtersvr = idw_parent->of_is_filtersvr();
    const bool allowdelete = idw_parent->of_is_allowdelete();
    cb_filter->setEnabled(ib_allowedit && selected && filtersvr);
    cb_delete->setEnabled(ib_allowedit && selected && allowdelete);
}

void qarn_u_tab_dwproperties::of_forget_cell()
{
    il_row = 0;
    is_colname.clear();
    cb_undo->setEnabled(false);
}

void qarn_u_tab_dwproperties::cb_undo_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    // Only a column of the control: column 0 would be the row's own status.
    const int column = il_row > 0 && !is_colname.isEmpty() ? idw_parent->dataStore()->columnIndex(is_colname) : 0;
    if (column > 0 && rt::isValid(gnv_app)) {
        if (!gnv_app->of_is_basesvr())
            gnv_app->of_set_basesvr(true);
        if (rt::isValid(gnv_app->inv_appbase)) {
            const rt::Value original =
                gnv_app->inv_appbase->of_get_dwanyvalue(idw_parent.data(), il_row, is_colname, Buffer::Primary, true);
            idw_parent->setItem(il_row, column, original);
            idw_parent->setItemStatus(il_row, column, Buffer::Primary, rt::dw::RowStatus::NotModified);
        }
    }
    cb_undo->setEnabled(false);
}

void qarn_u_tab_dwproperties::cb_filter_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    dw_primary->setRedraw(false);
    dw_filter->setRedraw(false);
    for (long row = dw_primary->getSelectedRow(0); row != 0; row = dw_primary->getSelectedRow(0)) {
        const long rows = dw_primary->rowCount();
        if (dw_primary->rowsMove(row, row, Buffer::Primary, dw_primary->dataStore(), dw_primary->filteredCount() + 1,
                                 Buffer::Filter) != 1
            || dw_primary->rowCount() >= rows)
            break;
        // The copy of the row, from where it now stands: the filter buffer's end.
        const long moved = dw_primary->filteredCount();
        dw_primary->rowsCopy(moved, moved, Buffer::Filter, dw_filter->dataStore(), dw_filter->rowCount() + 1,
                             Buffer::Primary);
    }
    dw_filter->setRedraw(true);
    dw_primary->setRedraw(true);
    of_forget_cell();
    of_show_counts();
    cb_unfilterall->setEnabled(true);
    of_derive_allbuttons();
    cb_delete->setEnabled(false);
    cb_filter->setEnabled(false);
}

void qarn_u_tab_dwproperties::cb_allfilter_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    const long rows = dw_primary->rowCount();
    const long end = dw_primary->filteredCount();
    if (rows > 0
        && dw_primary->rowsMove(1, rows, Buffer::Primary, dw_primary->dataStore(), end + 1, Buffer::Filter) == 1)
        dw_primary->rowsCopy(end + 1, end + rows, Buffer::Filter, dw_filter->dataStore(), dw_filter->rowCount() + 1,
                             Buffer::Primary);
    of_forget_cell();
    of_show_counts();
    cb_unfilterall->setEnabled(true);
    for (u_cb* button : {cb_alldelete, cb_delete, cb_filter, cb_allfilter})
        button->setEnabled(false);
}

void qarn_u_tab_dwproperties::cb_delete_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    of_derive_allbuttons();
}
