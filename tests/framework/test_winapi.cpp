// The system-library wrappers on Linux: the named-mutex rule across two
// processes, structure layouts, file attributes, copy, move and search
// through the kernel32 wrapper, declarations without a Linux meaning, and
// the window functions of user32 and shell32 on real widgets.
#include "runtime/ui/windows.h"
#include "support/runtimefolder.h"
#include "support/shown.h"
#include "support/tempfolder.h"
#include "winapi/n_cst_advapi32.h"
#include "winapi/n_cst_gdi32.h"
#include "winapi/n_cst_kernel32.h"
#include "winapi/n_cst_lz32.h"
#include "winapi/n_cst_media_sound.h"
#include "winapi/n_cst_odbc32.h"
#include "winapi/n_cst_shell32.h"
#include "winapi/n_cst_user32.h"
#include "winapi/n_cst_wininet.h"
#include "winapi/win32_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstddef>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Failure answer of the calls that hand back attributes, a search handle or a file handle.
// createmutexa differs: it fails with 0, so the two checks must not be swapped.
constexpr quint32 kInvalid = 0xFFFFFFFFu;

// A kernel32 wrapper created by its application-side name, as the
// application manager creates it.
struct Kernel32 {
    // The cast is unchecked: it holds only as long as the name creates an n_cst_kernel32 object.
    Kernel32() : k(static_cast<n_cst_kernel32*>(rt::create(QStringLiteral("n_cst_kernel32")))) {}
    // The wrapper owns the object it created. A copy of this struct would hold the same pointer
    // and destroy it twice, so keep it as a local or a fixture member and never pass it by value.
    ~Kernel32() { rt::destroy(k); }
    n_cst_kernel32* operator->() const { return k; }
    n_cst_kernel32* k;
};


} // namespace

// Mutexes across processes -----------------------------------------------------------

// Run only as the child of the test below: creates the named mutex, reports
// the last error and holds the mutex until its standard input closes.
TEST(WinapiMutexChild, DISABLED_HoldMutex)
{
    // The variable is the parent's signal. A run that merely enables disabled tests finds it empty
    // and skips, instead of blocking on standard input further down.
    const QString name = qEnvironmentVariable("WINAPI_MUTEX_CHILD");
    if (name.isEmpty())
        GTEST_SKIP();
    Kernel32 k;
    // No closehandle follows: the name stays held until this process ends, and the parent relies
    // on that.
    quint32 h = k->createmutexa(0, true, name);
    // The parent parses this line, for example "ready 0 1" for no error and a handle other than 0.
    // std::endl also flushes, which matters because standard output is a pipe here and the next
    // step blocks; unflushed, the parent would wait in vain.
    std::cout << "ready " << k->getlasterror() << " " << (h != 0) << std::endl;
    std::string line;
    // Returns on a line or on end of input, so the parent ends the child either by closing the
    // write channel or by killing it.
    std::getline(std::cin, line);
}

// The roles swap halfway: first a child holds the name and this process meets it, then the child
// is killed, this process takes the name and a second child meets it. Both directions depend on
// the handles being closed in between.
TEST(WinapiMutex, SecondProcessSeesAlreadyExistsWhileTheFirstLives)
{
    // The child is given this same folder as its runtime folder, so both processes look for the
    // lock in one place.
    RuntimeFolder folder;
    // The process id keeps test runs that go on side by side from meeting each other's mutex.
    const QString name = QStringLiteral("ticketry test %1").arg(QCoreApplication::applicationPid());

    // Starts a child, waits until it has reported, and returns the text after "ready ", such as "0
    // 1" or "183 1". The child is still running and holding the mutex on return. The marker is
    // searched for because the test framework prints lines of its own before it. Without a report
    // the result is empty, which equals none of the expected texts.
    auto startChild = [&](QProcess& child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WINAPI_MUTEX_CHILD", name);
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        // The child is this same test program, narrowed to the one disabled test, which runs only
        // with the second switch.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=WinapiMutexChild.*", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        // The 20 seconds apply to each wait for output, not to the loop as a whole. The loop also
        // ends when the child exits without reporting.
        while (!out.contains("ready") && child.waitForReadyRead(20000))
            out += child.readAllStandardOutput();
        int at = out.indexOf("ready ");
        return at < 0 ? QByteArray() : out.mid(at + 6).split('\n').first().trimmed();
    };

    QProcess first;
    EXPECT_EQ(startChild(first), QByteArray("0 1"));   // nobody held the name

    Kernel32 k;
    // Meeting a held name is no failure: a handle still comes back, and the last error alone tells
    // that the mutex existed before.
    quint32 h = k->createmutexa(0, true, name);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(k->getlasterror(), 183u);
    // The same name again in this process: the mutex still exists.
    quint32 again = k->createmutexa(0, true, name);
    EXPECT_EQ(k->getlasterror(), 183u);
    // Both handles have to go before the child is killed. One left open here would keep the name
    // in use, and the create after the kill would answer 183 instead of 0.
    EXPECT_TRUE(k->closehandle(again));
    EXPECT_TRUE(k->closehandle(h));

    // Another name is free; the result of a fresh create is not 183.
    quint32 other = k->createmutexa(0, true, name + QStringLiteral(" other"));
    EXPECT_NE(other, 0u);
    EXPECT_EQ(k->getlasterror(), 0u);
    k->closehandle(other);

    // A crashed holder leaves its lock file behind, which blocks nothing.
    first.kill();
    // kill() does not wait. The name is free only once the process is really gone, so the create
    // below must come after this.
    first.waitForFinished(10000);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).size() >= 1);
    h = k->createmutexa(0, true, name);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(k->getlasterror(), 0u);

    // Now this process holds it: a second process sees it as existing.
    QProcess second;
    EXPECT_EQ(startChild(second), QByteArray("183 1"));
    // Closing the channel ends the child's getline, so it leaves by itself. Without this the wait
    // below would run its full 10 seconds.
    second.closeWriteChannel();
    second.waitForFinished(10000);
    k->closehandle(h);
}

// Where a name's locks are taken: always in the user's fixed place in the
// configuration folder and in the user's place in the system's temporary
// folder (both made owner-only, taken back to owner-only when the user's
// own at another mode, refused when a link or another owner's), and in the
// runtime folder as well when XDG_RUNTIME_DIR names a usable one (the
// user's own, writable, closed to others, not a link, not a place above);
// TMPDIR never decides. Where none can hold one the call fails with 5, and
// no lock file is made anywhere else.
TEST(WinapiMutex, TheLockIsTakenInTheUsersTwoPlacesAndInAUsableRuntimeFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString temp = dir.filePath(QStringLiteral("temp")), notAFolder = dir.filePath(QStringLiteral("file")),
                  runtime = dir.filePath(QStringLiteral("runtime")), open = dir.filePath(QStringLiteral("open")),
                  theirs = dir.filePath(QStringLiteral("theirs")), link = dir.filePath(QStringLiteral("link")),
                  system = dir.filePath(QStringLiteral("system")), pointed = dir.filePath(QStringLiteral("pointed"));
    for (const QString& folder : {temp, runtime, open, theirs, system, pointed})
        ASSERT_TRUE(QDir().mkdir(folder));
    // The modes are set by chmod because those given at creation are narrowed by the umask. Group
    // write permission is what makes this folder unusable; the ones set to 0700 below pass the
    // mode check.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0775), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pointed).constData(), 0700), 0);
    // The relative target resolves beside the link, so it leads to the usable runtime folder.
    // Being a link is then the one thing that can rule it out.
    ASSERT_EQ(::symlink("runtime", QFile::encodeName(link).constData()), 0);
    // Another owner's folder, closed to others: making one takes root.
    const bool root = ::geteuid() == 0;
    // 65534 merely has to differ from root's id; the check on the temporary place below compares
    // with the same number.
    if (root)
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The array is zeroed and one byte less is offered, so the name is terminated even if it fills
    // the space.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // The fixed place carries the host name. The closing slash belongs to the expected value: the
    // string is compared with the reported folder as it stands, and the lock file's name is
    // appended directly.
    const QString config = dir.filePath(QStringLiteral("config")),
                  fixed = config + QStringLiteral("/run-") + QString::fromUtf8(host) + u'/';
    const QString own = QStringLiteral("ticketry-%1").arg(::geteuid());
    const QString place = system + u'/' + own + u'/';
    const QString gone = dir.filePath(QStringLiteral("gone"));
    // Both paths lead through a regular file, so no folder can be made there even by root. Taking
    // away permissions would not stop root.
    const QString noConfig = notAFolder + QStringLiteral("/c"), noSystem = notAFolder + QStringLiteral("/t");
    // Expected messages in full, so a change of wording in the wrapper has to be made here too.
    // The two-argument arg() fills both markers in one pass, so a percent sign in a path is not
    // taken for a marker.
    const QString noFixed = QStringLiteral("文件夹 %1/c/run-%2/ 不能存放锁文件：路径上有一个文件挡在文件夹的位置")
                                .arg(notAFolder, QString::fromUtf8(host)),
                  noPlace = QStringLiteral("文件夹 %1/t/%2/ 不能存放锁文件：路径上有一个文件挡在文件夹的位置")
                                .arg(notAFolder, own);
    // What stands at the user's place in the temporary folder before a case.
    enum class Place { Left, Link, Theirs, OpenToAll };
    // One row of the table. The runtime member tells an unset variable (no value) from one set to
    // nothing (an empty string). The order of lockFolders counts, since it is compared as a list:
    // fixed place, temporary place, runtime folder.
    struct Case {
        const char* what;
        std::optional<QString> runtime;  // XDG_RUNTIME_DIR, unset when none
        QString config;                  // TICKETRY_CONFIG_DIR
        QString system;                  // TICKETRY_SYSTEM_TEMP_DIR
        Place stands;
        QStringList lockFolders;  // where the lock files are, none when the call fails
        QStringList faults;
    };
    // The configuration folder is kept from case to case while the temporary place is cleared, so
    // "the fixed place itself" names a folder that the earlier cases already had made. A runtime
    // folder equal to one of the two places must appear once in the result, not twice.
    const Case cases[] = {
        {"a usable runtime folder", runtime, config, system, Place::Left, {fixed, place, runtime + u'/'}, {}},
        {"no runtime folder", std::nullopt, config, system, Place::Left, {fixed, place}, {}},
        {"an empty one is none", QString(), config, system, Place::Left, {fixed, place}, {}},
        {"one that is not there", gone, config, system, Place::Left, {fixed, place}, {}},
        {"one that is a file", notAFolder, config, system, Place::Left, {fixed, place}, {}},
        {"one others may write", open, config, system, Place::Left, {fixed, place}, {}},
        {"another owner's", theirs, config, system, Place::Left, {fixed, place}, {}},
        {"a link to one", link, config, system, Place::Left, {fixed, place}, {}},
        {"a relative one", QStringLiteral("runtime"), config, system, Place::Left, {fixed, place}, {}},
        {"the fixed place itself", fixed, config, system, Place::Left, {fixed, place}, {}},
        {"the temporary place itself", place, config, system, Place::Left, {fixed, place}, {}},
        {"the temporary place left open to all", std::nullopt, config, system, Place::OpenToAll, {fixed, place}, {}},
        {"a link at the temporary place",
         runtime,
         config,
         system,
         Place::Link,
         {fixed, runtime + u'/'},
         {QStringLiteral("文件夹 %1 不能存放锁文件：那里是一个符号链接，不予跟随").arg(place)}},
        {"another owner's temporary place",
         std::nullopt,
         config,
         system,
         Place::Theirs,
         {fixed},
         {QStringLiteral("文件夹 %1 不能存放锁文件：这个文件夹属于别的用户").arg(place)}},
        {"no configuration folder", runtime, noConfig, system, Place::Left, {place, runtime + u'/'}, {noFixed}},
        {"no configuration folder, no temporary place, a usable runtime folder",
         runtime,
         noConfig,
         noSystem,
         Place::Left,
         {runtime + u'/'},
         {noFixed, noPlace}},
        {"no folder at all", gone, noConfig, noSystem, Place::Left, {}, {noFixed, noPlace}},
    };
    // Counts the cases that run and goes into the mutex name, so no case meets a lock file of an
    // earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without root the chown above did not happen: "theirs" is then the user's own folder at
        // 0700, a perfectly usable one, and the row's expectation would be wrong.
        if ((c.runtime == theirs || c.stands == Place::Theirs) && !root) {
            std::cout << "[  SKIPPED ] another owner's folder: making one takes root" << std::endl;
            continue;
        }
        // What stands at the temporary place: made anew for the case.
        const QByteArray placePath = QFile::encodeName(place.chopped(1));
        ::unlink(placePath.constData());
        // The unlink before this takes away a link left by an earlier case and has no effect on a
        // folder. It has to come first, or the recursive removal could reach through the link into
        // the folder it points to.
        QDir(place).removeRecursively();
        if (c.stands == Place::Link) {
            // The target is the user's own folder at 0700, so it would do as a lock folder if the
            // link were followed. A lock file turning up in it is looked for below.
            ASSERT_EQ(::symlink(QFile::encodeName(pointed).constData(), placePath.constData()), 0);
        } else if (c.stands != Place::Left) {
            ASSERT_EQ(::mkdir(placePath.constData(), 0700), 0);
            // Set again after mkdir because the umask would take bits out of 0777.
            ASSERT_EQ(::chmod(placePath.constData(), c.stands == Place::OpenToAll ? 0777 : 0700), 0);
            if (c.stands == Place::Theirs)
                ASSERT_EQ(::chown(placePath.constData(), 65534, 65534), 0);
        }
        // Unset, or set for this case; as it was after it.
        ScopedEnv xdg("XDG_RUNTIME_DIR", c.runtime.value_or(QString()));
        // The guard above has already noted the earlier value, so the variable can be removed here
        // and is still restored at the end of the round.
        if (!c.runtime)
            qunsetenv("XDG_RUNTIME_DIR");
        // This folder exists and is writable. If TMPDIR counted, a lock file would appear beneath
        // it, and the sweep below looks there.
        const ScopedEnv tmpdir("TMPDIR", temp);
        const ScopedEnv configDir("TICKETRY_CONFIG_DIR", c.config);
        const ScopedEnv systemTemp("TICKETRY_SYSTEM_TEMP_DIR", c.system);
        const QString name = QStringLiteral("where %1 %2").arg(QCoreApplication::applicationPid()).arg(++n);
        // Spaces in the mutex name become %20 in the file name: "where 4711 3" gives
        // "mutex-where%204711%203.lock". The parts are joined with + because arg() would take %20
        // for a marker.
        const QString lockFile = QStringLiteral("mutex-where%20") + QString::number(QCoreApplication::applicationPid())
                                 + QStringLiteral("%20") + QString::number(n) + QStringLiteral(".lock");
        Kernel32 k;
        const quint32 h = k->createmutexa(0, true, name);
        // Read before another mutex is created, since it tells of the last create.
        const auto places = qarn_n_cst_kernel32::lastMutexPlaces();
        if (c.lockFolders.isEmpty()) {
            EXPECT_EQ(h, 0u);
            EXPECT_EQ(k->getlasterror(), 5u);
        } else {
            // In the rows where the runtime folder equals one of the two places, locking the same
            // file twice would make the call find its own lock and answer 183. Hence the check for
            // 0 on a first create.
            EXPECT_NE(h, 0u);
            EXPECT_EQ(k->getlasterror(), 0u) << "one name of one process met itself";
            for (const QString& folder : c.lockFolders)
                EXPECT_TRUE(QFile::exists(folder + lockFile)) << qPrintable(folder + lockFile);
            EXPECT_EQ(places.heldIn, c.lockFolders);
        }
        // A place of the program's that cannot hold the lock is told with
        // its cause; an unusable runtime folder is passed over without a word.
        EXPECT_EQ(places.faults, c.faults);
        // Sweeps the folders a wrong choice could have used: the real /tmp, the one TMPDIR names,
        // the unusable runtime folders, the link's target and the two regular places. Folders the
        // row expects are passed over.
        for (const QString& elsewhere : {QStringLiteral("/tmp/") + own + u'/', temp + u'/' + own + u'/', runtime + u'/',
                                         open + u'/', theirs + u'/', pointed + u'/', fixed, place})
            if (!c.lockFolders.contains(elsewhere))
                EXPECT_FALSE(QFile::exists(elsewhere + lockFile)) << qPrintable(elsewhere + lockFile);
        struct stat st {};
        // With the other setting the temporary place was cleared and could not be made, so there
        // is nothing to examine. lstat looks at the link itself, not at its target.
        if (c.system == system) {
            ASSERT_EQ(::lstat(placePath.constData(), &st), 0);
            if (c.stands == Place::Link)
                EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is left as it was";
            else if (c.stands == Place::Theirs)
                EXPECT_EQ(st.st_uid, 65534u) << "another owner's folder taken";
            else
                EXPECT_EQ(st.st_mode & 07777, 0700u) << "the temporary place is the user's alone";
        }
        if (h)
            k->closehandle(h);
    }
    struct stat st {};
    // The test never makes this folder itself, so both its existence and its mode come from the
    // create calls above.
    ASSERT_EQ(::stat(QFile::encodeName(fixed).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the fixed place is the user's alone";
    ASSERT_EQ(::lstat(QFile::encodeName(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is left as it was";
}

// The temporary place lies in the machine's /tmp, which every session of
// the host sees, whatever TMPDIR a session sets (nothing is made here).
TEST(WinapiMutex, TheTemporaryPlaceIsInTheMachinesTmpWhateverTmpdirSays)
{
    const ScopedEnv tmpdir("TMPDIR", QStringLiteral("/var/tmp/a-session-of-its-own"));
    ScopedEnv systemTemp("TICKETRY_SYSTEM_TEMP_DIR", QString());
    // The test program sets this variable for its whole run. It has to be absent for the built-in
    // choice to show; the guard above puts it back afterwards.
    qunsetenv("TICKETRY_SYSTEM_TEMP_DIR");
    const QStringList folders = qarn_n_cst_kernel32::mutexFolders();
    // Stops the test before at(1) could reach past the end. The temporary place is second in the
    // list, after the fixed one.
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders.at(1), QStringLiteral("/tmp/ticketry-%1/").arg(::geteuid()));
}

// A test program keeps its lock files in a runtime folder and a
// configuration folder of its own for the whole run
// (testsupport::ProgramRuntimeFolder), whatever folders the machine gives:
// none lands in the user's runtime folder, fixed place or /tmp.
TEST(WinapiMutex, ATestProgramsLockFilesStayInFoldersOfItsOwn)
{
    const QString own = qEnvironmentVariable("TICKETRY_TEST_RUNTIME_FOLDER");
    // Checked first because the comparison below would also hold with both variables unset.
    ASSERT_FALSE(own.isEmpty()) << "the test program set no runtime folder of its own";
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), own);
    EXPECT_TRUE(own.startsWith(QDir::tempPath() + u'/')) << qPrintable(own);
    const QString config = qEnvironmentVariable("TICKETRY_CONFIG_DIR");
    EXPECT_TRUE(config.startsWith(QDir::tempPath() + u'/')) << qPrintable(config);
    const QString system = qEnvironmentVariable("TICKETRY_SYSTEM_TEMP_DIR");
    EXPECT_TRUE(system.startsWith(QDir::tempPath() + u'/')) << qPrintable(system);
    const QString name = QStringLiteral("own folder %1").arg(QCoreApplication::applicationPid());
    Kernel32 k;
    const quint32 h = k->createmutexa(0, true, name);
    ASSERT_NE(h, 0u);
    // Starts with a slash, since the three folders it is appended to come without one. For process
    // 4711 the name is "/mutex-own%20folder%204711.lock".
    const QString lockFile = QStringLiteral("/mutex-own%20folder%20")
                             + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".lock");
    EXPECT_TRUE(QFile::exists(own + lockFile));
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_TRUE(QFile::exists(config + QStringLiteral("/run-") + QString::fromUtf8(host) + lockFile));
    EXPECT_TRUE(QFile::exists(system + QStringLiteral("/ticketry-%1").arg(::geteuid()) + lockFile));
    k->closehandle(h);
}

// What lies at a lock file's name and is not one of the program's lock
// files (a file of the user's that others may open, another owner's file,
// a link, a FIFO) is no holder of the name, whatever lock is held on it:
// it is left as it was, never removed, the name's lock is taken in the
// other folders, and why this one holds none is told. (Another owner's file
// takes root.)
TEST(WinapiMutex, WhatTheProgramDidNotMakeAtALockFilesNameIsKeptAndHoldsNothing)
{
    RuntimeFolder folder;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(testsupport::madeFolder(elsewhere));
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    // A fatal failure inside the helper leaves only the helper; this macro makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(putFile(target, "the user's own"));
    // The target is made the user's own and closed to others, so nothing but the link in front of
    // it can be the cause of the refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const bool root = ::geteuid() == 0;
    // The position of a row decides what is planted: 1 is a file open to others, 2 another owner's
    // file, 3 a link, 4 a FIFO. Rows cannot be reordered without changing the branches on n below.
    const struct {
        const char* what;
        const char* cause;
    } cases[] = {
        {"a file of the user's others may open", "别的用户也可以打开，不是本系统建立的，未予使用，也不删除"},
        {"another owner's", "属于别的用户，不是本系统建立的，未予使用，也不删除"},
        {"a link", "是一个符号链接，不是本系统建立的，既不跟随也不删除"},
        {"a FIFO", "不是普通文件，不是本系统建立的锁文件，未予使用，也不删除"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count goes up before the check for root, so a skipped row does not shift the numbers
        // of those after it.
        if (++n == 2 && !root) {
            std::cout << "[  SKIPPED ] another owner's lock file: making one takes root" << std::endl;
            continue;
        }
        const QString name = QStringLiteral("planted %1 %2").arg(QCoreApplication::applicationPid()).arg(n);
        const QString lockFile = QStringLiteral("mutex-planted%20") + QString::number(QCoreApplication::applicationPid())
                                 + QStringLiteral("%20") + QString::number(n) + QStringLiteral(".lock");
        const QByteArray planted = QFile::encodeName(folder.path() + u'/' + lockFile);
        // Stays -1 for the link and the FIFO, where nothing is opened, and the close at the end of
        // the round is then left out.
        int fd = -1;
        if (n == 3) {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), planted.constData()), 0);
        } else if (n == 4) {
            ASSERT_EQ(::mkfifo(planted.constData(), 0600), 0);
        } else {
            // The mode is set once more by fchmod because the umask may narrow the 0644 given
            // here, and reading by others is the very thing the first row is about.
            fd = ::open(planted.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "mine\n", 5), 5);
            ASSERT_EQ(::fchmod(fd, 0644), 0);
            if (n == 2)
                ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
            // An open-file-description lock belongs to this descriptor, not to the process. An
            // ordinary record lock would not stand in the way of the wrapper, which runs in the
            // same process. The zeroed structure covers the whole file from its start and leaves
            // l_pid at 0, which this kind of lock requires.
            struct flock fl {};
            fl.l_type = F_RDLCK;
            ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0) << "held as another copy would hold it";
        }
        // Taken before the create and compared afterwards. lstat is needed so that the link is
        // examined rather than its target.
        struct stat before {};
        ASSERT_EQ(::lstat(planted.constData(), &before), 0);

        Kernel32 k;
        const quint32 h = k->createmutexa(0, true, name);
        EXPECT_NE(h, 0u);
        EXPECT_EQ(k->getlasterror(), 0u) << "taken for a running copy";
        const auto places = qarn_n_cst_kernel32::lastMutexPlaces();
        // Of the three possible folders, the runtime folder holds the planted entry and drops out;
        // the fixed and the temporary place remain.
        EXPECT_EQ(places.heldIn.size(), 2) << places.heldIn.join(u',').toStdString();
        ASSERT_EQ(places.faults.size(), 1);
        // All three values go in by a single arg() call. The file name contains %20, which a
        // second, chained arg() would take for a marker. For the FIFO the message names the file
        // without the leading word used in the other three.
        EXPECT_EQ(places.faults.first(), QStringLiteral("文件夹 %1/ 不能存放锁文件：%2 %3")
                                             .arg(folder.path(), n == 4 ? lockFile : QStringLiteral("锁文件 ") + lockFile,
                                                  QString::fromUtf8(c.cause)));
        struct stat after {};
        ASSERT_EQ(::lstat(planted.constData(), &after), 0) << "removed";
        // The inode number shows a delete followed by a new file of the same name, which mode,
        // owner and size alone might not. The size shows writing into the planted file.
        EXPECT_EQ(after.st_ino, before.st_ino) << "made anew";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_size, before.st_size);
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the user's own")) << "the link's target was written";
        k->closehandle(h);
        // Closing the descriptor gives up the lock, so it has to stay open until the create has
        // been judged.
        if (fd >= 0)
            ::close(fd);
    }
}

// Structures ----------------------------------------------------------------------------

TEST(WinapiStructures, LayoutsAndTimeConversion)
{
    // Handles and addresses in these structures are 32 bits wide even in a 64-bit build, and the
    // sizes follow from that. The tray structure has 24 bytes before the tip and 64 for it, 88 in
    // all. The search structure has 44 bytes before the 260-byte name, then 14 for the short name,
    // 318 in all, rounded up to 320.
    EXPECT_EQ(sizeof(gstr_systemtime), 16u);
    EXPECT_EQ(sizeof(gstr_filetime), 8u);
    EXPECT_EQ(sizeof(gstr_win32_find_dataa), 320u);
    EXPECT_EQ(sizeof(gstr_notifyicondata), 88u);
    EXPECT_EQ(sizeof(gstr_security_attributes), 12u);
    EXPECT_EQ(offsetof(gstr_win32_find_dataa, cfilename), 44u);
    EXPECT_EQ(offsetof(gstr_notifyicondata, sztip), 24u);
    EXPECT_EQ(sizeof(gstr_tagscrollinfo), size_t(n_cst_user32::sif_size));

    // Bit fields read and write as numbers within their 32-bit word.
    gstr_access_mask mask;
    // genericread is the top bit, 0x80000000, and specificrights fills the low end of the word, so
    // the two together give 0x8000001F. The result also depends on the fields not set here
    // starting at zero.
    mask.genericread = 1;
    mask.specificrights = 0x1F;
    quint32 word = 0;
    std::memcpy(&word, &mask, 4);
    EXPECT_EQ(word, 0x8000001Fu);

    // A name of 259 characters fills the array up to its last element, the NUL.
    gstr_win32_find_dataa fd;
    winapi::setArrayText(fd.cfilename, QString(300, QChar('x')));
    EXPECT_EQ(winapi::arrayText(fd.cfilename), QString(259, QChar('x')));
    EXPECT_EQ(fd.cfilename[259], '\0');

    Kernel32 k;
    // The third member is the day of the week; 9 is no weekday and must not make the conversion
    // fail. On the way back it is worked out from the date: 7 March 2004 was a Sunday, hence the 0
    // in the expected values.
    gstr_systemtime st{2004, 3, 9, 7, 12, 30, 15, 250};   // day of week is ignored on input
    gstr_filetime ft;
    ASSERT_TRUE(k->systemtimetofiletime(st, ft));
    gstr_systemtime back;
    ASSERT_TRUE(k->filetimetosystemtime(ft, back));
    const quint16 expected[] = {2004, 3, 0, 7, 12, 30, 15, 250};
    const quint16 got[] = {back.wyear, back.wmonth, back.wdayofweek, back.wday,
                           back.whour, back.wminute, back.wsecond, back.wmilliseconds};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(got[i], expected[i]) << "member " << i;

    // 30 February: the day is checked against the month, not just against 31.
    gstr_systemtime bad{2004, 2, 0, 30, 0, 0, 0, 0};
    EXPECT_FALSE(k->systemtimetofiletime(bad, ft));
    EXPECT_EQ(k->getlasterror(), 87u);
}

// Files through the kernel32 wrapper ---------------------------------------------------

class WinapiFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(testsupport::madeFolder(dir_)); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The same path written the desktop way: drive C: and backslashes.
    QString windowsPath(const QString& name) const
    {
        // "/tmp/q/a.txt" becomes "C:\tmp\q\a.txt". Tests mix this form with plain paths, so both
        // must reach the same file.
        return QStringLiteral("C:") + QString(path(name)).replace(u'/', u'\\');
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        // A failed open leaves only this helper; the test goes on and fails at its next check. The
        // file is closed on return, so its contents are complete for the call that follows.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        // The marker text keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Tries the temporary folder's file system by setting a user attribute on a probe file. The
    // attribute bits beyond read-only are tested only where this works. The probe stays in the
    // folder, so do not call this in a test that lists the folder's contents.
    bool xattrsWork() const
    {
        QString probe = path("xattr-probe");
        QFile(probe).open(QIODevice::WriteOnly);
        return ::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    }

    QTemporaryDir dir_;
    Kernel32 k;
};

TEST_F(WinapiFiles, AttributesFollowTheFileAndTheKeptBits)
{
    write("a.txt", "abc");
    QDir(dir_.path()).mkdir("sub");
    QString file = windowsPath("a.txt"), sub = path("sub"), missing = path("nope.txt"),
            missingDir = path("nodir/x.txt");

    EXPECT_EQ(k->getfileattributes(file), 0x80u);   // normal
    EXPECT_EQ(k->getfileattributes(sub), 0x10u);    // directory
    EXPECT_EQ(k->getfileattributes(missing), kInvalid);
    // 2 means the last part of the path is missing, 3 that a folder on the way to it is. The pair
    // of missing paths in this test covers both.
    EXPECT_EQ(k->getlasterror(), 2u);
    EXPECT_EQ(k->getfileattributes(missingDir), kInvalid);
    EXPECT_EQ(k->getlasterror(), 3u);

    ASSERT_TRUE(k->setfileattributes(file, 0x1));
    EXPECT_EQ(k->getfileattributes(file), 0x1u);
    // Read-only must show in the file's real permissions. Root may write regardless, so the check
    // is waived there.
    EXPECT_FALSE(QFileInfo(path("a.txt")).isWritable() && ::geteuid() != 0);
    if (xattrsWork()) {
        ASSERT_TRUE(k->setfileattributes(file, 0x1 | 0x2 | 0x20));
        // 0x1, 0x2 and 0x20 add up to 0x23. Setting 0x80 next has to clear all three, and it is
        // reported only when no other bit is set.
        EXPECT_EQ(k->getfileattributes(file), 0x23u);
        ASSERT_TRUE(k->setfileattributes(file, 0x80));
        EXPECT_EQ(k->getfileattributes(file), 0x80u);
    } else {
        ASSERT_TRUE(k->setfileattributes(file, 0x80));
    }
    EXPECT_FALSE(k->setfileattributes(missing, 0x1));
    EXPECT_EQ(k->getlasterror(), 2u);
}

TEST_F(WinapiFiles, CopyAndMoveNeverLoseTheDestination)
{
    write("src.txt", "source");
    write("dst.txt", "destination");
    QString src = windowsPath("src.txt"), dst = path("dst.txt"), fresh = path("fresh.txt"),
            noFolder = path("nodir/x.txt");

    // The third argument true forbids replacing an existing file; with false the same copy goes
    // through below.
    EXPECT_FALSE(k->copyfile(src, dst, true));
    EXPECT_EQ(k->getlasterror(), 80u);
    EXPECT_EQ(read("dst.txt"), QByteArray("destination"));
    EXPECT_TRUE(k->copyfile(src, dst, false));
    EXPECT_EQ(read("dst.txt"), QByteArray("source"));
    // A copy keeps the source's time of last change rather than getting the time of copying.
    EXPECT_EQ(QFileInfo(path("dst.txt")).lastModified(), QFileInfo(path("src.txt")).lastModified());

    ASSERT_TRUE(k->setfileattributes(dst, 0x1));
    write("other.txt", "other");
    QString other = path("other.txt");
    EXPECT_FALSE(k->copyfile(other, dst, false));   // a read-only destination stays
    EXPECT_EQ(k->getlasterror(), 5u);
    EXPECT_EQ(read("dst.txt"), QByteArray("source"));
    // Writable again, so that the move refused further down is refused because the target exists,
    // not because it is read-only.
    k->setfileattributes(dst, 0x80);

    QString missing = path("missing.txt");
    EXPECT_FALSE(k->copyfile(missing, fresh, false));
    EXPECT_EQ(k->getlasterror(), 2u);
    // The source exists here, so the error 3 comes from the missing folder on the destination
    // side.
    EXPECT_FALSE(k->copyfile(src, noFolder, false));
    EXPECT_EQ(k->getlasterror(), 3u);

    // There is no switch to allow replacing, unlike copyfile, and the error differs as well: 183
    // here, 80 there.
    EXPECT_FALSE(k->movefile(other, dst));           // never replaces
    EXPECT_EQ(k->getlasterror(), 183u);
    EXPECT_EQ(read("dst.txt"), QByteArray("source"));
    EXPECT_EQ(read("other.txt"), QByteArray("other"));
    EXPECT_TRUE(k->movefile(other, fresh));
    EXPECT_EQ(read("fresh.txt"), QByteArray("other"));
    EXPECT_FALSE(QFile::exists(path("other.txt")));
    // The source is gone after the move above while the target exists. The missing source decides
    // the error: 2, not 183.
    EXPECT_FALSE(k->movefile(other, fresh));
    EXPECT_EQ(k->getlasterror(), 2u);

    QDir(dir_.path()).mkdir("d1");
    QString d1 = path("d1"), d2 = path("d2");
    EXPECT_TRUE(k->movefile(d1, d2));                // folders move too
    EXPECT_TRUE(QFileInfo(path("d2")).isDir());
}

TEST_F(WinapiFiles, FoldersSearchAndFileTimes)
{
    gstr_security_attributes sa;
    QString sub = windowsPath("sub"), deep = path("x/y");
    EXPECT_TRUE(k->createdirectory(sub, sa));
    EXPECT_FALSE(k->createdirectory(sub, sa));
    EXPECT_EQ(k->getlasterror(), 183u);
    // Only the last folder of a path is created. "x" does not exist, so the call fails instead of
    // making both.
    EXPECT_FALSE(k->createdirectory(deep, sa));
    EXPECT_EQ(k->getlasterror(), 3u);
    write("sub/b.txt", "b");
    write("sub/A.TXT", "aa");
    EXPECT_FALSE(k->removedirectory(sub));
    EXPECT_EQ(k->getlasterror(), 145u);

    // "*.*" lists everything, "." and ".." first, then by name.
    gstr_win32_find_dataa fd;
    QString pattern = path("sub/*.*");
    quint32 h = k->findfirstfile(pattern, fd);
    ASSERT_NE(h, kInvalid);
    // findfirstfile already delivers the first entry, so the list starts with it and the loop adds
    // the rest. The files were written with b.txt first, so the order checked below is not the
    // order of creation.
    QStringList names{winapi::arrayText(fd.cfilename)};
    QList<quint32> sizes{fd.nfilesizelow};
    while (k->findnextfile(h, fd)) {
        names << winapi::arrayText(fd.cfilename);
        sizes << fd.nfilesizelow;
    }
    // Running out of entries also makes findnextfile return false, so 18 is what tells a normal
    // end from a failure. It is read before findclose can touch the last error.
    EXPECT_EQ(k->getlasterror(), 18u);
    EXPECT_TRUE(k->findclose(h));
    EXPECT_EQ(names, QStringList({".", "..", "A.TXT", "b.txt"}));
    // The sizes of "." and ".." are not fixed and are left out. The other two are the lengths of
    // "aa" and "b".
    EXPECT_EQ(sizes.mid(2), QList<quint32>({2, 1}));

    QString none = path("sub/*.doc");
    gstr_win32_find_dataa untouched;
    // An arbitrary mark: a search without a hit must leave the caller's structure as it was.
    untouched.dwfileattributes = 77;
    EXPECT_EQ(k->findfirstfile(none, untouched), kInvalid);
    EXPECT_EQ(k->getlasterror(), 2u);
    EXPECT_EQ(untouched.dwfileattributes, 77u);

    // Times through a handle: last write set and read back.
    QString file = path("sub/b.txt");
    quint32 fh = k->createfile(file, n_cst_kernel32::generic_read | n_cst_kernel32::generic_write, 0, sa, 3, 0, 0);
    ASSERT_NE(fh, kInvalid);
    gstr_systemtime when{2004, 3, 0, 7, 12, 30, 15, 0};
    gstr_filetime written, zero, c, a, w;
    ASSERT_TRUE(k->systemtimetofiletime(when, written));
    ASSERT_TRUE(k->setfiletime(fh, zero, zero, written));
    ASSERT_TRUE(k->getfiletime(fh, c, a, w));
    // Only the time of last write is compared; what the other two hold after the call is left
    // open.
    EXPECT_EQ(winapi::fileTimeValue(w), winapi::fileTimeValue(written));
    EXPECT_TRUE(k->closehandle(fh));
    // A closed handle must no longer be known, so the second close fails with 6.
    EXPECT_FALSE(k->closehandle(fh));
    EXPECT_EQ(k->getlasterror(), 6u);
}

TEST_F(WinapiFiles, DrivesModuleAndBuffers)
{
    quint32 mask = k->getlogicaldrives();
    // Bit 0 stands for A:, so C: is bit 2.
    EXPECT_TRUE(mask & (1u << 2));                   // C: is the root folder
    QString c = QStringLiteral("C:\\");
    EXPECT_EQ(k->getdrivetype(c), 3);
    int free = 0;
    // Finds the first letter without a drive. If C: is the only one, the mask is 4, free stays 0
    // and the absent drive is A:.
    while (free < 26 && (mask & (1u << free)))
        ++free;
    QString absent = QString(QChar('A' + free)) + QStringLiteral(":\\");
    EXPECT_EQ(k->getdrivetype(absent), 1);

    quint32 spc = 0, bps = 0, freeClusters = 0, total = 0;
    ASSERT_TRUE(k->getdiskfreespace(c, spc, bps, freeClusters, total));
    // Widened before multiplying, since a 32-bit product wraps for larger disks: 8 sectors of 512
    // bytes times 2097152 clusters is 2^33, which would come out as 0.
    EXPECT_GT(quint64(spc) * bps * total, 0u);
    EXPECT_LE(freeClusters, total);

    QString label, fsName;
    quint32 serial = 0, maxName = 0, flags = 0;
    ASSERT_TRUE(k->getvolumeinformation(c, label, 255, serial, maxName, flags, fsName, 255));
    EXPECT_EQ(maxName, 255u);

    // The module path, and a buffer too small for it.
    QString buffer(255, QChar(' '));
    quint32 n = k->getmodulefilename(0, buffer, 255);
    EXPECT_EQ(buffer, QCoreApplication::applicationFilePath());
    // The buffer comes back cut to the path, without the spaces it was filled with, and the return
    // value is that length without a terminator.
    EXPECT_EQ(n, quint32(buffer.size()));
    QString small(4, QChar(' '));
    // A buffer that is too small gives back its own size, so the result alone does not show the
    // cut; 122 does. The program's module handle is accepted just as 0 is.
    EXPECT_EQ(k->getmodulefilename(winapi::kModuleHandle, small, 4), 4u);
    EXPECT_EQ(k->getlasterror(), 122u);

    QString dir;
    // Too little room: the answer is the size needed, including the closing NUL, and the text
    // stays empty. With enough room the answer is the length without it. For "/home/u" that is 8
    // first and 7 afterwards.
    quint32 need = k->getcurrentdirectory(1, dir);
    EXPECT_EQ(need, quint32(QDir::currentPath().size() + 1));
    EXPECT_TRUE(dir.isEmpty());
    EXPECT_EQ(k->getcurrentdirectory(need, dir), need - 1);
    EXPECT_EQ(dir, QDir::currentPath());
}

// Declarations without a Linux meaning --------------------------------------------------

TEST(WinapiUnavailable, AnswerFailureAndSetTheLastError)
{
    Kernel32 k;
    auto* user = rt::create<n_cst_user32>();
    auto* gdi = rt::create<n_cst_gdi32>();
    auto* odbc = rt::create<n_cst_odbc32>();
    auto* lz = rt::create<n_cst_lz32>();
    auto* adv = rt::create<n_cst_advapi32>();
    auto* net = rt::create<n_cst_wininet>();
    QString text = QStringLiteral("x"), buf(64, QChar(' '));
    quint32 number = 0;
    gstr_ofstruct of;

    // The name is both the label in failure messages and the key looked up in the table, so it
    // must be spelled as the declaration is, though case does not matter. The table is held by
    // reference and has to outlive the rows.
    struct Case {
        const char* what;
        const winapi::DeclarationTable& table;
        std::function<qint64()> call;
        qint64 failure;
    };
    // The failure value depends on what the declaration returns: 0 for handles and yes-or-no
    // answers, -1 for others, and for regopenkeyex the error code itself, 120. The calls are
    // stored and run in the loop, so the objects they use must not be destroyed before it ends.
    const std::vector<Case> cases = {
        {"loadlibrary", qarn_n_cst_kernel32::declarations(), [&] { return k->loadlibrary(text); }, 0},
        {"muldiv", qarn_n_cst_kernel32::declarations(), [&] { return k->muldiv(2, 3, 1); }, -1},
        {"messagebox", qarn_n_cst_user32::declarations(), [&] { return user->messagebox(0, text, text, 0); }, 0},
        {"getsystemmetrics", qarn_n_cst_user32::declarations(), [&] { return user->getsystemmetrics(0); }, 0},
        {"createsolidbrush", qarn_n_cst_gdi32::declarations(), [&] { return gdi->createsolidbrush(0xFF); }, 0},
        {"sqlallocenv", qarn_n_cst_odbc32::declarations(), [&] { return odbc->sqlallocenv(number); }, -1},
        {"lzopenfile", qarn_n_cst_lz32::declarations(), [&] { return lz->lzopenfile(text, of, 0); }, -1},
        {"regopenkeyex", qarn_n_cst_advapi32::declarations(), [&] { return adv->regopenkeyex(0, text, 0, 0, number); }, 120},
        {"getusername", qarn_n_cst_advapi32::declarations(), [&] { return adv->getusername(buf, number); }, 0},
        {"internetopen", qarn_n_cst_wininet::declarations(), [&] { return net->internetopen(text, 0, text, text, 0); }, 0},
    };
    for (const Case& c : cases) {
        // Cleared each time, so that the 120 checked below comes from this call and not from the
        // row before.
        winapi::setLastError(0);
        EXPECT_EQ(c.call(), c.failure) << c.what;
        EXPECT_EQ(k->getlasterror(), 120u) << c.what;
        const winapi::Declaration* d = winapi::findDeclaration(c.table, c.what);
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_FALSE(d->implemented) << c.what;
    }
    // Names compare without regard to case; both mutex declarations reach one export.
    EXPECT_STREQ(winapi::findDeclaration(qarn_n_cst_kernel32::declarations(), "CreateMutexA")->exportName,
                 "CreateMutexA");
    EXPECT_STREQ(winapi::findDeclaration(qarn_n_cst_kernel32::declarations(), "createmutex")->exportName,
                 "CreateMutexA");
    EXPECT_STREQ(winapi::findDeclaration(qarn_n_cst_kernel32::declarations(), "choosecolor")->library,
                 "COMDLG32.DLL");

    // Without a wave-output device no sound is asked for.
    auto* sound = static_cast<n_cst_media_sound*>(rt::create(QStringLiteral("n_cst_media_sound")));
    ASSERT_NE(sound, nullptr);
    // Empty, blank and padded names all have to end in -1 rather than in an error.
    EXPECT_EQ(sound->of_play_wav(QString()), -1);
    EXPECT_EQ(sound->of_play_wav(QStringLiteral("   ")), -1);
    EXPECT_EQ(sound->of_play_wav(QStringLiteral(" ding.wav ")), -1);

    // The kernel32 object is not in this list because its own wrapper destroys it at the end of
    // the test; adding it would destroy it twice.
    for (rt::Object* o : std::initializer_list<rt::Object*>{user, gdi, odbc, lz, adv, net, sound})
        rt::destroy(o);
}

TEST(WinapiConstants, ValuesTheWrappersDeclare)
{
    EXPECT_EQ(n_cst_kernel32::max_path, 260);
    // 65001 does not fit a signed 16-bit number and is kept as 65001 - 65536 = -535. Converting it
    // back to unsigned, as the next line does, recovers the code page number.
    EXPECT_EQ(n_cst_kernel32::cp_utf8, qint16(65001));
    EXPECT_EQ(quint16(n_cst_kernel32::cp_utf8), 65001);
    EXPECT_EQ(n_cst_kernel32::generic_read, 0x80000000u);
    EXPECT_EQ(n_cst_user32::ws_childwindow, 0x40CF0000u);
    EXPECT_EQ(n_cst_user32::ws_popup_c, 0x96C90000u);
    EXPECT_EQ(n_cst_user32::sm_cmetrics, 76);
    EXPECT_EQ(n_cst_user32::gwl_userdata, -21);
    EXPECT_EQ(n_cst_user32::idc_no, 32648u);
    EXPECT_EQ(n_cst_shell32::shard_path, 2u);
    EXPECT_EQ(n_cst_shell32::se_err_noassoc, 31);
    EXPECT_EQ(n_cst_wininet::internet_flag_no_cacje_write, 0x04000000u);
    EXPECT_EQ(n_cst_wininet::internet_open_type_gateway, 2);
    EXPECT_EQ(n_cst_wininet::http_query_max, 74u);
    EXPECT_EQ(n_cst_wininet::internet_error_last, 12171);
    EXPECT_EQ(n_cst_odbc32::sql_no_data_found, 100);
    EXPECT_EQ(n_cst_odbc32::sql_c_bookmark, n_cst_odbc32::sql_c_ulong);
    EXPECT_EQ(n_cst_odbc32::sql_type_driver_start, -80);
    EXPECT_EQ(n_cst_lz32::lzerror_unknownalg, -8);
}

// Windows, keys and tray ------------------------------------------------------------------

TEST(WinapiUser32, FindWindowSeesOnlyOurOwnWindowsByTitle)
{
    auto* user = rt::create<n_cst_user32>();
    rt::ui::Window* w = rt::create<rt::ui::Window>();
    w->setText(QStringLiteral("航班查询 Desk"));
    ASSERT_EQ(rt::ui::open(w), 1);
    // It is shown with a title of its own, so a search that went through all top-level widgets
    // would find it and fail the check below.
    QWidget stranger;   // a top-level widget that is no application window
    stranger.setWindowTitle(QStringLiteral("Stranger"));
    stranger.show();

    QString noClass, title = QStringLiteral("航班查询 desk"), strangerTitle = QStringLiteral("Stranger"),
                     absent = QStringLiteral("No such window");
    // The title is asked for with a small "desk" although the window says "Desk", so a hit also
    // proves that case is ignored.
    quint32 h = user->findwindow(noClass, title);
    EXPECT_NE(h, 0u);
    // The search has to give the same handle the window already has elsewhere, and that handle has
    // to lead back to the window.
    EXPECT_EQ(h, winapi::windowHandle(w));
    EXPECT_EQ(winapi::windowFromHandle(h), w);
    EXPECT_EQ(user->findwindow(noClass, strangerTitle), 0u);
    EXPECT_EQ(user->findwindow(noClass, absent), 0u);
    QString wrongClass = QStringLiteral("w_other");
    // The title fits here; a class name that does not match must rule the window out all the same.
    EXPECT_EQ(user->findwindow(wrongClass, title), 0u);

    rt::ui::close(w);
    EXPECT_EQ(user->findwindow(noClass, title), 0u);
    rt::destroy(user);
}

// The strokes go through Qt's event queue, so each group is followed by processEvents before its
// effect is checked. The three groups build on one another: the typing at the end goes to the
// first field because Shift+Tab has brought the focus back there.
TEST(WinapiUser32, TabAndShiftTabStrokesMoveTheFocus)
{
    auto* user = rt::create<n_cst_user32>();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    QLineEdit* edits[3];
    for (auto*& e : edits) {
        e = new QLineEdit;
        // The layout hands the field over to the form, which deletes it, so the array needs no
        // cleaning up.
        layout->addWidget(e);
    }
    form.show();
    // Focus is given only inside an active window; without this the checks on hasFocus would fail
    // for reasons unrelated to the strokes.
    ASSERT_TRUE(testsupport::makeActive(&form));
    edits[0]->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edits[0]->hasFocus());

    // Forwards: Tab pressed and released.
    user->keybd_event(9, 0, 0, 0);
    // The third argument is 0 for a key going down and 2 for its release. The code 9 is Tab and
    // 16, used below, is Shift.
    user->keybd_event(9, 0, 2, 0);
    EXPECT_TRUE(edits[0]->hasFocus());   // delivered only once the queue is served
    QApplication::processEvents();
    EXPECT_TRUE(edits[1]->hasFocus());
    // The Tab must move the focus without also being typed into the field that receives it.
    EXPECT_TRUE(edits[1]->text().isEmpty());

    // Backwards: Shift down, Tab down, Tab up, Shift up.
    user->keybd_event(16, 0, 0, 0);
    user->keybd_event(9, 0, 0, 0);
    user->keybd_event(9, 0, 2, 0);
    // Shift is released last: it has to be down while Tab is pressed, or the focus would move
    // forwards.
    user->keybd_event(16, 0, 2, 0);
    QApplication::processEvents();
    EXPECT_TRUE(edits[0]->hasFocus());

    // Other keys type into the focused widget, Shift giving capitals.
    user->keybd_event(16, 0, 0, 0);
    // The key code is the capital letter in both cases. Shift alone decides the case, so A with
    // Shift and B without give "Ab".
    user->keybd_event('A', 0, 0, 0);
    user->keybd_event('A', 0, 2, 0);
    user->keybd_event(16, 0, 2, 0);
    user->keybd_event('B', 0, 0, 0);
    user->keybd_event('B', 0, 2, 0);
    QApplication::processEvents();
    EXPECT_EQ(edits[0]->text(), QStringLiteral("Ab"));
    rt::destroy(user);
}

TEST(WinapiShell32, TrayIconOfAWindowAndImageLoading)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    auto* user = rt::create<n_cst_user32>();
    auto* shell = rt::create<n_cst_shell32>();
    Kernel32 k;

    // Images: a missing file gives 0; an icon file gives a handle.
    QString missing = dir.filePath("none.ico");
    EXPECT_EQ(user->loadimagea(0, missing, 1, 0, 0, 80), 0);
    EXPECT_EQ(k->getlasterror(), 2u);
    // Writing icon files depends on an image plugin Qt may not have, so this part is left out
    // where it is missing.
    if (QImageWriter::supportedImageFormats().contains("ico")) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(dir.filePath("red.ico"), "ico"));
        EXPECT_GT(user->loadimagea(0, dir.filePath("red.ico"), 1, 0, 0, 80), 0);
    }
    QString own(255, QChar(' '));
    // The program's own path is fetched through the wrapper, so the icon is asked for in the way
    // an application would ask.
    k->getmodulefilename(0, own, 255);
    qint32 ownIcon = shell->extracticona(0, own, 0);
    EXPECT_GT(ownIcon, 0);
    EXPECT_EQ(shell->extracticona(0, own, 2), 0);   // the program has one icon

    // The tray icon of a window: add, change the tip, mouse actions, remove.
    rt::ui::Window* w = rt::create<rt::ui::Window>();
    ASSERT_EQ(rt::ui::open(w), 1);
    QList<QPair<qint64, qint64>> received;
    winapi::bindMessageEvent(1024, QStringLiteral("ue_tray"));
    // The lambda refers to the local list, so the window must be closed before the list goes out
    // of scope. The first argument is the icon's id, the second the mouse message.
    w->on("ue_tray", [&](rt::Object*, const rt::Args& args) {
        received.append({args.at(0).toLong(), args.at(1).toLong()});
        return rt::Value();
    });
    gstr_notifyicondata nid;
    nid.cbsize = 88;
    nid.hwnd = winapi::windowHandle(w);
    nid.uid = 100;
    nid.uflags = 7;
    nid.ucallbackmessage = 1024;
    nid.hicon = quint32(ownIcon);
    // The field has room for 64 characters including the NUL, so 63 of the 80 remain.
    winapi::setArrayText(nid.sztip, QString(80, QChar('t')));
    EXPECT_TRUE(shell->shell_notifyicon(0, nid));
    EXPECT_TRUE(winapi::trayIconExists(nid.hwnd, 100));
    EXPECT_EQ(winapi::trayTip(nid.hwnd, 100), QString(63, QChar('t')));   // cut to the field

    // With 4 alone, only the tip is taken from the structure; the flags above also covered the
    // icon and the message number.
    nid.uflags = 4;
    winapi::setArrayText(nid.sztip, QStringLiteral("售票处"));
    EXPECT_TRUE(shell->shell_notifyicon(1, nid));
    EXPECT_EQ(winapi::trayTip(nid.hwnd, 100), QStringLiteral("售票处"));

    winapi::trayActivate(nid.hwnd, 100, QSystemTrayIcon::DoubleClick);
    // One double click arrives as two messages, 515 for the double click and then 514 for the
    // button's release, both with the icon's id 100.
    EXPECT_EQ(received, (QList<QPair<qint64, qint64>>{{100, 515}, {100, 514}}));

    EXPECT_TRUE(shell->shell_notifyicon(2, nid));
    EXPECT_FALSE(winapi::trayIconExists(nid.hwnd, 100));
    // Changing an icon that has been removed fails; it does not add it again.
    EXPECT_FALSE(shell->shell_notifyicon(1, nid));
    // The size member is checked even when adding: 20 is not the structure's 88 bytes, so the call
    // is refused with 87.
    nid.cbsize = 20;
    EXPECT_FALSE(shell->shell_notifyicon(0, nid));
    EXPECT_EQ(k->getlasterror(), 87u);

    winapi::bindMessageEvent(1024, QString());
    rt::ui::close(w);
    rt::destroy(shell);
    rt::destroy(user);
}
