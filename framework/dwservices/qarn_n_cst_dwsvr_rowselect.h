// The DataWindow row-selection service: the operator selects (highlights)
// rows of the control by double-clicking them. The control creates it when
// the service is switched on and binds itself with of_init (again on every
// switch-on); the service keeps that control and never frees it.
//
// The mode is the control's (of_get_rowselectmode), read anew on every
// operation: 1 one row at a time, any other value several rows with Shift
// (a range from the anchor) and Ctrl (one row toggled). The anchor
// (il_lastclickedrow, 0 for none) is the row the next Shift double-click
// ranges from; one beyond the control's row count is dropped first.
// A double-click outside the rows (row 0) clears the selection and the
// anchor, unless Shift or Ctrl is held (then nothing changes).
// The service changes the selection only: never data, the current row or
// the scroll position; it shows nothing. Selected rows are visited by
// hopping with getSelectedRow, never by scanning all rows.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/ui/datawindow.h"

#include <QPointer>

class qarn_u_dw;

class qarn_n_cst_dwsvr_rowselect : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_rowselect(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control; in single mode trims its selection to one row: the
    // anchor alone (when it is selected; else none), without an anchor the
    // first selected row.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent);
    // One double-click on `row` (0: over no row); xpos, ypos and dwo are
    // not used.
    Q_INVOKABLE virtual void qarn_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);

    QPointer<qarn_u_dw> idw_parent;
    qint32 il_lastclickedrow = 0;   // the anchor; 0 for none

private:
    // Deselects every selected row but `keep` (0: all of them), hopping
    // from the selected row after `after`, stopping before `before` (0: at
    // the end).
    void deselectFrom(long after, long keep, long before = 0);
    void dropStaleAnchor();
};
