/*
 * Opens a tabbed sheet with four lists, all read at opening, and keeps the tab 10 units inside the
 * work area on every side. Closing works through dw_1 of the tab.
 */
#include "customers/w_wh_khzc.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "shell/orvex_globals.h"

#include <algorithm>

RT_REGISTER_CLASS(w_wh_khzc)

w_wh_khzc::w_wh_khzc(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_wh_khzc")) != 1)
        return;  // reported as a system error; the sheet opens empty
    tab_1 = control<u_khzc>(QStringLiteral("tab_1"));
}

qint32 w_wh_khzc::open()
{
    w_main::open();
    // One missing list leaves all four unread, because the loops below use each pointer untested.
    if (!tab_1 || !tab_1->dw_1 || !tab_1->dw_2 || !tab_1->dw_3 || !tab_1->dw_4)
        return 0;
    // Each list needs its connection before retrieve can read through it.
    for (u_dw* dw : {tab_1->dw_1, tab_1->dw_2, tab_1->dw_3, tab_1->dw_4})
        dw->of_settransobject(sqlca.data());
    // A failed retrieve is reported by the list; the opening goes on.
    for (u_dw* dw : {tab_1->dw_1, tab_1->dw_2, tab_1->dw_3, tab_1->dw_4})
        dw->retrieve();
    // dw_2 is hidden only after it was read, so its rows are already there if it is shown later.
    tab_1->dw_2->setVisible(false);
    tab_1->tabpage_1->triggerEvent(QStringLiteral("ue_split_h"));
    tab_1->tabpage_3->triggerEvent(QStringLiteral("ue_split_h"));
    return 0;
}

qint32 w_wh_khzc::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (tab_1) {
        tab_1->move(10, 10);
        tab_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 20));
    }
    return 0;
}

qarn_u_dw* w_wh_khzc::of_closeupdate() const { return tab_1 ? tab_1->dw_1 : nullptr; }
