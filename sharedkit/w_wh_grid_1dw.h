// The base sheet of every code-table maintenance sheet (w_wh_grid_1dw) and
// its read-only twin for query sheets (w_ask_grid_1dw): one grid, dw_1, over
// the whole work area (a margin of 20 units on every side, kept on resize).
//
// w_wh_grid_1dw: dw_1 allows insert, update and delete, has the column
// selection, drop-down search, filter, print preview, print and sort services
// on and scrolls to inserted rows; rows are inserted, appended, deleted and
// saved through its right-click menu. The base binds and retrieves nothing:
// a descendant names its DataWindow object, binds dw_1 to sqlca and
// retrieves in its own open, after the inherited steps, and may add its own
// checks as dw_1's qarn_before_update (bindEvent; a result other than 1
// stops the save).
// Closing saves through dw_1.of_update(true, true, true, true): with changes
// it asks "数据已经修改！！\r\n\r\n是否保存?" (是 saves and commits, 否 closes
// without saving, 取消 stays); a refused check or a failed save keeps the
// sheet open with every row as it was. A COMMIT whose answer is lost is
// settled by the framework (framework/dw/qarn_saveprobe.h, the probe made of
// the grid's rows): stored, the sheet closes; not stored, said and kept; not
// to be found out, said once by the shell and kept, the next close settling
// it before anything is sent; 否 after a commit found not stored asks
// "上次提交没有成功，本次修改尚未保存，是否放弃？" before the rows go.
//
// w_ask_grid_1dw: dw_1 read-only (DataWindow.ReadOnly), column selection,
// filter, print preview, print and sort services on, no insert, update or
// delete, no closing question. No sheet derives from it yet.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"

// An editable list's switches, in this order: insert, update and delete
// allowed, then the column selection, drop-down search, filter (when
// `filter`), print preview, print and sort services. The maintenance grids
// of the code tables and the editable lists of the business sheets start so.
void sk_set_edit_services(u_dw* dw, bool filter = true);
// A stock query's list, in this order: delete allowed (rows leave the screen
// only: the list has no update table), the column selection, drop-down
// search, filter, print preview, print and sort services, then one-row
// selection by double-click.
void sk_set_query_services(u_dw* dw);
// A sheet's one grid (the city-code sheets, the sales charts), in this order:
// insert, update and delete allowed when `editable` (else refused), the
// column selection, one-row selection (mode 1), drop-down search, filter,
// print preview, print and sort services, scrolling to inserted rows, save-as
// off and the property inspector on.
void sk_set_grid_services(u_dw* dw, bool editable);

class w_grid_1dw_base : public w_main {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    u_dw* dw_1 = nullptr;

protected:
    using w_main::w_main;
    // Builds the layout `layoutName` (one control, dw_1); called by the class
    // the layout names, from its own constructor.
    void build(const QString& layoutName);
};

class w_wh_grid_1dw : public w_grid_1dw_base {
    Q_OBJECT
public:
    explicit w_wh_grid_1dw(QObject* parent = nullptr);

    qarn_u_dw* of_closeupdate() const override;
    void dw_1_constructor();
};

class w_ask_grid_1dw : public w_grid_1dw_base {
    Q_OBJECT
public:
    explicit w_ask_grid_1dw(QObject* parent = nullptr);

    void dw_1_constructor();
};
