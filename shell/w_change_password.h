// The password change dialog (w_change_password): the logged-in operator
// confirms the current password, then types the new one twice.
//
// Open: without a valid gnv_app nothing is prepared. Otherwise the dialog is
// centred, shows the manager's operator number and name (trimmed, display
// only) and asks for the current password; the new-password fields and 确定
// are disabled.
//
// Current password (leaving the field after a change, or Enter): the text
// exactly as typed, blanks and case counting, must pass
// gnv_app->of_check_userpwd (the manager keeps only a record of it; one
// derivation per check). Wrong:
// "口令错误！！\n\n请重新输入！！！" under "错误信息", the field stays. Right:
// the field is disabled for good and the two new-password fields open.
// Leaving a new-password field with a text that is not blank moves the focus
// on (to the confirmation, then to 确定); 确定 is enabled exactly while both
// fields hold a text (blanks count).
//
// 确定: new password and confirmation are compared trimmed (spaces only);
// differing: "口令校验失败！！！", the focus in the confirmation, nothing
// written. Empty after trimming: "新口令不能为空！！！", nothing written.
// Otherwise the operator's row (emp_no = of_get_userid as returned) gets a
// fresh record of the trimmed new password (rt::hashPassword) in one
// transaction on sqlca. It counts only when exactly one row was updated and
// the commit succeeded; then the manager keeps the record written
// (of_set_userpwdrecord, not derived again) and the dialog closes. Any other
// outcome rolls back, goes to the database-error log (statement text with
// "?" placeholders, never the values) when that service is on, shows
// "更新操作员口令失败！！！", and the dialog stays open with the manager
// keeping the old password; a record that cannot be made writes nothing, is
// noted in the error log and shows the same. Every message is under
// "错误信息". 取消 closes the dialog; it answers nothing.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_response.h"

class w_change_password : public w_response {
    Q_OBJECT
public:
    explicit w_change_password(QObject* parent = nullptr);

    // Replaces the base window's open: prepares the fields.
    Q_INVOKABLE qint32 open() override;

    qint32 sle_oldpwd_modified();
    void sle_pwd_modified();
    void sle_pwdcfg_modified();
    void sle_pwd_qarn_editchanged();
    void sle_pwdcfg_qarn_editchanged();
    qint32 cb_1_clicked();
    void cb_2_clicked();

    u_st* st_1 = nullptr;
    u_st* st_2 = nullptr;
    u_st* st_3 = nullptr;
    u_st* st_4 = nullptr;
    u_st* st_5 = nullptr;
    u_sle* sle_1 = nullptr;
    u_sle* sle_2 = nullptr;
    u_sle* sle_oldpwd = nullptr;
    u_sle* sle_pwd = nullptr;
    u_sle* sle_pwdcfg = nullptr;
    u_cb* cb_1 = nullptr;
    u_cb* cb_2 = nullptr;

private:
    bool prepared() const;
};
