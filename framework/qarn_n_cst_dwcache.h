// The DataWindow cache: named datastores, retrieved once and shown by any
// number of DataWindows and datastores through data sharing. The
// application manager creates it as gnv_app.inv_dwcache. The cache owns the
// datastore of each entry; destroying the cache ends the sharing of every
// registered entry and destroys its datastore. Registering, sharing and
// refreshing entries come with the DataWindow services.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/dw/datastore.h"

#include <QPointer>
#include <vector>

// One cache entry: the name it was registered under, its datastore, and
// whether the slot is in use (a free slot keeps its old name).
struct str_dwcache {
    QString name;
    QPointer<rt::dw::DataStore> ds;
    bool is_valid = false;
};

class qarn_n_cst_dwcache : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwcache(QObject* parent = nullptr) : n_base(parent) {}

    // Ends the sharing of each registered entry's datastore and destroys
    // it; the message object's ReturnValue (0 without one).
    Q_INVOKABLE qint64 destructor();

    std::vector<str_dwcache> istr_dwcache;
};
