/*
 * Sets the dialog's starting size and buttons once, then recomputes the list and the buttons'
 * height on each resize.
 */
#include "framework-ext/w_browseget.h"

#include <algorithm>

w_browseget::w_browseget(QObject* parent) : qarn_w_browseget(parent)
{
    setSize(2510, 1472);
    if (cb_ok) {
        cb_ok->move(549, 1208);
        cb_ok->setText(QStringLiteral("&O 确定"));
    }
    if (cb_cancel) {
        cb_cancel->move(1605, 1200);
        cb_cancel->setText(QStringLiteral("&C 取消"));
    }
}

qint32 w_browseget::resize(quint32 sizetype, int newwidth, int newheight)
{
    // The inherited resize runs first, so the places set below override its own.
    const qint32 result = qarn_w_browseget::resize(sizetype, newwidth, newheight);
    if (!dw_1 || !cb_ok || !cb_cancel)
        return result;
    dw_1->move(10, 10);
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 140));
    // In a workspace 1400 high the list is 1260 high and ends at 1270, so the buttons go to 1295.
    cb_ok->setY(dw_1->y() + dw_1->height() + 25);
    cb_cancel->setY(cb_ok->y());
    return result;
}
