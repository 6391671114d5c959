/*
 * Passes each key to the inherited handling first, then to dialog_help_key.
 */
#include "framework-ext/w_dwsvr.h"

#include "framework-ext/dialog_help.h"

qint32 w_dwsvr::key(int key, quint32 keyflags)
{
    const qint32 result = qarn_w_dwsvr::key(key, keyflags);
    dialog_help_key(key, tab_dwsvr);
    return result;
}
