/*
 * Keeps the pick list fitted to the dialog, placing it anew after the base class has handled each
 * resize.
 */
#include "sales/w_tkt_input_bws.h"

#include "runtime/object.h"

#include <algorithm>

w_tkt_input_bws::w_tkt_input_bws(QObject* parent) : w_browseget(parent)
{
    setText(QStringLiteral("浏览窗"));
    setSize(2569, 1444);
}

qint32 w_tkt_input_bws::resize(quint32 sizetype, int newwidth, int newheight)
{
    const qint32 result = w_browseget::resize(sizetype, newwidth, newheight);
    ue_resize();
    return result;
}

void w_tkt_input_bws::ue_resize()
{
    if (!dw_1)
        return;
    dw_1->move(10, 0);
    // From x 10, a width of 1000 gives 980, leaving 10 free at right; a height of 100 gives 0, not
    // -20.
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 120));
}

RT_REGISTER_CLASS(w_tkt_input_bws)
