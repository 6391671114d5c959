// The window side of the system-library wrappers on Linux: window handles,
// window messages, image handles, synthesized key strokes and tray icons.
//
// Window handles: every application window (rt::ui::Window) gets a 32-bit
// handle the first time one is asked for; it stays the window's for the run
// and is never reused. Only this program's own windows have handles: the
// wrappers never look at another program's windows.
//
// Window messages: a window receives a message number as one of its events,
// named by bindMessageEvent() (the window framework binds, for instance,
// 1024 to its tray event). deliverMessage() raises that event on the window
// with the arguments (wparam, lparam); a message without a binding, or a
// window without that event, is dropped.
//
// Key strokes: postKeyStroke() queues one press or release of a desktop
// virtual-key code; when the queue is served it becomes a real key event
// sent to the widget that has the focus then (the active window when no
// widget has it). Shift, Ctrl and Alt strokes set the modifiers of the
// keys that follow; Tab with Shift held is delivered as Backtab, so Tab and
// Shift+Tab move the focus inside the program.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace rt::ui {
class Window;
}

namespace winapi {

// Handles of windows ------------------------------------------------------------
quint32 windowHandle(rt::ui::Window* window);     // 0 for null
rt::ui::Window* windowFromHandle(quint32 hwnd);    // null when no live window has it

// Messages ------------------------------------------------------------------------
void bindMessageEvent(quint32 message, const QString& event);
QString messageEvent(quint32 message);
// Raises the bound event now; false when nothing received it.
bool deliverMessage(quint32 hwnd, quint32 message, quint32 wparam, qint32 lparam);

// Images ----------------------------------------------------------------------------
// An icon or cursor loaded through the wrappers, behind a kernel handle.
quint32 addImage(const QIcon& icon);
QIcon imageOf(quint32 handle);                    // null icon for an unknown handle

// Key strokes --------------------------------------------------------------------------
void postKeyStroke(int virtualKey, bool release);

// Tray icons -------------------------------------------------------------------------------
// One tray icon per (window handle, icon id), shown on adding, changed and
// removed by the same pair. Mouse actions on it arrive at the window as the
// callback message, with the id as wparam and the mouse message (512 move,
// 513/514 left down/up, 515 left double-click, 516/517 right down/up) as
// lparam. Flags: 1 callback message, 2 icon, 4 tip valid.
enum class TrayCommand { Add = 0, Modify = 1, Delete = 2 };
bool trayCommand(TrayCommand command, quint32 hwnd, quint32 id, quint32 flags, quint32 callbackMessage,
                 quint32 icon, const QString& tip);
bool trayIconExists(quint32 hwnd, quint32 id);
QString trayTip(quint32 hwnd, quint32 id);
// Simulates a tray activation (tests, platforms without a tray): the mouse
// messages the icon would send.
void trayActivate(quint32 hwnd, quint32 id, int reason);

} // namespace winapi
