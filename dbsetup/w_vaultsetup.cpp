/*
 * Runs a one-window program that registers data sources and, in server mode, creates the database.
 * runTool builds the window, hands it a folder and stays in the event loop until the window's
 * closed signal ends it. open() fills the name, backend and mode members from connect.ini, and
 * cb_1_clicked works from those members and the text fields, so opening must come first. Creation
 * runs inside that click handler and reports progress back to the window, while working_ holds off
 * closing.
 */
#include "dbsetup/w_vaultsetup.h"

#include "dbsetup/setuptool.h"

#include "runtime/application.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/progress.h"
#include "runtime/registry.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

RT_REGISTER_CLASS(w_vaultsetup)

namespace {

// Both the value kept in is_mode and the one cb_1_clicked compares it with, so the two must go on
// sharing this constant.
const QString kServerMode = QStringLiteral("服务器端");
const QString kNotice = QStringLiteral("系统提示");
const QString kTitle = QStringLiteral("数据库注册");

}  // namespace

w_vaultsetup::w_vaultsetup(QObject* parent) : rt::ui::Window(parent)
{
    // Any answer but 1 leaves the control pointers null, and open() then returns before using
    // them.
    if (createControls(QStringLiteral("w_vaultsetup")) != 1)
        return;
    sle_1 = control<rt::ui::SingleLineEdit>(QStringLiteral("sle_1"));
    sle_user = control<rt::ui::SingleLineEdit>(QStringLiteral("sle_user"));
    sle_pw = control<rt::ui::SingleLineEdit>(QStringLiteral("sle_pw"));
    cb_1 = control<rt::ui::CommandButton>(QStringLiteral("cb_1"));
    cb_2 = control<rt::ui::CommandButton>(QStringLiteral("cb_2"));
    st_progress = control<rt::ui::StaticText>(QStringLiteral("st_progress"));
    if (cb_1)
        rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &w_vaultsetup::cb_1_clicked);
    if (cb_2)
        rt::bindEvent(cb_2, QStringLiteral("clicked"), this, &w_vaultsetup::cb_2_clicked);
}

qint32 w_vaultsetup::open()
{
    // st_progress is not required here; cb_1_clicked tests it separately before hiding it.
    if (!sle_1 || !sle_user || !sle_pw || !cb_1 || !cb_2)
        return 0;
    if (folder_.isEmpty())
        folder_ = vaultsetup::toolFolder({});
    const QString ini = vaultsetup::connectIni(folder_);
    const vaultsetup::ToolSettings s = vaultsetup::readSettings(folder_);
    is_dbname = s.dbName;
    is_dbms = s.dbms;
    QString refusal;
    // The first reason that applies is the one shown: a file that was refused is not reported as
    // missing, and the name is judged only once a file was found.
    if (!s.refusal.isEmpty())
        refusal = QStringLiteral("连接文件 connect.ini 不能读取：\r\n\r\n") + s.refusal;
    else if (!s.found)
        refusal = QStringLiteral("找不到连接文件 connect.ini：\r\n\r\n") + QDir::toNativeSeparators(ini);
    else if (!vaultsetup::isValidDatabaseName(is_dbname))
        refusal = QStringLiteral("connect.ini 中的数据库名无效：应以字母或下划线开头，只含字母、"
                                 "数字和下划线，至多48个字符。\r\n\r\n")
                  + QDir::toNativeSeparators(ini);
    if (!refusal.isEmpty()) {
        rt::ui::messageBox(kNotice, refusal, rt::Icon::StopSign);
        rt::ui::close(this);
        return 0;
    }
    QString computer;
    rt::registryGet(QStringLiteral("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ComputerName\\"
                                   "ComputerName"),
                    QStringLiteral("ComputerName"), computer);
    is_mode = s.serverMode ? kServerMode : QStringLiteral("客户端");
    setText(s.serverMode ? kTitle : QStringLiteral("数据库连接设置"));
    sle_1->setText(computer);
    // With no saved login the field keeps the text it already has.
    if (!s.logId.isEmpty())
        sle_user->setText(s.logId);
    sle_user->setEnabled(true);
    sle_pw->setEnabled(true);
    // Must follow the filling of the fields, because wf_reg() takes the server from sle_1 and the
    // login from sle_user.
    wf_reg();
    return 0;
}

qint32 w_vaultsetup::wf_reg()
{
    vaultsetup::registerDataSources(is_dbname, vaultsetup::backendDriver(is_dbms, sle_1->text()), sle_user->text());
    return 1;
}

qint32 w_vaultsetup::cb_1_clicked()
{
    // Taken once, so the saved file, the data source and the create request agree even though
    // events are handled while the database is made.
    const QString server = sle_1->text();
    const QString login = sle_user->text();
    if (const QString refusal = vaultsetup::saveSettings(folder_, server, login); !refusal.isEmpty()) {
        rt::ui::messageBox(kNotice, QStringLiteral("服务器名和登录名未能保存：\r\n\r\n") + refusal, rt::Icon::StopSign);
        return 0;
    }
    vaultsetup::pointDataSource(is_dbname, vaultsetup::backendDriver(is_dbms, server), server, login);
    if (is_mode != kServerMode)
        return 0;

    vaultsetup::CreateRequest rq;
    rq.folder = folder_;
    rq.dbName = is_dbname;
    rq.dbms = is_dbms;
    rq.server = server;
    rq.login = login;
    rq.password = sle_pw->text();
    // Answer 1 is Yes and button 2, No, is the default. The second question is asked only after a
    // Yes to the first, and a No to either makes the whole answer false.
    rq.replace = [](const QString& existing, const QString& aside) {
        return rt::ui::messageBox(kNotice,
                                  QStringLiteral("数据库“%1”已经存在，是否把它改名为“%2”保留起来，再注册新数据库？")
                                      .arg(existing, aside),
                                  rt::Icon::Question, rt::Button::YesNo, 2)
                   == 1
               && rt::ui::messageBox(QStringLiteral("警告！"),
                                     QStringLiteral("改名后程序将使用新注册的数据库，原有的数据只留在“%1”中。"
                                                    "确定改名？")
                                         .arg(aside),
                                     rt::Icon::Question, rt::Button::YesNo, 2)
                      == 1;
    };
    // The work's steps shown as they come; the window stays until it ends.
    working_ = true;
    // This observer captures the window, so the one it replaces is kept and put back as soon as
    // the work returns.
    const rt::ProgressObserver before = rt::setProgressObserver([this](const rt::Progress& p) { showProgress(p); });
    const vaultsetup::CreateResult r = vaultsetup::createDatabase(rq);
    rt::setProgressObserver(before);
    // Must be cleared before the outcomes below, since closequery would otherwise refuse their
    // close calls.
    working_ = false;
    if (st_progress)
        st_progress->setVisible(false);
    rt::ui::setPointer(QStringLiteral("Arrow!"));
    switch (r.outcome) {
    case vaultsetup::Outcome::ConnectFailed:
        rt::ui::messageBox(kNotice,
                           QStringLiteral("数据库连接失败!\r\n\r\n请检查PostgreSQL或SQLite数据库是否安装正确,\r\n"
                                          "服务器名、用户名及密码输入是否正确!\r\n\r\n")
                               + r.cause);
        return 0;
    case vaultsetup::Outcome::Kept: rt::ui::close(this); return 0;
    case vaultsetup::Outcome::Failed:
        rt::ui::messageBox(kTitle, QStringLiteral("数据库注册失败!\r\n\r\n") + r.cause, rt::Icon::StopSign);
        return 0;
    case vaultsetup::Outcome::Created:
        rt::ui::messageBox(kTitle, r.aside.isEmpty()
                                       ? QStringLiteral("数据库注册成功!")
                                       : QStringLiteral("数据库注册成功!\r\n\r\n原数据库已改名为“%1”。").arg(r.aside));
        rt::ui::close(this);
        return 0;
    }
    return 0;
}

void w_vaultsetup::showProgress(const rt::Progress& p)
{
    rt::ui::showProgress(st_progress, QStringLiteral("正在建立数据库"), p);
    // Set after the events: the pointer lasts until the loop is idle.
    if (!p.finished)
        rt::ui::setPointer(QStringLiteral("HourGlass!"));
}

// 1 refuses the close, 0 lets it go on.
qint32 w_vaultsetup::closequery() { return working_ ? 1 : 0; }

qint32 w_vaultsetup::cb_2_clicked()
{
    rt::ui::close(this);
    return 0;
}

int runTool(const QStringList& arguments)
{
    rt::setUpProcess();
    QApplication::setWindowIcon(rt::ui::iconOfPictures(QStringLiteral(":/vaultsetup/icon")));
    QPointer<w_vaultsetup> w = rt::create<w_vaultsetup>();
    w->setFolder(vaultsetup::toolFolder(arguments));
    // The program lives as long as its window: closing it (by any path)
    // ends the event loop.
    QObject::connect(w, &rt::ui::Window::closed, qApp, [] { QCoreApplication::exit(0); });
    // open() may already have closed the window after a refusal. Its closed signal then came
    // before the event loop was running, when exit() has no effect, so entering exec() would leave
    // a program without a window. The QPointer also covers a window already deleted.
    if (rt::ui::open(w) != 1 || !w || !w->isOpen())
        return 0;
    return QCoreApplication::exec();
}
