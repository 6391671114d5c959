// The DataWindow drop-down search service: type-ahead in the drop-down
// columns ("dddw" and "ddlb" edit styles) of the control. The control
// creates it when the service is switched on and binds itself with of_init;
// it hands the service every edit change (qarn_editchanged).
//
// On each change the first entry of the column's list whose text begins
// with the typed text, letter case ignored on both sides, becomes the edit
// text, and its tail past the typed part is selected (a whole-entry match
// puts the caret after the text). The list is the child's display column
// in its current row order (dddw) or the code table's display values in
// order (ddlb). The typed text goes into the child's Find expression only
// as a quoted literal (qarn_dwsvr_quoted), so a quote or tilde in it is
// searched as typed and never ends the literal.
// A deletion completes nothing and forgets the last search text: an empty
// text; a shorter text in the column of the last search; a text equal to
// the last search text but for letter case (what Backspace leaves after a
// completion). Lengths and edit positions count GBK bytes. The service sets
// the edit text only, never a column's value, and shows nothing. Nothing is
// cached between keystrokes.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/ui/datawindow.h"

#include <QPointer>

class qarn_u_dw;

class qarn_n_cst_dwsvr_dropdownsearch : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_dropdownsearch(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control the service works on.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }
    // Type-ahead for the column `dwo` whose edit text is now `data`; `row`
    // is not used.
    Q_INVOKABLE virtual void qarn_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);

    QPointer<qarn_u_dw> idw_parent;
    QString is_textprev;   // the text of the last search that went ahead
    QString is_colname;    // the column of that search
};
