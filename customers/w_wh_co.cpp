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

qint32 w_wh_co::closequery()
{
    if (!tab_1 || !tab_1->dw_1)
        return 0;
    return tab_1->dw_1->of_update(true, true, true, true) == 1 ? 0 : 1;
}

RT_REGISTER_CLASS(w_wh_co)
