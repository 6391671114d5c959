/*
 * Fits one tab to the sheet's work area and names that tab's dw_1 as the form through which
 * closing saves.
 */
#include "customers/w_wh_co.h"

#include "runtime/object.h"

w_wh_co::w_wh_co(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_wh_co")) != 1)
        return;  // reported as a system error; the sheet opens empty
    tab_1 = control<u_tab_co_wh>(QStringLiteral("tab_1"));
}

qint32 w_wh_co::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (tab_1) {
        tab_1->move(0, 0);
        tab_1->setSize(workSpaceWidth(), workSpaceHeight());
    }
    return 0;
}

// Null when the tab could not be created.
qarn_u_dw* w_wh_co::of_closeupdate() const { return tab_1 ? tab_1->dw_1 : nullptr; }

RT_REGISTER_CLASS(w_wh_co)
