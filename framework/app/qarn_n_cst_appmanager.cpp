/*
 * Owns the application's services, holds the current operator, finds the windows around an object
 * and answers for the running program. Each service is a pointer with an on/off flag: the of_set
 * switches change the pair through qarn_switch_service and the of_is queries read it through
 * qarn_service_on. Code that needs a service turns it on first or borrows it with a
 * qarn_service_scope, as the module path and the single-instance check do with kernel32. At the
 * end the destructor event switches services off, and the C++ destructor destroys what is still
 * live and closes the mutex handles.
 */
#include "framework/app/qarn_n_cst_appmanager.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/n_cst_dwcache.h"
#include "framework-ext/n_cst_dwprivate.h"
#include "framework-ext/n_cst_errorlog.h"
#include "framework-ext/n_cst_stringfunction.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_logfile.h"
#include "framework/app/qarn_service_scope.h"
#include "framework/app/qarn_service_switch.h"
#include "runtime/application.h"
#include "runtime/passwords.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"
#include "winapi/n_cst_advapi32.h"
#include "winapi/n_cst_gdi32.h"
#include "winapi/n_cst_kernel32.h"
#include "winapi/n_cst_lz32.h"
#include "winapi/n_cst_mpr.h"
#include "winapi/n_cst_netapi32.h"
#include "winapi/n_cst_odbc32.h"
#include "winapi/n_cst_shdocvw.h"
#include "winapi/n_cst_shell32.h"
#include "winapi/n_cst_user32.h"
#include "winapi/n_cst_wininet.h"

#include <QCoreApplication>
#include <QSet>

#include <atomic>

qarn_n_cst_appmanager::~qarn_n_cst_appmanager()
{
    // Whatever is still live (the shdocvw wrapper, or everything when the
    // manager was deleted without its destructor event) goes with it.
    rt::Object* const rest[] = {inv_appbase,  inv_errorlog, inv_dberrorlog, inv_stringfunction,
                                inv_diskfile, inv_dwprivate, inv_dwcache,   inv_advapi32,
                                inv_gdi32,    inv_kernel32, inv_lz32,       inv_mpr,
                                inv_netapi32, inv_odbc32,   inv_shell32,    inv_user32,
                                inv_wininet,  inv_shdocvw};
    // Services already switched off fail the test and are skipped, so running after the destructor
    // event destroys nothing twice. A new service pointer must be added to the list above to be
    // covered here.
    for (rt::Object* service : rest) {
        if (rt::isValid(service))
            rt::destroy(service);
    }
    // The program's end: the single-instance check's mutex goes with it.
    for (const quint32 mutex : startOnceMutexes_)
        winapi::closeHandle(mutex);
}

// Errors -------------------------------------------------------------------------

void qarn_n_cst_appmanager::qarn_systemerror()
{
    // Logged before the box is shown and the program halted, so the entry does not depend on the
    // operator closing the box. With the log service off, only the box reports the error.
    if (of_is_errorlogsvr())
        inv_errorlog->triggerEvent(QStringLiteral("qarn_systemerror_log"));
    // The details come from the runtime's global error object, whereas qarn_error gets them as
    // arguments.
    const rt::Error* error = rt::error();
    const QString text = QStringLiteral("错 误 号：") + QString::number(error->number()) + qarn_crlf
                         + QStringLiteral("窗口菜单：") + error->windowMenu() + qarn_crlf + QStringLiteral("对    象：")
                         + error->object() + qarn_crlf + QStringLiteral("事    件：") + error->objectEvent() + qarn_crlf
                         + QStringLiteral("行    号：") + QString::number(error->line()) + qarn_crlf
                         + QStringLiteral("错误信息：") + error->text();
    of_messagebox(QStringLiteral("系统错误"), text);
    rt::halt();
}

void qarn_n_cst_appmanager::qarn_error(quint16 errornumber, const QString& errortext,
                                       const QString& errorwindowmenu, const QString& errorobject,
                                       const QString& errorscript, quint16 errorline)
{
    // The same order as in qarn_systemerror, log first and box second, but this one does not halt:
    // control returns to the caller after the box.
    if (of_is_errorlogsvr()) {
        inv_errorlog->triggerEvent(QStringLiteral("qarn_error_log"),
                                   {rt::Value::uinteger(errornumber), errortext, errorwindowmenu, errorobject,
                                    errorscript, rt::Value::uinteger(errorline)});
    }
    const QString text = QStringLiteral("错 误 号：") + QString::number(errornumber) + qarn_crlf
                         + QStringLiteral("窗口菜单：") + errorwindowmenu + qarn_crlf + QStringLiteral("对    象：")
                         + errorobject + qarn_crlf + QStringLiteral("代    码：") + errorscript + qarn_crlf
                         + QStringLiteral("行    号：") + QString::number(errorline) + qarn_crlf
                         + QStringLiteral("错误信息：") + errortext;
    of_messagebox(QStringLiteral("错误信息"), text);
}

// Queries ------------------------------------------------------------------------

bool qarn_n_cst_appmanager::of_is_errorlogsvr() const { return qarn_service_on(ib_errorlogsvr, inv_errorlog); }
// Each query gives the helper both the flag and the pointer of one service; the two must belong
// together, or a service would be reported by another one's state.
bool qarn_n_cst_appmanager::of_is_advapi32svr() const { return qarn_service_on(ib_advapi32svr, inv_advapi32); }
bool qarn_n_cst_appmanager::of_is_gdi32svr() const { return qarn_service_on(ib_gdi32svr, inv_gdi32); }
bool qarn_n_cst_appmanager::of_is_kernel32svr() const { return qarn_service_on(ib_kernel32svr, inv_kernel32); }
bool qarn_n_cst_appmanager::of_is_lz32svr() const { return qarn_service_on(ib_lz32svr, inv_lz32); }
bool qarn_n_cst_appmanager::of_is_mprsvr() const { return qarn_service_on(ib_mprsvr, inv_mpr); }
bool qarn_n_cst_appmanager::of_is_netapi32svr() const { return qarn_service_on(ib_netapi32svr, inv_netapi32); }
bool qarn_n_cst_appmanager::of_is_odbc32svr() const { return qarn_service_on(ib_odbc32svr, inv_odbc32); }
bool qarn_n_cst_appmanager::of_is_shell32svr() const { return qarn_service_on(ib_shell32svr, inv_shell32); }
bool qarn_n_cst_appmanager::of_is_user32svr() const { return qarn_service_on(ib_user32svr, inv_user32); }
bool qarn_n_cst_appmanager::of_is_wininetsvr() const { return qarn_service_on(ib_wininetsvr, inv_wininet); }
bool qarn_n_cst_appmanager::of_is_stringfunctionsvr() const
{
    return qarn_service_on(ib_stringfunctionsvr, inv_stringfunction);
}
bool qarn_n_cst_appmanager::of_is_diskfilesvr() const { return qarn_service_on(ib_diskfilesvr, inv_diskfile); }
bool qarn_n_cst_appmanager::of_is_basesvr() const { return qarn_service_on(ib_basesvr, inv_appbase); }
bool qarn_n_cst_appmanager::of_is_dberrorlogsvr() const { return qarn_service_on(ib_dberrorlogsvr, inv_dberrorlog); }
bool qarn_n_cst_appmanager::of_is_dwprivatesvr() const { return qarn_service_on(ib_dwprivatesvr, inv_dwprivate); }
bool qarn_n_cst_appmanager::of_is_dwcachesvr() const { return qarn_service_on(ib_dwcachesvr, inv_dwcache); }
bool qarn_n_cst_appmanager::of_is_shdocvwsvr() const { return qarn_service_on(ib_shdocvwsvr, inv_shdocvw); }

// Switches -----------------------------------------------------------------------

void qarn_n_cst_appmanager::of_set_dberrorlogsvr(bool ab_dberrorlogsvr)
{
    // The common helper gets the pointer, the flag, the wanted state and the class name. The name
    // is plain text, so the compiler does not notice when it disagrees with the pointer's type.
    qarn_switch_service(inv_dberrorlog, ib_dberrorlogsvr, ab_dberrorlogsvr, "n_cst_dberrorlog");
}
void qarn_n_cst_appmanager::of_set_advapi32svr(bool ab_advapi32svr)
{
    qarn_switch_service(inv_advapi32, ib_advapi32svr, ab_advapi32svr, "n_cst_advapi32");
}
void qarn_n_cst_appmanager::of_set_errorlogsvr(bool ab_errorlogsvr)
{
    qarn_switch_service(inv_errorlog, ib_errorlogsvr, ab_errorlogsvr, "n_cst_errorlog");
}
void qarn_n_cst_appmanager::of_set_gdi32svr(bool ab_gdi32svr)
{
    qarn_switch_service(inv_gdi32, ib_gdi32svr, ab_gdi32svr, "n_cst_gdi32");
}
void qarn_n_cst_appmanager::of_set_kernel32svr(bool ab_kernel32svr)
{
    qarn_switch_service(inv_kernel32, ib_kernel32svr, ab_kernel32svr, "n_cst_kernel32");
}
void qarn_n_cst_appmanager::of_set_lz32svr(bool ab_lz32svr)
{
    qarn_switch_service(inv_lz32, ib_lz32svr, ab_lz32svr, "n_cst_lz32");
}
void qarn_n_cst_appmanager::of_set_mprsvr(bool ab_mprsvr)
{
    qarn_switch_service(inv_mpr, ib_mprsvr, ab_mprsvr, "n_cst_mpr");
}
void qarn_n_cst_appmanager::of_set_netapi32svr(bool ab_netapi32svr)
{
    qarn_switch_service(inv_netapi32, ib_netapi32svr, ab_netapi32svr, "n_cst_netapi32");
}
void qarn_n_cst_appmanager::of_set_odbc32svr(bool ab_odbc32svr)
{
    qarn_switch_service(inv_odbc32, ib_odbc32svr, ab_odbc32svr, "n_cst_odbc32");
}
void qarn_n_cst_appmanager::of_set_shell32svr(bool ab_shell32svr)
{
    qarn_switch_service(inv_shell32, ib_shell32svr, ab_shell32svr, "n_cst_shell32");
}
void qarn_n_cst_appmanager::of_set_user32svr(bool ab_user32svr)
{
    qarn_switch_service(inv_user32, ib_user32svr, ab_user32svr, "n_cst_user32");
}
void qarn_n_cst_appmanager::of_set_wininetsvr(bool ab_wininetsvr)
{
    qarn_switch_service(inv_wininet, ib_wininetsvr, ab_wininetsvr, "n_cst_wininet");
}
void qarn_n_cst_appmanager::of_set_stringfunctionsvr(bool ab_stringfunctionsvr)
{
    qarn_switch_service(inv_stringfunction, ib_stringfunctionsvr, ab_stringfunctionsvr, "n_cst_stringfunction");
}
void qarn_n_cst_appmanager::of_set_diskfilesvr(bool ab_diskfilesvr)
{
    qarn_switch_service(inv_diskfile, ib_diskfilesvr, ab_diskfilesvr, "n_cst_diskfile");
}
void qarn_n_cst_appmanager::of_set_basesvr(bool ab_basesvr)
{
    qarn_switch_service(inv_appbase, ib_basesvr, ab_basesvr, "n_cst_appbase");
}
void qarn_n_cst_appmanager::of_set_dwprivatesvr(bool ab_dwprivatesvr)
{
    // Without a logged-in operator the switch acts as a switch-off.
    qarn_switch_service(inv_dwprivate, ib_dwprivatesvr, ab_dwprivatesvr && of_user_isavailable(), "n_cst_dwprivate");
}
void qarn_n_cst_appmanager::of_set_dwcachesvr(bool ab_dwcachesvr)
{
    qarn_switch_service(inv_dwcache, ib_dwcachesvr, ab_dwcachesvr, "n_cst_dwcache");
}
void qarn_n_cst_appmanager::of_set_shdocvwsvr(bool ad_shdocvw)
{
    // The destructor event does not switch this service off; it lives on until a call with false
    // or until the C++ destructor destroys it.
    qarn_switch_service(inv_shdocvw, ib_shdocvwsvr, ad_shdocvw, "n_cst_shdocvw");
}

void qarn_n_cst_appmanager::destructor()
{
    of_set_basesvr(false);
    // From here on qarn_log_line finds no log service in this manager and writes to the standard
    // error output.
    of_set_errorlogsvr(false);
    of_set_dberrorlogsvr(false);
    // A later call of of_get_applocation or of_get_appfilename would switch the string functions
    // on again; the C++ destructor then destroys them.
    of_set_stringfunctionsvr(false);
    of_set_diskfilesvr(false);
    of_set_dwprivatesvr(false);
    of_set_dwcachesvr(false);
    of_set_advapi32svr(false);
    of_set_gdi32svr(false);
    of_set_kernel32svr(false);
    of_set_lz32svr(false);
    of_set_mprsvr(false);
    of_set_netapi32svr(false);
    of_set_odbc32svr(false);
    of_set_shell32svr(false);
    of_set_user32svr(false);
    of_set_wininetsvr(false);
}

// Operator -----------------------------------------------------------------------

bool qarn_n_cst_appmanager::of_user_isavailable() const
{
    // Being logged in means nothing more than a user id that is not empty; of_set_dwprivatesvr
    // depends on it.
    return !is_userid.isEmpty();
}

void qarn_n_cst_appmanager::of_set_userpwd(const QString& as_userpwd)
{
    // Only the hashed record is kept, not the typed text, so the password cannot be read back from
    // the manager; of_check_userpwd verifies against the record.
    of_set_userpwdrecord(rt::hashPassword(as_userpwd));
}

void qarn_n_cst_appmanager::of_set_userpwdrecord(const QString& as_record)
{
    // Not empty: an empty record would let an empty typed password match.
    is_userpwd = as_record.isEmpty() ? QStringLiteral("-") : as_record;
}

bool qarn_n_cst_appmanager::of_check_userpwd(const QString& as_typed) const
{
    // Neither setter leaves the record empty, so this is the state before a password has been set,
    // and only an empty text matches it.
    if (is_userpwd.isEmpty())
        return as_typed.isEmpty();
    return rt::verifyPassword(as_typed, is_userpwd);
}

bool qarn_n_cst_appmanager::of_is_safe_filename_part(const QString& as_part)
{
    // Two dots are refused wherever they stand, so "a..b" fails just as "../b" does, while "a.b"
    // passes. Both slashes are refused whatever the platform's own separator is.
    return !as_part.isEmpty() && !as_part.contains(QLatin1Char('/')) && !as_part.contains(QLatin1Char('\\'))
           && !as_part.contains(QLatin1String("..")) && !as_part.contains(QChar(u'\0'));
}

// Windows of an object -------------------------------------------------------------

namespace {

// The runtime's parent object: a window's opener (a sheet's frame), a
// control's container, a menu item's item or menu, a menu's window; null for
// anything else.
rt::Object* parentObjectOf(rt::Object* object)
{
    // The window test stands first, so a window answers with its parent window whatever the later
    // tests would say about it.
    if (auto* window = qobject_cast<rt::ui::Window*>(object))
        return window->parentWindow();
    if (auto* visual = qobject_cast<rt::ui::Visual*>(object))
        return visual->parentVisual();
    if (auto* menu = qobject_cast<rt::ui::Menu*>(object))
        return menu->parentWindow();
    if (auto* item = qobject_cast<rt::ui::MenuItem*>(object)) {
        // A nested item leads to the item above it, and only a top-level item leads to the menu
        // itself, so a climb passes through the levels one by one.
        if (rt::ui::MenuItem* parent = item->parentItem())
            return parent;
        return item->menu();
    }
    return nullptr;
}

// Climbs from window to window by the next() step until stop() holds; null
// when the chain ends first (or turns back on itself).
template <class Next, class Stop>
rt::ui::Window* climb(rt::ui::Window* start, Next next, Stop stop)
{
    QSet<const rt::ui::Window*> seen;
    for (rt::ui::Window* w = start; rt::isValid(w) && !seen.contains(w); w = next(w)) {
        // The start is tested before the first step, so a window that already fulfils the
        // condition is its own answer.
        if (stop(w))
            return w;
        seen.insert(w);
    }
    return nullptr;
}

}  // namespace

rt::ui::Window* qarn_n_cst_appmanager::of_get_parentwindow(rt::Object* lpo_parent) const
{
    // An object that is a window already is returned as it is. A nested menu item climbs over its
    // parent items to the menu and from there to the menu's window.
    QSet<const rt::Object*> seen;
    rt::Object* o = lpo_parent;
    while (rt::isValid(o) && !qobject_cast<rt::ui::Window*>(o) && !seen.contains(o)) {
        seen.insert(o);
        o = parentObjectOf(o);
    }
    // After a loop in the parents, o is valid but no window; the cast then gives null, the same
    // answer as a chain that ends.
    return rt::isValid(o) ? qobject_cast<rt::ui::Window*>(o) : nullptr;
}

rt::ui::Window* qarn_n_cst_appmanager::of_get_popmenuwindow(rt::Object* lpo_parent) const
{
    rt::ui::Window* w = of_get_parentwindow(lpo_parent);
    if (!w)
        return nullptr;
    // The climb begins at w itself, so a frame finds itself here.
    rt::ui::Window* frame = climb(
        w, [](rt::ui::Window* f) { return f->parentWindow(); }, [](rt::ui::Window* f) { return f->isMdiFrame(); });
    const bool child = w->windowType() == rt::ui::WindowType::Child;
    if (frame) {
        if (child)
            return frame;
        // Having a frame above it does not make a window a sheet. Only one found among the frame's
        // open sheets gives the frame; another window opened from the frame, or the frame itself,
        // falls through and is returned as w.
        for (rt::ui::Window* s = rt::ui::getFirstSheet(frame); s; s = rt::ui::getNextSheet(frame, s)) {
            if (s == w)
                return frame;
        }
        return w;
    }
    // Without a frame, a child window still hands over to its parent window when it has a valid
    // one; any other window answers for itself.
    if (child && rt::isValid(w->parentWindow()))
        return w->parentWindow();
    return w;
}

rt::ui::Window* qarn_n_cst_appmanager::of_get_mdiwindow(rt::Object* lpo_parent) const
{
    rt::ui::Window* w = of_get_parentwindow(lpo_parent);
    if (!w)
        return nullptr;
    // The step takes the same path as in of_get_popmenuwindow: for a window, parentObjectOf gives
    // the parent window, which of_get_parentwindow returns unchanged. Here, however, no frame
    // means null, with no other window in its place.
    return climb(
        w, [this](rt::ui::Window* f) { return of_get_parentwindow(parentObjectOf(f)); },
        [](rt::ui::Window* f) { return f->isMdiFrame(); });
}

// The running program ------------------------------------------------------------

quint32 qarn_n_cst_appmanager::applicationHandle()
{
    // The runtime keeps no instance handle of its own: the kernel32 wrapper
    // gives the handle of the running program.
    QString self = QStringLiteral("");
    // The wrapper is used without a test, so the caller must hold it first; modulePath and
    // of_is_apprunning both do so with a qarn_service_scope.
    return inv_kernel32->getmodulehandle(self);
}

QString qarn_n_cst_appmanager::modulePath()
{
    // Stays null when the wrapper is not to be had or gives no file name; the callers tell this
    // failure from an empty text by isNull().
    QString path;
    if (const qarn_service_scope kernel32(qarn_service::kernel32, *this); kernel32) {
        const QString full = qarn_read_modulefilename(*inv_kernel32, applicationHandle());
        // The program is read as lying in the application folder, which is
        // its own folder unless the installation or a test points elsewhere
        // (rt::appFolder()).
        if (!full.isNull())
            path = rt::appFolder() + rt::fileNamePart(full);
    }
    return path;
}

// The module path and the position of its last "/", found with the string
// functions (switched on when off, and left on); a null path when either is
// not to be had.
static QString modulePathCut(qarn_n_cst_appmanager& app, QString path, qint32* lastSlash)
{
    if (path.isNull())
        return QString();
    if (!app.of_is_stringfunctionsvr())
        app.of_set_stringfunctionsvr(true);
    // Asked a second time because switching on may have failed; without this the pointer below
    // could be null.
    if (!app.of_is_stringfunctionsvr())
        return QString();
    *lastSlash = app.inv_stringfunction->of_rightpos(path, QStringLiteral("/"), 0, false);
    return path;
}

QString qarn_n_cst_appmanager::of_get_applocation()
{
    qint32 p = 0;
    const QString path = modulePathCut(*this, modulePath(), &p);
    if (path.isNull())
        return QString();
    // For "/opt/app/prog" the last slash is character 9, so the result is "/opt/app/" with its
    // slash, and a file name can be appended directly. A path without a slash gives an empty text
    // that is not null.
    return p > 0 ? rt::left(path, p) : QStringLiteral("");
}

QString qarn_n_cst_appmanager::of_get_appfilename()
{
    qint32 p = 0;
    const QString path = modulePathCut(*this, modulePath(), &p);
    if (path.isNull())
        return QString();
    // For "/opt/app/prog" the name starts at character 10 and gives "prog". Without a slash p is
    // 0, and the whole path from character 1 is the name.
    return rt::mid(path, p + 1);
}

void qarn_n_cst_appmanager::qarn_startonce()
{
    // The box comes before the halt, so the operator learns why this start ends.
    of_messagebox(QStringLiteral("提示信息"), QStringLiteral("本系统已经启动！！！"));
    rt::halt(1);
}

bool qarn_n_cst_appmanager::of_set_startoncesvr(bool ab_startoncesvr)
{
    ib_startoncesvr = ab_startoncesvr;
    // Asked before the switch is looked at, so the mutex is created even when the switch is off
    // and a copy started later can still find this one.
    const bool running = of_is_apprunning();
    if (ib_startoncesvr && running) {
        // Goes through the event by name instead of a direct call; qarn_startonce shows the
        // message and halts.
        triggerEvent(QStringLiteral("qarn_startonce"));
        return true;
    }
    return false;
}

namespace {

// The error log's words for a single-instance lock not (all) taken.
QString lockFaultText(bool held, const qarn_n_cst_kernel32::MutexPlaces& places)
{
    const QString sep = QStringLiteral("；");
    // Two cases: no lock at all, where a fixed phrase stands in when no fault was recorded, and a
    // lock held in some folders only, where the text names those folders and the faults met in the
    // others.
    if (!held) {
        const QString why = places.faults.isEmpty() ? QStringLiteral("没有可以存放锁文件的文件夹")
                                                    : places.faults.join(sep);
        return QStringLiteral("本系统防止重复启动的锁未能建立：%1。这次启动不能发现已在运行的另一份本系统。").arg(why);
    }
    return QStringLiteral("本系统防止重复启动的锁只在文件夹 %1 建立：%2。不在那里存放锁的另一份本系统，"
                          "这次启动不能发现。")
        .arg(places.heldIn.join(QStringLiteral("、")), places.faults.join(sep));
}

} // namespace

bool qarn_n_cst_appmanager::of_is_apprunning()
{
    // Held to the end of the method, because the handle, the mutex and the error code below all
    // come from the wrapper.
    const qarn_service_scope kernel32(qarn_service::kernel32, *this);
    if (!kernel32)
        return false;
    bool running = false;
    if (applicationHandle() >= 1) {
        const quint32 mutex = inv_kernel32->createmutexa(0, true, QCoreApplication::applicationName());
        // Read directly after the creation, before another wrapper call can replace the code. 183
        // is the Windows code for a mutex that already exists, which means another holder was
        // there first.
        running = inv_kernel32->getlasterror() == 183;
        // The handle is kept for the manager's lifetime and closed in its destructor; closing it
        // here would give up the mark by which later copies find this one.
        if (mutex != 0)
            startOnceMutexes_.push_back(mutex);
        // A lock not taken: the check cannot keep all its promise; told
        // once, with why.
        const qarn_n_cst_kernel32::MutexPlaces places = qarn_n_cst_kernel32::lastMutexPlaces();
        static std::atomic<bool> told = false;
        // The flag is exchanged only when there is a fault to tell, so a check without faults does
        // not use up the one message of this process.
        if ((mutex == 0 || !places.faults.isEmpty()) && !told.exchange(true))
            qarn_log_line(lockFaultText(mutex != 0, places));
    }
    return running;
}

n_cst_appbase* qarn_appbase()
{
    if (!rt::isValid(gnv_app))
        return nullptr;
    // Switched on at first need and left on, so later calls get the same service until it is
    // switched off.
    if (!gnv_app->of_is_basesvr())
        gnv_app->of_set_basesvr(true);
    // Null when switching on did not succeed, so callers must test the result even while a manager
    // exists.
    return gnv_app->inv_appbase.data();
}
