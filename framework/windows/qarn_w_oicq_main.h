// A narrow main window: the navigation bar dw_outlook over the button
// cb_system ("系统设置") in the group box gb_1. Every resize gives the bar
// the workspace less a margin of 5 all round and, while the button is
// visible, less a strip of 124 at the bottom, and lays the group box and
// the button out under the bar (the box's y is the bar's height, so it
// starts 5 above the bar's lower edge; the button 25 below that edge). The
// window fills no items and gives the button no action: a descendant does.
// After opening the window offers no maximise box.
#pragma once

#include "framework-ext/w_main.h"

class u_cb;
class u_dw_outlookbar;
class u_gb;

class qarn_w_oicq_main : public w_main {
    Q_OBJECT
public:
    explicit qarn_w_oicq_main(QObject* parent = nullptr);

    // A bar width kept for callers (500 in a new window); no layout reads it.
    Q_INVOKABLE void of_set_outlookwidth(qint32 al_outlookwidth) { il_outlookwidth = al_outlookwidth; }
    Q_INVOKABLE qint32 of_get_outlookwidth() const { return il_outlookwidth; }

    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void qarn_after_open() override;

    u_dw_outlookbar* dw_outlook = nullptr;
    u_cb* cb_system = nullptr;
    u_gb* gb_1 = nullptr;

protected:
    qint32 il_outlookwidth = 500;
};
