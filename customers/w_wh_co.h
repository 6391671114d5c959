// The corporate-customer sheet (w_wh_co, titled "客户之公司维护", opened by
// the menu item "客户公司维护"): the customer tab tab_1 (u_tab_co_wh) over
// the whole work area, laid out again on every resize. Closing saves the tab through its company form,
// dw_1.of_update(true, true, true, true): with changes it asks "数据已经修改
// ！！\r\n\r\n是否保存?" (是 saves the whole tab in one transaction, 否 closes
// without saving, 取消 stays); a refused check or a failed save keeps the
// sheet open with every row as it was.
#pragma once

#include "customers/u_tab_co_wh.h"
#include "framework-ext/w_main.h"

class w_wh_co : public w_main {
    Q_OBJECT
public:
    explicit w_wh_co(QObject* parent = nullptr);

    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    qarn_u_dw* of_closeupdate() const override;

    u_tab_co_wh* tab_1 = nullptr;
};
