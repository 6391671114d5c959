// The customer viewer (w_show_co, "公司信息"): a modal dialog showing one
// customer company read-only, its record on one page and its telephone and
// fax numbers on the other (the tab u_show_co over the whole window).
//
// Contract: rt::ui::openWithParm("w_show_co", co_no); nothing comes back.
// Opening centres the dialog (gnv_app's base service, switched on when off)
// and, unless the number is null, retrieves the company and its telephones
// for it; a number that matches no company leaves both pages empty, without
// a message. The viewer writes nothing and checks no rights of its own (it
// is opened by other windows); the operator closes it from its title bar.
#pragma once

#include "customers/u_show_co.h"
#include "framework-ext/w_response.h"

class w_show_co : public w_response {
    Q_OBJECT
public:
    explicit w_show_co(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();

    u_show_co* tab_1 = nullptr;
};
