// The tray-icon service of a window: one icon (id 100) in the desktop's
// notification area for the window, with a tip text, that reports mouse
// actions on it to the window as message 1024 (the mouse message in the
// second parameter). All tray work goes through the shell32 wrapper with the
// one notify-icon record lpdata, which keeps its fields between calls; icons
// come through the user32 wrapper (icon and cursor files) or the shell32
// wrapper (extracted), with the running program's own icon as the fallback.
// The wrappers are borrowed from gnv_app for each call.
//
// Whether the desktop offers a notification area is decided once, when the
// service is created; without one, or without an application manager,
// every tray operation does nothing. Destroying the service removes its
// icon. It carries no result constants and no message-box family.
#pragma once

#include "runtime/object.h"
#include "winapi/gstr_structures.h"

#include <QPointer>
#include <functional>

namespace rt::ui {
class Window;
}

// A stand-in for the desktop's answer whether it has a notification area,
// for tests on platforms without one: while set, a new service asks it in
// place of the desktop. An empty function restores the desktop's answer.
void qarn_set_trayexists_hook(std::function<bool()> hook);

class qarn_n_cst_wsvr_icontray : public rt::Object {
    Q_OBJECT
public:
    explicit qarn_n_cst_wsvr_icontray(QObject* parent = nullptr) : rt::Object(parent) {}

    Q_INVOKABLE void constructor();
    Q_INVOKABLE void destructor();

    // Adds the window's icon (an empty name: the program's own icon).
    Q_INVOKABLE void of_add_icon(const QString& as_iconname, const QString& as_tiptext, rt::ui::Window* aw_win);
    Q_INVOKABLE void of_modify_icon(const QString& as_iconname);
    Q_INVOKABLE void of_modify_tip(const QString& as_tiptext);
    Q_INVOKABLE void of_del_icon();
    Q_INVOKABLE bool of_trayexists() const { return ib_systemtrayexists; }

    // An icon handle for the name: "x.ico" loaded as an icon, "x.cur" and
    // "x.ani" as cursors, anything else "file[,index]" extracted; an empty
    // name, or one that gives nothing, takes the program's first icon. A
    // name holding a comma is cut to its file part. 0 without gnv_app.
    qint32 of_get_hicon(QString& as_iconname);

    // The tip text as the record holds it: its GBK bytes, cut at a character
    // boundary to the 63 bytes that leave room for the field's terminating
    // NUL.
    static void setTip(gstr_notifyicondata& record, const QString& tip);

    gstr_notifyicondata lpdata;
    QPointer<rt::ui::Window> iw_win;   // not owned
    bool ib_systemtrayexists = false;

    static constexpr quint32 iconId = 100;
    static constexpr quint32 callbackMessage = 1024;

private:
    // The common frame of the four tray operations: nothing without a tray
    // or gnv_app; else `fill` prepares the record and the message is sent
    // through the borrowed shell32 wrapper.
    void notify(quint32 message, const std::function<void()>& fill);
    quint32 windowHandle() const;
};
