// The single-instance rule: a second copy of the application tells the
// operator and ends, the first goes on undisturbed, and a lock left by a
// copy that was killed blocks nothing; so whatever the environment names:
// a runtime folder that cannot hold the lock, different temporary folders,
// a lock file of another owner; and where no lock can be taken at all the
// copy starts and its error log says so once. The copies are this test
// program started again with a filter; each prints what it would have shown.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "runtime/strings.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    gnv_app->of_set_errorlogsvr(true);  // as the start-up has it
    const bool refused = gnv_app->of_set_startoncesvr(true);
    std::cout << "started " << refused << std::endl;
    gnv_app->of_is_apprunning();  // asked again: a fault is logged once
    if (qEnvironmentVariableIsSet("TICKETRY_TEST_STARTONCE_HOLD")) {
        std::string line;
        std::getline(std::cin, line);
    }
    rt::destroy(gnv_app);
    qarn_set_messagebox_hook({});
}

const QString kRefusal = QStringLiteral("message 提示信息|本系统已经启动！！！");

class AppManagerStartOnce : public ::testing::Test {
protected:
    void SetUp() override
    {
        name_ = QStringLiteral("startonce-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // Starts a copy; with hold it stays up until its input closes. Its
    // runtime folder is the test's, its configuration and application
    // folders too, unless `environment` changes them.
    void start(QProcess& copy, bool hold, const std::function<void(QProcessEnvironment&)>& environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TICKETRY_TEST_STARTONCE"), name_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        env.insert(QStringLiteral("TICKETRY_CONFIG_DIR"), home_.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("TICKETRY_APP_DIR"), home_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (environment)
            environment(env);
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
    QString runToEnd(int code, const std::function<void(QProcessEnvironment&)>& environment = {})
    {
        QProcess copy;
        start(copy, false, environment);
        EXPECT_TRUE(copy.waitForFinished(30000));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), code);
        return QString::fromUtf8(copy.readAllStandardOutput());
    }

    // A first copy that starts without a word and holds on (left running),
    // then a second, which is refused and ends inside the switch.
    void firstHoldsSecondRefused(QProcess& first, const std::function<void(QProcessEnvironment&)>& firstEnv = {},
                                 const std::function<void(QProcessEnvironment&)>& secondEnv = {})
    {
        start(first, true, firstEnv);
        const QString firstOut = readUntil(first, "started");
        EXPECT_TRUE(firstOut.contains(QStringLiteral("started 0"))) << firstOut.toStdString();
        EXPECT_FALSE(firstOut.contains(QStringLiteral("message"))) << firstOut.toStdString();
        const QString second = runToEnd(1, secondEnv);
        EXPECT_TRUE(second.contains(kRefusal)) << second.toStdString();
        EXPECT_FALSE(second.contains(QStringLiteral("started"))) << second.toStdString();
    }

    RuntimeFolder folder_;
    QTemporaryDir home_;  // the copies' configuration and application folders
    QString name_;
};

TEST_F(AppManagerStartOnce, SecondCopyIsRefusedAndAKilledCopyBlocksNothing)
{
    QProcess first;
    firstHoldsSecondRefused(first);
    EXPECT_EQ(first.state(), QProcess::Running);   // the first copy goes on

    // The first copy dies without cleaning up: its lock file stays, and
    // blocks nothing.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    const QString third = runToEnd(0);
    EXPECT_TRUE(third.contains(QStringLiteral("started 0"))) << third.toStdString();
    EXPECT_FALSE(third.contains(QStringLiteral("message"))) << third.toStdString();
}

// However the runtime folder is unusable (unset, empty, missing, a file,
// read-only, open to others) and whatever temporary folder each copy has,
// two copies of one user exclude each other: the lock goes to the user's
// fixed place in the configuration folder.
TEST_F(AppManagerStartOnce, TwoCopiesExcludeEachOtherWhereverTheRuntimeFolderPoints)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString file = home_.filePath(QStringLiteral("a-file")), readOnly = home_.filePath(QStringLiteral("ro")),
                  open = home_.filePath(QStringLiteral("open"));
    ASSERT_NO_FATAL_FAILURE(putFile(file, "x"));
    ASSERT_TRUE(QDir().mkdir(readOnly) && QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0500), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString tempA = home_.filePath(QStringLiteral("tmpA")), tempB = home_.filePath(QStringLiteral("tmpB"));
    ASSERT_TRUE(QDir().mkdir(tempA) && QDir().mkdir(tempB));
    const struct {
        const char* what;
        std::optional<QString> runtime;  // unset when none
    } cases[] = {
        {"unset", std::nullopt},
        {"empty", QString()},
        {"missing", home_.filePath(QStringLiteral("gone"))},
        {"missing, where no folder can be made", file + QStringLiteral("/runtime")},
        {"a file", file},
        {"read-only", readOnly},
        {"open to others", open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto environment = [&c](const QString& temp) {
            return [&c, temp](QProcessEnvironment& env) {
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                if (c.runtime)
                    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), *c.runtime);
                env.insert(QStringLiteral("TMPDIR"), temp);
            };
        };
        QProcess first;
        firstHoldsSecondRefused(first, environment(tempA), environment(tempB));
        first.closeWriteChannel();
        EXPECT_TRUE(first.waitForFinished(20000));
        EXPECT_EQ(first.exitCode(), 0);
    }
    // (Qt keeps a runtime folder of its own there when none is set.)
    for (const QString& temp : {tempA, tempB}) {
        QDirIterator it(temp, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString found = it.next();
            EXPECT_FALSE(found.contains(QStringLiteral("mutex-")) || found.contains(QStringLiteral("ticketry-")))
                << "a lock in the temporary folder: " << found.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(home_.filePath(QStringLiteral("error1.log")))) << "a lock was taken every time";
    ::chmod(QFile::encodeName(readOnly).constData(), 0700);
}

// A lock file of another owner in the runtime folder, locked by that
// owner's process, is no running copy: the start goes on, and the next copy
// is refused as ever. (Planting it takes root: chown.)
TEST_F(AppManagerStartOnce, ALockFileOfAnotherOwnerStopsNoStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file of another owner takes root";
    const QString planted = folder_.path() + QStringLiteral("/mutex-") + name_ + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(planted).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0) << "held as another user's copy would hold it";

    QProcess first;
    firstHoldsSecondRefused(first);
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(20000));
    ::close(fd);
}

// No folder can hold the lock (the runtime folder and the configuration
// folder under a file): the copy starts, and its error log says so once,
// naming the folders it tried.
TEST_F(AppManagerStartOnce, WithoutAnyFolderForTheLockTheErrorLogSaysSoOnce)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString file = home_.filePath(QStringLiteral("a-file"));
    ASSERT_NO_FATAL_FAILURE(putFile(file, "x"));
    const QString gone = file + QStringLiteral("/runtime");
    const QString out = runToEnd(0, [&](QProcessEnvironment& env) {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), gone);
        env.insert(QStringLiteral("TICKETRY_CONFIG_DIR"), file + QStringLiteral("/config"));
    });
    EXPECT_TRUE(out.contains(QStringLiteral("started 0"))) << out.toStdString();
    QFile log(home_.filePath(QStringLiteral("error1.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the error log was not written";
    const QString text = rt::fromGbk(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("-----\r\n")), 1) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("本系统防止重复启动的锁未能建立：文件夹 %1/、%2/config/run-").arg(gone, file)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("这次启动不能发现已在运行的另一份本系统。"))) << text.toStdString();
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
