/*
 * Turns a double-click into selection changes from three inputs: the control's mode, the Shift and
 * Ctrl keys as they are at that moment, and the anchor left by earlier clicks. of_init and the
 * click handler both drop a stale anchor before using it, and both clear rows through
 * deselectFrom.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_rowselect.h"

#include "framework/dw/qarn_u_dw.h"
#include "runtime/ui/visual.h"

#include <algorithm>

// The hop continues from the row just handled, so deselecting it does not disturb the search. With
// rows 2, 5 and 9 selected, after 0 and keep 5, rows 2 and 9 are deselected.
void qarn_n_cst_dwsvr_rowselect::deselectFrom(long after, long keep, long before)
{
    for (long row = idw_parent->getSelectedRow(after); row > 0 && (before == 0 || row < before);
         row = idw_parent->getSelectedRow(row)) {
        if (row != keep)
            idw_parent->selectRow(row, false);
    }
}

// Uses idw_parent unchecked, so callers test it first.
void qarn_n_cst_dwsvr_rowselect::dropStaleAnchor()
{
    if (il_lastclickedrow > idw_parent->rowCount())
        il_lastclickedrow = 0;
}

void qarn_n_cst_dwsvr_rowselect::of_init(qarn_u_dw* adw_parent)
{
    idw_parent = adw_parent;
    if (!idw_parent || idw_parent->of_get_rowselectmode() != 1)
        return;
    dropStaleAnchor();
    // Starting after the first selected row spares that row without naming it as the one to keep.
    if (il_lastclickedrow == 0)
        deselectFrom(idw_parent->getSelectedRow(0), 0);
    else
        deselectFrom(0, il_lastclickedrow);
}

void qarn_n_cst_dwsvr_rowselect::qarn_doubleclicked(int, int, qint32 row, rt::ui::DwObjectRef*)
{
    if (!idw_parent)
        return;
    const qint16 li_mode = idw_parent->of_get_rowselectmode();
    dropStaleAnchor();
    const bool shift = rt::ui::keyDown(rt::ui::keys::Shift);
    const bool ctrl = rt::ui::keyDown(rt::ui::keys::Control);

    if (row <= 0) {
        if (shift || ctrl)
            return;
        deselectFrom(0, 0);
        il_lastclickedrow = 0;
        return;
    }

    if (li_mode == 1) {
        const long first = idw_parent->getSelectedRow(0);
        if (first != row) {
            if (first > 0)
                idw_parent->selectRow(first, false);
            idw_parent->selectRow(row, true);
            il_lastclickedrow = row;
        } else {
            idw_parent->selectRow(row, false);
            il_lastclickedrow = 0;
        }
        return;
    }

    if (shift) {
        // Without an anchor there is no range: the row is added to the selection and becomes the
        // anchor, unless it is already the first selected row.
        if (il_lastclickedrow == 0) {
            if (idw_parent->getSelectedRow(0) != row) {
                idw_parent->selectRow(row, true);
                il_lastclickedrow = row;
            }
            return;
        }
        // The range works in both directions: anchor 7 and row 3 give 3 to 7. Selected rows above
        // 3 and below 7 are cleared, and row 3 becomes the next anchor.
        const long top = std::min<long>(il_lastclickedrow, row);
        const long bottom = std::max<long>(il_lastclickedrow, row);
        il_lastclickedrow = row;
        deselectFrom(0, 0, top);
        for (long r = top; r <= bottom; ++r)
            idw_parent->selectRow(r, true);
        deselectFrom(bottom, 0);
        return;
    }

    // The search starts after the given row, so starting at row - 1 tells whether this row is
    // selected.
    const bool selected = idw_parent->getSelectedRow(row - 1) == row;
    idw_parent->selectRow(row, !selected);
    if (ctrl) {
        il_lastclickedrow = row;
        return;
    }
    // A plain double-click that deselects its row leaves no anchor, whereas Ctrl keeps the row as
    // anchor even when it was toggled off.
    il_lastclickedrow = selected ? 0 : row;
    deselectFrom(0, row);
}
