// The department sheet "部门维护": the one-grid sheet over dw_bmb (every
// department, on sqlca). Before a save every row must have a name: a row
// whose dept_name is null or blanks stops the save with "“部门名称不能为空！！”"
// under "提示信息", nothing written, every row kept. An empty grid saves
// without the check (deleting the last department). A pending cell edit the
// grid refuses stops the save before the check. A code cleared or typed as
// blanks is a missing code: the update refuses it as the database refuses a
// code never typed (the database-error box, "部门编码 字段不能为空！！").
#pragma once

#include "sharedkit/w_wh_grid_1dw.h"

class w_wh_bmb : public w_wh_grid_1dw {
    Q_OBJECT
public:
    explicit w_wh_bmb(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    qint16 dw_1_qarn_before_update();
};
