/*
 * Creates, destroys and fills the code-filled datastores that services work on. Filling replaces
 * the rows with one per listable column, so it can be repeated whenever the control's object
 * changes.
 */
#include "framework/dwservices/qarn_dwsvr_lists.h"

#include "framework/dwservices/qarn_dwsvr.h"
#include "runtime/dw/datastore.h"

using rt::dw::DataStore;

DataStore* qarn_dwsvr_create_list(const QString& dataobject)
{
    DataStore* ds = rt::create<DataStore>();
    if (ds)
        ds->setDataObject(dataobject);
    return ds;
}

void qarn_dwsvr_destroy_list(QPointer<DataStore>& list)
{
    // The list may already be gone; the reference is cleared either way.
    if (rt::isValid(list.data()))
        rt::destroy(list.data());
    list.clear();
}

void qarn_dwsvr_fill_colnames(DataStore* list, const QString& dataobject)
{
    if (!rt::isValid(list))
        return;
    // Old rows go first, so refilling never duplicates columns.
    list->reset();
    for (const qarn_dwsvr_column& column : qarn_dwsvr_columns(dataobject)) {
        const long row = list->insertRow(0);
        list->setItem(row, QStringLiteral("ccolname"), column.caption);
        list->setItem(row, QStringLiteral("colname"), column.name);
        list->setItem(row, QStringLiteral("coltype"), column.type);
    }
}
