// The application's main window: the MDI frame with micro-help line that the
// start-up opens once after the login, maximised, with the main menu
// m_mdi_main (its toolbar shows the button texts and cannot be moved,
// floated or hidden by the operator). Closing it ends the application.
// Its navigation bar starts 640 units wide, wide enough for the longest
// caption; the operator's splitter drops change that as in any such frame.
// w_app_main::running() is the open main window (null when none): the sheet
// helpers (shell/sheets.h) and business code reach its sheets through it.
// Title (also the tray tip): the product name "ticketry 机票代理业务管理系统",
// then a run of blanks and the office's technical-support line when its
// settings (rt::DatabaseSettings, [office] support) give one, trimmed; the
// product name alone when they give none or cannot be read.
//
// Open: the ancestor's open, the tray icon, registration as gnv_app's main
// window, then the navigation bar from the operator's grants:
// - the default operator, as the login admitted him on the first run
//   (gnv_app.of_is_defaultoperator; an employee whose number reads "kadrun"
//   is anyone else): only the group "操作员管理"
//   (部门资料维护, 操作员资料维护, 操作员权限设置); no menu item enabled,
//   no idle time-out;
// - anyone else: one item per row of the datastore dw_czyqx_outlook (the
//   operator's grants joined with the catalogue, in the catalogue's order xh
//   on every database, on sqlca) and wf_set_menu(m_name) for every row,
//   whether or not the bar took the item
//   (it refuses a blank group, caption or picture); a failed retrieve adds
//   nothing. Then, for a non-null operator number, the group "系统" (口令更改,
//   暂时离开, the two log viewers) and an idle time-out of 300 s whose
//   callback does nothing (the lock screen switches it off and on).
// The property inspector may change data (gnv_app.of_set_dwpropertiesedit)
// for the default operator and for a holder of the permission-setting item
// (a grant whose m_name is "m_base.m_emp_power" by wf_set_menu's rule); for
// no one else.
// Pictures come from the shell's picture folder by file name only
// (shell_picture, shell/sheets.h).
//
// qarn_after_open (posted): the two micro-help texts, and the splash window
// (class "w_title") closed when it is open. close: the ancestor's close, then
// the splash window closed when it is still open.
//
// Navigation items (the bar's qarn_itemclicked, extended): an item whose
// window name is no registered window class (for open type 1 no registered
// sheet class) opens nothing and is logged (shell_window_class). Open type
// 1 brings an open sheet of the item's own class forward before the bar's
// own handling runs; otherwise the bar's default (types 1..5). Open type 13:
// nothing when a top-level window carries the item's caption; else the
// item's window is opened by class name (modal), retitled with the caption
// when it is still there, the bar's highlight reset, and when its trimmed
// answer (StringParm) is not null and not "ok" the main window closes. A
// window that did not open at all answers nothing.
#pragma once

#include "framework-ext/w_outlook_main.h"

#include <QDateTime>

class w_app_main : public w_outlook_main {
    Q_OBJECT
public:
    explicit w_app_main(QObject* parent = nullptr);

    static w_app_main* running();

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE void qarn_after_open() override;
    Q_INVOKABLE qint32 close() override;

    // Enables the business item of m_mdi_main at path as_menu, lower-cased
    // (not trimmed), when it is one of the 36 paths; never disables, never
    // touches anything else.
    Q_INVOKABLE void wf_set_menu(const QString& as_menu);
    // The first sheet of the frame whose title equals as_title, both trimmed
    // and upper-cased: its timer event is posted; true then. False without
    // gnv_app, frame or match, and for a null title.
    Q_INVOKABLE bool wf_fresh_sheet(const QString& as_title);

    // Declared for the messaging of other installations; nothing raises them.
    Q_INVOKABLE void qarn_user_online(qint32, const QString&, const QString&, const QString&, const QDateTime&,
                                      const QString&, const QString&) {}
    Q_INVOKABLE void qarn_user_offline(qint32, const QString&, const QString&, const QString&, const QDateTime&,
                                       const QString&, const QString&) {}
    Q_INVOKABLE void qarn_msg_s2c(qint32, qint32, const rt::Value&) {}

    void dw_outlook_qarn_itemclicked(qint32 row, qint32 iconid, qint16 opentype);

private:
    void addItem(const char* group, const char* caption, const char* picture, const char* wname, int opentype);
    bool fillFromGrants(const QString& empNo);   // true when a grant holds the permission-setting item
    void closeSplash();
};
