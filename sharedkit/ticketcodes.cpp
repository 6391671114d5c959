/*
 * Loads the ticket codes into a new datastore and connects it to a drop-down list. The datastore
 * gets its data object, then its transaction, and is retrieved before the list's services are set
 * up on it.
 */
#include "sharedkit/ticketcodes.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_ddlb.h"
#include "framework/controls/qarn_editcolumn.h"
#include "runtime/object.h"
#include "shell/orvex_globals.h"

n_ds* sk_fill_ticket_codes(QObject* owner, u_ddlb* list)
{
    if (!list)
        return nullptr;
    n_ds* store = rt::create<n_ds>();
    if (!store)
        return nullptr;
    // With an owner given, Qt deletes the datastore along with it; the caller must not.
    store->setParent(owner);
    store->setDataObject(QStringLiteral("dw_pzh_for_ddlb"));
    store->of_settransobject(sqlca.data());
    store->of_retrieve();
    list->of_set_searchsvr(true);
    list->of_set_datastoreinsertsvr(true);
    list->of_init_datastoreinsertsvr(store, QStringLiteral("view"));
    // What is typed into it is a ticket code: no more than the code holds.
    qarn_fit_edit_to_column(*list, *store, QStringLiteral("air_code3"), QString());
    return store;
}
