// The single-instance rule: a second copy of the application tells the
// operator and ends, the first goes on undisturbed, and a lock left by a
// copy that was killed blocks nothing; so whatever each copy's session
// names (its own runtime folder or none, one that cannot hold the lock,
// different temporary folders), on a home that takes no writes, whatever
// lies at a lock's name; a link in the lock folder's place is not
// followed, a file the program did not make is kept, a lock folder of the
// user's left open to all is taken back; and where a lock cannot be taken
// the copy starts and its error log says so once, with the true cause. The copies are this test program
// started again with a filter; each prints what it would have shown.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "runtime/strings.h"
#include "support/runtimefolder.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
    // runtime folder is the test's, its configuration, application and
    // system temporary folders too, unless `environment` changes them.
    void start(QProcess& copy, bool hold, const std::function<void(QProcessEnvironment&)>& environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TICKETRY_TEST_STARTONCE"), name_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        env.insert(QStringLiteral("TICKETRY_CONFIG_DIR"), home_.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("TICKETRY_APP_DIR"), home_.path());
        env.insert(QStringLiteral("TICKETRY_SYSTEM_TEMP_DIR"), systemTemp());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (environment)
            environment(env);
        if (hold)
            env.insert(QStringLiteral("TICKETRY_TEST_STARTONCE_HOLD"), QStringLiteral("1"));
        copy.setProcessEnvironment(env);
        if (!readOnly_.isEmpty())
            testsupport::onReadOnlyFolder(copy, readOnly_);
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

    // The copies' fixed place for locks.
    QString fixedPlace() const
    {
        char host[256] = {};
        EXPECT_EQ(::gethostname(host, sizeof host - 1), 0);
        return home_.path() + QStringLiteral("/config/run-") + QString::fromUtf8(host) + u'/';
    }
    // The copies' system temporary folder, and their place in it.
    QString systemTemp() const { return home_.path() + QStringLiteral("/system"); }
    QString tempPlace() const { return systemTemp() + QStringLiteral("/ticketry-%1/").arg(::geteuid()); }
    QString lockFile() const { return QStringLiteral("mutex-") + name_ + QStringLiteral(".lock"); }
    // What the copies wrote to the error log ("" when nothing).
    QString errorLog() const
    {
        QFile log(home_.filePath(QStringLiteral("error1.log")));
        return log.open(QIODevice::ReadOnly) ? rt::fromGbk(log.readAll()) : QString();
    }

    RuntimeFolder folder_;
    QTemporaryDir home_;  // the copies' one HOME: configuration and application folders
    QString name_;
    QString readOnly_;    // a folder the copies find read-only, as on a read-only disk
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

// Two copies of one user (one HOME) exclude each other whatever runtime
// folder each one's session names: one set and one unset (a desktop
// session beside a terminal, ssh or su -), two different ones, both unset,
// and however it is unusable (empty, missing, a file, read-only, open to
// others), whatever temporary folder each copy has: the lock is taken in
// the user's fixed place in the configuration folder always.
TEST_F(AppManagerStartOnce, TwoCopiesOfOneUserExcludeEachOtherWhateverEachSessionsRuntimeFolder)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString file = home_.filePath(QStringLiteral("a-file")), readOnly = home_.filePath(QStringLiteral("ro")),
                  open = home_.filePath(QStringLiteral("open")), mine = home_.filePath(QStringLiteral("run-a")),
                  other = home_.filePath(QStringLiteral("run-b"));
    ASSERT_NO_FATAL_FAILURE(putFile(file, "x"));
    for (const QString& folder : {readOnly, open, mine, other})
        ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0500), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0700), 0);
    const QString tempA = home_.filePath(QStringLiteral("tmpA")), tempB = home_.filePath(QStringLiteral("tmpB"));
    ASSERT_TRUE(QDir().mkdir(tempA) && QDir().mkdir(tempB));
    using Runtime = std::optional<QString>;  // unset when none
    const struct {
        const char* what;
        Runtime first, second;
    } cases[] = {
        {"set, then unset", mine, std::nullopt},
        {"unset, then set", std::nullopt, mine},
        {"two different folders", mine, other},
        {"unset both", std::nullopt, std::nullopt},
        {"set, then empty", mine, QString()},
        {"empty both", QString(), QString()},
        {"missing", home_.filePath(QStringLiteral("gone")), home_.filePath(QStringLiteral("gone"))},
        {"missing, where no folder can be made", file + QStringLiteral("/runtime"), file + QStringLiteral("/runtime")},
        {"a file", file, file},
        {"read-only", readOnly, readOnly},
        {"open to others, then set", open, mine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto environment = [](const Runtime& runtime, const QString& temp) {
            return [runtime, temp](QProcessEnvironment& env) {
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                if (runtime)
                    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), *runtime);
                env.insert(QStringLiteral("TMPDIR"), temp);
            };
        };
        QProcess first;
        firstHoldsSecondRefused(first, environment(c.first, tempA), environment(c.second, tempB));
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
    EXPECT_EQ(errorLog(), QString()) << "every lock that was to be taken was taken";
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
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_nlink, 1u) << "the other owner's file was removed";
    ::close(fd);
}

// No folder can hold the lock (the runtime folder, the configuration
// folder and the system temporary folder under a file): the copy starts,
// and its error log says so once, naming the two places and why neither
// could be made.
TEST_F(AppManagerStartOnce, WithoutAnyFolderForTheLockTheErrorLogSaysSoOnce)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString file = home_.filePath(QStringLiteral("a-file"));
    ASSERT_NO_FATAL_FAILURE(putFile(file, "x"));
    const QString gone = file + QStringLiteral("/runtime");
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const QString out = runToEnd(0, [&](QProcessEnvironment& env) {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), gone);
        env.insert(QStringLiteral("TICKETRY_CONFIG_DIR"), file + QStringLiteral("/config"));
        env.insert(QStringLiteral("TICKETRY_SYSTEM_TEMP_DIR"), file + QStringLiteral("/system"));
    });
    EXPECT_TRUE(out.contains(QStringLiteral("started 0"))) << out.toStdString();
    const QString text = errorLog();
    ASSERT_FALSE(text.isEmpty()) << "the error log was not written";
    EXPECT_EQ(text.count(QStringLiteral("-----\r\n")), 1) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("本系统防止重复启动的锁未能建立：文件夹 %1/config/run-%2/ 不能存放锁文件："
                                     "路径上有一个文件挡在文件夹的位置；文件夹 %1/system/ticketry-%3/ 不能存放锁文件："
                                     "路径上有一个文件挡在文件夹的位置。这次启动不能发现已在运行的另一份本系统。")
                          .arg(file, QString::fromUtf8(host))
                          .arg(::geteuid())))
        << text.toStdString();
}

// A link planted in the lock folder's place (as one who may write in the
// configuration folder could plant it) is not followed, even to a folder of
// the user's: no lock lands where it points, the link stays, the copies
// still meet in the temporary place, and the error log says why the fixed
// place holds no lock.
TEST_F(AppManagerStartOnce, ALinkInTheLockFoldersPlaceIsNotFollowed)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString pointed = home_.filePath(QStringLiteral("pointed"));
    ASSERT_TRUE(QDir().mkpath(pointed) && QDir().mkpath(home_.filePath(QStringLiteral("config"))));
    ASSERT_EQ(::chmod(QFile::encodeName(pointed).constData(), 0700), 0);
    const QString place = fixedPlace();
    ASSERT_EQ(::symlink(QFile::encodeName(pointed).constData(), QFile::encodeName(place.chopped(1)).constData()), 0);

    // Without a runtime folder: the temporary place alone.
    const QString alone = runToEnd(0, [](QProcessEnvironment& env) { env.remove(QStringLiteral("XDG_RUNTIME_DIR")); });
    EXPECT_TRUE(alone.contains(QStringLiteral("started 0"))) << alone.toStdString();
    // With one: the copies meet.
    QProcess first;
    firstHoldsSecondRefused(first);
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(20000));

    EXPECT_EQ(QDir(pointed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{})
        << "a lock where the link points";
    EXPECT_EQ(QFileInfo(place.chopped(1)).symLinkTarget(), pointed);
    const QString cause = QStringLiteral("文件夹 %1 不能存放锁文件：那里是一个符号链接，不予跟随").arg(place);
    const QString text = errorLog();
    const QString notThere = QStringLiteral("。不在那里存放锁的另一份本系统，这次启动不能发现。");
    EXPECT_TRUE(
        text.contains(QStringLiteral("本系统防止重复启动的锁只在文件夹 %1 建立：").arg(tempPlace()) + cause + notThere))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("本系统防止重复启动的锁只在文件夹 %1、%2/ 建立：").arg(tempPlace(), folder_.path())
                      + cause + notThere))
        << text.toStdString();
}

// A file of the user's at the lock's name that the program did not make
// (others may open it, so another could hold a lock on it) is kept as it
// is: the copies meet in the other folders, and the error log names the
// file.
TEST_F(AppManagerStartOnce, AFileOfTheUsersAtTheLocksNameIsKept)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString place = fixedPlace();
    ASSERT_TRUE(QDir().mkpath(place));
    ASSERT_EQ(::chmod(QFile::encodeName(place).constData(), 0700), 0);
    const QString planted = place + lockFile();
    ASSERT_NO_FATAL_FAILURE(putFile(planted, "the user's notes\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0644), 0);

    QProcess first;
    firstHoldsSecondRefused(first);
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(20000));

    QFile kept(planted);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the user's file was removed";
    EXPECT_EQ(kept.readAll(), QByteArray("the user's notes\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(planted).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    const QString text = errorLog();
    EXPECT_TRUE(text.contains(QStringLiteral("文件夹 %1 不能存放锁文件：锁文件 %2 别的用户也可以打开，不是本系统建立的，"
                                             "未予使用，也不删除")
                                  .arg(place, lockFile())))
        << text.toStdString();
}

// A configuration folder on a read-only disk (as HOME on one) holds no
// lock, yet two copies of the user exclude each other: they meet in the
// temporary place, which needs no writable home, whatever runtime folder
// each one's session names (none, or one in one copy only), whether the
// lock folder is still to be made or was made by an earlier start. The
// first copy shows nothing; the error log says the disk is read-only, not
// who owns the folder, and where the lock was taken. The disk is a
// read-only binding in namespaces of the copy's own, which fails root's
// writes too.
TEST_F(AppManagerStartOnce, OnAReadOnlyHomeTwoCopiesStillExcludeEachOther)
{
    if (!testsupport::smallDisksAllowed())
        GTEST_SKIP() << testsupport::smallDiskUnavailable().toStdString();
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString config = home_.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    const QString cause =
        QStringLiteral("文件夹 %1 不能存放锁文件：磁盘是只读的（只读文件系统）").arg(fixedPlace());
    const auto heldOnlyIn = [&](const QString& folders) {
        return QStringLiteral("本系统防止重复启动的锁只在文件夹 %1 建立：").arg(folders) + cause
               + QStringLiteral("。不在那里存放锁的另一份本系统，这次启动不能发现。");
    };
    const auto runtime = [](bool set) {
        return [set](QProcessEnvironment& env) {
            if (!set)
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        };
    };
    const QString both = tempPlace() + QStringLiteral("、") + folder_.path() + u'/';
    const struct {
        const char* what;
        bool madeBefore, firstSet, secondSet;
        QString firstHeld;  // where the first copy holds the lock
    } cases[] = {
        {"no runtime folder, nothing made yet", false, false, false, tempPlace()},
        {"a runtime folder in the first copy only", false, true, false, both},
        {"a runtime folder in the second copy only", false, false, true, tempPlace()},
        {"no runtime folder, the lock folder made before", true, false, false, tempPlace()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.madeBefore) {
            readOnly_.clear();
            runToEnd(0);  // an earlier start made the lock folder and file
            ASSERT_TRUE(QFileInfo::exists(fixedPlace() + lockFile()));
        }
        QFile::remove(home_.filePath(QStringLiteral("error1.log")));
        readOnly_ = config;
        QProcess first;
        firstHoldsSecondRefused(first, runtime(c.firstSet), runtime(c.secondSet));
        first.closeWriteChannel();
        EXPECT_TRUE(first.waitForFinished(20000));
        EXPECT_EQ(first.exitCode(), 0);
        if (!c.madeBefore)
            EXPECT_FALSE(QFileInfo::exists(fixedPlace())) << "written on the read-only disk";
        const QString text = errorLog();
        EXPECT_TRUE(text.contains(heldOnlyIn(c.firstHeld))) << text.toStdString();
        EXPECT_TRUE(text.contains(heldOnlyIn(tempPlace()))) << "the second copy's" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("属于")) || text.contains(QStringLiteral("别的用户")))
            << text.toStdString();
    }
}

// A lock folder the program names (the fixed place, the temporary place),
// the user's own and no link, left open to all (0777, as by a careless
// chmod or an archive restored) is taken back to 0700 and holds the lock:
// with the other place unusable and no runtime folder, the copies still
// exclude each other there, and the error log says nothing of it.
TEST_F(AppManagerStartOnce, ALockFolderOfTheUsersLeftOpenToAllIsTakenBackAndHoldsTheLock)
{
    ASSERT_TRUE(testsupport::madeFolder(home_));
    const QString file = home_.filePath(QStringLiteral("a-file"));
    ASSERT_NO_FATAL_FAILURE(putFile(file, "x"));
    const struct {
        const char* what;
        bool fixedOpen;  // else the temporary place
    } cases[] = {{"the fixed place", true}, {"the temporary place", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString open = c.fixedOpen ? fixedPlace() : tempPlace();
        ASSERT_TRUE(QDir().mkpath(open));
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        QFile::remove(home_.filePath(QStringLiteral("error1.log")));
        const auto environment = [&](QProcessEnvironment& env) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(c.fixedOpen ? QStringLiteral("TICKETRY_SYSTEM_TEMP_DIR") : QStringLiteral("TICKETRY_CONFIG_DIR"),
                       file + QStringLiteral("/unusable"));
        };
        QProcess first;
        firstHoldsSecondRefused(first, environment, environment);
        first.closeWriteChannel();
        EXPECT_TRUE(first.waitForFinished(20000));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(open).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(QFileInfo::exists(open + lockFile()));
        const QString text = errorLog();
        EXPECT_FALSE(text.contains(QStringLiteral("别的用户可以在这个文件夹中写入"))) << text.toStdString();
    }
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
