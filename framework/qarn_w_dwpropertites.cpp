/*
 * Fits a dialog around its property tab and hands the tab the DataWindow to work on. The
 * constructor creates the controls; open then takes the u_dw from the message parameter and closes
 * the dialog if either is missing.
 */
#include "framework/qarn_w_dwpropertites.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

qarn_w_dwpropertites::qarn_w_dwpropertites(QObject* parent) : w_response(parent)
{
    // The tab and its place: qarn_w_dwpropertites.yaml; its pages: the tab's class.
    if (createControls(QStringLiteral("qarn_w_dwpropertites")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    tab_dwpropertites = control<u_tab_dwproperties>(QStringLiteral("tab_dwpropertites"));
}

qint32 qarn_w_dwpropertites::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    idw_parent = qobject_cast<u_dw*>(message ? message->powerObjectParm() : nullptr);
    if (!tab_dwpropertites || !idw_parent) {
        rt::ui::close(this);
        return 0;
    }
    tab_dwpropertites->move(1, 1);
    // Adds the frame to the tab's width: window 2000, work space 1980 and tab 1500 give 1520.
    setWidth(width() + tab_dwpropertites->width() - workSpaceWidth());
    setHeight(height() + tab_dwpropertites->height() - workSpaceHeight());
    // Centring comes after sizing, as it depends on the final size.
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    tab_dwpropertites->of_init(idw_parent);
    return 0;
}
