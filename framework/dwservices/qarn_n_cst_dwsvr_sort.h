// The DataWindow sort service: the operator chooses the sort keys of the
// control and the direction of each, and the service applies them. The
// control creates it when the service is switched on and binds itself with
// of_init; the service keeps that control and never frees it.
//
// Lists (three plain datastores the service owns, created by its
// constructor event, destroyed by its destructor event):
// - ids_oldsource (d_dwsvr_sort_colname): the sortable columns, that is the
//   columns the control's DataWindow object defines with a width above 0, in
//   column-number order, as of_init read them (qarn_dwsvr_columns). A column
//   hidden at run time stays sortable.
// - ids_source (d_dwsvr_sort_colname): the sortable columns that are not
//   sort keys; the service dialog shares its data.
// - ids_sort (d_dwsvr_sort): the sort keys, first key in row 1, with the
//   direction "A" or "D" in `ad`; the service dialog shares its data.
//
// Sort criteria text, both ways: items separated by ","; an item is a column
// name, a blank and "A" or "D". of_flash reads the control's criteria: an
// item without a blank ends the reading (so does an empty text or "?"); an
// item whose column is not in ids_source (a column of width 0, a computed
// field, a column named twice) is skipped. of_sort writes the keys with no
// blank after the comma ("tkt_no A,sale_date D"), leaving out a key whose
// name is no column of the control, sets and sorts with redraw off, then
// triggers the control's rowfocuschanged with its current row when it has
// rows. The service reports nothing and shows no message.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;
namespace rt::dw {
class DataStore;
}

class qarn_n_cst_dwsvr_sort : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_sort(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control and rebuilds the master list from its DataWindow
    // object; ids_source and ids_sort are not touched.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent);
    // ids_source := the master list less the keys of the control's current
    // criteria; ids_sort := those keys in their order.
    Q_INVOKABLE virtual void of_flash();
    // Writes ids_sort out as the control's criteria and sorts.
    Q_INVOKABLE virtual void of_sort();

    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 destructor();

    QPointer<qarn_u_dw> idw_parent;
    QPointer<rt::dw::DataStore> ids_source;
    QPointer<rt::dw::DataStore> ids_sort;
    QPointer<rt::dw::DataStore> ids_oldsource;
};
