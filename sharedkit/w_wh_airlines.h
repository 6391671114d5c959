// The airline sheet "航空公司维护": the airlines and their offices on the tab
// tab_1 (u_tab_airlines), 10 units from every edge of the work area, kept
// there on resize. Opening binds both lists to sqlca and retrieves every
// airline, then every office; the office list shows the first airline's.
// Closing saves both lists through the airline list's linkage,
// dw_1.of_update(true, true, true, true): with changes it asks "数据已经修改！！
// \r\n\r\n是否保存?" (是 saves and commits, 否 closes without saving, 取消
// stays); a refused entry or a failed save keeps the sheet open with every
// row as it was.
#pragma once

#include "framework-ext/w_main.h"
#include "sharedkit/u_tab_airlines.h"

class w_wh_airlines : public w_main {
    Q_OBJECT
public:
    explicit w_wh_airlines(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    qarn_u_dw* of_closeupdate() const override;

    u_tab_airlines* tab_1 = nullptr;
};
