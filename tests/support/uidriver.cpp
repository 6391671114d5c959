/*
 * Drives pop-up menus, modal windows and dialogs for a test whose own code is blocked inside their
 * event loops. A step registered through UiDriver becomes a timer bound to the driver, so it fires
 * from whichever nested loop is running; the on... methods differ only in the condition they hand
 * to when() and the object they fetch again for the step. A separate repeating timer watches for a
 * window that stays on top too long, reports it and unwinds everything through closeLeftOpen. The
 * free functions supply the readiness checks and the mouse and key actions that steps are built
 * from.
 */
#include "uidriver.h"

#include "mouse.h"

#include "shown.h"

#include "runtime/ui/visual.h"
#include "runtime/ui/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace testsupport {

void settle()
{
    QCoreApplication::sendPostedEvents();
    // Handling one event can post others, so several passes are made; the fixed count keeps this
    // from spinning on something that reposts itself forever.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void click(rt::ui::Visual* control) { mouseClick(control->widget()); }

QWidget* focus() { return QApplication::focusWidget(); }

MenusShown::MenusShown() { qApp->installEventFilter(this); }

MenusShown::~MenusShown() { qApp->removeEventFilter(this); }

bool MenusShown::eventFilter(QObject* watched, QEvent* event)
{
    // An application-wide filter sees the event before the menu does, so the entries are recorded
    // as they stood when the showing began, for example "Open|-|Close (off)". Returning false
    // below lets the event go on to the menu.
    if (event->type() == QEvent::Show)
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->isWindow())
            shown_ << shownEntries(menu).join(QLatin1Char('|'));
    return false;
}

PostedAtNextKey::PostedAtNextKey(std::function<void()> call) : call_(std::move(call))
{
    qApp->installEventFilter(this);
}

PostedAtNextKey::~PostedAtNextKey() { qApp->removeEventFilter(this); }

bool PostedAtNextKey::eventFilter(QObject*, QEvent* event)
{
    // One key press can arrive as ShortcutOverride and then KeyPress. The exchange empties call_
    // at the first of them, so the second queues nothing.
    if (call_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress))
        QMetaObject::invokeMethod(this, std::exchange(call_, {}), Qt::QueuedConnection);
    return false;
}

QFileDialog* shownFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

bool waitForFileInDialog(QFileDialog* dialog, const QString& fileName)
{
    // The view, its model and its root index are looked up again on each poll, since the folder
    // may still be loading; a missing list counts as not shown yet. The name must match the
    // displayed text exactly.
    auto shown = [dialog, fileName] {
        const auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        const QAbstractItemModel* model = list ? list->model() : nullptr;
        const QModelIndex folder = list ? list->rootIndex() : QModelIndex();
        for (int row = 0; model && row < model->rowCount(folder); ++row)
            if (model->index(row, 0, folder).data().toString() == fileName)
                return true;
        return false;
    };
    if (QTest::qWaitFor(shown, 30000))
        return true;
    ADD_FAILURE() << "the file dialog does not show " << fileName.toStdString() << " in its folder";
    return false;
}

void pressSave(QFileDialog* dialog)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // A failed ASSERT returns from this function at once, leaving the dialog open.
    ASSERT_TRUE(name && buttons);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    // A timeout here records a failure but goes on, so the Enter below is still tried and the
    // dialog is still rejected if it stays open.
    EXPECT_TRUE(QTest::qWaitFor([save] { return save->isEnabled(); }, 60000));
    // The name typed may have brought up the list of the folder's files it
    // begins (the dialog completes names): that list holds the keys, and the
    // clerk's first Enter closes it.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup && name->completer() && popup == name->completer()->popup()) {
        keyClick(popup, Qt::Key_Return);
        // That Enter may already have completed the save, in which case there is no name field
        // left to press it in.
        if (!dialog->isVisible())
            return;
    }
    // The clerk's Enter in the name field, clicked into when it has not the
    // focus (the caret after the name).
    if (!name->hasFocus())
        mouseClick(name, QPoint(name->width() - 4, name->height() / 2));
    keyClick(name, Qt::Key_Return);
    if (dialog->isVisible()) {
        // Rejecting ends the dialog's loop, so the blocking call that opened it returns.
        ADD_FAILURE() << "the save dialog did not take the name";
        dialog->reject();
    }
}

rt::ui::Window* readyWindow(const QString& className)
{
    rt::ui::Window* w = nullptr;
    const QList<rt::ui::Window*> open = rt::ui::openWindows();
    // The search stops at the newest match. If that one is not ready the answer is null, even when
    // an older window of the class is.
    for (auto it = open.crbegin(); it != open.crend() && !w; ++it)
        if ((*it)->isA(className))
            w = *it;
    QWidget* peer = w ? w->widget() : nullptr;
    if (!peer || !peer->isVisible() || !isActive(peer))
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    return !focus || focus == peer || peer->isAncestorOf(focus) ? w : nullptr;
}

bool popupReady(QWidget* menu)
{
    return menu->isVisible() && menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle();
}

QStringList shownEntries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
    return out;
}

QAction* menuEntry(QMenu* menu, const QString& text)
{
    // The comparison uses the raw action text, so a mnemonic's "&" counts. Hidden and disabled
    // entries are found too, and the first of several equal texts wins.
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

namespace {

// The open response window whose peer is `widget`, or null.
rt::ui::Window* responseWindowOf(QWidget* widget)
{
    // Compares top-level windows, so a peer nested inside the modal widget is matched as well.
    for (rt::ui::Window* w : rt::ui::openWindows())
        if (w->windowType() == rt::ui::WindowType::Response && w->widget() && w->widget()->window() == widget)
            return w;
    return nullptr;
}

void end(rt::ui::Window* w)
{
    // Closing may delete the window, so the guard is checked before anything else is asked of it.
    QPointer<rt::ui::Window> guard(w);
    rt::ui::close(w);
    if (guard && rt::isValid(guard.data()) && guard->isOpen())
        rt::destroy(guard.data());   // its closequery refused; destroying ends its modal loop
}

}  // namespace

UiDriver::UiDriver(int safetyMs)
{
    QObject::connect(&safety_, &QTimer::timeout, &owner_, [this, safetyMs] {
        QWidget* top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        // The clock measures one window's unbroken time on top. With the default 120000 ms, a
        // dialog covered by another after 100 s starts a new count for the newcomer, and again for
        // itself once it is back on top.
        if (top != onTop_) {
            onTop_ = top;
            onTopSince_.start();
        } else if (top && onTopSince_.elapsed() >= safetyMs) {
            const QWindow* keys = QGuiApplication::focusWindow();
            const QWidget* active = QApplication::activeWindow();
            ADD_FAILURE() << "a modal window or pop-up menu was left open: "
                          << top->metaObject()->className() << " " << top->windowTitle().toStdString()
                          << " (the keys' window: "
                          << (keys ? keys->title().toStdString() + " " + keys->objectName().toStdString() : "none")
                          << "; the active window: "
                          << (active ? active->metaObject()->className() + std::string(" ")
                                           + active->windowTitle().toStdString()
                                     : "none")
                          << ")";
            // Forgetting the window gives one that survives the closing a full new period before
            // it is reported again.
            onTop_ = nullptr;
            closeLeftOpen();
        }
    });
    safety_.start(100);
}

UiDriver::~UiDriver() = default;

void UiDriver::when(std::function<bool()> ready, std::function<void()> action)
{
    ++given_;
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, &owner_, [this, t, ready = std::move(ready), action = std::move(action)] {
        if (!ready())
            return;
        // Stopped before the action, which may itself open a modal loop: a timer still running
        // would fire in there and run the step a second time.
        t->stop();
        ++driven;
        action();
    });
    t->start();
    // The stopped timer is kept until the driver goes, because the action being run lives in its
    // connection. Timers are independent, so two steps whose conditions hold together may both run
    // on the same window.
    timers_.push_back(std::move(timer));
}

void UiDriver::soon(std::function<void()> step)
{
    ++given_;
    // With owner_ as context, the call is dropped if the driver is destroyed first.
    QTimer::singleShot(0, &owner_, [this, step = std::move(step)] {
        ++driven;
        step();
    });
}

void UiDriver::onPopup(std::function<void(QMenu*)> drive)
{
    when(
        [] {
            // Another kind of pop-up, such as a completer's list, fails the cast and the step
            // keeps waiting.
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return popup && popupReady(popup);
        },
        [drive = std::move(drive)] { drive(qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
}

void UiDriver::onModal(std::function<void(QWidget*)> drive)
{
    when(
        [] {
            // Active as well as shown: the desktop gives the window its focus
            // only when it activates it, and keys before that reach nothing.
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->isVisible() && isActive(modal);
        },
        [drive = std::move(drive)] { drive(QApplication::activeModalWidget()); });
}

void UiDriver::onWindow(const QString& className, std::function<void(rt::ui::Window*)> drive)
{
    when([className] { return readyWindow(className) != nullptr; },
         [className, drive = std::move(drive)] { drive(readyWindow(className)); });
}

void UiDriver::onFileDialog(std::function<void(QFileDialog*)> drive)
{
    when([] { return shownFileDialog() && isActive(shownFileDialog()); },
         [drive = std::move(drive)] { drive(shownFileDialog()); });
}

void UiDriver::closeLeftOpen()
{
    // Bounded: a window that reopens itself must not hold the run here.
    for (int round = 0; round < 100; ++round) {
        // Each closing uses up one round and looks again from the top, so pop-ups go before the
        // modal window beneath them.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            continue;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        // Asked before the QDialog cast so that a response window ends through the runtime's own
        // close, whatever widget its peer is.
        if (rt::ui::Window* w = responseWindowOf(modal))
            end(w);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // Catches response windows that were not the active modal widget. The loop walks its own copy
    // of the list, and validity is checked first because ending one window may have destroyed
    // another.
    const QList<rt::ui::Window*> open = rt::ui::openWindows();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (rt::isValid(*it) && (*it)->isOpen() && (*it)->windowType() == rt::ui::WindowType::Response)
            end(*it);
}

}  // namespace testsupport
