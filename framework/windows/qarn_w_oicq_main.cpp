/*
 * Builds a navigation bar with a framed settings button beneath it, and on every resize stacks
 * them again from the workspace size, the bar taking the height that the button's strip leaves.
 */
#include "framework/windows/qarn_w_oicq_main.h"

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/u_gb.h"

namespace {
constexpr int kReserve = 124;   // the strip for group box and button
}  // namespace

qarn_w_oicq_main::qarn_w_oicq_main(QObject* parent) : w_main(parent)
{
    setSize(654, 1028);
    setTitleBar(true);
    setText(QStringLiteral("系统导航"));

    dw_outlook = createControl<u_dw_outlookbar>(QStringLiteral("dw_outlook"));
    dw_outlook->move(32, 4);
    dw_outlook->setHeight(640);
    dw_outlook->setTabOrder(10);
    dw_outlook->bringToTop();

    cb_system = createControl<u_cb>(QStringLiteral("cb_system"));
    cb_system->move(37, 776);
    cb_system->setWidth(453);
    cb_system->setTabOrder(20);
    cb_system->setText(QStringLiteral("系统设置"));
    cb_system->bringToTop();

    gb_1 = createControl<u_gb>(QStringLiteral("gb_1"));
    gb_1->move(23, 744);
    gb_1->setSize(480, kReserve);
    gb_1->setTabOrder(20);
    gb_1->setText(QString());
    gb_1->setTextSize(-8);
}

qint32 qarn_w_oicq_main::resize(quint32 sizetype, int newwidth, int newheight)
{
    int reserve = 0;
    w_main::resize(sizetype, newwidth, newheight);
    // With the button hidden the bar gets the strip too: a workspace 900 high gives it 890 instead
    // of 766.
    if (cb_system->isVisible())
        reserve = kReserve;
    dw_outlook->move(5, 5);
    dw_outlook->setSize(workSpaceWidth() - 10, workSpaceHeight() - reserve - 10);
    // Placed from the bar's new height, so the bar must be sized first: at 766 the box runs from
    // 766 to 890.
    gb_1->move(5, dw_outlook->height());
    gb_1->setWidth(workSpaceWidth() - 10);
    cb_system->move(17, dw_outlook->height() + 30);
    cb_system->setWidth(workSpaceWidth() - 38);
    return messageReturn();
}

void qarn_w_oicq_main::qarn_after_open()
{
    w_main::qarn_after_open();
    // Follows the base's step, so that this setting has the last word.
    setMaxBox(false);
}
