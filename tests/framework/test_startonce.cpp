// The single-instance rule: a second copy of the application tells the
// operator and ends, the first goes on undisturbed, and a lock left by a
// copy that was killed blocks nothing. The copies are this test program
// started again with a filter; each prints what it would have shown.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "support/runtimefolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {


// One copy of the application: switches the rule on as start-up does and
// prints the message box it would show ("message <title>|<text>") and, when
// it goes on, "started <result>". With TICKETRY_TEST_STARTONCE_HOLD set it
// then stays up until its standard input closes.
TEST(AppManagerStartOnceChild, DISABLED_Copy)
{
    const QString name = qEnvironmentVariable("TICKETRY_TEST_STARTONCE");
    if (name.isEmpty())
        GTEST_SKIP() << "started by another test";
    QCoreApplication::setApplicationName(name);
    qarn_set_messagebox_hook([](n_msgattributes& box) {
        std::cout << "message " << box.is_title.toStdString() << "|" << box.is_text.toStdString() << std::endl;
    });
    gnv_app = rt::create<n_cst_appmanager>();
    const bool refused = gnv_app->of_set_startoncesvr(true);
    std::cout << "started " << refused << std::endl;
    if (qEnvironmentVariableIsSet("TICKETRY_TEST_STARTONCE_HOLD")) {
        std::string line;
        std::getline(std::cin, line);
    }
    rt::destroy(gnv_app);
    qarn_set_messagebox_hook({});
}

class AppManagerStartOnce : public ::testing::Test {
protected:
    void SetUp() override
    {
        name_ = QStringLiteral("startonce-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // Starts a copy; with hold it stays up until its input closes.
    void start(QProcess& copy, bool hold)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TICKETRY_TEST_STARTONCE"), name_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (hold)
            env.insert(QStringLiteral("TICKETRY_TEST_STARTONCE_HOLD"), QStringLiteral("1"));
        copy.setProcessEnvironment(env);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=AppManagerStartOnceChild.*"),
                    QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(copy.waitForStarted(10000));
    }
    // What a copy printed until it said `marker`.
    static QString readUntil(QProcess& copy, const char* marker)
    {
        QByteArray out;
        while (!out.contains(marker) && copy.waitForReadyRead(20000))
            out += copy.readAllStandardOutput();
        return QString::fromUtf8(out);
    }
    // Runs a copy to its end and gives its output; `code` is its exit
    // status (1: a start refused).
    QString runToEnd(int code)
    {
        QProcess copy;
        start(copy, false);
        EXPECT_TRUE(copy.waitForFinished(30000));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), code);
        return QString::fromUtf8(copy.readAllStandardOutput());
    }

    RuntimeFolder folder_;
    QString name_;
};

const QString kRefusal = QStringLiteral("message 提示信息|本系统已经启动！！！");

TEST_F(AppManagerStartOnce, SecondCopyIsRefusedAndAKilledCopyBlocksNothing)
{
    QProcess first;
    start(first, true);
    const QString firstOut = readUntil(first, "started");
    EXPECT_TRUE(firstOut.contains(QStringLiteral("started 0"))) << firstOut.toStdString();
    EXPECT_FALSE(firstOut.contains(QStringLiteral("message"))) << firstOut.toStdString();

    // The second copy shows the message and ends inside the switch.
    const QString second = runToEnd(1);
    EXPECT_TRUE(second.contains(kRefusal)) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("started"))) << second.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);   // the first copy goes on

    // The first copy dies without cleaning up: its lock file stays, and
    // blocks nothing.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    const QString third = runToEnd(0);
    EXPECT_TRUE(third.contains(QStringLiteral("started 0"))) << third.toStdString();
    EXPECT_FALSE(third.contains(QStringLiteral("message"))) << third.toStdString();
}

TEST_F(AppManagerStartOnce, SwitchAndQueryInOneCopy)
{
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name_);
    QStringList shown;
    qarn_set_messagebox_hook([&shown](n_msgattributes& box) { shown << box.is_text; });
    gnv_app = rt::create<n_cst_appmanager>();

    EXPECT_FALSE(gnv_app->of_is_startoncesvr());
    // The first copy: nothing shown, start-up goes on.
    EXPECT_FALSE(gnv_app->of_set_startoncesvr(true));
    EXPECT_TRUE(gnv_app->of_is_startoncesvr());
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());   // borrowed and given back

    // Switching off shows nothing and says false, though the check now
    // finds this copy's own mutex.
    gnv_app->of_set_kernel32svr(true);
    EXPECT_FALSE(gnv_app->of_set_startoncesvr(false));
    EXPECT_FALSE(gnv_app->of_is_startoncesvr());
    EXPECT_TRUE(gnv_app->of_is_kernel32svr());    // found on, left on
    EXPECT_TRUE(gnv_app->of_is_apprunning());
    EXPECT_TRUE(shown.isEmpty());

    rt::destroy(gnv_app);
    qarn_set_messagebox_hook({});
    QCoreApplication::setApplicationName(saved);
}

}  // namespace
