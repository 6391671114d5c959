// qarn_service_scope: one service of the application manager borrowed for a
// scope. A service that is off is switched on when the scope begins and off
// again when it ends, on every way out (return, exception); a service that
// was on already is left on. The scope reads true while the service is on
// inside it: false when there is no manager, or the service's class could
// not be created (then nothing is switched off at the end either).
//
// The manager is gnv_app unless one is given. A manager that is gone (deleted
// or destroyed) by the end of the scope is left alone.
//
//     qarn_service_scope kernel32(qarn_service::kernel32);
//     if (!kernel32)
//         return false;
//     gnv_app->inv_kernel32->...
#pragma once

#include <QPointer>

class qarn_n_cst_appmanager;

// The manager's services, one per switch pair of_is_...svr / of_set_...svr.
enum class qarn_service {
    errorlog,
    stringfunction,
    diskfile,
    base,
    dberrorlog,
    dwprivate,
    dwcache,
    advapi32,
    gdi32,
    kernel32,
    lz32,
    mpr,
    netapi32,
    odbc32,
    shell32,
    user32,
    wininet,
    shdocvw,
};

class qarn_service_scope {
public:
    explicit qarn_service_scope(qarn_service service);   // on gnv_app
    qarn_service_scope(qarn_service service, qarn_n_cst_appmanager& app);
    ~qarn_service_scope();
    qarn_service_scope(const qarn_service_scope&) = delete;
    qarn_service_scope& operator=(const qarn_service_scope&) = delete;

    explicit operator bool() const { return on_; }
    // True when this scope switched the service on (and so switches it off).
    bool switched() const { return switched_; }

private:
    void begin(qarn_n_cst_appmanager* app);
    QPointer<qarn_n_cst_appmanager> app_;
    qarn_service service_;
    bool switched_ = false;
    bool on_ = false;
};
