/*
 * The constructor lays a navigation bar, a panel and a button out at fixed places; resize then
 * refits the bar alone, so the place and size given to it here hold only until the first resize.
 */
#include "framework/windows/qarn_w_icq_main.h"

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "runtime/ui/appearance.h"

qarn_w_icq_main::qarn_w_icq_main(QObject* parent) : w_main(parent)
{
    setSize(1070, 1540);

    dw_outlook = createControl<u_dw_outlookbar>(QStringLiteral("dw_outlook"));
    dw_outlook->move(5, 4);
    dw_outlook->setSize(635, 1328);
    dw_outlook->setTabOrder(10);
    dw_outlook->bringToTop();

    st_1 = createControl<rt::ui::StaticText>(QStringLiteral("st_1"));
    st_1->move(5, 1336);
    st_1->setSize(635, 92);
    st_1->setEnabled(false);
    st_1->setBorder(true);
    st_1->setBorderStyle(int(rt::ui::BorderStyle::Lowered));
    st_1->setTextColor(rt::ui::colors::WindowText);
    st_1->setBackColor(rt::ui::colors::ButtonFace);
    st_1->setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
    // Raised before cb_main is: the button starts inside this panel's area and has to end up in
    // front of it.
    st_1->bringToTop();

    cb_main = createControl<u_cb>(QStringLiteral("cb_main"));
    cb_main->move(14, 1344);
    cb_main->setWidth(622);
    cb_main->setTabOrder(20);
    cb_main->setText(QStringLiteral("功能菜单"));
    cb_main->setWeight(700);
    cb_main->bringToTop();
}

qint32 qarn_w_icq_main::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    dw_outlook->move(5, 5);
    // Ten less than the workspace leaves 5 on each side: a width of 1070 gives 1060, from 5 to
    // 1065.
    dw_outlook->setSize(workSpaceWidth() - 10, workSpaceHeight() - 10);
    return messageReturn();
}
