// The application manager: the one object through which the system reaches
// the framework's shared services. It holds a switchboard of optional
// services (framework services and system-library wrappers): each has a
// switch of_set_...svr(bool), a query of_is_...svr() and a public reference
// inv_... through which consumers call it. Switching a service on creates
// its object under the extension-layer class name (rt::create), switching
// it off destroys it; nothing exists until it is switched on.
//
// Consumers either use a service only when its query says it is on, or
// borrow it: note the query, switch it on when it was off, use it, and
// switch it off again only when they switched it on themselves.
//
// A service whose class cannot be created (not built, or its creation
// failed) leaves the switch as it was: the reference stays empty and the
// query false.
//
// The manager also keeps the logged-in operator (number, name, and a salted
// hash of the password, never the password itself), the registered main
// window, the single-instance rule, and answers which window an object lies
// on, shows its right-click menu on, or is held by as an MDI frame.
#pragma once

#include "framework-ext/n_base.h"
#include "framework-ext/w_base.h"

#include <QPointer>
#include <vector>

// The services are reached through QPointer references: a file that calls
// one includes its header.
class n_cst_advapi32;
class n_cst_appbase;
class n_cst_dberrorlog;
class n_cst_diskfile;
class n_cst_dwcache;
class n_cst_dwprivate;
class n_cst_errorlog;
class n_cst_gdi32;
class n_cst_kernel32;
class n_cst_lz32;
class n_cst_mpr;
class n_cst_netapi32;
class n_cst_odbc32;
class n_cst_shdocvw;
class n_cst_shell32;
class n_cst_stringfunction;
class n_cst_user32;
class n_cst_wininet;

class qarn_n_cst_appmanager : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_appmanager(QObject* parent = nullptr) : n_base(parent) {}
    ~qarn_n_cst_appmanager() override;

    // Service references, live while the service is on -------------------------
    QPointer<n_cst_errorlog> inv_errorlog;
    QPointer<n_cst_stringfunction> inv_stringfunction;
    QPointer<n_cst_diskfile> inv_diskfile;
    QPointer<n_cst_appbase> inv_appbase;
    QPointer<n_cst_dberrorlog> inv_dberrorlog;
    QPointer<n_cst_dwprivate> inv_dwprivate;
    QPointer<n_cst_dwcache> inv_dwcache;
    QPointer<n_cst_advapi32> inv_advapi32;
    QPointer<n_cst_gdi32> inv_gdi32;
    QPointer<n_cst_kernel32> inv_kernel32;
    QPointer<n_cst_lz32> inv_lz32;
    QPointer<n_cst_mpr> inv_mpr;
    QPointer<n_cst_netapi32> inv_netapi32;
    QPointer<n_cst_odbc32> inv_odbc32;
    QPointer<n_cst_shell32> inv_shell32;
    QPointer<n_cst_user32> inv_user32;
    QPointer<n_cst_wininet> inv_wininet;
    QPointer<n_cst_shdocvw> inv_shdocvw;

    // The single-instance rule ---------------------------------------------------
    // Another copy runs: tells the operator "本系统已经启动！！！" under
    // "提示信息" and ends the program (rt::halt) with status 1, a start
    // refused, so nothing after it runs.
    Q_INVOKABLE virtual void qarn_startonce();

    // Errors --------------------------------------------------------------------
    // Events a descendant manager may extend (declare the same member and
    // call the ancestor's); the framework raises them by name, so an
    // extension is what runs.
    // A database error of a DataWindow control or datastore (apo_dwds),
    // after its rollback: logged when the database-error log is on, then
    // shown by of_show_dberror; 1 = reported, 0 for any other object.
    // (Implemented in qarn_n_cst_appmanager_dberror.cpp.)
    Q_INVOKABLE virtual qint32 qarn_dberror(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                            const QString& sqlsyntax, int buffer, qint32 row);
    // What qarn_dberror shows, nothing logged (for an error logged where it
    // happened): under "错误信息" with its likely cause and place; a lost or
    // failed connection (10025, 10005) only as the server's one message of
    // its action (qarn_tell_unreachable, qarn_unreachable.h); a busy
    // database only as its one sentence (qarn_busy.h): 1205, or the
    // server's statement time-out (57014) on a statement of a save (row
    // above 0; rt::isBusyCode, runtime/dberror.h), while a read that ran
    // past it is told as any other error; a value its column cannot hold
    // (8152, 8115, 22021) only as the sentence naming the field
    // (qarn_n_cst_dberrorlog::unfitText). 1 = shown, 0 for any other object.
    qint32 of_show_dberror(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
                           int buffer, qint32 row);
    // An error nothing else handled: logs the global error object when the
    // error log is on, shows it under "系统错误" and ends the application.
    Q_INVOKABLE virtual void qarn_systemerror();
    // The error event of an object, forwarded here: logged when the error log
    // is on, then shown under "错误信息"; the application goes on.
    Q_INVOKABLE virtual void qarn_error(quint16 errornumber, const QString& errortext, const QString& errorwindowmenu,
                                        const QString& errorobject, const QString& errorscript, quint16 errorline);

    // Queries: true exactly when the service's flag is set and its object live.
    Q_INVOKABLE bool of_is_errorlogsvr() const;
    Q_INVOKABLE bool of_is_advapi32svr() const;
    Q_INVOKABLE bool of_is_gdi32svr() const;
    Q_INVOKABLE bool of_is_kernel32svr() const;
    Q_INVOKABLE bool of_is_lz32svr() const;
    Q_INVOKABLE bool of_is_mprsvr() const;
    Q_INVOKABLE bool of_is_netapi32svr() const;
    Q_INVOKABLE bool of_is_odbc32svr() const;
    Q_INVOKABLE bool of_is_shell32svr() const;
    Q_INVOKABLE bool of_is_user32svr() const;
    Q_INVOKABLE bool of_is_wininetsvr() const;

    // The single-instance check: true when the mutex named after the
    // application (QCoreApplication::applicationName()) already existed, so
    // another copy runs. Every call creates a handle of the mutex that is
    // kept as long as this manager lives (the program's end releases it), so
    // a second call in the same copy answers true as well. The mutex's locks are lock files in the user's
    // fixed place of the configuration folder, always, and in the user's
    // runtime folder as well where it is usable (winapi/lockfolder.h); a
    // copy runs when either is held by another. One left by a copy that
    // crashed, or a file the program did not make, blocks nothing. Where a
    // folder that should hold a lock cannot, the application's error log
    // (error1.log) says so, once in a process, naming each such folder and
    // the true cause (a read-only disk as such); where none holds one the
    // check answers false. The kernel32 wrapper is left as it was found.
    Q_INVOKABLE bool of_is_apprunning();
    // The last argument of of_set_startoncesvr; false before the first call.
    Q_INVOKABLE bool of_is_startoncesvr() const { return ib_startoncesvr; }

    // Switches: true creates the service when it is not live (an existing one
    // is kept as it is), false destroys it; both then store the argument.
    Q_INVOKABLE void of_set_dberrorlogsvr(bool ab_dberrorlogsvr);
    Q_INVOKABLE void of_set_advapi32svr(bool ab_advapi32svr);
    Q_INVOKABLE void of_set_errorlogsvr(bool ab_errorlogsvr);
    Q_INVOKABLE void of_set_gdi32svr(bool ab_gdi32svr);
    Q_INVOKABLE void of_set_kernel32svr(bool ab_kernel32svr);
    Q_INVOKABLE void of_set_lz32svr(bool ab_lz32svr);
    Q_INVOKABLE void of_set_mprsvr(bool ab_mprsvr);
    Q_INVOKABLE void of_set_netapi32svr(bool ab_netapi32svr);
    Q_INVOKABLE void of_set_odbc32svr(bool ab_odbc32svr);
    Q_INVOKABLE void of_set_shell32svr(bool ab_shell32svr);
    Q_INVOKABLE void of_set_user32svr(bool ab_user32svr);
    Q_INVOKABLE void of_set_wininetsvr(bool ab_wininetsvr);
    Q_INVOKABLE void of_set_stringfunctionsvr(bool ab_stringfunctionsvr);
    Q_INVOKABLE bool of_is_stringfunctionsvr() const;

    // The folder of the running program, ending in "/" (the application
    // folder, rt::appFolder()); "" when the program path holds no "/", null
    // when it cannot be read. Leaves the string functions on.
    Q_INVOKABLE QString of_get_applocation();
    // The file name of the running program (the path after its last "/");
    // null when the path cannot be read. Leaves the string functions on.
    Q_INVOKABLE QString of_get_appfilename();

    Q_INVOKABLE bool of_is_diskfilesvr() const;
    Q_INVOKABLE void of_set_diskfilesvr(bool ab_diskfilesvr);

    // The operator --------------------------------------------------------------
    // Number and name are stored unchanged (empty and null too). The password
    // is kept only as a salted, slow hash record (runtime/passwords.h):
    // of_set_userpwd derives a fresh record of the clear text
    // (rt::hashPassword, one derivation); of_set_userpwdrecord keeps a record
    // as given, deriving nothing (the login's record that just matched, the
    // record the password change wrote). of_get_userpwd returns the record,
    // never the clear text, and of_check_userpwd tells whether a typed
    // password is the stored one (rt::verifyPassword, one derivation).
    // Before any password was stored only an empty typed password matches;
    // once one was, an empty record (one that could not be made, or given
    // empty) is kept as a record that matches nothing.
    Q_INVOKABLE void of_set_userid(const QString& as_userid)
    {
        is_userid = as_userid;
        ib_defaultoperator = false;
    }
    // The default operator: the built-in operator whom the login admits
    // without a password on the first run (no employee recorded yet), to set
    // up the operators and their grants. Only this admission makes the
    // operator the default one, whatever the number reads; any later
    // of_set_userid ends it. of_set_defaultoperator sets the number as
    // of_set_userid does and marks the admission.
    Q_INVOKABLE void of_set_defaultoperator(const QString& as_userid)
    {
        is_userid = as_userid;
        ib_defaultoperator = true;
    }
    Q_INVOKABLE bool of_is_defaultoperator() const { return ib_defaultoperator; }
    Q_INVOKABLE void of_set_userpwd(const QString& as_userpwd);
    Q_INVOKABLE void of_set_userpwdrecord(const QString& as_record);
    Q_INVOKABLE void of_set_username(const QString& as_username) { is_username = as_username; }
    Q_INVOKABLE QString of_get_userid() const { return is_userid; }
    Q_INVOKABLE QString of_get_userpwd() const { return is_userpwd; }
    Q_INVOKABLE QString of_get_username() const { return is_username; }
    Q_INVOKABLE bool of_check_userpwd(const QString& as_typed) const;
    // True when an operator number is set (neither null nor empty).
    Q_INVOKABLE bool of_user_isavailable() const;
    // Whether a text may stand as part of a file name (the layout file is
    // named after the operator number): false for an empty or null text and
    // for one holding "/", "\\", ".." or a NUL character.
    static bool of_is_safe_filename_part(const QString& as_part);

    Q_INVOKABLE void of_set_basesvr(bool ab_basesvr);
    Q_INVOKABLE bool of_is_basesvr() const;
    Q_INVOKABLE bool of_is_dberrorlogsvr() const;

    // Windows of an object ------------------------------------------------------
    // The window the object lies on: a window itself, a control's window (a
    // control on a tab page climbs through page and tab), null for an object
    // without a visual parent (a datastore, a service) or a null or
    // destroyed one.
    Q_INVOKABLE rt::ui::Window* of_get_parentwindow(rt::Object* lpo_parent) const;
    // The window on which the object's right-click menu is shown: for
    // anything on a sheet or a child window of an MDI frame, or on the frame
    // itself, the frame; for a child window without a frame above it, the
    // child's parent window; else the object's own window (a dialog opened
    // over the frame keeps its menus).
    Q_INVOKABLE rt::ui::Window* of_get_popmenuwindow(rt::Object* lpo_parent) const;
    // The MDI frame that holds the object, or null.
    Q_INVOKABLE rt::ui::Window* of_get_mdiwindow(rt::Object* lpo_parent) const;
    // The layout-file service goes on only while an operator is logged in:
    // before that the switch destroys a layout object and leaves it off.
    Q_INVOKABLE void of_set_dwprivatesvr(bool ab_dwprivatesvr);
    Q_INVOKABLE bool of_is_dwprivatesvr() const;
    // Stores the switch and runs of_is_apprunning in every case (the mutex is
    // created even when switching off). With the switch on and another copy
    // running, qarn_startonce ends the program; true is returned only when it
    // did not. False otherwise.
    Q_INVOKABLE bool of_set_startoncesvr(bool ab_startoncesvr);
    // The registered main window, not owned: stored unchanged, replaced by a
    // later call; null before the first call and once the window is gone.
    Q_INVOKABLE void of_set_mainwindow(w_base* aw_mainwindow) { iw_mainwindow = aw_mainwindow; }
    Q_INVOKABLE w_base* of_get_mainwindow() const { return iw_mainwindow.data(); }
    Q_INVOKABLE void of_set_dwcachesvr(bool ab_dwcachesvr);
    Q_INVOKABLE bool of_is_dwcachesvr() const;
    Q_INVOKABLE void of_set_shdocvwsvr(bool ad_shdocvw);
    Q_INVOKABLE bool of_is_shdocvwsvr() const;
    // Whether the DataWindow property inspector may change what it inspects
    // (save-as permission, services, restored values, rows moved between
    // buffers). Off by default: every operator may look, go to a row and keep
    // a personal layout; the shell switches it on for the operators allowed to
    // set permissions.
    Q_INVOKABLE void of_set_dwpropertiesedit(bool ab_edit) { ib_dwpropertiesedit = ab_edit; }
    Q_INVOKABLE bool of_is_dwpropertiesedit() const { return ib_dwpropertiesedit; }

    // Switches off, in this order, the base service, the error log, the
    // database-error log, the string functions, the disk-file service, the
    // layout file, the DataWindow cache and the wrappers advapi32, gdi32,
    // kernel32, lz32, mpr, netapi32, odbc32, shell32, user32 and wininet. A
    // shdocvw wrapper still on is released with the manager.
    Q_INVOKABLE void destructor();

protected:
    // The operator ("" before the login); is_userpwd holds the hash record.
    QString is_userid = QStringLiteral("");
    QString is_userpwd = QStringLiteral("");
    QString is_username = QStringLiteral("");
    bool ib_defaultoperator = false;
    QPointer<w_base> iw_mainwindow;

    bool ib_basesvr = false;
    bool ib_startoncesvr = false;
    bool ib_errorlogsvr = false;
    bool ib_dberrorlogsvr = false;
    bool ib_stringfunctionsvr = false;
    bool ib_diskfilesvr = false;
    bool ib_dwprivatesvr = false;
    bool ib_dwcachesvr = false;
    bool ib_advapi32svr = false;
    bool ib_gdi32svr = false;
    bool ib_kernel32svr = false;
    bool ib_lz32svr = false;
    bool ib_mprsvr = false;
    bool ib_netapi32svr = false;
    bool ib_odbc32svr = false;
    bool ib_shell32svr = false;
    bool ib_user32svr = false;
    bool ib_wininetsvr = false;
    bool ib_shdocvwsvr = false;
    bool ib_dwpropertiesedit = false;

private:
    // The handles of_is_apprunning created, closed with the manager.
    std::vector<quint32> startOnceMutexes_;
    // The full program path through the kernel32 wrapper (borrowed), or a
    // null string when it cannot be read.
    QString modulePath();
    // The instance handle of the running program (0 when there is none).
    quint32 applicationHandle();
};

// gnv_app's base service for a consumer that keeps it: switched on when it is
// off (it then stays on); null without a valid gnv_app.
n_cst_appbase* qarn_appbase();
