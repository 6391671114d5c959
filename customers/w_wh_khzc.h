// The policy maintenance sheet (w_wh_khzc, "客户政策维护", opened by the menu
// item of that name): the fare policy tab tab_1 (u_khzc) over the work area,
// 10 units in from every side, laid out again on every resize.
//
// Opening binds the four lists to sqlca (policies, grants, companies, grant
// details), retrieves each whole, hides the grant working list and sets the
// split of the policy list and of the grant list; the policy page is shown.
// Closing with unsaved policies or grants asks the framework's save question
// "数据已经修改！！\r\n\r\n是否保存?" (是 saves them in one linkage save, 否
// drops them, 取消 stays); a failed save keeps the sheet open, rows as they
// were.
#pragma once

#include "customers/u_khzc.h"
#include "framework-ext/w_main.h"

class w_wh_khzc : public w_main {
    Q_OBJECT
public:
    explicit w_wh_khzc(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    qarn_u_dw* of_closeupdate() const override;

    u_khzc* tab_1 = nullptr;
};
