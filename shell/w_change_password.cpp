/*
 * Lets the logged-in operator replace the password: the constructor binds the controls, open()
 * puts the dialog in its first stage, and a correct current password unlocks the second. The
 * confirm button then checks the new text, turns it into a record and writes that to the employee
 * row in one transaction. The record held by gnv_app is replaced only after the row is known to
 * hold the new one, so the two stay in step. sqlca is used only in that last step.
 */
#include "shell/w_change_password.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/events.h"
#include "runtime/passwords.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/w_login.h"


RT_REGISTER_CLASS(w_change_password)

namespace {

const QString kUpdateSql = QStringLiteral("UPDATE employee SET pwd = ? WHERE emp_no = ?");

}  // namespace

// When the controls cannot be created, this returns before any pointer is set or event bound, so
// every member stays null and prepared() is what keeps the handlers off them.
w_change_password::w_change_password(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_change_password.yaml.
    if (createControls(QStringLiteral("w_change_password")) != 1)
        return;  // reported as a system error; the dialog then prepares nothing
    st_1 = control<u_st>(QStringLiteral("st_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    st_3 = control<u_st>(QStringLiteral("st_3"));
    st_4 = control<u_st>(QStringLiteral("st_4"));
    st_5 = control<u_st>(QStringLiteral("st_5"));
    sle_1 = control<u_sle>(QStringLiteral("sle_1"));
    sle_2 = control<u_sle>(QStringLiteral("sle_2"));
    sle_oldpwd = control<u_sle>(QStringLiteral("sle_oldpwd"));
    sle_pwd = control<u_sle>(QStringLiteral("sle_pwd"));
    sle_pwdcfg = control<u_sle>(QStringLiteral("sle_pwdcfg"));
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    cb_2 = control<u_cb>(QStringLiteral("cb_2"));
    const QString modified = QStringLiteral("modified");
    const QString editchanged = QStringLiteral("qarn_editchanged");
    rt::bindEvent(sle_oldpwd, modified, this, &w_change_password::sle_oldpwd_modified);
    rt::bindEvent(sle_pwd, modified, this, &w_change_password::sle_pwd_modified);
    rt::bindEvent(sle_pwdcfg, modified, this, &w_change_password::sle_pwdcfg_modified);
    rt::bindEvent(sle_pwd, editchanged, this, &w_change_password::sle_pwd_qarn_editchanged);
    rt::bindEvent(sle_pwdcfg, editchanged, this, &w_change_password::sle_pwdcfg_qarn_editchanged);
    rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &w_change_password::cb_1_clicked);
    rt::bindEvent(cb_2, QStringLiteral("clicked"), this, &w_change_password::cb_2_clicked);
}

// Covers just the controls the code reads or changes; the st_ labels are left out because no
// handler touches them.
bool w_change_password::prepared() const
{
    return sle_1 && sle_2 && sle_oldpwd && sle_pwd && sle_pwdcfg && cb_1 && cb_2;
}

qint32 w_change_password::open()
{
    if (!rt::isValid(gnv_app) || !prepared())
        return 0;
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    cb_1->setEnabled(false);
    sle_1->setDisplayOnly(true);
    sle_2->setDisplayOnly(true);
    sle_pwd->setEnabled(false);
    sle_pwdcfg->setEnabled(false);
    sle_1->setText(rt::trim(gnv_app->of_get_userid()));
    sle_2->setText(rt::trim(gnv_app->of_get_username()));
    sle_oldpwd->setDisplayOnly(false);
    sle_oldpwd->setFocus();
    return 0;
}

// Returns 1 when the password is refused and 0 when it is accepted. Nothing is counted, so a wrong
// entry can be repeated without limit while the dialog is open.
qint32 w_change_password::sle_oldpwd_modified()
{
    // Exactly as typed: the manager holds the password that matched at the
    // login, or the one of the last change.
    if (!rt::isValid(gnv_app) || !gnv_app->of_check_userpwd(sle_oldpwd->text())) {
        sle_oldpwd->of_messagebox(qarn_title_error, QStringLiteral("口令错误！！\n\n请重新输入！！！"));
        return 1;
    }
    // The new fields are enabled before the focus moves, as a disabled field cannot take it; the
    // old field is disabled last, when the focus has already left it.
    sle_pwd->setEnabled(true);
    sle_pwdcfg->setEnabled(true);
    sle_pwd->setFocus();
    sle_oldpwd->setEnabled(false);
    return 0;
}

void w_change_password::sle_pwd_modified()
{
    if (!rt::trim(sle_pwd->text()).isEmpty())
        sle_pwdcfg->setFocus();
}

void w_change_password::sle_pwdcfg_modified()
{
    if (!rt::trim(sle_pwdcfg->text()).isEmpty())
        cb_1->setFocus();   // an Enter that ended the entry stops here
}

void w_change_password::sle_pwd_qarn_editchanged()
{
    // Untrimmed on purpose of the later check: one blank in each field enables the button, and
    // cb_1_clicked then refuses the entry as empty.
    cb_1->setEnabled(!sle_pwd->text().isEmpty() && !sle_pwdcfg->text().isEmpty());
}

void w_change_password::sle_pwdcfg_qarn_editchanged() { sle_pwd_qarn_editchanged(); }

// Returns 0 when saved or when nothing is prepared, 1 when the entry is refused before any write,
// and -1 when the save is not confirmed.
qint32 w_change_password::cb_1_clicked()
{
    if (!rt::isValid(gnv_app) || !prepared())
        return 0;
    // Not trimmed, unlike the number shown by open(): w_login registers emp_no as the row holds
    // it, and the WHERE clause needs that same text.
    const QString userId = gnv_app->of_get_userid();
    // Stored exactly as typed, as the login compares it; only a password of
    // blanks alone counts as none.
    const QString newPassword = sle_pwd->text();
    // An exact comparison: "abc" and "abc " differ and are refused.
    if (newPassword != sle_pwdcfg->text()) {
        cb_1->of_messagebox(qarn_title_error, QStringLiteral("口令校验失败！！！"));
        sle_pwdcfg->setFocus();
        return 1;
    }
    if (rt::trim(newPassword).isEmpty()) {
        cb_1->of_messagebox(qarn_title_error, QStringLiteral("新口令不能为空！！！"));
        sle_pwd->setFocus();
        return 1;
    }
    bool saved = false;
    // Starts as not stored, so a path that never reaches the commit ends in the failure message.
    SaveOutcome outcome = SaveOutcome::NotStored;
    // Made once: the update, the probe and the manager must all carry this same string.
    const QString record = rt::hashPassword(newPassword);
    if (record.isEmpty()) {
        qarn_log_line(QStringLiteral("操作员口令未能更改：无法生成新的口令记录"));
    } else if (rt::isValid(sqlca)) {
        rt::TransactionScope scope(*sqlca);
        // of_execute logs a failed statement itself.
        if (sqlca->of_execute(kUpdateSql, {record, userId}) != -1) {
            // An update that matches no row is not an error to of_execute, so the count is checked
            // before the commit.
            if (sqlca->sqlNRows() != 1) {
                of_log_sqlca_error(kUpdateSql);  // the operator's row is not there (or not alone)
            } else {
                // An answer lost on the way is looked up: the record written.
                const SaveProbe probe{QStringLiteral("SELECT emp_no FROM employee WHERE emp_no = ? AND pwd = ?"),
                                      {userId, record},
                                      QStringLiteral("登录窗口用新口令登录一次")};
                outcome = shell_commit_save(scope, *sqlca, probe);
                if (outcome == SaveOutcome::NotStored)
                    of_log_sqlca_error(QStringLiteral("commit using this;"));
                saved = outcome == SaveOutcome::Stored;
            }
        }
    }  // not saved: rolled back here
    if (!saved) {
        // An Unknown outcome gets no failure message here, since the row may already hold the new
        // record; the dialog stays open and the manager keeps its old record.
        if (outcome != SaveOutcome::Unknown)
            cb_1->of_messagebox(qarn_title_error, QStringLiteral("更新操作员口令失败！！！"));
        return -1;
    }
    gnv_app->of_set_userpwdrecord(record);  // the record just written: nothing to derive again
    rt::ui::close(this);
    return 0;
}

void w_change_password::cb_2_clicked() { rt::ui::close(this); }
