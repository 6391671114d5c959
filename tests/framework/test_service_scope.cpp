// The service scope: each service named once is switched on for the scope
// and off at its end only when the scope switched it on.
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_service_scope.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

class ServiceScope : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new manager for each test, so a service switched on in one cannot be found on in the
        // next.
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
        gnv_app->of_set_userid(QStringLiteral("0001"));   // the layout service needs an operator
    }
    void TearDown() override
    {
        // A test may have destroyed the manager itself, so its validity is checked first.
        if (rt::isValid(gnv_app))
            rt::destroy(gnv_app);
    }
};

TEST_F(ServiceScope, SwitchesEachServiceOnForTheScopeAndOffOnlyWhenItSwitchedIt)
{
    n_cst_appmanager* m = gnv_app;
    struct Case {
        qarn_service service;
        std::function<bool()> isOn;
        std::function<void(bool)> set;
    };
// Ties one enumerator to its of_is_ and of_set_ methods. The lambdas copy the pointer m, so they
// hold only while this manager lives.
#define CASE(svc, name) {qarn_service::svc, [m] { return m->of_is_##name(); }, [m](bool b) { m->of_set_##name(b); }}
    const Case cases[] = {
        CASE(errorlog, errorlogsvr),   CASE(stringfunction, stringfunctionsvr), CASE(diskfile, diskfilesvr),
        CASE(base, basesvr),           CASE(dberrorlog, dberrorlogsvr),         CASE(dwprivate, dwprivatesvr),
        CASE(dwcache, dwcachesvr),     CASE(advapi32, advapi32svr),             CASE(gdi32, gdi32svr),
        CASE(kernel32, kernel32svr),   CASE(lz32, lz32svr),                     CASE(mpr, mprsvr),
        CASE(netapi32, netapi32svr),   CASE(odbc32, odbc32svr),                 CASE(shell32, shell32svr),
        CASE(user32, user32svr),       CASE(wininet, wininetsvr),               CASE(shdocvw, shdocvwsvr),
    };
#undef CASE
    // With shdocvw as the last enumerator and values counted from 0, this fails when the table has
    // lost a row.
    ASSERT_EQ(std::size(cases), std::size_t(qarn_service::shdocvw) + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.service));
        // The scope can only show that it switched the service on if it was off before.
        ASSERT_FALSE(c.isOn());
        {
            const qarn_service_scope scope(c.service);
            EXPECT_TRUE(scope);
            EXPECT_TRUE(scope.switched());
            EXPECT_TRUE(c.isOn());
        }
        EXPECT_FALSE(c.isOn());

        // Already on: used, and left on.
        c.set(true);
        {
            // Passes the manager explicitly, where the scope above finds it through gnv_app.
            const qarn_service_scope scope(c.service, *m);
            EXPECT_TRUE(scope);
            EXPECT_FALSE(scope.switched());
        }
        EXPECT_TRUE(c.isOn());
        c.set(false);
    }
}

TEST_F(ServiceScope, OffAgainOnAnExceptionAndHarmlessWithoutAManager)
{
    // Unwinding destroys the scope before the exception is caught, so the service must already be
    // off at the check below.
    EXPECT_THROW(
        {
            const qarn_service_scope scope(qarn_service::kernel32);
            ASSERT_TRUE(gnv_app->of_is_kernel32svr());
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());

    // The manager destroyed inside the scope: the end touches nothing.
    {
        const qarn_service_scope scope(qarn_service::diskfile);
        EXPECT_TRUE(scope);
        rt::destroy(gnv_app);
    }
    // Relies on the block above having destroyed the manager: a scope made without one tests false
    // and has switched nothing.
    const qarn_service_scope none(qarn_service::diskfile);
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.switched());
}

}  // namespace
