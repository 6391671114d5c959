// A narrow main window whose workspace belongs to the navigation bar
// dw_outlook; below the bar, on the bordered panel st_1, the bold button
// cb_main. Every resize gives the bar the whole workspace less a margin of
// 5 all round; panel and button stay where they were designed, so the bar
// covers them whenever the workspace is taller than 1341. The window fills
// no items and gives the button no action: a descendant does.
#pragma once

#include "framework-ext/w_main.h"
#include "runtime/ui/controls.h"

class u_cb;
class u_dw_outlookbar;

class qarn_w_icq_main : public w_main {
    Q_OBJECT
public:
    explicit qarn_w_icq_main(QObject* parent = nullptr);

    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    u_dw_outlookbar* dw_outlook = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
    u_cb* cb_main = nullptr;
};
