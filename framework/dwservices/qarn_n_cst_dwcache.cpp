/*
 * Keeps named datastores in a vector of reusable slots and lends their rows to targets by sharing.
 * Registering creates and retrieves a datastore, getting shares it, refreshing retrieves it again,
 * and unregistering ends the sharing before destroying it. Each lookup by name goes through
 * registered(), which sees only slots in use.
 */
#include "framework/dwservices/qarn_n_cst_dwcache.h"

#include "framework-ext/n_ds.h"
#include "framework-ext/n_tr.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/sysobjects.h"

str_dwcache* qarn_n_cst_dwcache::registered(const QString& as_name)
{
    // Qt compares a null string equal to an empty one, so without this test null would find an
    // entry named "".
    if (as_name.isNull())
        return nullptr;
    for (str_dwcache& entry : istr_dwcache) {
        if (entry.is_valid && entry.name == as_name)
            return &entry;
    }
    return nullptr;
}

bool qarn_n_cst_dwcache::of_cacheregister(const QString& as_name, const QString& as_dataobject, n_tr* atr_dstr,
                                          const rt::Args& aany_retrievearg)
{
    // The size test also protects the copy below, which writes into exactly ten places.
    if (as_name.isNull() || as_dataobject.isNull() || !rt::isValid(atr_dstr) || aany_retrievearg.size() > 10)
        return false;
    if (registered(as_name))
        return false;
    str_dwcache* slot = nullptr;
    for (str_dwcache& entry : istr_dwcache) {
        if (!entry.is_valid) {
            slot = &entry;
            break;
        }
    }
    // Appending may move the vector's entries, so pointers from registered() must not be kept
    // across a registration.
    if (!slot)
        slot = &istr_dwcache.emplace_back();

    // Places beyond the given arguments keep their default value.
    rt::Args arguments(10);
    std::copy(aany_retrievearg.begin(), aany_retrievearg.end(), arguments.begin());

    slot->name = as_name;
    slot->ds = rt::create<n_ds>();
    slot->ds->setDataObject(as_dataobject);
    slot->ds->of_settransobject(atr_dstr);
    slot->ds->of_set_retrievearg(arguments);
    slot->ds->of_set_autorollbackafterretrieve(false);
    slot->ds->of_retrieve();
    // Set last, so the slot counts as registered only once its datastore is filled.
    slot->is_valid = true;
    return true;
}

bool qarn_n_cst_dwcache::of_cacheregister(const QString& as_name, const QString& as_dataobject, n_tr* atr_dstr)
{
    return of_cacheregister(as_name, as_dataobject, atr_dstr, rt::Args(10));
}

bool qarn_n_cst_dwcache::of_cacheget(const QString& as_name, rt::dw::DataStore* ads)
{
    if (!ads)
        return false;
    str_dwcache* entry = registered(as_name);
    if (!entry || !entry->ds)
        return false;
    entry->ds->shareData(ads);
    return true;
}

bool qarn_n_cst_dwcache::of_cacheget(const QString& as_name, qarn_u_dw* adw)
{
    // A control shares through its own datastore, so both overloads follow one path.
    return adw && of_cacheget(as_name, adw->dataStore());
}

bool qarn_n_cst_dwcache::of_cacheunget(rt::dw::DataStore* ads)
{
    if (!ads)
        return false;
    ads->shareDataOff();
    return true;
}

bool qarn_n_cst_dwcache::of_cacheunget(qarn_u_dw* adw)
{
    if (!adw)
        return false;
    adw->shareDataOff();
    return true;
}

bool qarn_n_cst_dwcache::of_refresh(const QString& as_name)
{
    str_dwcache* entry = registered(as_name);
    if (!entry || !entry->ds)
        return false;
    entry->ds->of_retrieve();
    return true;
}

bool qarn_n_cst_dwcache::of_cacheunregister(const QString& as_name)
{
    str_dwcache* entry = registered(as_name);
    if (!entry)
        return false;
    if (rt::isValid(entry->ds.data())) {
        entry->ds->shareDataOff();
        rt::destroy(entry->ds.data());
    }
    // The slot is freed even when its datastore was already gone, so the name can be registered
    // again.
    entry->is_valid = false;
    return true;
}

qint64 qarn_n_cst_dwcache::destructor()
{
    for (str_dwcache& entry : istr_dwcache) {
        if (!entry.is_valid || !rt::isValid(entry.ds.data()))
            continue;
        // Sharing ends while the datastore still exists, as in unregistering.
        entry.ds->shareDataOff();
        rt::destroy(entry.ds.data());
    }
    return messageReturn();
}
