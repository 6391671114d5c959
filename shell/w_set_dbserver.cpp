/*
 * Lets the operator name the database server and keeps the answer in the registry. The constructor
 * binds the controls, open() fills the edit from the stored value, and the edit's events keep the
 * OK button in step with the trimmed text. A click on that button checks the name first and writes
 * it second, and only a successful write answers "ok".
 */
#include "shell/w_set_dbserver.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/files.h"
#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "shell/a_orvex.h"
#include "shell/orvex_globals.h"

RT_REGISTER_CLASS(w_set_dbserver)

namespace {

// Whether the connect can take `server` as its ServerName: a database file,
// as the name or sqlca's DBMS selects one, or a well-formed server address.
bool isServerName(const QString& server)
{
    // Without a valid sqlca the DBMS goes in empty, so the name is all that backendFor() has to
    // judge by.
    const QString dbms = rt::isValid(sqlca.data()) ? sqlca->dbms() : QString();
    // Files are accepted before the address check, so a file name need not look like host[:port].
    if (rt::Transaction::backendFor(dbms, server) == rt::Backend::SQLite)
        return true;
    return rt::Transaction::isValidServerName(server);
}

}  // namespace

w_set_dbserver::w_set_dbserver(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_set_dbserver.yaml.
    if (createControls(QStringLiteral("w_set_dbserver")) != 1)
        return;  // reported as a system error; open() then answers "cancel"
    st_1 = control<u_st>(QStringLiteral("st_1"));
    sle_1 = control<u_sle>(QStringLiteral("sle_1"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_cancel = control<u_cb>(QStringLiteral("cb_cancel"));
    st_2 = control<rt::ui::StaticText>(QStringLiteral("st_2"));
    rt::bindEvent(sle_1, QStringLiteral("qarn_editchanged"), this, &w_set_dbserver::sle_1_qarn_editchanged);
    rt::bindEvent(sle_1, QStringLiteral("modified"), this, &w_set_dbserver::sle_1_modified);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_set_dbserver::cb_ok_clicked);
    rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &w_set_dbserver::cb_cancel_clicked);
}

qint32 w_set_dbserver::open()
{
    // The members are still null when the constructor returned early, and the lines below use them
    // unchecked.
    if (!sle_1 || !cb_ok) {
        rt::ui::closeWithReturn(this, QStringLiteral("cancel"));
        return 0;
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    QString server;
    // Any result but 1 counts as no stored name: the edit starts empty and the button disabled.
    if (rt::registryGet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, server) != 1)
        server = QStringLiteral("");
    server = rt::trim(server);
    sle_1->setText(server);
    cb_ok->setEnabled(!server.isEmpty());
    sle_1->setFocus();
    return 0;
}

qint32 w_set_dbserver::sle_1_qarn_editchanged()
{
    cb_ok->setEnabled(!rt::trim(sle_1->text()).isEmpty());
    return 0;
}

qint32 w_set_dbserver::sle_1_modified()
{
    if (cb_ok->isEnabled())
        cb_ok->setFocus();
    return 0;
}

void w_set_dbserver::cb_ok_clicked()
{
    // One trimmed copy is both checked and written, so " db1 " is stored as "db1".
    const QString server = rt::trim(sle_1->text());
    if (server.isEmpty()) {
        sle_1->setFocus();
        cb_ok->setEnabled(false);
        return;
    }
    if (!isServerName(server)) {
        cb_ok->of_messagebox(QStringLiteral("错误信息"),
                             QStringLiteral("数据库服务器名无效，请输入数据库文件名或 主机[:端口]！！"));
        sle_1->setFocus();
        return;
    }
    // Filled by the registry call; on a failure it adds the cause to the message shown.
    rt::WriteResult written;
    if (rt::registrySet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, server, &written) != 1) {
        cb_ok->of_messagebox(QStringLiteral("错误信息"),
                             written.withCause(QStringLiteral("设置系统注册表信息失败！！！")));
        sle_1->setFocus();
        return;
    }
    rt::ui::closeWithReturn(this, QStringLiteral("ok"));
}

void w_set_dbserver::cb_cancel_clicked() { rt::ui::closeWithReturn(this, QStringLiteral("cancel")); }
