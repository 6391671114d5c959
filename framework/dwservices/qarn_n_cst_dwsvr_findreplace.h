// The DataWindow find/replace service: holds the list of the control's
// searchable columns for the find/replace page of the service dialog; it
// searches and replaces nothing itself. The control creates it when the
// service is switched on and binds itself with of_init; the service keeps
// that control and never frees it.
//
// ids_col (a plain datastore on d_dwsvr_sort_colname, created by the
// constructor event, destroyed by the destructor event; the dialog reads
// it): caption, name and type of each column that the control's DataWindow
// object defines with a width above 0, in column-number order; the sort
// service's master list, built by the same rule (qarn_dwsvr_fill_colnames).
// A column hidden at run time stays listed; one defined with width 0 never
// is. The list follows the DataWindow object the control had at of_init.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>

class qarn_u_dw;
namespace rt::dw {
class DataStore;
}

class qarn_n_cst_dwsvr_findreplace : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_findreplace(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control and rebuilds the column list from its DataWindow
    // object.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent);

    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 destructor();

    QPointer<qarn_u_dw> idw_parent;
    QPointer<rt::dw::DataStore> ids_col;
};
