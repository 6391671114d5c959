// The DataWindow cache: named datastores, retrieved once and shown by any
// number of DataWindows, drop-down children and datastores through data
// sharing. The application manager creates it as gnv_app.inv_dwcache.
//
// - Names compare exactly (case counts; "" is a name like any other); at
//   most one registered entry per name. A null name is refused.
// - The cache owns each entry's datastore; it keeps no list of the targets
//   sharing an entry. Slots are never removed: unregistering frees a slot
//   (is_valid false) for the next registration, which takes the lowest free
//   slot before appending.
// - A registration retrieves once, with exactly ten arguments (those not
//   given are null) and no rollback afterwards; a failed retrieve is not
//   detected (of_refresh retrieves again). A failed share is not detected.
// - Every operation answers true when done, false when refused or the name
//   is not registered; none shows a message.
// - Destroying the cache ends the sharing of each registered entry and
//   destroys its datastore.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/value.h"

#include <QPointer>
#include <vector>

class n_ds;
class n_tr;
class qarn_u_dw;
namespace rt::dw {
class DataStore;
}

// One cache entry: the name it was registered under, its datastore, and
// whether the slot is in use (a free slot keeps its old name).
struct str_dwcache {
    QString name;
    QPointer<n_ds> ds;
    bool is_valid = false;
};

class qarn_n_cst_dwcache : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwcache(QObject* parent = nullptr) : n_base(parent) {}

    // Registers `as_name` and retrieves it: a new datastore on `as_dataobject`
    // bound to `atr_dstr`. False (nothing created) for a null name or object
    // name, an invalid transaction, more than ten arguments, or a name that
    // is registered already (that entry is left as it is).
    bool of_cacheregister(const QString& as_name, const QString& as_dataobject, n_tr* atr_dstr,
                          const rt::Args& aany_retrievearg);
    bool of_cacheregister(const QString& as_name, const QString& as_dataobject, n_tr* atr_dstr);
    // The target (a datastore, a drop-down child or a DataWindow control)
    // shows the entry's rows: false for a null name or target or a name not
    // registered (the target is left as it was).
    bool of_cacheget(const QString& as_name, rt::dw::DataStore* ads);
    bool of_cacheget(const QString& as_name, qarn_u_dw* adw);
    // Ends the target's own sharing, whatever it shared: false only for a
    // null target.
    bool of_cacheunget(rt::dw::DataStore* ads);
    bool of_cacheunget(qarn_u_dw* adw);
    // Retrieves the entry again with its stored arguments; its targets show
    // the new rows.
    bool of_refresh(const QString& as_name);
    // Ends every target's sharing of the entry, destroys its datastore and
    // frees the slot.
    bool of_cacheunregister(const QString& as_name);

    // Ends the sharing of each registered entry's datastore and destroys
    // it; the message object's ReturnValue (0 without one).
    Q_INVOKABLE qint64 destructor();

    std::vector<str_dwcache> istr_dwcache;

private:
    str_dwcache* registered(const QString& as_name);
};
