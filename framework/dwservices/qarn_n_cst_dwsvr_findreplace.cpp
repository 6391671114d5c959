/*
 * Ties the column list to the service's events: the constructor event creates the list that
 * of_init fills, so it has to run first. Without a valid control the fill gets an empty object
 * name.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_findreplace.h"

#include "framework/dwservices/qarn_dwsvr_lists.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/dw/datastore.h"

using rt::dw::DataStore;

qint32 qarn_n_cst_dwsvr_findreplace::constructor()
{
    ids_col = qarn_dwsvr_create_list(QStringLiteral("d_dwsvr_sort_colname"));
    return messageReturn();
}

qint32 qarn_n_cst_dwsvr_findreplace::destructor()
{
    qarn_dwsvr_destroy_list(ids_col);
    return messageReturn();
}

void qarn_n_cst_dwsvr_findreplace::of_init(qarn_u_dw* adw_parent)
{
    idw_parent = adw_parent;
    qarn_dwsvr_fill_colnames(ids_col, rt::isValid(adw_parent) ? adw_parent->dataObject() : QString());
}
