/*
 * Finds the DataWindow a dialog serves and sizes the dialog around its tab, checking both before
 * anything is moved.
 */
#include "framework/servicedialog/qarn_dwdialog.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

u_dw* qarn_open_dwdialog(rt::ui::Window* dialog, rt::ui::Visual* tab)
{
    rt::Message* message = rt::message();
    u_dw* served = qobject_cast<u_dw*>(message ? message->powerObjectParm() : nullptr);
    if (!tab || !served) {
        rt::ui::close(dialog);
        return nullptr;
    }
    tab->move(1, 1);
    // Outer width minus client width is the frame: 1000 outside, 980 inside and a tab of 2400 give
    // 2420.
    dialog->setWidth(dialog->width() + tab->width() - dialog->workSpaceWidth());
    dialog->setHeight(dialog->height() + tab->height() - dialog->workSpaceHeight());
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(dialog);
    return served;
}
