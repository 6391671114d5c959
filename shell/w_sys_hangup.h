// The lock screen: the logged-in operator steps away. Opened by class name
// without a parameter; modal, titled "暂时离开", no control menu.
//
// Opening minimises the main window (gnv_app->of_get_mainwindow()) and
// locks it (w_base::of_set_locked): while the dialog is open the main window
// comes back neither through its tray icon nor through the desktop's window
// list. The dialog shows the operator's number and name, switches the
// application's idle time-out off (rt::ui::setIdle(0)) and ticks every
// ii_t0 = 2 seconds. Without gnv_app it closes at once and answers nothing.
//
// Answers (rt::message()->stringParm()):
// - "ok": the typed password is the operator's (gnv_app->of_check_userpwd,
//   exact: letter case and blanks count); the main window is unlocked,
//   shown, set back to the state it had before the lock (its
//   of_get_windowstate() at opening, kept in ii_windowstate) and focused.
// - "cancel": 取消 or Esc; the main window stays minimised and locked (the
//   opener closes it).
// - none: the third wrong password (ii_try counts every click on 确定, the
//   right one too) shows "三次输入口令错误！！\r\n系统将关闭！！！" under
//   "错误信息", then halts the program (rt::halt). The first and second show
//   "口令错误！！" and keep the dialog and the typed text.
// 确定 is enabled exactly while the password field is not empty (blanks
// count); Enter in a non-empty field moves the focus to it.
//
// Wandering: the countdown ii_t starts at ii_tt = 6 and falls by ii_t0 at
// each tick while above 0; at 0 or below each tick sets it to -100 and jumps
// by (rt::ui::rand(1000) - 500, rt::ui::rand(1000) - 500), x drawn first,
// kept within 0..il_xr and 0..il_yr (the lower bound first), the bounds set
// at opening: il_xr = screen width - the dialog's width, il_yr = screen
// height - its height - 100, in units. A mouse move over the dialog's
// workspace or a key the focused control leaves (its key event) resets
// ii_t to ii_tt, centres the dialog and reseeds rand. The generator is
// seeded with the local clock's second (rt::ui::randomize) at opening and
// at each reset.
//
// Closing sets the idle time-out to 300 seconds again.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_response.h"

class w_sys_hangup : public w_response {
    Q_OBJECT
public:
    explicit w_sys_hangup(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 close() override;
    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;
    Q_INVOKABLE qint32 timer();
    Q_INVOKABLE qint32 mousemove(quint32 flags, int xpos, int ypos);

    void sle_pwd_qarn_editchanged();
    void sle_pwd_modified();
    void cb_ok_clicked();
    void cb_cancel_clicked();

    qint16 ii_try = 0;
    qint16 ii_t = 6;
    qint16 ii_t0 = 2;
    qint16 ii_tt = 6;
    qint32 il_xr = 0;
    qint32 il_yr = 0;
    qint16 ii_windowstate = 0;   // the main window's state before the lock

    u_gb* gb_1 = nullptr;
    u_st* st_1 = nullptr;
    u_st* st_2 = nullptr;
    u_st* st_3 = nullptr;
    u_sle* sle_czybm = nullptr;
    u_sle* sle_xm = nullptr;
    u_sle* sle_pwd = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;

protected:
    // A dialog owned by no window, so it stays on screen while the main
    // window is minimised or hidden to the tray.
    void applyFrameFlags() override;

private:
    void activity();
};
