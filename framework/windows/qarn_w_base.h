// The framework's base window, the root of every window of the system: the
// framework's constants and message-box family, the timer-close and
// tray-icon services, Enter as Tab, the window popup menu on a right-click,
// the open hooks qarn_before_open (inside open) and qarn_after_open
// (posted, after open and its extensions have finished), and the window
// state it had before it was last minimised.
//
// Events that descendants extend (open, close, key, resize, rbuttondown
// and the qarn_ hooks) are Q_INVOKABLE virtual members: a descendant
// declares the same member and calls this class's version first. The
// handled events answer the message object's ReturnValue (0 without one);
// key answers 1 when Enter acted as Tab.
//
// Wiring: qarn_icontray receives window message 1024 (the tray-icon
// service's callback; see winapi/win32_windows.h), qarn_winmove the
// window's moves (its new position in units), qarn_dwnenter is a hook that
// DataWindow controls may trigger on Enter.
//
// Enter as Tab: while switched on, a key event that runs while Enter is
// held posts a Tab key stroke to the focused control of this window, so the
// focus moves on as Tab would move it once the event is over; with no
// control of this window focused, the stroke goes to the window itself,
// whose first control in tab order then takes the focus.
//
// Tray: while the tray service is on and the desktop has a notification
// area, minimising hides the window; a left double-click (515) on its icon
// shows it in the state it had before, or minimises it when it is shown.
// Without a notification area a minimised window stays visible.
//
// Lock: while of_set_locked(true) holds (the lock screen sets it on the
// main window), the window does not come back from minimised: a tray
// double-click does nothing, and a restore by the desktop (its window list)
// is turned back to minimised at once. Off by default; only the code that
// set it clears it.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/window.h"

#include <QPointer>

class n_wsvr_timerclose;
class n_cst_wsvr_icontray;

class qarn_w_base : public rt::ui::Window, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_w_base(QObject* parent = nullptr);
    ~qarn_w_base() override;

    // Hooks ---------------------------------------------------------------------
    Q_INVOKABLE virtual void qarn_timerclose() {}
    Q_INVOKABLE virtual void qarn_default() {}
    Q_INVOKABLE virtual qint32 qarn_dwnenter() { return 0; }
    // Tray callback (window message 1024): the mouse message is in lparam.
    Q_INVOKABLE virtual qint32 qarn_icontray(quint32 wparam, qint32 lparam);
    Q_INVOKABLE virtual void qarn_before_open() {}
    Q_INVOKABLE virtual void qarn_after_open() {}
    Q_INVOKABLE virtual qint32 qarn_winmove(int xpos, int ypos);

    // Services and switches ------------------------------------------------------
    Q_INVOKABLE bool of_is_timerclosesvr() const;
    // Seconds; a service already running keeps its interval.
    Q_INVOKABLE void of_set_timerclosesvr(bool ab_timerclosesvr, int al_time);
    Q_INVOKABLE void of_set_allowpopmenu(bool ab_allowpopmenu) { ib_allowpopmenu = ab_allowpopmenu; }
    Q_INVOKABLE bool of_is_allowpopmenu() const { return ib_allowpopmenu; }
    Q_INVOKABLE void of_set_entertotab(bool ab_entertotab) { ib_entertotab = ab_entertotab; }
    Q_INVOKABLE bool of_is_entertotab() const { return ib_entertotab; }
    Q_INVOKABLE void of_set_icontraysvr(bool ab_icontraysvr);
    Q_INVOKABLE bool of_is_icontraysvr() const;
    Q_INVOKABLE int of_get_windowstate() const { return int(iws_windowstate); }
    Q_INVOKABLE void of_set_locked(bool ab_locked) { ib_locked = ab_locked; }
    Q_INVOKABLE bool of_is_locked() const { return ib_locked; }

    // Platform events handled here ----------------------------------------------
    Q_INVOKABLE virtual qint32 open();
    Q_INVOKABLE virtual qint32 close();
    Q_INVOKABLE virtual qint32 key(int key, quint32 keyflags);
    Q_INVOKABLE virtual qint32 resize(quint32 sizetype, int newwidth, int newheight);
    Q_INVOKABLE virtual qint32 rbuttondown(quint32 flags, int xpos, int ypos);

    // The class name of the menu created with the window ("" for none, the
    // default). A class that has a menu names it in its constructor; a
    // descendant may name another one in its own.
    QString menuName() const { return menuName_; }
    void setMenuName(const QString& name) { menuName_ = name; }

    QPointer<n_wsvr_timerclose> inv_timerclose;
    QPointer<n_cst_wsvr_icontray> inv_icontray;

    // The tray's mouse messages.
    static constexpr qint32 wm_mousemove = 512, wm_lbuttondown = 513, wm_lbuttonup = 514, wm_lbuttondblclk = 515,
                            wm_rbuttondown = 516, wm_rbuttonup = 517, wm_rbuttondblclk = 518;

protected:
    // Creates the named menu (by class name) and attaches it when the
    // window has none yet.
    bool platformCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    rt::ui::WindowState iws_windowstate = rt::ui::WindowState::Normal;
    bool ib_timerclosesvr = false;
    bool ib_allowpopmenu = false;
    bool ib_entertotab = false;
    bool ib_icontraysvr = false;
    bool ib_locked = false;

private:
    // The window at whose pointer the popup menu shows (gnv_app decides).
    rt::ui::Window* popMenuWindow();
    void postTab();

private:
    QString menuName_;
};
