/*
 * Skips unused slots and dead datastores; sharing ends before destruction because shareDataOff
 * needs the live object.
 */
#include "framework/qarn_n_cst_dwcache.h"

#include "runtime/sysobjects.h"

qint64 qarn_n_cst_dwcache::destructor()
{
    for (str_dwcache& entry : istr_dwcache) {
        if (!entry.is_valid || !rt::isValid(entry.ds.data()))
            continue;
        entry.ds->shareDataOff();
        rt::destroy(entry.ds.data());
    }
    return messageReturn();
}
