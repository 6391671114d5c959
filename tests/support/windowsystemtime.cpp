#include "windowsystemtime.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace testsupport {
namespace {

// The property the kit changes to have the server stamp an event.
xcb_atom_t clockAtom(xcb_connection_t* connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static constexpr char kName[] = "_TICKETRY_TEST_PRESS_TIME";
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    return atom;
}

// Notes the property's change on the window as the platform reads it,
// before the platform's own handling (which takes its time) follows.
class ChangeSeen : public QAbstractNativeEventFilter {
public:
    ChangeSeen(xcb_window_t window, xcb_atom_t atom) : window_(window), atom_(atom)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ChangeSeen() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    ChangeSeen(const ChangeSeen&) = delete;
    ChangeSeen& operator=(const ChangeSeen&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == window_ && change->atom == atom_)
                seen = true;
        }
        return false;
    }

    bool seen = false;

private:
    xcb_window_t window_;
    xcb_atom_t atom_;
};

}  // namespace

void catchUpWindowSystemTime(QWindow* window)
{
    // Only Qt's X platform reads the server's events (the offscreen one may
    // answer for X too, with no server behind it).
    if (!window || !window->handle() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t atom = clockAtom(connection);
    if (atom == XCB_ATOM_NONE) {
        ADD_FAILURE() << "the X server gave no atom for the press's time";
        return;
    }
    const auto xWindow = static_cast<xcb_window_t>(window->winId());
    ChangeSeen change(xWindow, atom);
    const quint32 value = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xWindow, atom, XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(connection);
    // Read as the platform reads its events; no timer fires meanwhile (a
    // test's next step waits for its own moment, after this act). Until the
    // window goes, as its events do.
    const QPointer<QWindow> alive(window);
    const std::string name = window->objectName().toStdString();
    QElapsedTimer waited;
    waited.start();
    while (!change.seen && alive) {
        if (waited.elapsed() > 30000) {
            ADD_FAILURE() << "the X server's time of a press never reached the program (" << name << ")";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        if (!change.seen)
            QThread::msleep(1);
    }
}

}  // namespace testsupport
