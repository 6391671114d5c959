/*
 * Gives Linux builds the window-side system calls by keeping process-wide tables from plain
 * numbers to live Qt or runtime objects. Tray mouse actions pass from trayActivate through
 * sendMouse to deliverMessage, which resolves the window handle and the bound event name before
 * raising the event. Key strokes take a separate path: postKeyStroke updates the shared modifier
 * state, translates the code and posts an event to a dispatcher object in the application's
 * thread. Bind a message before delivering it, and create the application before adding tray icons
 * or posting keys, since both are refused or dropped without it.
 */
#include "winapi/win32_windows.h"

#include "runtime/ui/window.h"
#include "winapi/win32_emulation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <map>
#include <memory>

namespace winapi {

// Window handles --------------------------------------------------------------------

namespace {
const char* const kHandleProperty = "winapiWindowHandle";
// Holds QPointers, so an entry turns null by itself when its window is destroyed. The table is
// allocated once and not deleted, so it stays usable during static destruction.
QHash<quint32, QPointer<rt::ui::Window>>& windowRegistry()
{
    static auto* registry = new QHash<quint32, QPointer<rt::ui::Window>>;
    return *registry;
}
// Raised by 2 before each use, so the first handle given out is 0x10012 and the following one
// 0x10014.
quint32 gNextWindowHandle = 0x10010;
} // namespace

quint32 windowHandle(rt::ui::Window* window)
{
    if (window == nullptr)
        return 0;
    // The handle is stored on the window itself as a dynamic property, so a repeated call returns
    // the same number without searching the registry.
    QVariant known = window->property(kHandleProperty);
    if (known.isValid())
        return known.toUInt();
    gNextWindowHandle += 2;
    quint32 h = gNextWindowHandle;
    window->setProperty(kHandleProperty, h);
    windowRegistry().insert(h, window);
    return h;
}

rt::ui::Window* windowFromHandle(quint32 hwnd)
{
    auto it = windowRegistry().find(hwnd);
    if (it == windowRegistry().end())
        return nullptr;
    rt::ui::Window* w = it->data();
    // Entries of dead windows are removed here, on the first lookup that meets one, rather than
    // when the window goes away.
    if (w == nullptr || !rt::isValid(w)) {
        windowRegistry().erase(it);
        return nullptr;
    }
    return w;
}

// Messages ------------------------------------------------------------------------------

namespace {
QHash<quint32, QString>& messageBindings()
{
    static auto* bindings = new QHash<quint32, QString>;
    return *bindings;
}
} // namespace

void bindMessageEvent(quint32 message, const QString& event)
{
    // An empty name unbinds the message. This matches messageEvent, whose empty result means that
    // there is no binding.
    if (event.isEmpty())
        messageBindings().remove(message);
    else
        messageBindings().insert(message, event);
}

QString messageEvent(quint32 message) { return messageBindings().value(message); }

bool deliverMessage(quint32 hwnd, quint32 message, quint32 wparam, qint32 lparam)
{
    rt::ui::Window* w = windowFromHandle(hwnd);
    QString event = messageEvent(message);
    if (w == nullptr || event.isEmpty() || !w->hasEvent(event))
        return false;
    // Both arguments are widened to 64 bits with their own signedness: a wparam of 0xFFFFFFFF
    // arrives as 4294967295, while an lparam of -1 stays -1.
    w->triggerEvent(event, {rt::Value(qint64(wparam)), rt::Value(qint64(lparam))});
    return true;
}

// Images ----------------------------------------------------------------------------------

namespace {
class ImageObject : public KernelObject {
public:
    explicit ImageObject(const QIcon& i) : icon(i) {}
    QIcon icon;
};
} // namespace

quint32 addImage(const QIcon& icon) { return addHandle(std::make_unique<ImageObject>(icon)); }

QIcon imageOf(quint32 handle)
{
    auto* image = handleAs<ImageObject>(handle);
    return image ? image->icon : QIcon();
}

// Key strokes -------------------------------------------------------------------------------

namespace {

// A key of 0 marks a code with no mapping, which postKeyStroke drops. Text stays empty for keys
// that type nothing.
struct KeyMapping {
    int key;
    QString text;
};

// Modifiers held by the strokes posted so far. Each queued stroke takes a copy, so later changes
// do not affect strokes already waiting.
Qt::KeyboardModifiers gModifiers;

KeyMapping mapVirtualKey(int vk, Qt::KeyboardModifiers mods)
{
    const bool shift = mods & Qt::ShiftModifier;
    // Letter codes equal their uppercase characters. Code 0x43 gives the text "c", or "C" with
    // Shift; with Ctrl or Alt the text is empty so that a shortcut does not also type a letter.
    if (vk >= 'A' && vk <= 'Z') {
        QChar c(vk);
        return {Qt::Key_A + (vk - 'A'), (mods & (Qt::ControlModifier | Qt::AltModifier)) ? QString()
                                                                                           : QString(shift ? c : c.toLower())};
    }
    if (vk >= '0' && vk <= '9')
        return {Qt::Key_0 + (vk - '0'), QString(QChar(vk))};
    // For example, 0x74 is 4 past the start of the range and becomes Qt::Key_F5.
    if (vk >= 0x70 && vk <= 0x87)   // F1..F24
        return {Qt::Key_F1 + (vk - 0x70), QString()};
    if (vk >= 0x60 && vk <= 0x69)   // numeric pad digits
        return {Qt::Key_0 + (vk - 0x60), QString(QChar('0' + (vk - 0x60)))};
    switch (vk) {
    case 0x08: return {Qt::Key_Backspace, QStringLiteral("\b")};
    case 0x09: return {shift ? Qt::Key_Backtab : Qt::Key_Tab, QStringLiteral("\t")};
    case 0x0D: return {Qt::Key_Return, QStringLiteral("\r")};
    case 0x10: return {Qt::Key_Shift, QString()};
    case 0x11: return {Qt::Key_Control, QString()};
    case 0x12: return {Qt::Key_Alt, QString()};
    case 0x1B: return {Qt::Key_Escape, QStringLiteral("\x1b")};
    case 0x20: return {Qt::Key_Space, QStringLiteral(" ")};
    case 0x21: return {Qt::Key_PageUp, QString()};
    case 0x22: return {Qt::Key_PageDown, QString()};
    case 0x23: return {Qt::Key_End, QString()};
    case 0x24: return {Qt::Key_Home, QString()};
    case 0x25: return {Qt::Key_Left, QString()};
    case 0x26: return {Qt::Key_Up, QString()};
    case 0x27: return {Qt::Key_Right, QString()};
    case 0x28: return {Qt::Key_Down, QString()};
    case 0x2D: return {Qt::Key_Insert, QString()};
    case 0x2E: return {Qt::Key_Delete, QString()};
    default: return {0, QString()};
    }
}

// One queued stroke; turned into a key event when the queue is served.
class KeyStrokeEvent : public QEvent {
public:
    static QEvent::Type type()
    {
        // Registered once per process, because each call to registerEventType returns a different
        // number and the dispatcher compares against this one.
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    KeyStrokeEvent(int k, Qt::KeyboardModifiers m, const QString& t, bool r, int vk)
        : QEvent(type()), key(k), modifiers(m), text(t), release(r), virtualKey(vk) {}
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool release;
    int virtualKey;
};

class KeyDispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != KeyStrokeEvent::type())
            return QObject::event(e);
        auto* s = static_cast<KeyStrokeEvent*>(e);
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr)
            target = QApplication::activeWindow();
        if (target != nullptr) {
            // Can live on the stack because sendEvent delivers before returning and does not take
            // ownership.
            QKeyEvent key(s->release ? QEvent::KeyRelease : QEvent::KeyPress, s->key, s->modifiers, 0,
                          quint32(s->virtualKey), 0, s->text);
            QCoreApplication::sendEvent(target, &key);
        }
        // The stroke counts as handled even when no widget could take it, so it is discarded
        // rather than retried.
        return true;
    }
};

KeyDispatcher* dispatcher()
{
    static QPointer<KeyDispatcher> d;
    if (d.isNull() && QCoreApplication::instance() != nullptr) {
        d = new KeyDispatcher;
        // The move must come before setParent, because QObject refuses a parent that lives in
        // another thread. The application then owns the dispatcher, and the QPointer turns null
        // when it is destroyed.
        d->moveToThread(QCoreApplication::instance()->thread());
        d->setParent(QCoreApplication::instance());
    }
    return d.data();
}

} // namespace

void postKeyStroke(int virtualKey, bool release)
{
    int vk = virtualKey & 0xFF;   // the low byte names the key
    Qt::KeyboardModifier mod = vk == 0x10 ? Qt::ShiftModifier
                               : vk == 0x11 ? Qt::ControlModifier
                               : vk == 0x12 ? Qt::AltModifier
                                            : Qt::NoModifier;
    // A modifier's own press carries the modifier; its release no longer does.
    if (mod != Qt::NoModifier) {
        if (release)
            gModifiers &= ~Qt::KeyboardModifiers(mod);
        else
            gModifiers |= mod;
    }
    // Mapped after the modifier update, so posting 0x10 down and then 0x41 down yields "A". The
    // modifier state changes even if the stroke is dropped below.
    KeyMapping m = mapVirtualKey(vk, gModifiers);
    KeyDispatcher* d = dispatcher();
    if (m.key == 0 || d == nullptr)
        return;
    // The event queue takes ownership of the event. Releases carry no text; only the press does.
    QCoreApplication::postEvent(d, new KeyStrokeEvent(m.key, gModifiers, release ? QString() : m.text, release, vk));
}

// Tray icons -------------------------------------------------------------------------------

namespace {

// Owns its icon, so erasing the entry destroys it. The separate hasCallback flag lets 0 be a valid
// callback message.
struct TrayEntry {
    std::unique_ptr<QSystemTrayIcon> icon;
    quint32 callbackMessage = 0;
    bool hasCallback = false;
    QString tip;
};

std::map<std::pair<quint32, quint32>, TrayEntry>& trays()
{
    static auto* map = new std::map<std::pair<quint32, quint32>, TrayEntry>;
    return *map;
}

void sendMouse(quint32 hwnd, quint32 id, std::initializer_list<qint32> messages)
{
    auto it = trays().find({hwnd, id});
    if (it == trays().end() || !it->second.hasCallback)
        return;
    // Copied before the loop because a handler may delete this tray icon, which would leave the
    // iterator dangling between two messages.
    const quint32 callback = it->second.callbackMessage;
    for (qint32 m : messages)
        deliverMessage(hwnd, callback, id, m);
}

} // namespace

// Translates one Qt activation into a sequence of mouse messages. With callback 1024 and id 7, a
// Trigger raises the event bound to 1024 twice, with (7, 513) and then (7, 514).
void trayActivate(quint32 hwnd, quint32 id, int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger: sendMouse(hwnd, id, {513, 514}); break;
    case QSystemTrayIcon::DoubleClick: sendMouse(hwnd, id, {515, 514}); break;
    case QSystemTrayIcon::Context: sendMouse(hwnd, id, {516, 517}); break;
    case QSystemTrayIcon::MiddleClick: sendMouse(hwnd, id, {519, 520}); break;
    default: break;
    }
}

// Add creates an entry and then runs the Modify code to apply the flagged fields. The refused
// cases set the last error and return false.
bool trayCommand(TrayCommand command, quint32 hwnd, quint32 id, quint32 flags, quint32 callbackMessage,
                 quint32 icon, const QString& tip)
{
    // Unflagged fields keep their value: flags of 5 update the callback and the tip but leave the
    // icon alone.
    constexpr quint32 kMessage = 1, kIcon = 2, kTip = 4;
    auto key = std::make_pair(hwnd, id);
    auto it = trays().find(key);
    switch (command) {
    case TrayCommand::Add: {
        // A second Add for the same pair is refused, leaving the existing icon untouched.
        if (it != trays().end() || QCoreApplication::instance() == nullptr) {
            setLastError(kErrorInvalidParameter);
            return false;
        }
        TrayEntry entry;
        entry.icon = std::make_unique<QSystemTrayIcon>();
        QSystemTrayIcon* peer = entry.icon.get();
        // The lambda captures the two numbers rather than the entry, so each activation looks the
        // entry up afresh. Using the icon as context ends the connection with it.
        QObject::connect(peer, &QSystemTrayIcon::activated, peer,
                         [hwnd, id](QSystemTrayIcon::ActivationReason r) { trayActivate(hwnd, id, int(r)); });
        // The iterator must be reassigned, or the Modify code below would still see end() and
        // fail.
        it = trays().emplace(key, std::move(entry)).first;
        [[fallthrough]];
    }
    case TrayCommand::Modify: {
        if (it == trays().end()) {
            setLastError(kErrorInvalidParameter);
            return false;
        }
        TrayEntry& e = it->second;
        if (flags & kMessage) {
            e.callbackMessage = callbackMessage;
            e.hasCallback = true;
        }
        if (flags & kIcon)
            e.icon->setIcon(imageOf(icon));
        if (flags & kTip) {
            e.tip = tip;
            e.icon->setToolTip(tip);
        }
        // Show only where the desktop has a notification area and the icon is set.
        if (QSystemTrayIcon::isSystemTrayAvailable() && !e.icon->icon().isNull())
            e.icon->show();
        // Success means the entry was updated, even if the icon could not be shown.
        return true;
    }
    case TrayCommand::Delete:
        if (it == trays().end()) {
            setLastError(kErrorInvalidParameter);
            return false;
        }
        it->second.icon->hide();
        trays().erase(it);
        return true;
    }
    // Reached only for a value outside the three commands; the last error is left unchanged.
    return false;
}

bool trayIconExists(quint32 hwnd, quint32 id) { return trays().count({hwnd, id}) != 0; }

// An empty result covers both a missing icon and one without a tip; trayIconExists tells them
// apart.
QString trayTip(quint32 hwnd, quint32 id)
{
    auto it = trays().find({hwnd, id});
    return it == trays().end() ? QString() : it->second.tip;
}

} // namespace winapi
