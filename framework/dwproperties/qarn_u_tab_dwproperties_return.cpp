// Filter and delete pages: returning rows of the inspected control's
// Filter! or Delete! buffer to the end of its primary buffer. The selected
// rows of the page's grid name the buffer's rows (row n of the grid is row n
// of the buffer); each returned row leaves the grid at the same number, so
// both renumber in step. A loop stops at a move the engine refuses (the
// grid then keeps that row) or one that takes no row out of the grid.
//
// Returned rows keep their row and item statuses (the engine's rule for
// moves inside one DataWindow) and are deselected in the control unless its
// row-selection service allows several selected rows. The filter page's
// buttons then re-derive the primary page's four buttons; the delete page's
// leave them. Nothing happens without the right to change (ib_allowedit).
#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

#include "runtime/events.h"

using rt::dw::Buffer;

void qarn_u_tab_dwproperties::bind_return()
{
    using T = qarn_u_tab_dwproperties;
    rt::bindEvent(cb_unfilter, QStringLiteral("clicked"), this, &T::cb_unfilter_clicked);
    rt::bindEvent(cb_unfilterall, QStringLiteral("clicked"), this, &T::cb_unfilterall_clicked);
    rt::bindEvent(cb_undelete, QStringLiteral("clicked"), this, &T::cb_undelete_clicked);
    rt::bindEvent(cb_undeleteall, QStringLiteral("clicked"), this, &T::cb_undeleteall_clicked);
}

bool qarn_u_tab_dwproperties::of_is_deselect_returned() const
{
    return !idw_parent->of_is_rowselectsvr() || idw_parent->of_get_rowselectmode() == 1;
}

void qarn_u_tab_dwproperties::of_return_selected(u_dw* grid, Buffer from)
{
    const bool deselect = of_is_deselect_returned();
    grid->setRedraw(false);
    for (long row = grid->getSelectedRow(0); row != 0; row = grid->getSelectedRow(0)) {
        const long gridrows = grid->rowCount();
        if (idw_parent->rowsMove(row, row, from, idw_parent->dataStore(), idw_parent->rowCount() + 1,
                                 Buffer::Primary) != 1)
            break;
        grid->deleteRow(row);
        if (deselect)
            idw_parent->selectRow(idw_parent->rowCount(), false);
        if (grid->rowCount() >= gridrows)
            break;
    }
    grid->setRedraw(true);
    of_forget_cell();
}

void qarn_u_tab_dwproperties::of_return_all(u_dw* grid, Buffer from)
{
    const long rowcount = idw_parent->rowCount();
    const long count = idw_parent->dataStore()->rowCount(from);
    if (count > 0) {
        // A refused move leaves the rows in the buffer, and so in the grid.
        if (idw_parent->rowsMove(1, count, from, idw_parent->dataStore(), rowcount + 1, Buffer::Primary) != 1)
            return;
        if (of_is_deselect_returned())
            for (long row = idw_parent->getSelectedRow(rowcount); row != 0; row = idw_parent->getSelectedRow(row))
                idw_parent->selectRow(row, false);
    }
    grid->reset();
    of_forget_cell();
}

void qarn_u_tab_dwproperties::cb_unfilter_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    of_return_selected(dw_filter, Buffer::Filter);
    cb_unfilter->setEnabled(false);
    cb_unfilterall->setEnabled(dw_filter->rowCount() > 0);
    of_show_counts();
    of_derive_selectbuttons();
    of_derive_allbuttons();
}

void qarn_u_tab_dwproperties::cb_unfilterall_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    of_return_all(dw_filter, Buffer::Filter);
    cb_unfilterall->setEnabled(false);
    cb_unfilter->setEnabled(false);
    of_show_counts();
    of_derive_selectbuttons();
    of_derive_allbuttons();
}

void qarn_u_tab_dwproperties::cb_undelete_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    of_return_selected(dw_delete, Buffer::Delete);
    cb_undelete->setEnabled(false);
    cb_undeleteall->setEnabled(dw_delete->rowCount() > 0);
    of_show_counts();
}

void qarn_u_tab_dwproperties::cb_undeleteall_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    of_return_all(dw_delete, Buffer::Delete);
    cb_undeleteall->setEnabled(false);
    cb_undelete->setEnabled(false);
    of_show_counts();
}
