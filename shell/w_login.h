// The login dialog (w_login): the operator types a number, the dialog finds
// the employee and shows the name, then asks for the password.
//
// Answer (rt::message()->stringParm()): "ok" after a matching password, or
// at once for the default operator; "cancel" after "取消" (Esc), after the
// third wrong password, and for every other way the dialog closes (the
// answer is set to "cancel" as it opens, so an earlier dialog's "ok" is never
// read back as a login).
//
// Number: the field's text without surrounding spaces; an empty one does
// nothing. It is tried when the field raises `modified` (Enter, Tab or leaving
// it after a change) and on every Enter in it while it holds the text of the
// last try (after a refusal or a failed read: the same number is tried again,
// so a server back meanwhile is reached). "kadrun" in any letter case is the
// default operator and logs in without a password only while no employee who
// may log in holds the permission-setting item (shell_power_holders,
// shell/permission.h, is 0: an empty employee table, or employees saved before
// anyone was given that item): the manager then holds the entry as typed
// (trimmed) as number, marked as the default operator (of_set_defaultoperator),
// and no name or password. Otherwise, "kadrun" included, the number is looked
// up by upper(emp_no) = upper(entry) (the first by emp_no should two rows
// differ only by case): an employee of any number is an ordinary operator. Not
// found, or if_login "N"/"n", is refused with a message and the number may be
// changed; found (if_login anything else, or null) shows the name, fixes the
// number and opens the password field. gi_login_num receives login_num (0 for
// null).
//
// Password: the text exactly as typed (blanks and case count) is checked
// against the row's pwd record (rt::verifyPassword, one derivation); a null
// pwd or one that is not a record (plain text) never matches. A match
// registers number (the database's emp_no), name and the record with gnv_app
// (of_set_userpwdrecord: the record of the same password, not derived
// again). Wrong: "口令错误！！！" under "错误信息"; the third wrong one shows
// "口令连续三次录入错误！！\r\n系统将关闭！！！" under "警告信息" and answers
// "cancel".
//
// Upgrade: after a match, and only then, a record in an older or weaker form
// (rt::passwordNeedsUpgrade) is replaced by a fresh one of the typed
// password (rt::hashPassword) in the login's own transaction on sqlca: one
// UPDATE of the row while it still holds the record that matched, one
// checked commit; the manager then keeps the new record. A rewrite that
// fails (the statement, no row or another record by now, the commit, a
// record that cannot be made) is rolled back and logged, the row and the
// manager keep the old record, and the login goes on.
//
// Database: two reads on sqlca (the holders' count, the look-up), each
// followed by of_rollback, so no transaction stays open (nor after an
// upgrade). Before either, a
// connection that was lost (the server ended it, or a read failed on it), or
// that the last try could not make again, is made again
// (rt::Transaction::reconnect), so every try while the server is away tries
// once more. A failed read (SQLCode -1) goes to the
// database-error log (statement text with "?" placeholders) when that
// service is on, and shows "读取操作员信息失败！！！" (the count) or
// "读取员工信息失败！！！" (the look-up) under "错误信息"; when the server did
// not answer in time, or could not be connected again, a second line gives
// the transaction's text (runtime/transaction.h: it names the server). Nothing about a password is logged: neither the typed
// text nor a record.
//
// Placement: below the splash "w_title" and centred on it when that window
// is open, else centred on the screen.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_response.h"

class w_login : public w_response {
    Q_OBJECT
public:
    explicit w_login(QObject* parent = nullptr);

    // Replaces the base window's open: places the dialog, nothing more.
    Q_INVOKABLE qint32 open() override;

    void sle_ygbm_modified();
    qint32 sle_ygbm_keydown(int key, quint32 keyflags);
    void sle_pwd_qarn_editchanged();
    void sle_pwd_modified();
    void cb_ok_clicked();
    void cb_cancel_clicked();

    qint32 ii_n = 0;  // wrong passwords entered so far
    QString is_ygbm;  // the operator number as the database holds it
    QString is_ygxm;  // the operator's name
    QString is_pwd;   // the operator's password record (employee.pwd)
    QString is_tried;  // the number field's text at the last try (null before the first)

    u_st* st_1 = nullptr;
    u_sle* sle_ygbm = nullptr;
    u_st* st_2 = nullptr;
    u_sle* sle_ygxm = nullptr;
    u_st* st_3 = nullptr;
    u_sle* sle_pwd = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;
    u_gb* gb_1 = nullptr;

private:
    // One try of the number in the field: the default operator or the look-up.
    void tryNumber();
    void loginDefaultOperator(const QString& entry);
    void lookUp(const QString& entry);
    // Rewrites the operator's row with a record of today's form; the record
    // the row holds afterwards (is_pwd when the rewrite did not happen).
    QString upgradeRecord(const QString& typed);
};
