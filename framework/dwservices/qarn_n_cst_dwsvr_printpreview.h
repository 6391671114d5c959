// The DataWindow print-preview service of the control: copies the zoom and
// print settings of the control to another DataWindow (the sample of the
// service dialog's print-preview page) and back.
//
// The control creates it when the service is switched on and binds itself
// with of_init; the service keeps that control (not owned) as the one it
// works on and holds nothing else. Each copy reads every value afresh with
// Describe and applies one Modify text to the target; it reports nothing and
// does not look at the Modify result.
//
// The text holds, in this order, the zoom (DataWindow.zoom, not the preview
// zoom), and the print settings Quality, Prompt, Preview.Zoom,
// Preview.Rulers, Preview.Buttons, Preview, Paper.Source, Paper.Size,
// Page.RangeInclude, Page.Range, Orientation, the four margins, FileName,
// Duplex, DocumentName, Copies, Columns.Width, Columns, Color, Collate and
// Buttons, each with the value Describe gave ("?" and "!" too). Copying out
// adds the position, width and tab order of every column of the control's
// DataWindow object (addressed by number, framework/dwservices/qarn_dwlayout.h), so that
// the target looks like the control; copying back carries only the zoom and
// print settings and never moves, resizes or re-orders the control's
// columns.
//
// Values inside apostrophes are escaped, so a document name with an
// apostrophe arrives whole; the target takes the text through the layout
// filter (zoom, print settings, geometry), so no value can change its SQL.
// A null target or a service not bound does nothing.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;

namespace rt::ui {
class DataWindow;
}

class qarn_n_cst_dwsvr_printpreview : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_printpreview(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control the service works on.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }
    // From the control to adw: settings and column geometry. adw is meant to
    // show the control's DataWindow object (columns go by number).
    Q_INVOKABLE virtual void of_read_printpreview_att(rt::ui::DataWindow* adw);
    // From adw back to the control: zoom and print settings only.
    Q_INVOKABLE virtual void of_write_printpreview_att(rt::ui::DataWindow* adw);

    QPointer<qarn_u_dw> idw_parent;
};
