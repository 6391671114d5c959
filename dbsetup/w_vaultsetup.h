// The setup tool's window w_vaultsetup (layout w_vaultsetup.yaml): the steps
// are dbsetup/setuptool.h's, this class holds the fields and the questions.
//
// Opening (open()): reads connect.ini of the tool's folder (setFolder()
// before opening). A file that cannot be read (refused by the own-file
// rules: a link, no regular file, too large), a missing one, and a database
// name that is empty or breaks the name rule are refused under "系统提示",
// naming the file, and the window closes. Server mode: title
// "数据库注册"; client mode: "数据库连接设置". The server field shows the
// computer name (the registry's host value), the login field the login saved
// last ("sa" when none) and is enabled in both modes: the login is typed.
// The password field starts empty. Then the data sources are registered.
//
// 确定 (cb_1, Enter): saves the server and login in connect.ini (a refusal
// is shown and nothing else happens) and points the data source at the
// server (both modes, always); client mode stops there, silently. Server
// mode creates the database (setuptool.h) and reports:
//   connection refused  "系统提示" "数据库连接失败!..." naming our backends
//                        and the cause; the window stays open;
//   a database there    "系统提示" "数据库“<name>”已经存在，是否把它改名为
//                        “<aside>”保留起来，..." then "警告！" "改名后程序将
//                        使用新注册的数据库，..." (Yes and No, No
//                        preselected); a No closes the window, the database
//                        kept as it was;
//   a failed step       "数据库注册" "数据库注册失败!" with the cause (the
//                        application's login refused: which settings of
//                        database.ini to fix); stays open;
//   success             "数据库注册" "数据库注册成功!" (and the name the old
//                        database now has), then the window closes.
// While the database is made, the line under the buttons (st_progress)
// shows the step the work is at (runtime/progress.h, the steps of
// setuptool.h): "正在建立数据库（第 k 步，共 n 步）：<what>（已用时 <s> 秒）",
// drawn at each step and at least every 200 ms through one long statement,
// the window kept alive meanwhile (its events, but the operator's input,
// handled), the pointer an hourglass; the window does not close meanwhile
// (closequery). The line is hidden again when the work ends.
// 取消 (cb_2) closes the window, writing nothing.
//
// runTool(arguments): the program: in a process set up as every program of
// ours runs (rt::setUpProcess), its windows with the program's icon (the
// pictures of app/icon/, compiled into the tool as ":/vaultsetup/icon"), the
// window on the tool's folder
// (vaultsetup::toolFolder), run until it closes by any path, which ends the
// program; 0.
#pragma once

#include "runtime/ui/buttons.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/window.h"

#include <QPointer>

namespace rt {
struct Progress;
}

class w_vaultsetup : public rt::ui::Window {
    Q_OBJECT
public:
    explicit w_vaultsetup(QObject* parent = nullptr);

    void setFolder(const QString& folder) { folder_ = folder; }
    QString folder() const { return folder_; }

    Q_INVOKABLE qint32 open();
    Q_INVOKABLE qint32 cb_1_clicked();
    Q_INVOKABLE qint32 cb_2_clicked();
    Q_INVOKABLE qint32 closequery();
    qint32 wf_reg();

    QString is_dbname;
    QString is_mode;  // "服务器端" or "客户端"
    QString is_dbms;

    QPointer<rt::ui::SingleLineEdit> sle_1;
    QPointer<rt::ui::SingleLineEdit> sle_user;
    QPointer<rt::ui::SingleLineEdit> sle_pw;
    QPointer<rt::ui::CommandButton> cb_1;
    QPointer<rt::ui::CommandButton> cb_2;
    QPointer<rt::ui::StaticText> st_progress;

private:
    // The work's step on st_progress (see above).
    void showProgress(const rt::Progress& progress);

    QString folder_;
    bool working_ = false;
};

int runTool(const QStringList& arguments);
