// The city-code sheets: the city and airport codes (city_code3) in one grid,
// dw_1 over dw_city_code3, every row in database order, read through sqlca
// when the sheet opens. The grid fills the work area with a margin of 10
// units on every side, kept on resize.
//
// w_wh_ct_code3 "三字代码维护": rows are inserted, appended, deleted and saved
// through the grid's right-click menu ("保存": one transaction, committed,
// rolled back whole when the database refuses a row). Closing saves through
// dw_1.of_update(true, true, true, true): with changes it asks
// "数据已经修改！！\r\n\r\n是否保存?" (是 saves and commits, 否 closes without
// saving, 取消 stays); a failed save keeps the sheet open with every row.
//
// w_ask_ct_code3 "三字代码查询": the same grid for looking codes up: no
// insert, delete or save (what is typed over changes only the screen), no
// closing question.
//
// Both: row selection (mode 1), column selection, drop-down search,
// filter, print preview, print and sort services on, scroll to inserted
// rows, the property inspector on, save-as off.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"

class w_ct_code3_sheet : public w_main {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    u_dw* dw_1 = nullptr;

protected:
    using w_main::w_main;
    // Builds the layout `layoutName` (one control, dw_1) and sets dw_1 up,
    // with insert, update and delete allowed when `editable`.
    void build(const QString& layoutName, bool editable);
};

class w_wh_ct_code3 : public w_ct_code3_sheet {
    Q_OBJECT
public:
    explicit w_wh_ct_code3(QObject* parent = nullptr);

    qarn_u_dw* of_closeupdate() const override;
};

class w_ask_ct_code3 : public w_ct_code3_sheet {
    Q_OBJECT
public:
    explicit w_ask_ct_code3(QObject* parent = nullptr);
};
