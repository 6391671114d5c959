/*
 * Keeps one notification-area icon for a window by filling the shared record lpdata and sending it
 * to the shell. Adding, modifying and deleting all pass through notify, which checks for a tray
 * and gnv_app, lets the caller's function fill the record and then sends it. Because the record
 * persists, a modification sets just the fields it changes and relies on of_add_icon having set
 * the window and the id. Wrappers that were off are switched on by Borrow for the length of a
 * call.
 */
#include "framework/navbar/qarn_n_cst_wsvr_icontray.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/strings.h"
#include "runtime/ui/window.h"
#include "winapi/n_cst_kernel32.h"
#include "winapi/n_cst_shell32.h"
#include "winapi/n_cst_user32.h"
#include "winapi/win32_windows.h"

#include <cstring>

namespace {

// The hook is a local static, so it exists from its first use, whatever the order in which other
// static objects are built.
std::function<bool()>& trayExistsHook()
{
    static std::function<bool()> hook;
    return hook;
}

constexpr quint32 kNimAdd = 0, kNimModify = 1, kNimDelete = 2;
constexpr quint32 kNifMessage = 1, kNifIcon = 2, kNifTip = 4;
// Six 32-bit fields and the 64-byte tip: 6 * 4 + 64 = 88.
constexpr quint32 kRecordSize = 88;

// Switches one of gnv_app's wrappers on for a while and off again after,
// only when it had been off.
class Borrow {
public:
    Borrow(bool (qarn_n_cst_appmanager::*is)() const, void (qarn_n_cst_appmanager::*set)(bool))
        : set_(set)
    {
        if (rt::isValid(gnv_app) && !(gnv_app.data()->*is)()) {
            (gnv_app.data()->*set)(true);
            // Remembered only when this object did the switching, so a Borrow inside another one,
            // or inside a caller that needs the wrapper, leaves it on.
            switched_ = true;
        }
    }
    ~Borrow()
    {
        // gnv_app is tested again because it may have gone since the constructor ran.
        if (switched_ && rt::isValid(gnv_app))
            (gnv_app.data()->*set_)(false);
    }
    // A copy would switch the wrapper off a second time, perhaps while it is still in use.
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;

private:
    void (qarn_n_cst_appmanager::*set_)(bool);
    bool switched_ = false;
};

}  // namespace

void qarn_set_trayexists_hook(std::function<bool()> hook) { trayExistsHook() = std::move(hook); }

void qarn_n_cst_wsvr_icontray::constructor()
{
    const std::function<bool()>& hook = trayExistsHook();
    ib_systemtrayexists = hook ? hook() : rt::ui::TrayIcon::trayExists();
}

void qarn_n_cst_wsvr_icontray::destructor() { of_del_icon(); }

quint32 qarn_n_cst_wsvr_icontray::windowHandle() const
{
    // A window that has gone keeps the handle its icon was added under, so
    // the icon can still be taken away.
    return iw_win ? winapi::windowHandle(iw_win.data()) : lpdata.hwnd;
}

void qarn_n_cst_wsvr_icontray::setTip(gstr_notifyicondata& record, const QString& tip)
{
    // The field always ends in its terminating zero: 63 bytes of text at most.
    constexpr int size = int(sizeof(record.sztip));
    // Clearing the whole field first keeps the end of a longer earlier tip from showing after a
    // shorter one.
    std::memset(record.sztip, 0, size);
    QByteArray bytes;
    for (qsizetype i = 0; i < tip.size();) {
        // A surrogate pair is converted as one character, since neither half means anything alone.
        const qsizetype n = tip.at(i).isHighSurrogate() && i + 1 < tip.size() ? 2 : 1;
        const QByteArray one = rt::toGbk(tip.mid(i, n));
        // Text stops at the first character that does not fit: 31 two-byte characters take 62
        // bytes, and a 32nd would need 64 where 63 are free.
        if (bytes.size() + one.size() > size - 1)
            break;
        bytes += one;
        i += n;
    }
    std::memcpy(record.sztip, bytes.constData(), size_t(bytes.size()));
}

void qarn_n_cst_wsvr_icontray::notify(quint32 message, const std::function<void()>& fill)
{
    if (!ib_systemtrayexists || !rt::isValid(gnv_app))
        return;
    // The record is filled only after the checks, so a refused call leaves it as it was. Any
    // borrowing done inside fill has ended before shell32 is borrowed for the message.
    fill();
    Borrow shell32(&qarn_n_cst_appmanager::of_is_shell32svr, &qarn_n_cst_appmanager::of_set_shell32svr);
    if (gnv_app->of_is_shell32svr())
        gnv_app->inv_shell32->shell_notifyicon(message, lpdata);
}

void qarn_n_cst_wsvr_icontray::of_add_icon(const QString& as_iconname, const QString& as_tiptext,
                                           rt::ui::Window* aw_win)
{
    if (!ib_systemtrayexists)
        return;
    // Set before notify, because the fill function reads the window through windowHandle.
    iw_win = aw_win;
    notify(kNimAdd, [&] {
        setTip(lpdata, as_tiptext);
        lpdata.uflags = kNifMessage | kNifIcon | kNifTip;
        lpdata.uid = iconId;
        lpdata.cbsize = kRecordSize;
        lpdata.hwnd = windowHandle();
        lpdata.ucallbackmessage = callbackMessage;
        // A local copy, since of_get_hicon may shorten the name it is given.
        QString name = as_iconname;
        lpdata.hicon = quint32(of_get_hicon(name));
    });
}

void qarn_n_cst_wsvr_icontray::of_modify_icon(const QString& as_iconname)
{
    notify(kNimModify, [&] {
        QString name = as_iconname;
        lpdata.hicon = quint32(of_get_hicon(name));
        // With this flag alone the shell takes just the icon from the record and leaves the tip
        // and the callback message unchanged.
        lpdata.uflags = kNifIcon;
    });
}

void qarn_n_cst_wsvr_icontray::of_modify_tip(const QString& as_tiptext)
{
    notify(kNimModify, [&] {
        setTip(lpdata, as_tiptext);
        lpdata.uflags = kNifTip;
    });
}

void qarn_n_cst_wsvr_icontray::of_del_icon()
{
    notify(kNimDelete, [&] {
        // The shell finds the icon to remove by its window and id together, so both must match
        // those it was added with.
        lpdata.uid = iconId;
        lpdata.cbsize = kRecordSize;
        lpdata.hwnd = windowHandle();
    });
}

qint32 qarn_n_cst_wsvr_icontray::of_get_hicon(QString& as_iconname)
{
    if (!rt::isValid(gnv_app))
        return 0;
    Borrow shell32(&qarn_n_cst_appmanager::of_is_shell32svr, &qarn_n_cst_appmanager::of_set_shell32svr);
    Borrow user32(&qarn_n_cst_appmanager::of_is_user32svr, &qarn_n_cst_appmanager::of_set_user32svr);
    Borrow kernel32(&qarn_n_cst_appmanager::of_is_kernel32svr, &qarn_n_cst_appmanager::of_set_kernel32svr);
    // Tests that all three wrappers really came on before their pointers are used below.
    if (!gnv_app->of_is_shell32svr() || !gnv_app->of_is_user32svr() || !gnv_app->of_is_kernel32svr())
        return 0;

    constexpr quint16 kImageIcon = 1, kImageCursor = 2, kLoadFlags = 0x10 | 0x40;
    qint32 handle = 0;
    if (!as_iconname.isEmpty()) {
        const QString ending = as_iconname.right(4).toLower();
        if (ending == QLatin1String(".ico")) {
            handle = gnv_app->inv_user32->loadimagea(0, as_iconname, kImageIcon, 0, 0, kLoadFlags);
        } else if (ending == QLatin1String(".cur") || ending == QLatin1String(".ani")) {
            handle = gnv_app->inv_user32->loadimagea(0, as_iconname, kImageCursor, 0, 0, kLoadFlags);
        } else {
            quint16 index = 0;
            const qsizetype comma = as_iconname.indexOf(QLatin1Char(','));
            if (comma >= 0) {
                bool ok = false;
                const int n = as_iconname.mid(comma + 1).trimmed().toInt(&ok);
                // "tools.dll, 3" gives file "tools.dll" and index 3; text after the comma that is
                // no number gives index 0.
                index = ok ? quint16(n) : 0;
                as_iconname = as_iconname.left(comma);
            }
            handle = gnv_app->inv_shell32->extracticona(0, as_iconname, index);
        }
    }
    // Reached both for an empty name and for a file that yielded no handle.
    if (handle < 1) {
        // The first icon of the running program's own file.
        QString self;
        const quint32 module = gnv_app->inv_kernel32->getmodulehandle(self);
        handle = gnv_app->inv_shell32->extracticona(0, qarn_read_modulefilename(*gnv_app->inv_kernel32, module), 0);
    }
    return handle;
}
