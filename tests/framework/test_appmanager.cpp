// The application manager: the service switchboard, the application
// folder, the single-instance check across two processes, and the error
// events (log entry, message box that cannot block, halt).
#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/n_cst_dwcache.h"
#include "framework-ext/n_cst_dwprivate.h"
#include "framework-ext/n_cst_errorlog.h"
#include "framework-ext/n_cst_stringfunction.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_msgattributes.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/files.h"
#include "runtime/passwords.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"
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

#include "runtime/ui/buttons.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/windows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

// Exercises the application manager from several sides: its service switches, application folder,
// single-instance check, error events, operator password and window lookups. This fixture points
// the application folder at a temporary directory before it creates the global manager, so error
// logs land there. Behaviour that needs a second process, or that ends the program, runs in a
// child: startChild() runs this same test program with a filter and an environment variable, and
// the parent reads its exit code and output. The password tests use a manager of their own, and
// the window tests have a second fixture that also cleans up windows.
class AppManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        // The trailing slash matters: file names are appended directly, and of_get_applocation()
        // is expected to return the folder in exactly this form.
        folder_ = dir_.path() + QLatin1Char('/');
        rt::setAppFolder(folder_);
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
    }
    void TearDown() override
    {
        // Some tests destroy the manager themselves, so this may be a second destroy.
        rt::destroy(gnv_app);
        // The folder is a setting of the whole process and the temporary directory goes away with
        // the fixture, so it must not stay set for later tests.
        rt::setAppFolder(QString());
    }

    QTemporaryDir dir_;
    QString folder_;
};

// One row per service: its switch, its query and its reference.
struct Service {
    // Tests compare this by address, not by text, to tell one row from another.
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> is;
    // Reads the manager's reference at each call, so it gives null as soon as the object is gone.
    std::function<rt::Object*()> ref;
};

// The functions hold the plain manager pointer, so the list must not be used after the manager is
// destroyed. The row order counts too: the destructor test switches the services on in this order.
std::vector<Service> services(n_cst_appmanager* m)
{
    return {
        {"basesvr", [m](bool b) { m->of_set_basesvr(b); }, [m] { return m->of_is_basesvr(); },
         [m] { return m->inv_appbase.data(); }},
        {"errorlogsvr", [m](bool b) { m->of_set_errorlogsvr(b); }, [m] { return m->of_is_errorlogsvr(); },
         [m] { return m->inv_errorlog.data(); }},
        {"dberrorlogsvr", [m](bool b) { m->of_set_dberrorlogsvr(b); }, [m] { return m->of_is_dberrorlogsvr(); },
         [m] { return m->inv_dberrorlog.data(); }},
        {"stringfunctionsvr", [m](bool b) { m->of_set_stringfunctionsvr(b); },
         [m] { return m->of_is_stringfunctionsvr(); }, [m] { return m->inv_stringfunction.data(); }},
        {"diskfilesvr", [m](bool b) { m->of_set_diskfilesvr(b); }, [m] { return m->of_is_diskfilesvr(); },
         [m] { return m->inv_diskfile.data(); }},
        {"dwprivatesvr", [m](bool b) { m->of_set_dwprivatesvr(b); }, [m] { return m->of_is_dwprivatesvr(); },
         [m] { return m->inv_dwprivate.data(); }},
        {"dwcachesvr", [m](bool b) { m->of_set_dwcachesvr(b); }, [m] { return m->of_is_dwcachesvr(); },
         [m] { return m->inv_dwcache.data(); }},
        {"advapi32svr", [m](bool b) { m->of_set_advapi32svr(b); }, [m] { return m->of_is_advapi32svr(); },
         [m] { return m->inv_advapi32.data(); }},
        {"gdi32svr", [m](bool b) { m->of_set_gdi32svr(b); }, [m] { return m->of_is_gdi32svr(); },
         [m] { return m->inv_gdi32.data(); }},
        {"kernel32svr", [m](bool b) { m->of_set_kernel32svr(b); }, [m] { return m->of_is_kernel32svr(); },
         [m] { return m->inv_kernel32.data(); }},
        {"lz32svr", [m](bool b) { m->of_set_lz32svr(b); }, [m] { return m->of_is_lz32svr(); },
         [m] { return m->inv_lz32.data(); }},
        {"mprsvr", [m](bool b) { m->of_set_mprsvr(b); }, [m] { return m->of_is_mprsvr(); },
         [m] { return m->inv_mpr.data(); }},
        {"netapi32svr", [m](bool b) { m->of_set_netapi32svr(b); }, [m] { return m->of_is_netapi32svr(); },
         [m] { return m->inv_netapi32.data(); }},
        {"odbc32svr", [m](bool b) { m->of_set_odbc32svr(b); }, [m] { return m->of_is_odbc32svr(); },
         [m] { return m->inv_odbc32.data(); }},
        {"shell32svr", [m](bool b) { m->of_set_shell32svr(b); }, [m] { return m->of_is_shell32svr(); },
         [m] { return m->inv_shell32.data(); }},
        {"user32svr", [m](bool b) { m->of_set_user32svr(b); }, [m] { return m->of_is_user32svr(); },
         [m] { return m->inv_user32.data(); }},
        {"wininetsvr", [m](bool b) { m->of_set_wininetsvr(b); }, [m] { return m->of_is_wininetsvr(); },
         [m] { return m->inv_wininet.data(); }},
        {"shdocvwsvr", [m](bool b) { m->of_set_shdocvwsvr(b); }, [m] { return m->of_is_shdocvwsvr(); },
         [m] { return m->inv_shdocvw.data(); }},
    };
}

TEST_F(AppManager, SwitchboardStartsOffAndEachSwitchIsItsOwn)
{
    n_cst_appmanager* m = gnv_app;
    const std::vector<Service> all = services(m);
    // Guards the table itself: a service added to or dropped from the list has to be matched here.
    ASSERT_EQ(all.size(), 18u);
    for (const Service& s : all) {
        EXPECT_FALSE(s.is()) << s.name;
        EXPECT_EQ(s.ref(), nullptr) << s.name;
    }
    EXPECT_FALSE(m->of_is_startoncesvr());
    EXPECT_FALSE(m->of_user_isavailable());
    EXPECT_EQ(m->of_get_userid(), QStringLiteral(""));
    EXPECT_EQ(m->of_get_mainwindow(), nullptr);

    // Every service is switched off at the end of its turn, so at the check of the others only the
    // current one may be on.
    for (const Service& s : all) {
        s.set(true);
        // The layout service takes this branch here, because no operator is set in this test.
        if (!s.ref()) {
            // Its class is not built yet (or needs a logged-in operator): the
            // switch leaves it off.
            EXPECT_FALSE(s.is()) << s.name;
            continue;
        }
        EXPECT_TRUE(s.is()) << s.name;
        EXPECT_TRUE(s.ref()->className().startsWith(QStringLiteral("n_cst_"))) << s.name;   // the extension layer
        for (const Service& other : all) {
            // Both names come from the same list, so equal pointers mean the same row.
            if (other.name != s.name) {
                EXPECT_FALSE(other.is()) << s.name << " turned on " << other.name;
            }
        }

        // Kept to show that switching on twice does not replace the object, which would leave
        // holders of the first one with a dead pointer.
        rt::Object* first = s.ref();
        s.set(true);
        EXPECT_EQ(s.ref(), first) << s.name;   // the first object is kept
        s.set(false);
        EXPECT_FALSE(s.is()) << s.name;
        EXPECT_EQ(s.ref(), nullptr) << s.name;
        s.set(false);                           // off again: harmless
        EXPECT_FALSE(s.is()) << s.name;
    }
}

TEST_F(AppManager, BuiltServicesAreCreatedByTheirApplicationNames)
{
    gnv_app->of_set_errorlogsvr(true);
    gnv_app->of_set_stringfunctionsvr(true);
    gnv_app->of_set_diskfilesvr(true);
    gnv_app->of_set_kernel32svr(true);
    // The class names are compared exactly, while the switchboard test checks only their common
    // prefix.
    EXPECT_EQ(gnv_app->inv_errorlog->className(), "n_cst_errorlog");
    EXPECT_EQ(gnv_app->inv_stringfunction->className(), "n_cst_stringfunction");
    EXPECT_EQ(gnv_app->inv_diskfile->className(), "n_cst_diskfile");
    EXPECT_EQ(gnv_app->inv_kernel32->className(), "n_cst_kernel32");

    // An object destroyed behind the switch's back reads as off; the next
    // switch-on creates a new one.
    rt::destroy(gnv_app->inv_diskfile.data());
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());
    // Switching on has to look at whether the object is alive, not at a remembered flag, or the
    // destroyed service could not be brought back.
    gnv_app->of_set_diskfilesvr(true);
    EXPECT_TRUE(gnv_app->of_is_diskfilesvr());

    // The destructor switches everything off and frees it.
    QPointer<rt::Object> log = gnv_app->inv_errorlog.data();
    // Guarded pointers turn null when their object dies, so they can be examined after the manager
    // is gone.
    QPointer<rt::Object> wrapper = gnv_app->inv_kernel32.data();
    rt::destroy(gnv_app);
    EXPECT_TRUE(log.isNull());
    EXPECT_TRUE(wrapper.isNull());
}

TEST_F(AppManager, ApplicationFolder)
{
    EXPECT_EQ(gnv_app->of_get_applocation(), folder_);
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());      // borrowed and given back
    // Asking for the folder has a lasting side effect: it switches the string service on and does
    // not switch it off again.
    EXPECT_TRUE(gnv_app->of_is_stringfunctionsvr());  // left on
    EXPECT_EQ(gnv_app->of_get_appfilename(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());

    // Now the wrapper is on before the call. It must still be on afterwards, so the call may give
    // back only what it switched on itself.
    gnv_app->of_set_kernel32svr(true);
    EXPECT_EQ(gnv_app->of_get_applocation(), folder_);
    EXPECT_TRUE(gnv_app->of_is_kernel32svr());

    // With no folder set, both functions have to agree on the default one.
    rt::setAppFolder(QString());
    EXPECT_EQ(gnv_app->of_get_applocation(), rt::appFolder());
}

// The second copy of the single-instance test: runs only when started by
// SingleInstanceAcrossProcesses below.
TEST(AppManagerChild, SecondCopy)
{
    // In an ordinary run the variable is absent and the test skips itself; the parent sets it to
    // the shared application name.
    const QString name = qEnvironmentVariable("TICKETRY_TEST_SECOND_COPY");
    if (name.isEmpty())
        GTEST_SKIP() << "started by another test";
    // Has to come before the check, because both processes must look for the same name.
    QCoreApplication::setApplicationName(name);
    gnv_app = rt::create<n_cst_appmanager>();
    // The parent's manager is still alive and holds the claim, so this copy must find the program
    // running.
    EXPECT_TRUE(gnv_app->of_is_apprunning());
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());
    rt::destroy(gnv_app);
}

// A system error in a copy of its own, since it ends the program.
TEST(AppManagerChild, SystemErrorEndsTheProgram)
{
    const QString folder = qEnvironmentVariable("TICKETRY_TEST_SYSTEMERROR_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by another test";
    rt::setAppFolder(folder);
    // Stands in for the message box, which would otherwise wait for a click, and prints the title
    // so that the parent can find it in the output. The line is flushed at once because the
    // program is about to end.
    qarn_set_messagebox_hook([](n_msgattributes& box) {
        std::cout << "message " << box.is_title.toStdString() << std::endl;
    });
    gnv_app = rt::create<n_cst_appmanager>();
    gnv_app->of_set_errorlogsvr(true);
    // Fills the global error object that qarn_systemerror() takes its details from; the parent
    // looks for these same values in the log.
    rt::error()->assign(3, QStringLiteral("空对象"), QStringLiteral("w_main"), QStringLiteral("cb_ok"),
                        QStringLiteral("clicked"), 9);
    gnv_app->qarn_systemerror();
    // Reached only if the call returns, and then the child reports a failure that the parent sees.
    ADD_FAILURE() << "qarn_systemerror returned";
}

// Runs this same executable with a filter for one child test and one extra environment variable.
// The caller owns the returned process object and has to wait for it. An unset variable makes the
// child test skip itself, so variable and test have to match.
QProcess* startChild(const char* test, const char* variable, const QString& value)
{
    auto* p = new QProcess;
    // Starts from the full environment, so the child keeps the settings it needs to run at all and
    // gains just the one variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    p->setProcessEnvironment(env);
    // Error output joins the normal output, so a single read gives the parent everything for its
    // checks and failure texts.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppManagerChild.") + test});
    return p;
}

TEST_F(AppManager, SingleInstanceAcrossProcesses)
{
    // Has to be set up before the first check and stay until the child has ended, so that both
    // copies look in the same place.
    RuntimeFolder runtime;   // the lock files, the second copy's too
    const QString saved = QCoreApplication::applicationName();
    // The process id keeps two test runs on one machine from finding each other's claim.
    const QString name = QStringLiteral("apprunning-%1").arg(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(name);

    // The call both asks and claims: the first one returns false and leaves the claim with this
    // process, which the child then runs into.
    EXPECT_FALSE(gnv_app->of_is_apprunning());   // the first copy creates the mutex
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());

    std::unique_ptr<QProcess> child(startChild("SecondCopy", "TICKETRY_TEST_SECOND_COPY", name));
    // Waits up to 30 seconds, so a hanging child fails the test instead of blocking the run.
    ASSERT_TRUE(child->waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(child->readAll());
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
    // Exit code 0 alone proves little, since a skipped test or a filter that matches nothing also
    // ends with 0. The output has to name one passed test.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
    // The application name belongs to the whole process, so later tests need the old one back.
    QCoreApplication::setApplicationName(saved);
}

TEST_F(AppManager, SystemErrorLogsAndHalts)
{
    std::unique_ptr<QProcess> child(startChild("SystemErrorEndsTheProgram", "TICKETRY_TEST_SYSTEMERROR_DIR", folder_));
    // The child writes its log into this test's folder, so the file may be read only after the
    // child has ended.
    ASSERT_TRUE(child->waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(child->readAll());
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    // Halting is an orderly exit with code 0, not a crash. The missing PASSED line below tells it
    // apart from a test that simply finished.
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("[  PASSED  ]")) << out.toStdString();   // it never got back
    EXPECT_TRUE(out.contains(QStringLiteral("message 系统错误"))) << out.toStdString();

    QByteArray log;
    ASSERT_TRUE(rt::readWholeFile(folder_ + "error1.log", log));
    // The log is written in GBK and has to be converted before it is compared.
    const QString text = rt::fromGbk(log);
    // The block is compared as a whole, so the order of the fields, the padding of the labels and
    // the CRLF line ends are all fixed by it.
    EXPECT_TRUE(text.contains(QStringLiteral("错误类别：systemerror\r\n错 误 号：3\r\n窗口菜单：w_main\r\n对    象：cb_ok\r\n"
                                             "事    件：clicked\r\n行    号：9\r\n错误信息：空对象\r\n")))
        << text.toStdString();
}

TEST_F(AppManager, ErrorEventLogsAndDoesNotBlock)
{
    QStringList shown;
    // The hook records each title and returns at once, so the message box never waits for a user.
    qarn_set_messagebox_hook([&shown](n_msgattributes& box) { shown << box.is_title; });
    // Without the error log: nothing written.
    gnv_app->qarn_error(50, QStringLiteral("x"), QString(), QStringLiteral("n_cn"), QStringLiteral("of_connect"), 1);
    // The box is shown even without the log service, but no file may appear; the count of three
    // titles at the end includes this first call.
    EXPECT_FALSE(QFileInfo::exists(folder_ + "error1.log"));

    gnv_app->of_set_errorlogsvr(true);
    gnv_app->qarn_error(13, QStringLiteral("类型不符"), QStringLiteral("w_sale"), QStringLiteral("dw_1"),
                        QStringLiteral("itemchanged"), 4);
    QByteArray log;
    ASSERT_TRUE(rt::readWholeFile(folder_ + "error1.log", log));
    // The entry has the layout of the system error one except for the category and one label: the
    // script name stands under another heading here.
    EXPECT_TRUE(rt::fromGbk(log).contains(QStringLiteral("错误类别：error\r\n错 误 号：13\r\n窗口菜单：w_sale\r\n"
                                                         "对    象：dw_1\r\n代    码：itemchanged\r\n行    号：4\r\n"
                                                         "错误信息：类型不符\r\n")));
    // Writing an entry leaves the log service on, unlike the borrowed wrappers elsewhere.
    EXPECT_TRUE(gnv_app->of_is_errorlogsvr());

    // The event is reachable by name, as the error events of other objects call it.
    EXPECT_TRUE(gnv_app->triggerEvent("qarn_error", {rt::Value::uinteger(1), QStringLiteral("t"), QStringLiteral("w"),
                                                     QStringLiteral("o"), QStringLiteral("s"), rt::Value::uinteger(2)})
                    .has_value());
    // One title for each of the three events: without the log, with it, and called by name.
    EXPECT_EQ(shown, QStringList({"错误信息", "错误信息", "错误信息"}));
    // The hook refers to the local list, so it has to be removed before the list goes out of
    // scope.
    qarn_set_messagebox_hook({});
}

TEST_F(AppManager, LayoutServiceOnlyWithAnOperator)
{
    // With no operator set, switching on is refused silently and no object is made.
    gnv_app->of_set_dwprivatesvr(true);
    EXPECT_FALSE(gnv_app->of_is_dwprivatesvr());
    EXPECT_TRUE(gnv_app->inv_dwprivate.isNull());

    // An empty and a null user id must both count as nobody logged in, though each is stored as
    // given.
    for (const QString& gone : {QStringLiteral(""), QString()}) {
        gnv_app->of_set_userid(QStringLiteral("1001"));
        EXPECT_TRUE(gnv_app->of_user_isavailable());
        gnv_app->of_set_dwprivatesvr(true);
        ASSERT_TRUE(gnv_app->of_is_dwprivatesvr());
        EXPECT_EQ(gnv_app->inv_dwprivate->className(), "n_cst_dwprivate");
        // Lets the test see that the object itself was destroyed, not merely that the manager's
        // reference was cleared.
        QPointer<n_cst_dwprivate> layout = gnv_app->inv_dwprivate.data();

        // Without an operator, switching on destroys the layout object.
        gnv_app->of_set_userid(gone);
        EXPECT_EQ(gnv_app->of_get_userid().isNull(), gone.isNull());   // stored unchanged
        EXPECT_FALSE(gnv_app->of_user_isavailable());
        // Changing the operator does not by itself remove the object. It is this request to switch
        // on that finds no operator and destroys the old layout.
        gnv_app->of_set_dwprivatesvr(true);
        EXPECT_FALSE(gnv_app->of_is_dwprivatesvr());
        EXPECT_TRUE(layout.isNull());
    }
}

TEST_F(AppManager, DestructorSwitchesOffInOrderAndTheCacheReleasesItsDatastores)
{
    // Without an operator the layout service would stay off, and the check in the loop below needs
    // every switch to take.
    gnv_app->of_set_userid(QStringLiteral("1001"));
    QStringList order;
    // The name is copied into the handler because the object is already being taken apart when the
    // signal arrives and can no longer be asked for its class.
    auto watch = [&order](QObject* object, const QString& name) {
        QObject::connect(object, &QObject::destroyed, [&order, name] { order << name; });
    };
    for (const Service& s : services(gnv_app)) {
        s.set(true);
        ASSERT_TRUE(s.is()) << s.name;
        watch(s.ref(), s.ref()->className());
    }

    // One cache entry in use, its data shown by another datastore, and one
    // freed slot whose datastore is no longer the cache's.
    rt::dw::registerObjectSource(QStringLiteral("d_h1_cache_codes"),
                                 QStringLiteral("presentation: external\n"
                                                "columns: [ { name: code, type: char(3) } ]\n"));
    auto* cached = rt::create<n_ds>();
    auto* freed = rt::create<n_ds>();
    // Lives on the stack and not in the cache. It only borrows the cached data, so it survives the
    // manager and can be asked about its state afterwards.
    rt::dw::DataStore shown;
    for (rt::dw::DataStore* ds : std::initializer_list<rt::dw::DataStore*>{cached, freed, &shown})
        ASSERT_EQ(ds->setDataObject(QStringLiteral("d_h1_cache_codes")), 1);
    ASSERT_EQ(cached->shareData(&shown), 1);
    // The last field marks the slot as in use. The cache is expected to destroy this datastore,
    // but not the one in the next entry, whose slot is marked free.
    gnv_app->inv_dwcache->istr_dwcache.push_back({QStringLiteral("codes"), cached, true});
    gnv_app->inv_dwcache->istr_dwcache.push_back({QStringLiteral("old"), freed, false});
    watch(cached, QStringLiteral("cached datastore"));

    rt::destroy(gnv_app);
    // The order is part of the contract. The cached datastore goes just before its cache, so the
    // cache releases its content while it is still whole itself.
    const QStringList expected = {
        "n_cst_appbase",   "n_cst_errorlog",   "n_cst_dberrorlog", "n_cst_stringfunction", "n_cst_diskfile",
        "n_cst_dwprivate", "cached datastore", "n_cst_dwcache",    "n_cst_advapi32",       "n_cst_gdi32",
        "n_cst_kernel32",  "n_cst_lz32",       "n_cst_mpr",        "n_cst_netapi32",       "n_cst_odbc32",
        "n_cst_shell32",   "n_cst_user32",     "n_cst_wininet",
        "n_cst_shdocvw",   // not switched off: released with the manager
    };
    EXPECT_EQ(order, expected);
    // Destroying the cached source must end the sharing, or the remaining datastore would refer to
    // data that is gone.
    EXPECT_FALSE(shown.isSharing());
    // The manager leaves the datastore of the freed slot alone, so the test has to destroy it.
    EXPECT_TRUE(rt::isValid(freed));
    rt::destroy(freed);
}

TEST(AppManagerPassword, KeptAsASaltedHashAndChecked)
{
    // A local manager, not the global one, since the password functions are called on it directly.
    auto* m = rt::create<n_cst_appmanager>();
    // Nothing stored yet: only an empty password matches.
    EXPECT_TRUE(m->of_check_userpwd(QStringLiteral("")));
    EXPECT_FALSE(m->of_check_userpwd(QStringLiteral("x")));

    // The spaces at both ends and the non-Latin text show that the password is hashed exactly as
    // typed, with no trimming.
    const QString typed = QStringLiteral(" 密码 pw1 ");
    m->of_set_userpwd(typed);
    const QString record = m->of_get_userpwd();
    // The typed text is nowhere in the record (a short piece of it, such as "pw1", may turn up in the
    // base64 of the salt or the hash by chance).
    EXPECT_FALSE(record.contains(QStringLiteral("密码"))) << record.toStdString();
    EXPECT_FALSE(record.contains(QStringLiteral(" pw1"))) << record.toStdString();
    // The record states its own cost: Argon2id with 65536 KiB (64 MiB) of memory, two passes and
    // one lane.
    EXPECT_TRUE(record.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << record.toStdString();
    EXPECT_TRUE(m->of_check_userpwd(typed));
    // Three near misses: the same text without its outer spaces, an empty text, and the stored
    // record itself. The last shows that knowing the record is not enough to log in.
    for (const QString& wrong : {QStringLiteral("密码 pw1"), QStringLiteral(""), record})
        EXPECT_FALSE(m->of_check_userpwd(wrong)) << wrong.toStdString();

    // An empty password is stored and checked as such.
    m->of_set_userpwd(QString());
    // Setting an empty password still makes a full record, so it differs from a record that is
    // itself empty.
    EXPECT_FALSE(m->of_get_userpwd().isEmpty());
    EXPECT_TRUE(m->of_check_userpwd(QStringLiteral("")));
    EXPECT_FALSE(m->of_check_userpwd(QStringLiteral(" ")));
    rt::destroy(m);
}

// A record given is kept as it stands (nothing derived: the same text comes
// back) and checked like a derived one, of either form; an empty one, once
// given, matches nothing, not even an empty password.
TEST(AppManagerPassword, AGivenRecordIsKeptAsItStands)
{
    auto* m = rt::create<n_cst_appmanager>();
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    const QString hash = QString::fromLatin1(
        QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc").toBase64());
    // One record of each form for the same password. The cost {1, 8} means one pass over 8 KiB,
    // which keeps the test fast.
    const QString records[] = {rt::hashPassword(QStringLiteral("passwd"), {1, 8}),
                               QStringLiteral("pbkdf2-sha256$1$") + salt + QLatin1Char('$') + hash};
    for (const QString& record : records) {
        m->of_set_userpwdrecord(record);
        // Comparing the text shows that the record was not hashed a second time; if it had been,
        // the right password would no longer match.
        EXPECT_EQ(m->of_get_userpwd(), record);
        EXPECT_TRUE(m->of_check_userpwd(QStringLiteral("passwd"))) << record.toStdString();
        EXPECT_FALSE(m->of_check_userpwd(QStringLiteral("passwd "))) << record.toStdString();
    }
    m->of_set_userpwdrecord(QString());
    // This differs from a new manager, which accepts an empty password because nothing has been
    // given to it yet.
    EXPECT_FALSE(m->of_check_userpwd(QString()));
    EXPECT_FALSE(m->of_check_userpwd(QStringLiteral("passwd")));
    rt::destroy(m);
}

TEST(AppManagerPassword, RecordsAreStandardAndDamagedOnesVerifyNothing)
{
    // PBKDF2-HMAC-SHA256 of "passwd" with the salt "salt" and 1 iteration
    // (the published test vector), first 32 bytes.
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    const QString hash = QString::fromLatin1(
        QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc").toBase64());
    const QString known = QStringLiteral("pbkdf2-sha256$1$") + salt + QLatin1Char('$') + hash;
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("passwd"), known));
    // One trailing space is enough to fail, so the check does not trim either.
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("passwd "), known));

    // Each entry breaks one thing: no record, plain text, an unknown algorithm, a count that is
    // zero, beyond 32 bits or not a number, an empty salt, a hash that is not base64 or is cut
    // short, and a field too many. The plain text entry equals the password tried, so it also
    // shows that a record is never compared directly with the typed text.
    const QString damaged[] = {
        QString(),
        QStringLiteral("passwd"),
        QStringLiteral("pbkdf2-sha1$1$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$0$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$99999999999$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$x$") + salt + QLatin1Char('$') + hash,
        QStringLiteral("pbkdf2-sha256$1$$") + hash,
        QStringLiteral("pbkdf2-sha256$1$") + salt + QStringLiteral("$!!!!"),
        QStringLiteral("pbkdf2-sha256$1$") + salt + QLatin1Char('$') + hash.left(20),
        known + QStringLiteral("$"),
    };
    for (const QString& record : damaged)
        EXPECT_FALSE(rt::verifyPassword(QStringLiteral("passwd"), record)) << record.toStdString();

    const QString quick = rt::hashPassword(QStringLiteral("a"), {1, 8});
    EXPECT_TRUE(quick.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$")));
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("a"), quick));
    // Equal passwords therefore give different records, and records cannot be compared to find out
    // whether two passwords are the same.
    EXPECT_NE(rt::hashPassword(QStringLiteral("a"), {1, 8}), quick);  // a fresh salt each time
}

// A record may cost at most a small multiple of the system's own to check:
// one above the bound never matches, however right its hash, and is turned
// away before any hashing.
TEST(AppManagerPassword, RecordsAboveTheCostBoundNeverMatch)
{
    // PBKDF2-HMAC-SHA256, one block of 32 bytes, written out here: one pass
    // gives the records of the bound and of one iteration more.
    const QByteArray salt = "0123456789abcdef";
    // Builds the text in the order algorithm, count, salt, hash, with salt and hash in base64.
    const auto record = [&salt](int iterations, const QByteArray& hash) {
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(iterations)
            .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
    };
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, "pw");
    // The first round of PBKDF2 signs the salt followed by the block number 1 as four big-endian
    // bytes. One block is enough, as SHA-256 gives the whole 32 bytes.
    mac.addData(salt + QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray hash = u;
    QString atTheBound;
    // Starts at 2 because the first round is done above, and runs one round past the bound. Each
    // round signs the previous result and is XORed into the hash.
    for (int i = 2; i <= rt::MaxPasswordIterations + 1; ++i) {
        // Clears the message but keeps the key, so the password need not be set again in each
        // round.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < hash.size(); ++k)
            hash[k] = char(hash[k] ^ u[k]);
        // Saves the record at exactly the bound; the loop then goes on, and the hash ends up as
        // the right one for a count one higher.
        if (i == rt::MaxPasswordIterations)
            atTheBound = record(i, hash);
    }
    // Ties the bound to the default cost, so the two cannot drift apart unnoticed.
    static_assert(rt::MaxPasswordIterations == rt::MaxPasswordCostFactor * rt::DefaultPasswordIterations);
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("pw"), atTheBound));
    // The hash is correct for this count, so a wrong hash cannot be the reason for the refusal;
    // only the count can.
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("pw"), record(rt::MaxPasswordIterations + 1, hash)));

    // The planted record of ten million rounds: refused by its count alone.
    const QString planted = record(10000000, hash);
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("pw"), planted));

    // Nor does the system make such records (nor records of this form).
    EXPECT_TRUE(rt::hashPassword(QStringLiteral("pw"), {rt::MaxPasswordCostFactor * 2 + 1, 64 * 1024})
                    .startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")));
}

TEST(AppManagerOperator, SafeFileNameParts)
{
    // A dot inside a name is allowed, while an empty or null text, the parent folder name, either
    // kind of slash and an embedded NUL are not. The NUL is joined in as a separate character
    // because a literal holding it could be cut off there.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("1001"), true},
        {QStringLiteral("张三"), true},
        {QStringLiteral("a.b"), true},
        {QStringLiteral(""), false},
        {QString(), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../1001"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
    };
    for (const auto& [part, safe] : cases)
        EXPECT_EQ(n_cst_appmanager::of_is_safe_filename_part(part), safe) << part.toStdString();
}

// Window lookups ------------------------------------------------------------------

class AppManagerWindows : public ::testing::Test {
protected:
    void SetUp() override { gnv_app = rt::create<n_cst_appmanager>(); }
    // Goes backwards through the windows, so those opened last, such as sheets and child windows,
    // close before the ones that hold them. The manager goes last, since closing windows may still
    // use it.
    void TearDown() override
    {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            rt::ui::Window* w = it->data();
            // Closing one window can take others with it, and the guarded pointer then reads null
            // here.
            if (!rt::isValid(w))
                continue;
            if (w->isOpen())
                rt::ui::close(w);
            // Asked again because the close just above may already have destroyed the window.
            if (rt::isValid(w))
                rt::destroy(w);
        }
        rt::destroy(gnv_app);
    }
    // Creates a window of the given type without opening it, and notes it for the clean-up. Tests
    // must not destroy such a window's memory by other means than rt::destroy(), or the noted
    // pointer would not turn null.
    rt::ui::Window* window(rt::ui::WindowType type)
    {
        auto* w = rt::create<rt::ui::Window>();
        w->setWindowType(type);
        windows_.push_back(w);
        return w;
    }

    // Gives one starting object and the three windows expected for it: the one it sits on, the one
    // that shows its menus, and the MDI frame around it. Null means that no such window is found.
    struct Case {
        const char* what;
        rt::Object* object;
        rt::ui::Window* parent;
        rt::ui::Window* popmenu;
        rt::ui::Window* mdi;
    };
    void check(const Case& c)
    {
        EXPECT_EQ(gnv_app->of_get_parentwindow(c.object), c.parent) << c.what;
        EXPECT_EQ(gnv_app->of_get_popmenuwindow(c.object), c.popmenu) << c.what;
        EXPECT_EQ(gnv_app->of_get_mdiwindow(c.object), c.mdi) << c.what;
    }

    // Guarded pointers, so a window that a test has closed or destroyed is skipped by the
    // clean-up.
    std::vector<QPointer<rt::ui::Window>> windows_;
};

TEST_F(AppManagerWindows, InsideAnMdiFrame)
{
    using rt::ui::CommandButton;
    rt::ui::Window* frame = window(rt::ui::WindowType::Mdi);
    ASSERT_EQ(rt::ui::open(frame), 1);
    rt::ui::Window* sheet = window(rt::ui::WindowType::Main);
    ASSERT_EQ(rt::ui::openSheet(sheet, frame), 1);
    // Puts a button three levels down: sheet, tab, tab page, button. The lookup has to climb past
    // the tab controls to reach the window.
    auto* tab = sheet->createControl<rt::ui::Tab>(QStringLiteral("tab_1"));
    auto* page = tab->createControl<rt::ui::TabPage>(QStringLiteral("tabpage_1"));
    auto* onPage = page->createControl<CommandButton>(QStringLiteral("cb_page"));
    auto* onFrame = frame->createControl<CommandButton>(QStringLiteral("cb_frame"));
    rt::ui::Window* child = window(rt::ui::WindowType::Child);
    // Opened with the sheet as parent, so the search for a frame has to go from child window to
    // sheet to frame.
    ASSERT_EQ(rt::ui::open(child, sheet), 1);
    auto* onChild = child->createControl<CommandButton>(QStringLiteral("cb_child"));
    rt::dw::DataStore datastore;
    auto* gone = sheet->createControl<CommandButton>(QStringLiteral("cb_gone"));
    rt::destroy(gone);

    // A sheet and everything on it use the frame for menus. For the button on the child window,
    // the nearest window is the child itself, but the menus still belong to the frame. An object
    // that sits on no window gives null three times.
    const Case cases[] = {
        {"sheet", sheet, sheet, frame, frame},
        {"button on a tab page of a sheet", onPage, sheet, frame, frame},
        {"tab page", page, sheet, frame, frame},
        {"frame", frame, frame, frame, frame},
        {"button on the frame", onFrame, frame, frame, frame},
        {"button on a child window of a sheet", onChild, child, frame, frame},
        {"datastore", &datastore, nullptr, nullptr, nullptr},
        {"destroyed button", gone, nullptr, nullptr, nullptr},
        {"null", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
        check(c);

    // A dialog opened over the frame keeps its own menus, though the frame
    // holds it.
    rt::ui::Window* dialog = window(rt::ui::WindowType::Response);
    auto* onDialog = dialog->createControl<CommandButton>(QStringLiteral("cb_ok"));
    bool looked = false;
    // The checks run inside the open event, while the dialog is really on screen, and the handler
    // closes the dialog itself so that the open call below can return.
    dialog->on(QStringLiteral("open"), [&](rt::Object*, const rt::Args&) {
        // Unlike a sheet, the dialog is its own menu window, yet the frame is still found as the
        // MDI window.
        check({"button on a dialog over the frame", onDialog, dialog, dialog, frame});
        looked = true;
        rt::ui::close(dialog);
        return rt::Value();
    });
    ASSERT_EQ(rt::ui::open(dialog, frame), 1);
    // Without this flag the test would pass even if the open event had never run and nothing had
    // been checked.
    EXPECT_TRUE(looked);
}

TEST_F(AppManagerWindows, WithoutAnMdiFrame)
{
    // With no frame anywhere the MDI lookup has to give null, not the topmost window.
    rt::ui::Window* top = window(rt::ui::WindowType::Main);
    ASSERT_EQ(rt::ui::open(top), 1);
    rt::ui::Window* child = window(rt::ui::WindowType::Child);
    ASSERT_EQ(rt::ui::open(child, top), 1);
    auto* onChild = child->createControl<rt::ui::CommandButton>(QStringLiteral("cb_child"));
    auto* onTop = top->createControl<rt::ui::CommandButton>(QStringLiteral("cb_top"));

    // A child window shows its menus on its parent window.
    check({"button on a child window", onChild, child, top, nullptr});
    // A main window that stands alone is both the parent and the menu window.
    check({"button on a main window", onTop, top, top, nullptr});
}

TEST_F(AppManagerWindows, MainWindowIsAReferenceOnly)
{
    EXPECT_EQ(gnv_app->of_get_mainwindow(), nullptr);
    auto* main = rt::create<w_base>();
    auto* other = rt::create<w_base>();
    gnv_app->of_set_mainwindow(main);
    EXPECT_EQ(gnv_app->of_get_mainwindow(), main);
    // Replacing the main window leaves the old one alive, which is why the test destroys both
    // windows itself.
    gnv_app->of_set_mainwindow(other);
    EXPECT_EQ(gnv_app->of_get_mainwindow(), other);
    rt::destroy(other);   // not owned: gone with its window
    // The manager's reference clears itself when the window dies, so callers get null and not a
    // dangling pointer.
    EXPECT_EQ(gnv_app->of_get_mainwindow(), nullptr);
    rt::destroy(main);
}

}  // namespace
