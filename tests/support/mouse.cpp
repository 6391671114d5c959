#include "mouse.h"

#include "shown.h"
#include "windowsystemtime.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Where an event goes: the top-level window of the widget named and the
// point in it. The window system delivers it from there: to an open pop-up
// menu instead (which closes when the point lies outside it), to nothing
// while a modal window blocks this one, else to the widget under the point
// or the one holding the mouse since its press.
struct Target {
    QPointer<QWidget> top;
    QPointer<QWindow> window;
    QPointF local;
    QPointF global;
};

const char* nameOf(QWidget* widget) { return widget->metaObject()->className(); }

// Fails the test naming why (and answers false) when no event can go there.
// `mayLeave`: a move or release with a button held, which a real mouse
// sends outside its window too (the window keeps the mouse until the
// release).
bool targetOf(QWidget* widget, QPoint at, bool mayLeave, Target& t)
{
    if (!widget) {
        ADD_FAILURE() << "a mouse event for no widget";
        return false;
    }
    if (at.isNull())
        at = widget->rect().center();
    if (!widget->isVisible()) {
        ADD_FAILURE() << "a mouse event on " << nameOf(widget) << " \"" << widget->objectName().toStdString()
                      << "\", which is not shown";
        return false;
    }
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window) {
        ADD_FAILURE() << "a mouse event on " << nameOf(widget) << ", whose window has no window of the platform";
        return false;
    }
    // A window that is shown but not yet on the screen takes no mouse.
    if (!window->isExposed() && !QTest::qWaitForWindowExposed(window, 5000)) {
        ADD_FAILURE() << "a mouse event on " << nameOf(widget) << ", whose window never came on the screen";
        return false;
    }
    const QPoint inTop = widget->mapTo(top, at);
    if (!mayLeave && !top->rect().contains(inTop)) {
        ADD_FAILURE() << "a mouse event at (" << at.x() << ", " << at.y() << ") of " << nameOf(widget)
                      << ", outside its window (" << inTop.x() << ", " << inTop.y() << " of " << top->width() << " x "
                      << top->height() << ")";
        return false;
    }
    t.top = top;
    t.window = window;
    t.local = QPointF(inTop);
    t.global = QPointF(top->mapToGlobal(inTop));
    return true;
}

// A press on a window that is not the active one makes it active first, as
// the window manager does with a click, and waits until the platform has
// answered (shown.h). Not so while a pop-up menu is open (the press is the
// menu's) or a modal window blocks this one (the press goes nowhere).
void activateOnPress(const Target& t)
{
    QWidget* top = t.top;
    if (!top || QApplication::activePopupWidget() || isActive(top))
        return;
    const Qt::WindowType type = top->windowType();
    if (top->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) || type == Qt::Popup || type == Qt::ToolTip
        || type == Qt::SplashScreen)
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top)
        return;
    EXPECT_TRUE(makeActive(top)) << "the window of a click did not become active: " << nameOf(top);
}

// One event of the window system, handled.
void send(const Target& t, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    using QTestPrivate::qtestMouseButtons;
    if (type == QEvent::MouseButtonPress)
        qtestMouseButtons.setFlag(button, true);
    else if (type == QEvent::MouseButtonRelease)
        qtestMouseButtons.setFlag(button, false);
    QTest::lastMouseTimestamp += 1;
    if (!t.window)
        return;  // the window went with an earlier event of the same act
    qt_handleMouseEvent(t.window, t.local, t.global, qtestMouseButtons,
                        type == QEvent::MouseMove ? Qt::NoButton : button, type, modifiers, QTest::lastMouseTimestamp);
}

// One event of the window system, then what it causes (as the time between
// two events of a real mouse lets the program run).
void deliver(const Target& t, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    send(t, type, button, modifiers);
    QApplication::processEvents();
}

// The release of a press, sent at the first event of a loop the press
// opened (a pop-up menu's, a modal dialog's), before anything of the test
// runs there.
class ReleaseInLoop : public QObject {
public:
    ReleaseInLoop(const Target& t, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
        : t_(t), button_(button), modifiers_(modifiers), level_(QThread::currentThread()->loopLevel())
    {
        qApp->installEventFilter(this);
    }
    ~ReleaseInLoop() override { qApp->removeEventFilter(this); }
    // Sends the release now unless it went already.
    void release()
    {
        if (!released_) {
            released_ = true;
            send(t_, QEvent::MouseButtonRelease, button_, modifiers_);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!released_ && QThread::currentThread()->loopLevel() > level_)
            release();
        return false;
    }

private:
    const Target t_;
    const Qt::MouseButton button_;
    const Qt::KeyboardModifiers modifiers_;
    const int level_;
    bool released_ = false;
};

// A press and its release. A real button comes up a moment after it went
// down, before the clerk does anything else: once the program has handled
// the press, or inside the loop of whatever the press opened (a pop-up
// menu, a modal dialog), where the release goes to what that loop shows (a
// menu takes no release of the press that opened it; a window a dialog
// blocks takes nothing). Then what they cause runs.
void pressAndRelease(const Target& t, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    {
        ReleaseInLoop up(t, button, modifiers);
        send(t, QEvent::MouseButtonPress, button, modifiers);
        up.release();
    }
    QApplication::processEvents();
}

// The mouse's clock: QTest's, so that every mouse event of a test reads the
// same one. Each act starts later than the last by more than a
// double-click's interval, so two acts never make a double-click.
void nextAct() { QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval + 1; }

bool usable(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button == Qt::NoButton || (modifiers & ~Qt::KeyboardModifierMask)) {
        ADD_FAILURE() << "a mouse event with no button or with what is no key";
        return false;
    }
    return true;
}

// A press about to go to the widget under `at`: the window it lands in made
// active, the previous act's consequences run. False (the test failed) when
// nothing can be pressed there.
bool beginPress(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Target& t)
{
    if (!usable(button, modifiers) || !targetOf(widget, at, false, t))
        return false;
    activateOnPress(t);
    catchUpWindowSystemTime(t.window);
    nextAct();
    return true;
}

}  // namespace

void mousePress(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Target t;
    if (!beginPress(widget, at, button, modifiers, t))
        return;
    deliver(t, QEvent::MouseButtonPress, button, modifiers);
}

void mouseRelease(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Target t;
    if (!usable(button, modifiers))
        return;
    if (!QTestPrivate::qtestMouseButtons.testFlag(button)) {
        ADD_FAILURE() << "a mouse button released that was not pressed";
        return;
    }
    if (!targetOf(widget, at, true, t))
        return;
    deliver(t, QEvent::MouseButtonRelease, button, modifiers);
}

void mouseClick(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Target t;
    if (!beginPress(widget, at, button, modifiers, t))
        return;
    pressAndRelease(t, button, modifiers);
}

void mouseDoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Target t;
    if (!beginPress(widget, at, button, modifiers, t))
        return;
    // The window system makes the second press a double-click (its time
    // within the interval, at the same point), and the press and the
    // double-click go to whatever lies under the point after the first
    // click: an editor that click opened there takes them.
    pressAndRelease(t, button, modifiers);
    pressAndRelease(t, button, modifiers);
}

void mouseMove(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    Target t;
    if (!usable(Qt::LeftButton, modifiers) || !targetOf(widget, at, QTestPrivate::qtestMouseButtons != Qt::NoButton, t))
        return;
    deliver(t, QEvent::MouseMove, Qt::NoButton, modifiers);
}

QWidget* mouseWidgetAt(QWidget* widget, QPoint at)
{
    if (!widget)
        return nullptr;
    if (at.isNull())
        at = widget->rect().center();
    QWidget* top = widget->window();
    QPoint inTop = widget->mapTo(top, at);
    // An open pop-up menu takes every press.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != top) {
        inTop = popup->mapFromGlobal(top->mapToGlobal(inTop));
        top = popup;
    }
    QWidget* under = top->childAt(inTop);
    return under ? under : top;
}

}  // namespace testsupport
