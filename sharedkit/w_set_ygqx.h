// The grant dialog (w_set_ygqx): which catalogue items (qxb, application id
// 1) one employee may open. Opened with the employee number as the string
// parameter (OpenWithParm); it answers nothing.
//
// dw_1 (dw_grid_qxb) lists the items the employee does not hold, dw_2
// (dw_grid_ygqx) his grants. Both are read-only, without right-click menu,
// and select rows by double-click, several at a time (row-selection mode
// 2). Nothing reaches the database before a save.
//
// Open: an empty or null number closes the dialog at once, without a
// message. Otherwise the dialog is centred, both lists are read on sqlca
// (database order) and every granted item leaves the catalogue list.
// "全部添加" is enabled while the catalogue list has rows, "全部删除" while
// the grant list has rows; "--- >" and "< ---" start disabled and follow a
// double-click in their list (enabled while it has a selected row).
//
// Moves (drawing of both lists off for the loop):
// - "--- >" grants every selected catalogue row (a new grant row: emp_no,
//   xh, yyid 1), the grant list then sorted "xh A";
// - "< ---" takes every selected grant away (a stored one waits for
//   deletion) and gives its item back to the catalogue list with its title
//   from dddw_qx, the catalogue list then sorted "xh A"; a grant whose item
//   has left the catalogue just goes;
// - "全部添加" and "全部删除" select the whole list first.
// After each, "保存" is enabled while the grant list has changed or deleted
// rows; "全部添加"/"全部删除" follow the row counts.
// "参照设置" lists the other employees (dw_grid_ygb_qx_czsz) in w_browseget
// (save-as and the inspector off on its list) and, when one is picked,
// replaces the shown grants by that employee's grants of application 1
// whose items are in the catalogue (plus catalogue rows already selected):
// "全部删除", then "--- >", both raised as clicks. Shown, not saved.
//
// Save ("保存": no question; closing: with the question, 否 closes without
// saving, 取消 stays): dw_2.of_update in one transaction on sqlca, the
// deletions sent before the insertions, one checked commit. A save that
// takes the permission-setting item (shell/permission.h) from its last
// holder is refused with shell_last_holder_text() under "错误信息" and rolled
// back whole: the holders are counted before the writes and again after
// them, before the commit. A count that fails refuses the save as well
// ("检查操作员权限失败！！！"). Any failure keeps the lists as they were
// and "保存" enabled; a save that stands disables it.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_response.h"

namespace rt::dw {
class DataStore;
}

class w_set_ygqx : public w_response {
    Q_OBJECT
public:
    explicit w_set_ygqx(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 closequery();

    qint32 dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_2_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint16 dw_2_qarn_before_update();
    qint16 dw_2_qarn_after_update();
    void cb_add_clicked();
    void cb_remove_clicked();
    void cb_addall_clicked();
    void cb_removeall_clicked();
    void cb_czsz_clicked();
    void cb_save_clicked();

    QString is_ygbm;                       // the employee whose grants are edited
    rt::dw::DataStore* idwc_qx = nullptr;  // dw_2's item drop-down: the catalogue of application 1
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
    u_cb* cb_add = nullptr;
    u_cb* cb_remove = nullptr;
    u_cb* cb_addall = nullptr;
    u_cb* cb_removeall = nullptr;
    u_cb* cb_czsz = nullptr;
    u_cb* cb_save = nullptr;

private:
    bool prepared() const;
    // The list set-up both lists share: multiple-row selection, no menu.
    static void setUpList(u_dw* list);
    // "--- >" and "< ---" without their closing button steps.
    void grantSelected();
    void takeSelected();
    // "保存", "全部添加" and "全部删除" after a move.
    void updateButtons();

    qint32 holdersBefore_ = -1;  // holders of the permission-setting item as the save began
};
