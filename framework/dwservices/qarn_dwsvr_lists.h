// The working lists of the DataWindow services: plain datastores on the
// services' own DataWindow objects (no data source, filled by code), created
// by a service's constructor event and destroyed by its destructor event;
// and the column list on d_dwsvr_sort_colname shared by the sort and
// find/replace services.
#pragma once

#include <QPointer>
#include <QString>

namespace rt::dw {
class DataStore;
}

// A new datastore on `dataobject`; nullptr when it cannot be created.
rt::dw::DataStore* qarn_dwsvr_create_list(const QString& dataobject);
// Destroys the list when it is live and clears the reference.
void qarn_dwsvr_destroy_list(QPointer<rt::dw::DataStore>& list);

// Empties `list` (on d_dwsvr_sort_colname) and fills it with the columns of
// `dataobject` that the services list (qarn_dwsvr_columns): ccolname,
// colname and coltype per row, in column-number order. A list that is not
// live is left alone.
void qarn_dwsvr_fill_colnames(rt::dw::DataStore* list, const QString& dataobject);
