/*
 * Gives the filler's events empty bodies; the key lookup clears the caller's list first, so no
 * stale arguments survive its false answer.
 */
#include "framework/qarn_n_cst_tvsvr_datastoreinsert.h"

void qarn_n_cst_tvsvr_datastoreinsert::of_set_datastore(n_ds*, const QString&, const QString&, const QString&, int, int)
{
}

void qarn_n_cst_tvsvr_datastoreinsert::qarn_after_constructor() {}

void qarn_n_cst_tvsvr_datastoreinsert::qarn_itempopulate(qint64) {}

bool qarn_n_cst_tvsvr_datastoreinsert::of_get_itemkeyarg(qint64, QList<rt::Value>& aany_arg)
{
    aany_arg.clear();
    return false;
}
