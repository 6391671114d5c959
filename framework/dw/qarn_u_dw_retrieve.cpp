/*
 * Retrieves with the stored arguments, then posts rowfocuschanged when rows arrived and linkage is
 * on, so the linkage service learns the current row.
 */
#include "framework-ext/n_tr.h"
#include "framework/dw/qarn_u_dw.h"

long qarn_u_dw::of_retrieve()
{
    is_save.clear();  // the rows on screen are replaced
    const long rows = retrieve(qarn_retrieve_arguments(iany_retrievearg));
    qarn_rollback_after_retrieve(itr_trans, ib_autorollbackafterretrieve);
    return rows;
}

long qarn_u_dw::retrieveend(long rowcount)
{
    if (of_is_linkagesvr() && rowcount > 0)
        postEvent(QStringLiteral("rowfocuschanged"), {getRow()});
    return messageReturn();
}
