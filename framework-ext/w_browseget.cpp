#include "framework-ext/w_browseget.h"

w_browseget::w_browseget(QObject* parent) : qarn_w_browseget(parent)
{
    setSize(2400, 1500);
    if (cb_ok)
        cb_ok->setText(QStringLiteral("&O 确定"));
    if (cb_cancel)
        cb_cancel->setText(QStringLiteral("&C 取消"));
}

qint32 w_browseget::resize(quint32 sizetype, int newwidth, int newheight)
{
    qarn_w_browseget::resize(sizetype, newwidth, newheight);
    if (!dw_1 || !cb_ok || !cb_cancel)
        return 0;
    dw_1->move(10, 10);
    dw_1->setSize(workSpaceWidth() - 20, workSpaceHeight() - 140);
    cb_ok->setY(dw_1->y() + dw_1->height() + 25);
    cb_cancel->setY(cb_ok->y());
    return 0;
}
