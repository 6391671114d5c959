/*
 * Runs a window from creation to closing: the constructor binds the tray message and sets default
 * geometry, platformCreate adds the named menu, open raises the two opening hooks, and close ends
 * both services through their setters. Each service pairs a switch with a guarded pointer, and
 * counts as on while both hold. resize and qarn_icontray work as a pair over iws_windowstate and
 * ib_locked: the first hides the window and keeps its state, the second brings it back. The
 * remaining handlers turn window moves, a held Enter and right-clicks into an event, a Tab stroke
 * and a popup menu.
 */
#include "framework/windows/qarn_w_base.h"

#include "framework-ext/m_win.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_wsvr_icontray.h"
#include "framework-ext/n_wsvr_timerclose.h"
#include "framework/app/qarn_globals.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/menu.h"
#include "winapi/win32_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>

namespace {

// Window message 1024 is the tray-icon service's callback. The binding is
// made again whenever a window is made or switches its tray on, so a
// binding changed elsewhere meanwhile does not cut the tray off.
constexpr quint32 kTrayMessage = 1024;

void bindTrayMessage()
{
    winapi::bindMessageEvent(kTrayMessage, QStringLiteral("qarn_icontray"));
}

}  // namespace

// Descendant constructors run after this one, so the position, size and title set here are
// defaults they may replace.
qarn_w_base::qarn_w_base(QObject* parent) : rt::ui::Window(parent)
{
    bindTrayMessage();
    move(823, 360);
    setSize(2016, 1208);
    setText(QStringLiteral("Untitled"));
    setBackColor(rt::ui::colors::ButtonFace2);
}

// After a normal close both pointers are already null, so neither branch runs.
qarn_w_base::~qarn_w_base()
{
    // A window destroyed without closing takes its services with it.
    if (rt::isValid(inv_timerclose))
        rt::destroy(inv_timerclose.data());
    if (rt::isValid(inv_icontray))
        rt::destroy(inv_icontray.data());
}

bool qarn_w_base::platformCreate()
{
    if (!rt::ui::Window::platformCreate())
        return false;
    // menuName_ is read here, so it must be set before the window is created; a menu already
    // attached is kept. When the name does not yield a Menu the window is still created, without
    // one.
    if (!menu() && !menuName_.isEmpty()) {
        if (auto* m = qobject_cast<rt::ui::Menu*>(rt::create(menuName_)))
            m->attach(this);
    }
    return true;
}

// Open and close -------------------------------------------------------------------

qint32 qarn_w_base::open()
{
    // Triggered, so it runs before a descendant's own opening code when that calls this version
    // first; the second hook is posted and waits for the event queue.
    triggerEvent(QStringLiteral("qarn_before_open"));
    postEvent(QStringLiteral("qarn_after_open"));
    return messageReturn();
}

qint32 qarn_w_base::close()
{
    setTimer(0);
    // Going through the setters clears the switches as well as the pointers, so the of_is_ queries
    // answer false from here on.
    of_set_timerclosesvr(false, 0);
    of_set_icontraysvr(false);
    return messageReturn();
}

// Timer close ---------------------------------------------------------------------

bool qarn_w_base::of_is_timerclosesvr() const { return ib_timerclosesvr && rt::isValid(inv_timerclose); }

// Any call that is not "on" with a positive time ends a running service: (true, 0) stops it just
// as (false, 0) does, and of_is_timerclosesvr then answers false although the switch is true. To
// change a running interval from 60 to 30, call (false, 0) first, then (true, 30).
void qarn_w_base::of_set_timerclosesvr(bool ab_timerclosesvr, int al_time)
{
    if (ab_timerclosesvr && al_time > 0) {
        if (!rt::isValid(inv_timerclose)) {
            inv_timerclose = qobject_cast<n_wsvr_timerclose*>(rt::create(QStringLiteral("n_wsvr_timerclose")));
            if (inv_timerclose) {
                inv_timerclose->of_regedit(this);
                inv_timerclose->start(al_time);
            }
        }
    } else if (rt::isValid(inv_timerclose)) {
        inv_timerclose->stop();
        rt::destroy(inv_timerclose.data());
        inv_timerclose = nullptr;
    }
    ib_timerclosesvr = ab_timerclosesvr;
}

// Tray ------------------------------------------------------------------------------

bool qarn_w_base::of_is_icontraysvr() const { return ib_icontraysvr && rt::isValid(inv_icontray); }

// Calling this with true while the service is alive renews the message binding but adds no second
// icon.
void qarn_w_base::of_set_icontraysvr(bool ab_icontraysvr)
{
    if (ab_icontraysvr) {
        bindTrayMessage();
        if (!rt::isValid(inv_icontray)) {
            inv_icontray = qobject_cast<n_cst_wsvr_icontray*>(rt::create(QStringLiteral("n_cst_wsvr_icontray")));
            if (inv_icontray)
                inv_icontray->of_add_icon(QString(), text(), this);
        }
    } else if (rt::isValid(inv_icontray)) {
        rt::destroy(inv_icontray.data());   // takes the icon away
        inv_icontray = nullptr;
    }
    ib_icontraysvr = ab_icontraysvr;
}

qint32 qarn_w_base::resize(quint32, int, int)
{
    const rt::ui::WindowState state = windowState();
    // Tested before the state is stored, so a refused restore does not overwrite iws_windowstate.
    // The nested resize arrives as Minimized, passes this test and goes on to the hiding below,
    // which also ends the recursion.
    if (ib_locked && state != rt::ui::WindowState::Minimized) {
        setWindowState(rt::ui::WindowState::Minimized);   // raises resize again, minimised
        return messageReturn();
    }
    // With the tray service on, minimising leaves iws_windowstate alone: a maximised window that
    // is minimised still has Maximized stored for the double-click.
    if (state == rt::ui::WindowState::Minimized && of_is_icontraysvr())
        setVisible(!inv_icontray->of_trayexists());
    else
        iws_windowstate = state;
    return messageReturn();
}

qint32 qarn_w_base::qarn_icontray(quint32, qint32 lparam)
{
    if (lparam == wm_lbuttondblclk && of_is_icontraysvr() && !ib_locked) {
        if (windowState() == rt::ui::WindowState::Minimized) {
            // resize may have hidden the window, so it is made visible before its state is
            // restored.
            setVisible(true);
            setWindowState(iws_windowstate);
            setFocus();
        } else {
            setWindowState(rt::ui::WindowState::Minimized);
        }
    }
    return messageReturn();
}

// Moves -----------------------------------------------------------------------------

qint32 qarn_w_base::qarn_winmove(int, int) { return messageReturn(); }

bool qarn_w_base::eventFilter(QObject* watched, QEvent* event)
{
    // The base class's answer is returned unchanged, so reporting a move never swallows the event.
    const bool result = rt::ui::Window::eventFilter(watched, event);
    if (event->type() == QEvent::Move && isOpen()) {
        // The window's outer widget: the peer, or a sheet's sub-window.
        QWidget* outer = widget();
        // A sheet is moved by its sub-window while the peer keeps its place inside it, so the
        // sub-window's moves are the ones that count.
        if (outer && isSheet())
            outer = qobject_cast<QMdiSubWindow*>(outer->parentWidget());
        if (outer && watched == outer)
            triggerEvent(QStringLiteral("qarn_winmove"), {rt::Value::integer(qint16(x())), rt::Value::integer(qint16(y()))});
    }
    return result;
}

// Enter as Tab ----------------------------------------------------------------------

qint32 qarn_w_base::key(int, quint32)
{
    if (of_is_entertotab() && rt::ui::keyDown(rt::ui::keys::Enter)) {
        postTab();
        return 1;
    }
    return messageReturn();
}

void qarn_w_base::postTab()
{
    QWidget* peer = widget();
    if (!peer)
        return;
    QWidget* target = QApplication::focusWidget();
    // Focus may be nowhere or in another window; the stroke must not land there.
    if (!target || (target != peer && !peer->isAncestorOf(target)))
        target = peer;
    // The stroke's release follows its press, so the key is not read as
    // held afterwards.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier,
                                                      QStringLiteral("\t")));
    // Both events are allocated with new because the Qt queue takes ownership and deletes them
    // after delivery.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier,
                                                      QStringLiteral("\t")));
}

// Popup menu ------------------------------------------------------------------------

rt::ui::Window* qarn_w_base::popMenuWindow()
{
    rt::ui::Window* w = rt::isValid(gnv_app) ? gnv_app->of_get_popmenuwindow(this) : nullptr;
    return w ? w : this;
}

qint32 qarn_w_base::rbuttondown(quint32, int, int)
{
    if (!rt::isValid(gnv_app) || !of_is_allowpopmenu())
        return messageReturn();
    auto* lm_win = qobject_cast<m_win*>(rt::create(QStringLiteral("m_win")));
    if (!lm_win)
        return messageReturn();
    // popMenu runs the chosen item before it returns, and that item may destroy the menu; the
    // guarded pointer shows this, whereas lm_win could dangle.
    QPointer<m_win> menu(lm_win);
    lm_win->of_set_parent(this);
    rt::ui::Window* at = popMenuWindow();
    const int x = at->pointerX();
    const int y = popMenuWindow()->pointerY();
    lm_win->m_windowproperties->popMenu(x, y, at);
    // The chosen item has run (it may have closed this window).
    if (menu && rt::isValid(menu))
        rt::destroy(menu.data());
    return messageReturn();
}
