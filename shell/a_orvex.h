// The application object: the launcher creates it by name ("a_orvex"),
// raises its open event with the command line, runs the program until the
// last window has closed, raises close and destroys it.
//
// Life:
// - constructor: names the application "a_orvex" (the single-instance rule
//   names its mutex after it), installs the global message (n_msg) and error
//   (n_err) objects, creates sqlca (n_tr), and makes close the handler that
//   rt::halt runs and systemerror the runtime's system-error handler.
// - open(commandline): the start-up, in this order (the command line is not
//   used); each step is a member of its own:
//     of_start_services  gnv_app with its base, both log, single-instance and
//                        cache services on (a second copy ends here: halt);
//     of_open_title      the splash window w_title;
//     of_set_sqlca       sqlca's settings: DBMS "" (the backend follows the
//                        server name), Database / LogID / LogPass and the
//                        waits on the server from rt::DatabaseSettings,
//                        AutoCommit off, DBParm "". Settings that cannot be
//                        read or are damaged are shown (the text names the
//                        file) under "错误信息"; false then, and open halts;
//     of_connect_loop    the server name from the registry value "dbserver"
//                        (key kDbServerKey), trimmed; empty: the dialog
//                        w_set_dbserver first, without a message. A
//                        registry file that cannot be read (a folder, a
//                        device or FIFO, a loop of links, a file past
//                        rt::SettingsFileLimit: rt::registryReadable) is
//                        shown under "错误信息" as "系统注册表文件无法读取：
//                        <file>" and why (rt::readFailureCause), and the
//                        program ends (false): the dialog could not store a
//                        server in it. Each
//                        attempt connects and then brings the schema up to
//                        date (rt::Schema::builtIn().upgrade, waiting for
//                        another program's upgrade as the settings say) and
//                        commits. A new embedded database file is announced
//                        once, "新建数据库文件：<file>" under "提示信息". A
//                        failed connect or upgrade is logged in the
//                        database-error log, disconnected and shown under
//                        "错误信息"; what follows depends on what the server
//                        dialog can mend:
//                          - a failed connection: "连接数据库失败！！！", then
//                            the dialog; a PostgreSQL server that refused,
//                            could not be reached or did not answer is named
//                            on the next line with what happened
//                            (rt::Transaction::serverFaultText());
//                          - a server that answered refusing the login (a
//                            wrong login or password, no password, a login
//                            it does not let in, no CONNECT right) or the
//                            database (none of that name): the same two
//                            lines, then which key of database.ini to
//                            correct, naming the file
//                            (rt::DatabaseSettings::loginCorrection); the
//                            program ends (false): the server was right, the
//                            dialog could mend nothing;
//                          - another program's database (no version record
//                            of this system): the runtime's text naming it,
//                            then the dialog;
//                          - a database newer than this program, a damaged
//                            database file (found at the connect or by the
//                            upgrade's reads), a file another program holds
//                            (at the connect, or met by the upgrade before
//                            it wrote anything), a data folder or file that cannot
//                            be written, a file that cannot be opened for
//                            want of room on its disk or under the file-size
//                            limit, too little room on the disk for the
//                            upgrade: the runtime's text naming it (and the
//                            disk with what it has free, the limit, or the
//                            room needed), then the program ends (false;
//                            nothing was written);
//                          - an upgrade that fails (the disk full, the server
//                            not answering in time, another program's upgrade
//                            or lock not let go in time, the connection lost,
//                            any other error): "数据库 <where> 未能升级到本程序
//                            的版本：<why>……" (rt::Schema::failureText), then
//                            the program ends: the failed step is rolled
//                            back, and no other database is offered for the
//                            one that is to be upgraded.
//                        While the schema is brought up to date, the
//                        splash shows which step of how many it is at, the
//                        seconds it has run and how far a counted step has
//                        got, drawn again at least every second however long
//                        one statement runs (w_title::of_show_progress,
//                        runtime/progress.h).
//                        No limit on attempts. Once connected (not during
//                        the upgrade), sqlca reconnects a connection it
//                        finds lost (shell_keep_connected,
//                        shell/orvex_globals.h). True once connected; false
//                        when the dialog answered anything but "ok" or the
//                        fault ends the program (open then halts);
//     of_login           the login dialog w_login ("ok" after a login; a
//                        class that is not there counts as a cancel, and open
//                        halts), then the per-user layout service;
//     of_open_main       the splash topmost when still open, ToolbarText on
//                        and ToolbarUserControl off, the main window
//                        w_app_main.
//   The four windows are opened by class name; a dialog's answer is
//   rt::message()'s StringParm, trimmed, and only "ok" goes on. A start that
//   ends on a fault (settings that cannot be read, a fault of the connection
//   loop) halts with status 1; one the operator cancelled with 0.
// - close: runs once per object (also when rt::halt runs it): the idle
//   time-out off, gnv_app destroyed.
// - idle: nothing. systemerror: gnv_app's qarn_systemerror while gnv_app is
//   valid, else nothing.
// - destructor: destroys sqlca (ending its open work and disconnecting, by
//   its auto-rollback rule), the error and message objects it installed, and
//   takes its handlers back.
//
// ToolbarText / ToolbarUserControl: the application's toolbar settings,
// false / true until of_open_main sets them true / false. The main window
// reads them from a_orvex::instance() (or by property name) and applies them
// to its toolbar: texts under the pictures, toolbars the operator cannot move.
#pragma once

#include "runtime/object.h"

#include <QPointer>

class n_err;
class n_msg;
class n_tr;
namespace rt::ui {
class Window;
}

class a_orvex : public rt::Object {
    Q_OBJECT
    Q_PROPERTY(bool ToolbarText READ toolbarText)
    Q_PROPERTY(bool ToolbarUserControl READ toolbarUserControl)
public:
    explicit a_orvex(QObject* parent = nullptr);
    ~a_orvex() override;

    // The registry key of the server name, and the value.
    static const QString kDbServerKey;
    static const QString kDbServerValue;

    // The live application object; null outside its life.
    static a_orvex* instance();

    Q_INVOKABLE void constructor();
    Q_INVOKABLE void open(const QString& commandline);
    Q_INVOKABLE void close();
    Q_INVOKABLE void idle() {}
    Q_INVOKABLE void systemerror();
    Q_INVOKABLE void destructor();

    // The start-up's steps, in the order open runs them.
    void of_start_services();
    void of_open_title();
    bool of_set_sqlca();
    bool of_connect_loop();
    bool of_login();
    void of_open_main();

    bool toolbarText() const { return toolbarText_; }
    bool toolbarUserControl() const { return toolbarUserControl_; }
    // The splash window while it is open.
    rt::ui::Window* titleWindow() const;

private:
    // The server name as the registry holds it; "" when it cannot be read.
    static QString registryServer();
    // Opens a dialog by class name; true when it answered "ok".
    static bool askOk(const QString& className);
    // One attempt on the current ServerName: connect, upgrade, commit. On a
    // failure the error is logged, sqlca disconnected and the fault shown.
    enum class Attempt { Connected, Retry, End };
    Attempt connectOnce();
    static void showError(const QString& text);

    QPointer<n_msg> message_;
    QPointer<n_err> error_;
    QPointer<n_tr> sqlca_;
    QPointer<rt::ui::Window> title_;
    bool closed_ = false;
    bool startFailed_ = false;  // the connection loop ended on a fault, not a cancel
    bool toolbarText_ = false;
    bool toolbarUserControl_ = true;
    int upgradeLockTimeout_ = 30;  // seconds, from the settings
};
