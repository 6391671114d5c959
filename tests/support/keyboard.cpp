#include "keyboard.h"

#include "windowsystemtime.h"

#include "runtime/ui/inputclock.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace testsupport {
namespace {

// The bound of a wait for the keys to arrive where the test expects them:
// it only ends a test that would hang, never a slow one.
int keysWaitMs = 30000;

std::string describe(const QWidget* w)
{
    if (!w)
        return "nothing";
    std::string out = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        out += " \"" + w->objectName().toStdString() + "\"";
    if (const std::string control = controlNameOf(w); !control.empty() && control != w->objectName().toStdString())
        out += " of " + control;
    return out;
}

std::string keyName(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (key == Qt::Key_unknown)
        return "\"" + text.toStdString() + "\"";
    return QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString();
}

// Whether the keys reaching `receiver` are the holder's: the holder, a
// widget inside it, or the editable drop-down list whose edit it is (the
// list holds the focus and hands its keys to its edit).
bool holds(QWidget* holder, QWidget* receiver)
{
    if (!receiver)
        return false;
    if (receiver == holder || holder->isAncestorOf(receiver))
        return true;
    const auto* list = qobject_cast<QComboBox*>(receiver);
    return list && list->isEditable() && list->lineEdit() == holder;
}

// The window the window system hands the next key to: an open pop-up
// menu's, else the active window's.
QWindow* keyWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible() || !active->windowHandle()
        || QGuiApplication::focusWindow() != active->windowHandle())
        return nullptr;
    return active->windowHandle();
}

// The window to send the key to once the keys go to `holder` (any widget
// when null); null, the test failed, when they do not.
QWindow* readyFor(QWidget* holder, const std::string& key)
{
    QApplication::processEvents();
    catchUpWindowSystemTime(keyWindow() ? keyWindow() : QGuiApplication::focusWindow());
    auto ready = [holder] { return keyWindow() && (!holder || holds(holder, keyReceiver())); };
    if (!ready() && !::testing::Test::HasFailure())
        static_cast<void>(QTest::qWaitFor(ready, keysWaitMs));
    if (ready())
        return keyWindow();
    if (!holder)
        ADD_FAILURE() << "the key " << key << " reaches nothing: no window has the keys (the active window: "
                      << describe(QApplication::activeWindow()) << ")";
    else
        ADD_FAILURE() << "the key " << key << " for " << describe(holder) << " would reach "
                      << describe(keyReceiver()) << "; not sent";
    return nullptr;
}

// Stamps the key events dispatched while it lives with the window system's
// time `at`, before any receiver or filter reads it (the application's
// input clock is one): its filter is made the first of the application's.
// A key that a modal loop of this one's gets its own time.
class Stamp {
public:
    explicit Stamp(quint64 at) : outer_(std::exchange(filter().at, at))
    {
        QApplication::instance()->installEventFilter(&filter());
    }
    ~Stamp() { filter().at = outer_; }
    Stamp(const Stamp&) = delete;
    Stamp& operator=(const Stamp&) = delete;

private:
    struct Filter : QObject {
        quint64 at = 0;   // 0: none now
        bool eventFilter(QObject*, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            if (at && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease))
                static_cast<QKeyEvent*>(event)->setTimestamp(at);
            return false;
        }
    };
    static Filter& filter()
    {
        static Filter* const one = new Filter;   // lives with the application's filters
        return *one;
    }
    quint64 outer_;
};

// The window system's clock, one for the keys and the mouse (the mouse kit
// stamps its events with QTest::lastMouseTimestamp): it goes on in real
// time from the latest input the application took, as its input clock
// reads it, and never goes back. Moved on to `at` when that is later;
// returns `at`.
quint64 clockTo(quint64 at)
{
    if (at > quint64(std::max(QTest::lastMouseTimestamp, 0)))
        QTest::lastMouseTimestamp = int(at);
    return at;
}

// The time of a key now: a millisecond at least past any input before it.
quint64 clockNow()
{
    return clockTo(std::max(rt::ui::inputClock().now(), quint64(std::max(QTest::lastMouseTimestamp, 0))) + 1);
}

// One key act handed to the window that has the keys, its events stamped
// `at` (0: the clock's time now); a press with `autoRepeat` is a held key's
// repeat.
void deliver(QWindow* window, QTest::KeyAction action, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const QString& text, quint64 at = 0, bool autoRepeat = false)
{
    const Stamp stamp(at ? clockTo(at) : clockNow());
    if (autoRepeat)
        QTest::simulateEvent(window, true, key, modifiers, text, true);
    else
        QTest::sendKeyEvent(action, window, key, text, modifiers);
}

void send(QTest::KeyAction action, QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers,
          const QString& text)
{
    if (QWindow* window = readyFor(holder, keyName(key, modifiers, text)))
        deliver(window, action, key, modifiers, text);
}

QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const char ascii = QTest::keyToAscii(key);
    if (!ascii)
        return {};
    const QChar c = QChar::fromLatin1(ascii);
    return QString((modifiers & Qt::ShiftModifier) ? c.toUpper() : c);
}

void typeOne(QWidget* holder, QChar c)
{
    if (c.unicode() < 0x80) {
        const char ascii = char(c.unicode());
        send(QTest::Click, holder, QTest::asciiToKey(ascii), {}, QString(c));
    } else {
        send(QTest::Click, holder, Qt::Key_unknown, {}, QString(c));
    }
}

}  // namespace

int setKeysWaitMs(int ms) { return std::exchange(keysWaitMs, ms); }

std::string controlNameOf(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (const QObject* peerOf = w->property("rtPeerOf").value<QObject*>())
            return peerOf->objectName().toStdString();
    return {};
}

QWidget* keyReceiver()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (!keyWindow())
        return nullptr;
    QWidget* active = QApplication::activeWindow();
    return active->focusWidget() ? active->focusWidget() : active;
}

void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    send(QTest::Click, nullptr, key, modifiers, textOf(key, modifiers));
}

void keyClick(QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!holder)
        ADD_FAILURE() << "a key for no widget";
    else
        send(QTest::Click, holder, key, modifiers, textOf(key, modifiers));
}

void keyClick(QWidget* holder, char key, Qt::KeyboardModifiers modifiers)
{
    if (!holder)
        ADD_FAILURE() << "a key for no widget";
    else
        send(QTest::Click, holder, QTest::asciiToKey(key), modifiers,
             (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ? QString()
                                                                                       : QString(QChar::fromLatin1(key)));
}

void keyClicks(const QString& text)
{
    for (const QChar c : text)
        typeOne(nullptr, c);
}

void keyClicks(QWidget* holder, const QString& text)
{
    if (!holder) {
        ADD_FAILURE() << "keys for no widget";
        return;
    }
    bool first = true;
    for (const QChar c : text) {
        typeOne(first ? holder : nullptr, c);
        first = false;
    }
}

void keyPress(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    keyPress(nullptr, key, modifiers, autoRepeat);
}

void keyPress(QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const QString text = textOf(key, modifiers);
    if (QWindow* window = readyFor(holder, keyName(key, modifiers, text)))
        deliver(window, QTest::Press, key, modifiers, text, 0, autoRepeat);
}

void keyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers) { keyRelease(nullptr, key, modifiers); }

void keyRelease(QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    send(QTest::Release, holder, key, modifiers, textOf(key, modifiers));
}

void keyClickAt(quint64 pressedAt, quint64 releasedAt, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const QString text = textOf(key, modifiers);
    QPointer<QWindow> window = readyFor(nullptr, keyName(key, modifiers, text));
    if (!window)
        return;
    deliver(window, QTest::Press, key, modifiers, text, pressedAt);
    // The release goes where the press went, as a click's does, while that
    // window lasts.
    if (window)
        deliver(window, QTest::Release, key, modifiers, text, releasedAt);
}

void commitText(QWidget* holder, const QString& text)
{
    if (!holder) {
        ADD_FAILURE() << "an input method's text for no widget";
        return;
    }
    if (!readyFor(holder, "\"" + text.toStdString() + "\" (an input method's)"))
        return;
    // The input method hands its text to the focus object of the window
    // that has the keys, as the platform's input context does.
    QObject* target = QGuiApplication::focusObject();
    if (!target) {
        ADD_FAILURE() << "no widget takes an input method's text";
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(target, &commit);
    QApplication::processEvents();
}

}  // namespace testsupport
