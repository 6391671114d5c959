// The DataWindow column-selection service: the operator chooses which
// columns of the control show. The control creates it when the service is
// switched on and binds itself with of_init; the service keeps that control
// and never frees it.
//
// ids_colselect (a plain datastore on d_dwsvr_colselect, created by the
// constructor event, destroyed by the destructor event; the service dialog
// shares its data): one row per column that the control's DataWindow object
// defines with a width above 0 (qarn_dwsvr_columns), in column-number order,
// with its caption, name, defined width and is_select ("1" show, "0" hide).
// Only is_select ever changes after of_init.
//
// A column is hidden by width 0 and shown again at the width its DataWindow
// object defines (as of_init read it), not the width it had before. A column
// already showing keeps its present width; one already hidden stays hidden.
// The service changes nothing but column widths of the control (its Modify
// texts are held to the width of the row's own column), reports nothing and
// shows no message.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;
namespace rt::dw {
class DataStore;
}

class qarn_n_cst_dwsvr_colselect : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_colselect(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control and rebuilds the list from its DataWindow object,
    // every row selected.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent);
    // Hides the columns whose row is "0" (width above 0 now) and shows at the
    // defined width those whose row is "1" (width 0 now).
    Q_INVOKABLE virtual void of_set_select();
    // Brings is_select in line with the control's current widths: "1" with
    // width 0 becomes "0", "0" with a width above 0 becomes "1".
    Q_INVOKABLE virtual void of_flash();

    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 destructor();

    QPointer<qarn_u_dw> idw_parent;
    QPointer<rt::dw::DataStore> ids_colselect;

private:
    qint32 currentWidth(const QString& colname) const;
};
