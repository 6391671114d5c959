// The employee sheet "员工维护" (w_wh_ygb): one employee at a time in the
// form dw_1 (dw_free_ygb on sqlca), looked up by the code typed into
// sle_emp_no (upper case, at most the 8 characters the form's emp_no holds,
// framework/controls/qarn_editcolumn.h) or picked from the list
// "员工浏览" (dw_grid_ygb_login in the browse dialog).
//
// States, carried by what is enabled:
// - look-up (after open, after 新员工, after a delete): the code field
//   enabled, empty and focused; 确定 only while the trimmed code is not empty;
//   员工浏览 on; 新员工, 删除 and the form off, holding one row that is no
//   record (qarn_u_dw::of_append_norecord): its boxes show no value.
// - editing: 确定 finds the code; a stored employee is shown (删除 on), an
//   unknown code gives a new row with that code and the initial values of
//   the form (删除 off until it is saved). The code field, 确定 and 员工浏览
//   are off; 新员工 and the form on.
// 新员工 and closing save through dw_1.of_update(true, true, true, true):
// with changes it asks "数据已经修改！！\r\n\r\n是否保存?" (是 saves, 否
// discards, 取消 stays); a refused or failed save keeps the state and the
// form's data. The form's right-click "保存" saves without the question.
//
// 删除 asks "是否确定删除当前员工？" (否 the default), then deletes the
// employee's grants (czyqxb) and his row in one transaction on sqlca: a
// failed grant delete rolls back and shows "删除该员工权限信息失败！！"; a
// failed or refused row delete rolls back both and shows the employee again.
//
// Password: "口令*" shows ten asterisks and never holds the stored record.
// A password typed into it is stored exactly as typed (blanks count, as at
// the login) as a new rt::hashPassword record in the same save, after the
// row's own statement;
// an untouched one is never written. A new employee saved without a typed
// password keeps a null record. Setting the password of a stored employee
// is refused ("错误信息") unless the operator holds the permission-setting
// item (qxb.m_name "m_base.m_emp_power") or is the default operator; a
// typed password of blanks alone (or none) is refused for a stored employee
// and ignored for a new one.
// Last holder: a save (a change of "允许登录" to "N" or a delete) after which
// no employee who may log in holds the permission-setting item, while
// someone did before it, is refused with shell_last_holder_text() under
// "错误信息" and rolled back whole.
// A COMMIT whose answer is lost (a save or a delete) is settled by the
// framework (framework/dw/qarn_saveprobe.h): the form's row, and the
// password record written, are looked for on a new connection; where the
// outcome cannot be found out the operator is sent to "《员工维护》中查看员工
// <code> 是否已保存" ("...是否已删除").
// SaveAs and the property inspector are off on the form and on the list.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_main.h"

class w_wh_ygb : public w_main {
    Q_OBJECT
public:
    explicit w_wh_ygb(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    qarn_u_dw* of_closeupdate() const override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    // Puts the asterisks back over a password the last save stored.
    Q_INVOKABLE void ue_mask_pwd();

    void sle_emp_no_qarn_editchanged();
    void sle_emp_no_modified();
    void cb_ok_clicked();
    void cb_brows_clicked();
    void cb_new_clicked();
    void cb_del_clicked();
    void dw_1_constructor();
    long dw_1_retrieveend(long rowcount);
    qint16 dw_1_qarn_before_update();
    qint16 dw_1_qarn_after_update();
    // The save's probe beyond the form's row (framework/dw/qarn_saveprobe.h):
    // the password written, and where the operator looks ("《员工维护》中查看
    // 员工 <code> 是否已保存", "...是否已删除" for a delete).
    void dw_1_saveprobe(qarn_saveprobe& probe);

    u_gb* gb_1 = nullptr;
    u_st* st_1 = nullptr;
    u_sle* sle_emp_no = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_brows = nullptr;
    u_cb* cb_new = nullptr;
    u_cb* cb_del = nullptr;
    u_dw* dw_1 = nullptr;

private:
    bool passwordTyped() const;
    bool maySetPasswords() const;

    QString is_pwd_record;     // the record the running save writes
    QString is_pwd_written;    // the record the running save has written
    qint32 il_holders = -1;    // holders of the permission-setting item before the save's writes
    bool ib_deleting = false;  // the delete counted the holders before deleting the grants
};
