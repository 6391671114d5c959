/*
 * Switches one manager service on for the life of a C++ object and undoes that in the destructor.
 * Both constructors go through begin, which leaves its outcome in on_ and switched_; the
 * destructor acts on switched_ alone. The manager is reached through a table of member-function
 * pointers indexed by the enum value.
 */
#include "framework/app/qarn_service_scope.h"

#include "framework-ext/n_cst_appmanager.h"

#include <iterator>

namespace {

using Manager = qarn_n_cst_appmanager;

struct Switch {
    bool (Manager::*query)() const;
    void (Manager::*set)(bool);
};

// In the order of qarn_service.
constexpr Switch kSwitches[] = {
    {&Manager::of_is_errorlogsvr, &Manager::of_set_errorlogsvr},
    {&Manager::of_is_stringfunctionsvr, &Manager::of_set_stringfunctionsvr},
    {&Manager::of_is_diskfilesvr, &Manager::of_set_diskfilesvr},
    {&Manager::of_is_basesvr, &Manager::of_set_basesvr},
    {&Manager::of_is_dberrorlogsvr, &Manager::of_set_dberrorlogsvr},
    {&Manager::of_is_dwprivatesvr, &Manager::of_set_dwprivatesvr},
    {&Manager::of_is_dwcachesvr, &Manager::of_set_dwcachesvr},
    {&Manager::of_is_advapi32svr, &Manager::of_set_advapi32svr},
    {&Manager::of_is_gdi32svr, &Manager::of_set_gdi32svr},
    {&Manager::of_is_kernel32svr, &Manager::of_set_kernel32svr},
    {&Manager::of_is_lz32svr, &Manager::of_set_lz32svr},
    {&Manager::of_is_mprsvr, &Manager::of_set_mprsvr},
    {&Manager::of_is_netapi32svr, &Manager::of_set_netapi32svr},
    {&Manager::of_is_odbc32svr, &Manager::of_set_odbc32svr},
    {&Manager::of_is_shell32svr, &Manager::of_set_shell32svr},
    {&Manager::of_is_user32svr, &Manager::of_set_user32svr},
    {&Manager::of_is_wininetsvr, &Manager::of_set_wininetsvr},
    {&Manager::of_is_shdocvwsvr, &Manager::of_set_shdocvwsvr},
};
// Checks the count only: shdocvw is 17, so 18 rows are needed. Two rows in the wrong order would
// still compile, and an enumerator added after shdocvw has to be named here.
static_assert(std::size(kSwitches) == std::size_t(qarn_service::shdocvw) + 1);

const Switch& switchOf(qarn_service service) { return kSwitches[std::size_t(service)]; }

bool qarn_service_is_on(const qarn_n_cst_appmanager& app, qarn_service service)
{
    return (app.*switchOf(service).query)();
}

void qarn_service_switch(qarn_n_cst_appmanager& app, qarn_service service, bool on)
{
    (app.*switchOf(service).set)(on);
}

}  // namespace

qarn_service_scope::qarn_service_scope(qarn_service service) : service_(service)
{
    begin(gnv_app.data());
}

qarn_service_scope::qarn_service_scope(qarn_service service, qarn_n_cst_appmanager& app) : service_(service)
{
    begin(&app);
}

void qarn_service_scope::begin(qarn_n_cst_appmanager* app)
{
    if (!rt::isValid(app))
        return;
    app_ = app;
    if (!qarn_service_is_on(*app, service_)) {
        qarn_service_switch(*app, service_, true);
        // Asked again because the setter returns nothing. A service that stayed off leaves both
        // flags false, so the destructor does not touch it.
        on_ = qarn_service_is_on(*app, service_);
        switched_ = on_;
    } else {
        on_ = true;
    }
}

qarn_service_scope::~qarn_service_scope()
{
    // The QPointer reads null once the manager is deleted. When scopes for one service are nested,
    // the inner one finds it on and keeps switched_ false, so the service lasts until the outer
    // one ends.
    if (switched_ && rt::isValid(app_.data()))
        qarn_service_switch(*app_, service_, false);
}
