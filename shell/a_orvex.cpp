#include "shell/a_orvex.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_err.h"
#include "framework-ext/n_msg.h"
#include "framework-ext/n_tr.h"
#include "runtime/application.h"
#include "runtime/dbsettings.h"
#include "runtime/events.h"
#include "runtime/progress.h"
#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/w_title.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

RT_REGISTER_CLASS(a_orvex)

const QString a_orvex::kDbServerKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ticketry");
const QString a_orvex::kDbServerValue = QStringLiteral("dbserver");

namespace {

QPointer<a_orvex> g_instance;

}  // namespace

a_orvex::a_orvex(QObject* parent) : rt::Object(parent) {}

a_orvex::~a_orvex() = default;

a_orvex* a_orvex::instance() { return g_instance.data(); }

void a_orvex::constructor()
{
    g_instance = this;
    QCoreApplication::setApplicationName(QStringLiteral("a_orvex"));
    message_ = rt::create<n_msg>();
    rt::setMessage(message_.data());
    sqlca_ = rt::create<n_tr>();
    sqlca = sqlca_;
    error_ = rt::create<n_err>();
    rt::setError(error_.data());

    const QPointer<a_orvex> self(this);
    rt::setCloseHandler([self] {
        if (rt::isValid(self.data()))
            self->close();
    });
    rt::setSystemErrorHandler([self] {
        if (rt::isValid(self.data()))
            self->systemerror();
    });
}

void a_orvex::open(const QString& commandline)
{
    Q_UNUSED(commandline);
    of_start_services();
    of_open_title();
    // A start that failed or was refused ends with status 1; one the
    // operator cancelled with 0.
    if (!of_set_sqlca())
        rt::halt(1);
    if (!of_connect_loop())
        rt::halt(startFailed_ ? 1 : 0);
    if (!of_login())
        rt::halt();
    of_open_main();
}

void a_orvex::close()
{
    if (closed_)
        return;
    closed_ = true;
    rt::ui::setIdle(0, {});
    if (rt::isValid(gnv_app.data()))
        rt::destroy(gnv_app.data());
    gnv_app = nullptr;
}

void a_orvex::systemerror()
{
    if (rt::isValid(gnv_app.data()))
        gnv_app->triggerEvent(QStringLiteral("qarn_systemerror"));
}

void a_orvex::destructor()
{
    if (sqlca_) {
        if (sqlca == sqlca_)
            sqlca = nullptr;
        rt::destroy(sqlca_.data());
    }
    if (error_) {
        if (rt::error() == error_.data())
            rt::setError(nullptr);
        rt::destroy(error_.data());
    }
    if (message_) {
        if (rt::message() == message_.data())
            rt::setMessage(nullptr);
        rt::destroy(message_.data());
    }
    if (g_instance == this) {
        rt::setCloseHandler({});
        rt::setSystemErrorHandler({});
        g_instance = nullptr;
    }
}

// The start-up's steps -------------------------------------------------------------

void a_orvex::of_start_services()
{
    if (rt::isValid(gnv_app.data()))
        rt::destroy(gnv_app.data());
    gnv_app = rt::create<n_cst_appmanager>();
    if (!rt::isValid(gnv_app.data()))
        return;
    gnv_app->of_set_basesvr(true);
    gnv_app->of_set_dberrorlogsvr(true);
    gnv_app->of_set_errorlogsvr(true);
    gnv_app->of_set_startoncesvr(true);  // a second copy ends here
    gnv_app->of_set_dwcachesvr(true);
}

void a_orvex::of_open_title() { title_ = rt::ui::open(QStringLiteral("w_title")); }

bool a_orvex::of_set_sqlca()
{
    if (!sqlca_)
        return false;
    sqlca_->setDbms(QStringLiteral(""));
    rt::DatabaseSettings settings;
    if (!settings.load()) {
        showError(settings.error());
        return false;
    }
    settings.applyTo(*sqlca_);
    upgradeLockTimeout_ = settings.upgradeLockTimeout;
    sqlca_->setAutoCommit(false);
    sqlca_->setDbParm(QStringLiteral(""));
    return true;
}

bool a_orvex::of_connect_loop()
{
    startFailed_ = false;
    if (!sqlca_)
        return false;
    for (;;) {
        // A registry that cannot be read is named, as the settings file is:
        // the server dialog could store nothing in it.
        if (const rt::WriteResult why = rt::registryReadable(); !why) {
            showError(QStringLiteral("系统注册表文件无法读取：%1").arg(QDir::toNativeSeparators(rt::registryFile()))
                      + rt::readFailureCause(why));
            startFailed_ = true;
            return false;
        }
        QString server = rt::trim(registryServer());
        if (server.isEmpty()) {
            if (!askOk(QStringLiteral("w_set_dbserver")))
                return false;
            server = registryServer();
        }
        sqlca_->setServerName(server);
        switch (connectOnce()) {
        case Attempt::Connected:
            shell_keep_connected(*sqlca_);  // from here on a lost connection is made again
            return true;
        case Attempt::End: startFailed_ = true; return false;
        case Attempt::Retry: break;
        }
        if (!askOk(QStringLiteral("w_set_dbserver")))
            return false;
    }
}

bool a_orvex::of_login()
{
    if (!askOk(QStringLiteral("w_login")))
        return false;
    if (rt::isValid(gnv_app.data()))
        gnv_app->of_set_dwprivatesvr(true);
    return true;
}

void a_orvex::of_open_main()
{
    if (rt::ui::Window* title = titleWindow()) {
        title->setTopMost(true);
        if (QWidget* peer = title->widget())
            peer->raise();
    }
    toolbarText_ = true;
    toolbarUserControl_ = false;
    rt::ui::open(QStringLiteral("w_app_main"));
}

rt::ui::Window* a_orvex::titleWindow() const
{
    return rt::isValid(title_.data()) && title_->isOpen() ? title_.data() : nullptr;
}

// Helpers --------------------------------------------------------------------------

QString a_orvex::registryServer()
{
    QString server;
    if (rt::registryGet(kDbServerKey, kDbServerValue, server) != 1)
        return QStringLiteral("");
    return server;
}

bool a_orvex::askOk(const QString& className)
{
    // A class that is not there opens nothing and leaves this answer.
    rt::message()->setStringParm(QStringLiteral(""));
    rt::ui::open(className);
    return rt::trim(rt::message()->stringParm()) == qarn_ok;
}

void a_orvex::showError(const QString& text)
{
    if (rt::isValid(gnv_app.data()))
        gnv_app->of_messagebox(QStringLiteral("错误信息"), text);
}

a_orvex::Attempt a_orvex::connectOnce()
{
    const QString failed = QStringLiteral("连接数据库失败！！！");
    if (sqlca_->of_connect() != 0) {  // of_connect logs the failure itself
        const rt::Transaction::ConnectFault fault = sqlca_->connectFault();
        const QString text = sqlca_->sqlErrText();
        if (sqlca_->of_is_connected())
            sqlca_->of_disconnect();
        // The server dialog cannot mend the file, its folder or its disk, nor
        // free it from the program that holds it.
        if (fault == rt::Transaction::ConnectFault::DamagedFile || fault == rt::Transaction::ConnectFault::ReadOnly
            || fault == rt::Transaction::ConnectFault::NoRoom || fault == rt::Transaction::ConnectFault::Locked) {
            showError(text);
            return Attempt::End;
        }
        // A server that refused, could not be reached or did not answer is
        // named with what happened, and the dialog offers another.
        const QString what = sqlca_->serverFaultText();
        // A server that answered refusing the login or the database: the
        // settings file is to be corrected, not the server.
        if (const QString correction = rt::DatabaseSettings::loginCorrection(*sqlca_); !correction.isEmpty()) {
            showError(failed + QStringLiteral("\r\n") + what + QStringLiteral("\r\n") + correction);
            return Attempt::End;
        }
        showError(what.isEmpty() ? failed : failed + QStringLiteral("\r\n") + what);
        return Attempt::Retry;
    }
    if (sqlca_->createdFile() && rt::isValid(gnv_app.data())) {
        gnv_app->of_messagebox(
            QStringLiteral("提示信息"),
            QStringLiteral("新建数据库文件：%1").arg(QDir::toNativeSeparators(sqlca_->sqlDatabase().databaseName())));
    }
    rt::Schema schema = rt::Schema::builtIn();
    schema.setLockTimeout(upgradeLockTimeout_);
    rt::Schema::State found = rt::Schema::State::Empty;
    rt::Schema::Outcome outcome = rt::Schema::Outcome::Failed;
    // The splash shows how far an upgrade has got.
    const rt::ProgressObserver before = rt::setProgressObserver([this](const rt::Progress& p) {
        if (auto* title = qobject_cast<w_title*>(titleWindow()))
            title->of_show_progress(p);
    });
    const long upgraded = schema.upgrade(*sqlca_, &found, &outcome);
    rt::setProgressObserver(before);
    if (upgraded != 0) {
        of_log_sqlca_error(QStringLiteral("upgrade schema using this;"));
        // A refusal is told as the runtime words it; a failed step in the
        // system's words with its cause, before the connection goes.
        const QString text = outcome == rt::Schema::Outcome::Refused ? sqlca_->sqlErrText()
                                                                     : rt::Schema::failureText(*sqlca_);
        sqlca_->of_rollback();
        sqlca_->of_disconnect();
        showError(text);
        // Another server or file may be the right one for another program's
        // database; any other database stays the one to upgrade, as it is.
        return outcome == rt::Schema::Outcome::Refused && found == rt::Schema::State::Foreign ? Attempt::Retry
                                                                                              : Attempt::End;
    }
    if (sqlca_->of_commit() != 0) {  // logged by of_commit
        sqlca_->of_rollback();
        sqlca_->of_disconnect();
        showError(failed);
        return Attempt::Retry;
    }
    return Attempt::Connected;
}
