/*
 * Turns what the sheet's hooks report into a verdict on closing, or into a save button's result,
 * with the same question and save behind both.
 */
#include "framework/windows/qarn_w_main.h"

#include "framework/dw/qarn_dwds.h"
#include "framework/dw/qarn_u_dw.h"

qint32 qarn_w_main::closequery()
{
    if (qarn_u_dw* dw = of_closeupdate())
        return dw->of_update(true, true, true, true) == 1 ? 0 : 1;
    const qint32 pending = of_changes_pending();
    if (pending < 0)
        return 1;  // the refused entry has said why and keeps its field
    if (pending == 0)
        return 0;
    switch (qarn_ask_save(*this)) {
    case 1: return of_save_changes() == 1 ? 0 : 1;
    case 2: return 0;
    default: return 1;
    }
}

qint32 qarn_w_main::of_save_asked()
{
    const qint32 pending = of_changes_pending();
    if (pending != 1)
        return pending;
    // 否 and 取消 both end as 0 here, as no close depends on telling them apart.
    if (qarn_ask_save(*this) != 1)
        return 0;
    return of_save_changes() == 1 ? 1 : -1;
}
