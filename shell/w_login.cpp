#include "shell/w_login.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/events.h"
#include "runtime/passwords.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/permission.h"

#include <QWidget>

RT_REGISTER_CLASS(w_login)

namespace {

// upper() on both sides compares alike on both backends; the first row by
// emp_no should two numbers differ only by letter case.
const QString kLookUpSql = QStringLiteral("SELECT emp_no, emp_name, pwd, if_login, login_num FROM employee "
                                          "WHERE upper(emp_no) = upper(?) ORDER BY emp_no LIMIT 1");

// The rewrite of a record in an older or weaker form: only while the row
// still holds the record that matched.
const QString kUpgradeSql = QStringLiteral("UPDATE employee SET pwd = ? WHERE emp_no = ? AND pwd = ?");

// A failed read's message, with the reason when the server did not answer
// in time or could not be connected again (the transaction's text is then
// the operator's).
QString readFailed(const QString& text)
{
    const bool told = sqlca->timedOut() || (sqlca->sqlDbCode() == rt::DbCode::ConnectFailed && sqlca->isConnected());
    return told ? text + QStringLiteral("\r\n") + sqlca->sqlErrText() : text;
}

}  // namespace

w_login::w_login(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_login.yaml.
    if (createControls(QStringLiteral("w_login")) != 1)
        return;  // reported as a system error; open() then closes the dialog
    st_1 = control<u_st>(QStringLiteral("st_1"));
    sle_ygbm = control<u_sle>(QStringLiteral("sle_ygbm"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    sle_ygxm = control<u_sle>(QStringLiteral("sle_ygxm"));
    st_3 = control<u_st>(QStringLiteral("st_3"));
    sle_pwd = control<u_sle>(QStringLiteral("sle_pwd"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_cancel = control<u_cb>(QStringLiteral("cb_cancel"));
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    const QString modified = QStringLiteral("modified");
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(sle_ygbm, modified, this, &w_login::sle_ygbm_modified);
    rt::bindEvent(sle_ygbm, QStringLiteral("keydown"), this, &w_login::sle_ygbm_keydown);
    rt::bindEvent(sle_pwd, QStringLiteral("qarn_editchanged"), this, &w_login::sle_pwd_qarn_editchanged);
    rt::bindEvent(sle_pwd, modified, this, &w_login::sle_pwd_modified);
    rt::bindEvent(cb_ok, clicked, this, &w_login::cb_ok_clicked);
    rt::bindEvent(cb_cancel, clicked, this, &w_login::cb_cancel_clicked);
}

qint32 w_login::open()
{
    if (rt::Message* message = rt::message())
        message->setStringParm(qarn_cancel);  // the answer of every close but a login
    if (!sle_ygbm || !sle_pwd || !cb_ok || !cb_cancel || !sle_ygxm) {
        rt::ui::closeWithReturn(this, qarn_cancel);
        return 0;
    }
    if (rt::ui::Window* title = rt::ui::findOpenWindow(QStringLiteral("w_title"))) {
        setX(title->x() + (title->width() - width()) / 2);
        setY(title->y() + title->height());
    } else if (n_cst_appbase* base = qarn_appbase()) {
        base->of_set_w_center(this);
    }
    sle_ygbm->setFocus();
    return 0;
}

void w_login::sle_ygbm_modified() { tryNumber(); }

qint32 w_login::sle_ygbm_keydown(int key, quint32)
{
    // Enter on the number of the last try: the field raises no `modified`
    // for a text it has confirmed, so the try is made here.
    if (key != rt::ui::keys::Enter || sle_ygbm->displayOnly() || is_tried.isNull() || sle_ygbm->text() != is_tried)
        return 0;
    tryNumber();
    return 1;
}

void w_login::tryNumber()
{
    is_tried = sle_ygbm->text();
    const QString entry = rt::trim(is_tried);
    if (entry.isEmpty())
        return;
    if (!rt::isValid(sqlca)) {
        sle_ygbm->of_messagebox(qarn_title_error, QStringLiteral("读取员工信息失败！！！"));
        return;
    }
    // A connection lost since the last look-up (or by it), or not made again
    // by the last try, is made again first; a failure is logged, and the
    // look-up then fails saying so.
    if (sqlca->connectionLost() && sqlca->reconnect() != 0)
        of_log_sqlca_error(QStringLiteral("connect using this;"));
    if (rt::lower(entry) == QStringLiteral("kadrun"))
        loginDefaultOperator(entry);
    else
        lookUp(entry);
}

void w_login::loginDefaultOperator(const QString& entry)
{
    // Logged by the count itself when it fails.
    const qint32 holders = shell_power_holders(*sqlca);
    if (holders < 0) {
        const QString text = readFailed(QStringLiteral("读取操作员信息失败！！！"));
        sqlca->of_rollback();
        sle_ygbm->of_messagebox(qarn_title_error, text);
        return;
    }
    sqlca->of_rollback();
    if (holders != 0) {
        lookUp(entry);
        return;
    }
    if (rt::isValid(gnv_app))
        gnv_app->of_set_defaultoperator(entry);
    sle_ygbm->of_messagebox(QStringLiteral("提示信息"),
                            QStringLiteral("这是系统缺省用户登录！！！\r\n请进入操作员维护以及设置操作员权限，"
                                           "并且至少有一位用户具有《设置操作员权限》权限！！！"));
    rt::ui::closeWithReturn(this, qarn_ok);
}

void w_login::lookUp(const QString& entry)
{
    std::vector<rt::Value> row;
    const long code = sqlca->selectInto(kLookUpSql, {entry}, row);
    if (code == -1) {
        of_log_sqlca_error(kLookUpSql);
        const QString text = readFailed(QStringLiteral("读取员工信息失败！！！"));
        sqlca->of_rollback();
        sle_ygbm->of_messagebox(qarn_title_error, text);
        return;
    }
    sqlca->of_rollback();
    if (code == 100) {
        sle_ygbm->of_messagebox(qarn_title_error, QStringLiteral("输入的员工编码并不存在！！！"));
        return;
    }
    if (rt::lower(row.at(3).toString()) == QStringLiteral("n")) {
        sle_ygbm->of_messagebox(qarn_title_error, QStringLiteral("该员工未被允许登录！！！"));
        return;
    }
    is_ygbm = row.at(0).toString();
    is_ygxm = row.at(1).toString();
    is_pwd = row.at(2).toString();
    gi_login_num = row.at(4).toLong();
    sle_ygxm->setText(is_ygxm);
    sle_pwd->setDisplayOnly(false);
    sle_pwd->setFocus();
    sle_ygbm->setDisplayOnly(true);
}

void w_login::sle_pwd_qarn_editchanged() { cb_ok->setEnabled(!sle_pwd->text().isEmpty()); }

void w_login::sle_pwd_modified()
{
    if (sle_pwd->text().isEmpty()) {
        cb_ok->setEnabled(false);
        return;
    }
    cb_ok->setEnabled(true);
    // Leaving the field for 确定 (a press on it) clicks it already: a second,
    // posted check would count one wrong password twice.
    if (cb_ok->widget() && cb_ok->widget()->hasFocus())
        return;
    cb_ok->postEvent(QStringLiteral("clicked"));
}

void w_login::cb_ok_clicked()
{
    const QString entry = sle_pwd->text();
    if (entry.isEmpty()) {
        cb_ok->setEnabled(false);
        return;
    }
    if (rt::verifyPassword(entry, is_pwd)) {
        const QString record = rt::passwordNeedsUpgrade(is_pwd) ? upgradeRecord(entry) : is_pwd;
        if (rt::isValid(gnv_app)) {
            gnv_app->of_set_userid(is_ygbm);
            gnv_app->of_set_username(is_ygxm);
            gnv_app->of_set_userpwdrecord(record);  // of the same password: nothing to derive again
        }
        rt::ui::closeWithReturn(this, qarn_ok);
        return;
    }
    ++ii_n;
    if (ii_n >= 3) {
        cb_ok->of_messagebox(QStringLiteral("警告信息"),
                             QStringLiteral("口令连续三次录入错误！！\r\n系统将关闭！！！"));
        rt::ui::closeWithReturn(this, qarn_cancel);
        return;
    }
    cb_ok->of_messagebox(qarn_title_error, QStringLiteral("口令错误！！！"));
}

QString w_login::upgradeRecord(const QString& typed)
{
    const QString record = rt::hashPassword(typed);
    if (record.isEmpty()) {
        qarn_log_line(QStringLiteral("操作员口令记录未能更新：无法生成新的口令记录"));
        return is_pwd;
    }
    if (!rt::isValid(sqlca))
        return is_pwd;
    rt::TransactionScope scope(*sqlca);  // rolls back at every return but the committed one
    // of_execute logs a failed statement itself.
    if (sqlca->of_execute(kUpgradeSql, {record, is_ygbm, is_pwd}) == -1)
        return is_pwd;
    if (sqlca->sqlNRows() != 1) {
        of_log_sqlca_error(kUpgradeSql);  // the row is gone, or holds another record by now
        return is_pwd;
    }
    if (scope.commit() != 0) {
        of_log_sqlca_error(QStringLiteral("commit using this;"));
        return is_pwd;
    }
    return record;
}

void w_login::cb_cancel_clicked() { rt::ui::closeWithReturn(this, qarn_cancel); }
