#include "keyboard.h"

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

void send(QTest::KeyAction action, QWidget* holder, Qt::Key key, Qt::KeyboardModifiers modifiers,
          const QString& text)
{
    if (QWindow* window = readyFor(holder, keyName(key, modifiers, text)))
        QTest::sendKeyEvent(action, window, key, text, modifiers);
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

// Stamps the key events dispatched while it lives with the window system's
// time `at`: the first of the application's event filters, it sets the time
// before any receiver or filter reads it (the application's input clock is
// one).
class Stamp : public QObject {
public:
    explicit Stamp(quint64 at) : at_(at) { QApplication::instance()->installEventFilter(this); }
    ~Stamp() override { QApplication::instance()->removeEventFilter(this); }
    Stamp(const Stamp&) = delete;
    Stamp& operator=(const Stamp&) = delete;

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: static_cast<QKeyEvent*>(event)->setTimestamp(at_); break;
        default: break;
        }
        return false;
    }

private:
    quint64 at_;
};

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
    QWindow* window = readyFor(holder, keyName(key, modifiers, text));
    if (!window)
        return;
    if (autoRepeat)
        QTest::simulateEvent(window, true, key, modifiers, text, true);
    else
        QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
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
    {
        const Stamp stamp(pressedAt);
        QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
    }
    // The release goes where the press went, as a click's does, while that
    // window lasts.
    if (window) {
        const Stamp stamp(releasedAt);
        QTest::sendKeyEvent(QTest::Release, window, key, text, modifiers);
    }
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
