/*
 * Hands each key to the inherited handling, then to dialog_help_key with the tab.
 */
#include "framework-ext/w_dwpropertites.h"

#include "framework-ext/dialog_help.h"

qint32 w_dwpropertites::key(int key, quint32 keyflags)
{
    const qint32 result = qarn_w_dwpropertites::key(key, keyflags);
    dialog_help_key(key, tab_dwpropertites);
    return result;
}
