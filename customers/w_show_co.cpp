/*
 * Shows one company by handing the number from the message object to both lists of the tab. A size
 * change passes through the ue_resize event, so the layout is worked out in one place. tab_1 stays
 * null when the controls could not be created, which is why it is tested before use.
 */
#include "customers/w_show_co.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/object.h"
#include "runtime/sysobjects.h"

#include <algorithm>

RT_REGISTER_CLASS(w_show_co)

w_show_co::w_show_co(QObject* parent) : w_response(parent)
{
    if (createControls(QStringLiteral("w_show_co")) != 1)
        return;  // reported as a system error; the viewer opens empty
    tab_1 = control<u_show_co>(QStringLiteral("tab_1"));
}

qint32 w_show_co::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    const QString number = message ? message->stringParm() : QString();
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    if (!number.isNull() && tab_1 && tab_1->dw_1 && tab_1->dw_2) {
        tab_1->dw_1->of_retrieve(number);
        tab_1->dw_2->of_retrieve(number);
    }
    return 0;
}

qint32 w_show_co::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_response::resize(sizetype, newwidth, newheight);
    triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void w_show_co::ue_resize()
{
    if (!tab_1)
        return;
    tab_1->move(10, 10);
    // Leaves 10 free on each side: a width of 500 gives a tab 480 wide, from 10 to 490.
    tab_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 20));
}
