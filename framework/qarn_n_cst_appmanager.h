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
// query false. The references of the services whose classes are not built
// yet (base service, database-error log, layout file, DataWindow cache) are
// plain runtime objects until those classes arrive.
#pragma once

#include "framework-ext/n_base.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/n_cst_errorlog.h"
#include "framework-ext/n_cst_stringfunction.h"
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

#include <QPointer>

class qarn_n_cst_appmanager : public n_base {
    Q_OBJECT
public:
    Q_INVOKABLE explicit qarn_n_cst_appmanager(QObject* parent = nullptr) : n_base(parent) {}
    ~qarn_n_cst_appmanager() override;

    // Service references, live while the service is on -------------------------
    QPointer<n_cst_errorlog> inv_errorlog;
    QPointer<n_cst_stringfunction> inv_stringfunction;
    QPointer<n_cst_diskfile> inv_diskfile;
    QPointer<rt::Object> inv_appbase;      // n_cst_appbase
    QPointer<rt::Object> inv_dberrorlog;   // n_cst_dberrorlog
    QPointer<rt::Object> inv_dwprivate;    // n_cst_dwprivate
    QPointer<rt::Object> inv_dwcache;      // n_cst_dwcache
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

    // Errors --------------------------------------------------------------------
    // A database error of a DataWindow control or datastore (apo_dwds),
    // after its rollback: logged when the database-error log is on, shown
    // under "错误信息" with its likely cause and place; 1 = reported.
    // (Implemented in qarn_n_cst_appmanager_dberror.cpp.)
    Q_INVOKABLE qint32 qarn_dberror(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                    const QString& sqlsyntax, int buffer, qint32 row);
    // An error nothing else handled: logs the global error object when the
    // error log is on, shows it under "系统错误" and ends the application.
    Q_INVOKABLE void qarn_systemerror();
    // The error event of an object, forwarded here: logged when the error log
    // is on, then shown under "错误信息"; the application goes on.
    Q_INVOKABLE void qarn_error(quint16 errornumber, const QString& errortext, const QString& errorwindowmenu,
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
    // another copy runs. The mutex is created on the first call and lives as
    // long as the process. The kernel32 wrapper is left as it was found.
    Q_INVOKABLE bool of_is_apprunning();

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

    // True when an operator number is set.
    Q_INVOKABLE bool of_user_isavailable() const;

    Q_INVOKABLE void of_set_basesvr(bool ab_basesvr);
    Q_INVOKABLE bool of_is_basesvr() const;
    Q_INVOKABLE bool of_is_dberrorlogsvr() const;
    // The layout-file service goes on only while an operator is logged in:
    // before that the switch destroys a layout object and leaves it off.
    Q_INVOKABLE void of_set_dwprivatesvr(bool ab_dwprivatesvr);
    Q_INVOKABLE bool of_is_dwprivatesvr() const;
    Q_INVOKABLE void of_set_dwcachesvr(bool ab_dwcachesvr);
    Q_INVOKABLE bool of_is_dwcachesvr() const;
    Q_INVOKABLE void of_set_shdocvwsvr(bool ad_shdocvw);
    Q_INVOKABLE bool of_is_shdocvwsvr() const;

    // Switches off, in this order, the base service, the error log, the
    // database-error log, the string functions, the disk-file service, the
    // layout file, the DataWindow cache and the wrappers advapi32, gdi32,
    // kernel32, lz32, mpr, netapi32, odbc32, shell32, user32 and wininet. A
    // shdocvw wrapper still on is released with the manager.
    Q_INVOKABLE void destructor();

protected:
    // Operator number of the logged-in operator ("" before the login).
    QString is_userid;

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

private:
    // The full program path through the kernel32 wrapper (borrowed), or a
    // null string when it cannot be read.
    QString modulePath();
    // The instance handle of the running program (0 when there is none).
    quint32 applicationHandle();
};
