// The application manager: the service switchboard, the application
// folder, the single-instance check across two processes, and the error
// events (log entry, message box that cannot block, halt).
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

class AppManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + QLatin1Char('/');
        rt::setAppFolder(folder_);
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
    }
    void TearDown() override
    {
        rt::destroy(gnv_app);
        rt::setAppFolder(QString());
    }

    QTemporaryDir dir_;
    QString folder_;
};

// One row per service: its switch, its query and its reference.
struct Service {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> is;
    std::function<rt::Object*()> ref;
};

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
    ASSERT_EQ(all.size(), 18u);
    for (const Service& s : all) {
        EXPECT_FALSE(s.is()) << s.name;
        EXPECT_EQ(s.ref(), nullptr) << s.name;
    }

    for (const Service& s : all) {
        s.set(true);
        if (!s.ref()) {
            // Its class is not built yet (or needs a logged-in operator): the
            // switch leaves it off.
            EXPECT_FALSE(s.is()) << s.name;
            continue;
        }
        EXPECT_TRUE(s.is()) << s.name;
        EXPECT_TRUE(s.ref()->className().startsWith(QStringLiteral("n_cst_"))) << s.name;   // the extension layer
        for (const Service& other : all) {
            if (other.name != s.name) {
                EXPECT_FALSE(other.is()) << s.name << " turned on " << other.name;
            }
        }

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
    EXPECT_EQ(gnv_app->inv_errorlog->className(), "n_cst_errorlog");
    EXPECT_EQ(gnv_app->inv_stringfunction->className(), "n_cst_stringfunction");
    EXPECT_EQ(gnv_app->inv_diskfile->className(), "n_cst_diskfile");
    EXPECT_EQ(gnv_app->inv_kernel32->className(), "n_cst_kernel32");

    // An object destroyed behind the switch's back reads as off; the next
    // switch-on creates a new one.
    rt::destroy(gnv_app->inv_diskfile.data());
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());
    gnv_app->of_set_diskfilesvr(true);
    EXPECT_TRUE(gnv_app->of_is_diskfilesvr());

    // The destructor switches everything off and frees it.
    QPointer<rt::Object> log = gnv_app->inv_errorlog.data();
    QPointer<rt::Object> wrapper = gnv_app->inv_kernel32.data();
    rt::destroy(gnv_app);
    EXPECT_TRUE(log.isNull());
    EXPECT_TRUE(wrapper.isNull());
}

TEST_F(AppManager, ApplicationFolder)
{
    EXPECT_EQ(gnv_app->of_get_applocation(), folder_);
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());      // borrowed and given back
    EXPECT_TRUE(gnv_app->of_is_stringfunctionsvr());  // left on
    EXPECT_EQ(gnv_app->of_get_appfilename(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());

    gnv_app->of_set_kernel32svr(true);
    EXPECT_EQ(gnv_app->of_get_applocation(), folder_);
    EXPECT_TRUE(gnv_app->of_is_kernel32svr());

    rt::setAppFolder(QString());
    EXPECT_EQ(gnv_app->of_get_applocation(), rt::appFolder());
}

// The second copy of the single-instance test: runs only when started by
// SingleInstanceAcrossProcesses below.
TEST(AppManagerChild, SecondCopy)
{
    const QString name = qEnvironmentVariable("TICKETRY_TEST_SECOND_COPY");
    if (name.isEmpty())
        GTEST_SKIP() << "started by another test";
    QCoreApplication::setApplicationName(name);
    gnv_app = rt::create<n_cst_appmanager>();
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
    gnv_app = rt::create<n_cst_appmanager>();
    gnv_app->of_set_errorlogsvr(true);
    rt::error()->assign(3, QStringLiteral("空对象"), QStringLiteral("w_main"), QStringLiteral("cb_ok"),
                        QStringLiteral("clicked"), 9);
    gnv_app->qarn_systemerror();
    ADD_FAILURE() << "qarn_systemerror returned";
}

QProcess* startChild(const char* test, const char* variable, const QString& value)
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppManagerChild.") + test});
    return p;
}

TEST_F(AppManager, SingleInstanceAcrossProcesses)
{
    const QString saved = QCoreApplication::applicationName();
    const QString name = QStringLiteral("apprunning-%1").arg(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(name);

    EXPECT_FALSE(gnv_app->of_is_apprunning());   // the first copy creates the mutex
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());

    std::unique_ptr<QProcess> child(startChild("SecondCopy", "TICKETRY_TEST_SECOND_COPY", name));
    ASSERT_TRUE(child->waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(child->readAll());
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
    QCoreApplication::setApplicationName(saved);
}

TEST_F(AppManager, SystemErrorLogsAndHalts)
{
    std::unique_ptr<QProcess> child(startChild("SystemErrorEndsTheProgram", "TICKETRY_TEST_SYSTEMERROR_DIR", folder_));
    ASSERT_TRUE(child->waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(child->readAll());
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("[  PASSED  ]")) << out.toStdString();   // it never got back

    QByteArray log;
    ASSERT_TRUE(rt::readWholeFile(folder_ + "error1.log", log));
    const QString text = rt::fromGbk(log);
    EXPECT_TRUE(text.contains(QStringLiteral("错误类别：systemerror\r\n错 误 号：3\r\n窗口菜单：w_main\r\n对    象：cb_ok\r\n"
                                             "事    件：clicked\r\n行    号：9\r\n错误信息：空对象\r\n")))
        << text.toStdString();
}

TEST_F(AppManager, ErrorEventLogsAndDoesNotBlock)
{
    // Without the error log: nothing written.
    gnv_app->qarn_error(50, QStringLiteral("x"), QString(), QStringLiteral("n_cn"), QStringLiteral("of_connect"), 1);
    EXPECT_FALSE(QFileInfo::exists(folder_ + "error1.log"));

    gnv_app->of_set_errorlogsvr(true);
    gnv_app->qarn_error(13, QStringLiteral("类型不符"), QStringLiteral("w_sale"), QStringLiteral("dw_1"),
                        QStringLiteral("itemchanged"), 4);
    QByteArray log;
    ASSERT_TRUE(rt::readWholeFile(folder_ + "error1.log", log));
    EXPECT_TRUE(rt::fromGbk(log).contains(QStringLiteral("错误类别：error\r\n错 误 号：13\r\n窗口菜单：w_sale\r\n"
                                                         "对    象：dw_1\r\n代    码：itemchanged\r\n行    号：4\r\n"
                                                         "错误信息：类型不符\r\n")));
    EXPECT_TRUE(gnv_app->of_is_errorlogsvr());

    // The event is reachable by name, as the error events of other objects call it.
    EXPECT_TRUE(gnv_app->triggerEvent("qarn_error", {rt::Value::uinteger(1), QStringLiteral("t"), QStringLiteral("w"),
                                                     QStringLiteral("o"), QStringLiteral("s"), rt::Value::uinteger(2)})
                    .has_value());
}

}  // namespace
