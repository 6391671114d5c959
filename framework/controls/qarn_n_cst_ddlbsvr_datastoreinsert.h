// The filler of qarn_u_ddlb: puts one item per row of a datastore column
// into the list box and later gives any column of the row behind an item.
//
// It keeps its own copy of the rows (ids_parent, a plain datastore made by
// its constructor event and destroyed by its destructor event), so the
// caller may change or destroy its datastore after of_init. Each item that a
// fill adds carries the number of its row in the copy (the list box's item
// data), so the row behind an item stays right however the list places its
// items: a sorting list, items that were there before the fill, items added
// or deleted around them later. Only the items of the latest fill lead to a
// row; the items of an earlier fill, of another filler and of the sheet's
// own give null.
//
// Values are read through gnv_app's base service, which the filler switches
// on when it is off and leaves on. Without a valid gnv_app a fill adds no
// items and of_get_dsanyvalue gives null. Nothing is shown.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/dw/datastore.h"
#include "runtime/value.h"

#include <QPointer>

class qarn_u_ddlb;

class qarn_n_cst_ddlbsvr_datastoreinsert : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_ddlbsvr_datastoreinsert(QObject* parent = nullptr) : n_base(parent) {}
    ~qarn_n_cst_ddlbsvr_datastoreinsert() override;

    // Copies the primary buffer of ads_parent (its DataWindow object as it
    // stands, rows 1 to its row count; filtered and deleted rows are not
    // taken, ads_parent is not changed) over the copy, sorts the copy
    // ascending by as_colname when the list sorts, and appends one item per
    // row: the column's value as text (dates "yyyy/mm/dd", date-times
    // "yyyy/mm/dd hh:mm:ss", times "hh:mm:ss", numbers in their plain text).
    // The list is not cleared first. A null list box or datastore changes
    // nothing.
    Q_INVOKABLE void of_init(qarn_u_ddlb* addlb_parent, rt::dw::DataStore* ads_parent, const QString& as_colname);
    // Column as_colname (any column of the object) of the row behind item
    // ai_index, in the column's own type; null for 0, for an item the latest
    // fill did not add, and for a null value.
    Q_INVOKABLE rt::Value of_get_dsanyvalue(const QString& as_colname, int ai_index);

    Q_INVOKABLE void constructor();
    Q_INVOKABLE void destructor();

    QPointer<qarn_u_ddlb> iddlb_parent;          // not owned
    QPointer<rt::dw::DataStore> ids_parent;      // owned
    // Items the list held when the latest fill began.
    qint32 il_firstindex = 0;

private:
    quint64 fill_ = 0;   // the latest fill's serial number; 0 before the first
};
