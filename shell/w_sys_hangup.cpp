/*
 * Hides the application behind a password dialog while the operator is away. open() records the
 * main window's state, locks and minimises it, then starts the timer; a right password in
 * cb_ok_clicked() undoes those steps. In between, timer() moves the dialog about once input has
 * stopped, and activity(), reached from mouse and key events, brings it back to the centre. The
 * countdown ii_t is what these methods share.
 */
#include "shell/w_sys_hangup.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/application.h"
#include "runtime/datetime.h"
#include "runtime/events.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

#include <QWidget>
#include <algorithm>

namespace {


// The seed is a second of the minute, 0 to 59; in this class the numbers serve only the dialog's
// jumps.
void seedFromClock() { rt::ui::randomize(unsigned(rt::now().second())); }

}  // namespace

w_sys_hangup::w_sys_hangup(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_sys_hangup.yaml.
    if (createControls(QStringLiteral("w_sys_hangup")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    st_1 = control<u_st>(QStringLiteral("st_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    st_3 = control<u_st>(QStringLiteral("st_3"));
    sle_czybm = control<u_sle>(QStringLiteral("sle_czybm"));
    sle_xm = control<u_sle>(QStringLiteral("sle_xm"));
    sle_pwd = control<u_sle>(QStringLiteral("sle_pwd"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_cancel = control<u_cb>(QStringLiteral("cb_cancel"));
    rt::bindEvent(sle_pwd, QStringLiteral("qarn_editchanged"), this, &w_sys_hangup::sle_pwd_qarn_editchanged);
    rt::bindEvent(sle_pwd, QStringLiteral("modified"), this, &w_sys_hangup::sle_pwd_modified);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_sys_hangup::cb_ok_clicked);
    rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &w_sys_hangup::cb_cancel_clicked);
}

void w_sys_hangup::applyFrameFlags()
{
    // The base goes first, because the code below needs the native widget's parent and flags as
    // the base leaves them.
    w_response::applyFrameFlags();
    QWidget* peer = widget();
    if (peer && peer->parentWidget()) {
        // The flags are passed along because Qt's one-argument setParent() clears the window
        // flags. With no parent left, window modality would have no owner to block, so the next
        // call makes the dialog modal for the whole application.
        peer->setParent(nullptr, peer->windowFlags());
        peer->setWindowModality(Qt::ApplicationModal);
    }
}

qint32 w_sys_hangup::open()
{
    w_response::open();
    // Checked before the main window is touched, so a dialog that cannot take a password does not
    // leave that window locked.
    if (!rt::isValid(gnv_app) || !sle_pwd || !cb_ok) {
        rt::ui::close(this);
        return 0;
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    if (w_base* mainWindow = gnv_app->of_get_mainwindow()) {
        // Taken before minimising: without a tray the minimised state is
        // recorded too.
        ii_windowstate = qint16(mainWindow->of_get_windowstate());
        mainWindow->of_set_locked(true);
        mainWindow->setWindowState(rt::ui::WindowState::Minimized);
    }
    sle_czybm->setText(gnv_app->of_get_userid());
    sle_xm->setText(gnv_app->of_get_username());
    // Both bounds are for the dialog's top left corner, and screen pixels become units first
    // because height() and width() are in units. With a screen 3000 units high and a dialog of
    // 900, il_yr is 3000 - 900 - 100 = 2000.
    il_yr = rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - height() - 100;
    il_xr = rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - width();
    sle_pwd->setFocus();
    seedFromClock();
    rt::ui::setIdle(0, {});
    // The interval is the same field that timer() subtracts, so ii_t counts in seconds.
    setTimer(ii_t0);
    return 0;
}

qint32 w_sys_hangup::close()
{
    // The idle time-out is armed here and not in the button handlers, so it does not depend on
    // which answer ended the dialog.
    const qint32 result = w_response::close();
    of_arm_idle();
    return result;
}

// Wandering ---------------------------------------------------------------------------

qint32 w_sys_hangup::timer()
{
    // From 6 the ticks leave 4, 2 and 0, and the fourth tick, about 8 seconds after the start,
    // makes the first jump. The value -100 set below keeps this branch closed, so every later tick
    // jumps until activity() resets the count.
    if (ii_t > 0) {
        ii_t = qint16(ii_t - ii_t0);
        return 0;
    }
    ii_t = -100;
    const int dx = rt::ui::rand(1000) - 500;
    const int dy = rt::ui::rand(1000) - 500;
    // A jump past an edge stops at it: from x = 100 with dx = -300 the sum is -200, and nx becomes
    // 0.
    int nx = std::max(x() + dx, 0);
    int ny = std::max(y() + dy, 0);
    nx = std::min(nx, int(il_xr));
    ny = std::min(ny, int(il_yr));
    move(nx, ny);
    return 0;
}

qint32 w_sys_hangup::mousemove(quint32, int, int)
{
    activity();
    return 0;
}

qint32 w_sys_hangup::key(int key, quint32 keyflags)
{
    // The base handles the key first, and its result is returned unchanged after the countdown
    // restarts.
    const qint32 result = w_response::key(key, keyflags);
    activity();
    return result;
}

// Ends the wandering: with ii_t positive again, timer() has to count down before it may move the
// dialog. The countdown restarts even without gnv_app; only centring and reseeding need it.
void w_sys_hangup::activity()
{
    ii_t = ii_tt;
    if (!rt::isValid(gnv_app))
        return;
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    seedFromClock();
}

// Password ----------------------------------------------------------------------------

void w_sys_hangup::sle_pwd_qarn_editchanged() { cb_ok->setEnabled(!sle_pwd->text().isEmpty()); }

void w_sys_hangup::sle_pwd_modified()
{
    if (!sle_pwd->text().isEmpty())
        cb_ok->setFocus();
}

void w_sys_hangup::cb_ok_clicked()
{
    const QString typed = sle_pwd->text();
    // Counted before the check and not reset in this class, so the limit applies to one opening of
    // the dialog.
    ++ii_try;
    if (rt::isValid(gnv_app) && gnv_app->of_check_userpwd(typed)) {
        if (w_base* mainWindow = gnv_app->of_get_mainwindow()) {
            // The lock is lifted before the window is restored and shown, the reverse of the order
            // in open().
            mainWindow->of_set_locked(false);
            // The state first: a window hidden in the tray takes it as it
            // shows, and is not minimised back into the tray on the way.
            mainWindow->setWindowState(rt::ui::WindowState(ii_windowstate));
            mainWindow->setVisible(true);
            mainWindow->setFocus();
        }
        rt::ui::closeWithReturn(this, QStringLiteral("ok"));
        return;
    }
    if (ii_try >= 3) {
        cb_ok->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("三次输入口令错误！！\r\n系统将关闭！！！"));
        rt::halt();
    }
    cb_ok->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("口令错误！！"));
}

void w_sys_hangup::cb_cancel_clicked() { rt::ui::closeWithReturn(this, QStringLiteral("cancel")); }

RT_REGISTER_CLASS(w_sys_hangup)
