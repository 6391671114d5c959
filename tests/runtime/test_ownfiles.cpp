// The program's own files in its folders: only regular files are read or
// written, no link at the name is followed, whole-file reads are bounded,
// and modes change only on files of the program's own making.
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using rt::FileRefusal;

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// gives mode_t(-1), which no masked mode can equal. stat follows links, so for a link this is the
// mode of its target.
mode_t modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Two separate folders: dir_ stands for the program's own, and outside_ holds a user's file that
// the tests try to reach through links.
class OwnFiles : public TempFolderTest {
protected:
    void setUpFixture() override
    {
        // Must come first, because the lines below use the folder it prepares.
        TempFolderTest::setUpFixture();
        ASSERT_TRUE(testsupport::madeFolder(outside_));
        folder_ = dir_.path() + u'/';
        // A user's file outside the folder, read-write by its owner.
        put(users(), "the user's own words");
        // Set explicitly so that the umask plays no part. 0640 also differs from the 0600 and 0400
        // the program gives its log, so a stray mode change would be noticed.
        ASSERT_EQ(::chmod(QFile::encodeName(users()).constData(), 0640), 0);
    }

    QString users() const { return outside_.path() + QStringLiteral("/letter.txt"); }
    // Checks content and mode, since a mode change through a link would leave the content intact.
    void expectUsersFileUntouched() const
    {
        EXPECT_EQ(get(users()), "the user's own words");
        EXPECT_EQ(modeOf(users()), mode_t(0640));
    }

    QTemporaryDir outside_;
    QString folder_;
};

// Whatever the program does to a name that is not its own file, the file
// behind it keeps its content and mode, and the refusal says why.
TEST_F(OwnFiles, NamesThatAreNotTheProgramsFilesAreNeverFollowedReadOrWritten)
{
    // Reading and writing have separate expectations because a second hard link may be read but
    // not changed.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        FileRefusal reading;  // for reads
        FileRefusal writing;  // for writes, replacements, mode changes and renames
    };
    const Case cases[] = {
        {"a link to a user's file", [&](const QString& at) { ASSERT_TRUE(QFile::link(users(), at)); },
         FileRefusal::Link, FileRefusal::Link},
        {"a link to an endless device",
         [](const QString& at) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at)); }, FileRefusal::Link,
         FileRefusal::Link},
        {"a link to a file in the folder",
         [&](const QString& at) {
             // The target lies in the program's own folder and the link is still refused, so being
             // a link is what counts, not where it leads.
             put(path("beside"), "beside");
             ASSERT_TRUE(QFile::link(QStringLiteral("beside"), at));
         },
         FileRefusal::Link, FileRefusal::Link},
        {"a FIFO", [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); },
         FileRefusal::NotRegular, FileRefusal::NotRegular},
        {"a folder", [](const QString& at) { ASSERT_EQ(::mkdir(QFile::encodeName(at).constData(), 0700), 0); },
         FileRefusal::NotRegular, FileRefusal::NotRegular},
        {"a second link to a user's file",
         [&](const QString& at) {
             // A hard link is a regular file by type, yet a write or mode change through it would
             // alter the user's file. Hence reading is allowed and changing is refused as NotOurs.
             ASSERT_EQ(::link(QFile::encodeName(users()).constData(), QFile::encodeName(at).constData()), 0);
         },
         FileRefusal::None, FileRefusal::NotOurs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("error1.log");
        const QString at = path(name);
        // Clears what the previous case left: remove() takes files, FIFOs and links without
        // touching a link's target, and rmdir takes the folder. Whichever does not apply simply
        // fails.
        QFile::remove(at);
        ::rmdir(QFile::encodeName(at).constData());
        c.make(at);
        // A failed ASSERT inside the lambda returns only from the lambda, so the loop has to stop
        // here itself.
        if (::testing::Test::HasFatalFailure())
            return;

        rt::FileRefusal why = FileRefusal::None;
        QByteArray bytes;
        const rt::OwnFileInfo info = rt::ownFileInfo(folder_, name);
        // A refused name still counts as existing, so a caller can tell "not ours" from "nothing
        // there".
        EXPECT_TRUE(info.exists);
        EXPECT_EQ(info.refusal, c.writing);

        // The result has three values: 1 for read, 0 for nothing there, -1 for refused.
        EXPECT_EQ(rt::ownFileRead(folder_, name, bytes, rt::OwnFileReadLimit, &why),
                  c.reading == FileRefusal::None ? 1 : -1);
        EXPECT_EQ(why, c.reading);

        // Opening a FIFO in the ordinary way waits for its other end, so these calls must also
        // return without blocking.
        for (rt::FileAccess access : {rt::FileAccess::Read, rt::FileAccess::Write}) {
            const bool write = access == rt::FileAccess::Write;
            const int h = rt::ownFileOpen(folder_, name, rt::FileMode::Line, access, rt::FileLock::Shared,
                                          rt::WriteMode::Append, &why);
            const FileRefusal expected = write ? c.writing : c.reading;
            EXPECT_EQ(h > 0, expected == FileRefusal::None) << write;
            EXPECT_EQ(why, expected) << write;
            if (h > 0)
                rt::fileClose(h);
        }
        // Refused although swapping in a new file would leave the target intact: the name itself
        // must not be taken over.
        EXPECT_FALSE(rt::ownFileReplace(folder_, name, "replaced", true, 0600, &why));
        EXPECT_EQ(why, c.writing);
        // Both directions are tried because a plain chmod follows a link and would change the
        // user's file either way.
        for (bool readOnly : {true, false}) {
            EXPECT_FALSE(rt::ownFileSetReadOnly(folder_, name, readOnly, &why));
            EXPECT_EQ(why, c.writing);
        }
        EXPECT_EQ(rt::ownFileRename(folder_, name, QStringLiteral("error2.log"), &why), -1);
        EXPECT_EQ(why, c.writing);
        // Makes sure a refused rename did not move the link or file to the new name.
        EXPECT_FALSE(QFile::exists(path("error2.log")));
        EXPECT_TRUE(rt::ownFileRefusalText(at, c.writing).contains(at));

        expectUsersFileUntouched();
    }
}

TEST_F(OwnFiles, OnlyAPlainNameInTheFolderIsTaken)
{
    put(path("sub.log"), "x");
    // The empty name, the two dot names and names with a slash are refused as names. There is no
    // folder "sub" here, yet "sub/x" gives BadName and not "nothing there".
    for (const char* name : {"", ".", "..", "../letter.txt", "sub/x", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        QByteArray bytes;
        rt::FileRefusal why = FileRefusal::None;
        EXPECT_EQ(rt::ownFileRead(folder_, QString::fromLatin1(name), bytes, rt::OwnFileReadLimit, &why), -1);
        EXPECT_EQ(why, FileRefusal::BadName);
        EXPECT_FALSE(rt::ownFileReplace(folder_, QString::fromLatin1(name), "x", false, 0600, &why));
        EXPECT_EQ(why, FileRefusal::BadName);
        EXPECT_EQ(rt::ownFileOpen(folder_, QString::fromLatin1(name), rt::FileMode::Line, rt::FileAccess::Write,
                                  rt::FileLock::Shared, rt::WriteMode::Append, &why),
                  -1);
        EXPECT_EQ(why, FileRefusal::BadName);
    }
    expectUsersFileUntouched();
}

TEST_F(OwnFiles, WholeReadsAreBoundedBeforeAByteIsRead)
{
    const QString name = QStringLiteral("op01.dwp");
    put(path(name), QByteArray(100, 'a'));
    QByteArray bytes;
    rt::FileRefusal why = FileRefusal::None;
    // The bound is inclusive: 100 bytes pass a limit of 100 and fail a limit of 99.
    EXPECT_EQ(rt::ownFileRead(folder_, name, bytes, 100, &why), 1);
    EXPECT_EQ(bytes, QByteArray(100, 'a'));
    EXPECT_EQ(rt::ownFileRead(folder_, name, bytes, 99, &why), -1);
    EXPECT_EQ(why, FileRefusal::TooLarge);
    // The buffer still held the 100 bytes of the earlier read, so a refusal must empty it and not
    // leave old content for the caller.
    EXPECT_TRUE(bytes.isEmpty());

    // A sparse file far over the bound: refused by its size, never read.
    const int fd = ::open(QFile::encodeName(path(name)).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Extends the file to 64 GiB without writing data. The cast comes before the shift because 64
    // << 30 overflows an int.
    ASSERT_EQ(::ftruncate(fd, off_t(64) << 30), 0);
    ::close(fd);
    // Even the largest possible limit does not lift the bound: the caller can lower it but not
    // switch it off.
    EXPECT_EQ(rt::ownFileRead(folder_, name, bytes, std::numeric_limits<qint64>::max(), &why), -1);
    EXPECT_EQ(why, FileRefusal::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());

    // Nothing there is nothing to read, not a refusal.
    EXPECT_EQ(rt::ownFileRead(folder_, QStringLiteral("none.dwp"), bytes, rt::OwnFileReadLimit, &why), 0);
    // The variable still held TooLarge from the call before, so a call without a refusal has to
    // reset it.
    EXPECT_EQ(why, FileRefusal::None);
}

TEST_F(OwnFiles, FilesTheProgramMakesAreItsOwnToWriteReplaceAndMakeReadOnly)
{
    const QString log = QStringLiteral("error1.log");
    rt::FileRefusal why = FileRefusal::None;
    int h = rt::ownFileOpen(folder_, log, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite,
                            rt::WriteMode::Append, &why);
    ASSERT_GT(h, 0);
    // Counts the three characters of the text but not the line ending that line mode adds, which
    // appears as \r\n in the content checked below.
    EXPECT_EQ(rt::fileWrite(h, "one"), 3);
    rt::fileClose(h);
    EXPECT_EQ(modeOf(path(log)), mode_t(0600));  // a new file: owner only

    // Read-only between writes; writable again for the next one.
    ASSERT_TRUE(rt::ownFileSetReadOnly(folder_, log, true, &why));
    EXPECT_EQ(modeOf(path(log)), mode_t(0400));
    // Root passes the kernel's permission check, so when the test runs as root this holds only if
    // the function looks at the write bits itself.
    EXPECT_EQ(rt::ownFileOpen(folder_, log, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite), -1);
    ASSERT_TRUE(rt::ownFileSetReadOnly(folder_, log, false, &why));
    h = rt::ownFileOpen(folder_, log, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite);
    ASSERT_GT(h, 0);
    EXPECT_EQ(rt::fileWrite(h, "two"), 3);
    rt::fileClose(h);
    EXPECT_EQ(get(path(log)), "one\r\ntwo\r\n");

    // A rotation replaces a link at the new name; the file behind it stays.
    ASSERT_TRUE(QFile::link(users(), path("error2.log")));
    // The rename takes the place of the link itself and does not write through it, so the user's
    // file behind the name is unaffected.
    EXPECT_EQ(rt::ownFileRename(folder_, log, QStringLiteral("error2.log"), &why), 1);
    EXPECT_EQ(get(path("error2.log")), "one\r\ntwo\r\n");
    EXPECT_FALSE(QFile::exists(path(log)));
    expectUsersFileUntouched();

    // Replacing: a read-only file of ours is replaced whole and keeps its
    // permission bits; a new one gets the given mode; none is half written.
    const QString dwp = QStringLiteral("op01.dwp");
    // The file is new, so the given mode applies, and the read-only flag takes the write bit away:
    // 0640 becomes 0440.
    EXPECT_TRUE(rt::ownFileReplace(folder_, dwp, "first", true, 0640, &why));
    EXPECT_EQ(modeOf(path(dwp)), mode_t(0440) & ~mode_t(::umask(::umask(0))));
    EXPECT_TRUE(rt::ownFileReplace(folder_, dwp, "second", true, 0600, &why));
    EXPECT_EQ(get(path(dwp)), "second");
    // The file exists, so the given 0600 is ignored: its own 0440 gets the owner's write bit back
    // and becomes 0640.
    EXPECT_TRUE(rt::ownFileReplace(folder_, dwp, "third", false, 0600, &why));
    EXPECT_EQ(modeOf(path(dwp)), mode_t(0640) & ~mode_t(::umask(::umask(0))));
    // The exact listing shows that the replacements left no temporary file behind.
    EXPECT_EQ(rt::listDirectory(dir_.path()), (QStringList{"error2.log", "op01.dwp"}));

    // A writer that locks others out stops a replacement.
    h = rt::ownFileOpen(folder_, dwp, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite);
    ASSERT_GT(h, 0);
    EXPECT_FALSE(rt::ownFileReplace(folder_, dwp, "fourth", false, 0600, &why));
    // The failure comes from the lock and not from the name, so no refusal is reported; callers
    // must test the return value and not just the reason.
    EXPECT_EQ(why, FileRefusal::None);
    rt::fileClose(h);
    EXPECT_EQ(get(path(dwp)), "third");
}

TEST_F(OwnFiles, AFileOfAnotherOwnerIsReadButNeverChanged)
{
    // Skipped and not failed, since an ordinary user cannot change a file's owner.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file away needs root";
    const QString name = QStringLiteral("op02.dwp");
    put(path(name), "theirs");
    // Root could write to this file anyway, so the refusals below must come from the function
    // comparing owners, not from the system.
    ASSERT_EQ(::chown(QFile::encodeName(path(name)).constData(), 4242, 4242), 0)
        << "cannot give the file to user 4242: " << std::strerror(errno);
    const mode_t before = modeOf(path(name));
    QByteArray bytes;
    rt::FileRefusal why = FileRefusal::None;
    EXPECT_EQ(rt::ownFileRead(folder_, name, bytes, rt::OwnFileReadLimit, &why), 1);
    EXPECT_EQ(bytes, "theirs");
    EXPECT_FALSE(rt::ownFileSetReadOnly(folder_, name, true, &why));
    EXPECT_EQ(why, FileRefusal::NotOurs);
    EXPECT_FALSE(rt::ownFileReplace(folder_, name, "ours", false, 0600, &why));
    EXPECT_EQ(rt::ownFileOpen(folder_, name, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::Shared), -1);
    EXPECT_EQ(modeOf(path(name)), before);
    EXPECT_EQ(get(path(name)), "theirs");
}

// Profile files named without a folder live in the application folder and
// follow the same rules; a write refused says why.
TEST_F(OwnFiles, ProfileFilesOfTheApplicationFolder)
{
    rt::setAppFolder(folder_);
    // The user's file becomes a valid profile holding the very key that is asked for, so following
    // the link would return "user" and not the default.
    put(users(), "[CONFIG]\nsorc=user\n");
    ASSERT_EQ(::chmod(QFile::encodeName(users()).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(users(), path("connect.ini")));
    // A refused read looks like a missing key and quietly gives the default; a refused write
    // returns -1 and explains itself in the result.
    EXPECT_EQ(rt::profileString(QStringLiteral("connect.ini"), "CONFIG", "sorc", "none"), "none");
    rt::WriteResult written;
    EXPECT_EQ(rt::setProfileString(QStringLiteral("connect.ini"), "CONFIG", "sorc", "ours", &written), -1);
    EXPECT_EQ(written.text(), QStringLiteral("拒绝读写文件：%1（它是符号链接，本系统不跟随链接）").arg(path("connect.ini")));
    EXPECT_EQ(get(users()), "[CONFIG]\nsorc=user\n");
    EXPECT_EQ(modeOf(users()), mode_t(0640));

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.ini")));
    // Following this link would read without end, so the test finishing at all is part of the
    // check.
    EXPECT_EQ(rt::profileString(QStringLiteral("zero.ini"), "CONFIG", "sorc", "none"), "none");
    ASSERT_TRUE(QDir().mkdir(path("folder.ini")));
    EXPECT_EQ(rt::setProfileString(QStringLiteral("folder.ini"), "CONFIG", "sorc", "ours", &written), -1);
    EXPECT_EQ(written.text(), QStringLiteral("拒绝读写文件：%1（它不是普通文件）").arg(path("folder.ini")));

    // A missing profile is no refusal: the write creates the file, and the read after it finds the
    // value.
    EXPECT_EQ(rt::setProfileString(QStringLiteral("fresh.ini"), "CONFIG", "sorc", "ours"), 1);
    EXPECT_EQ(rt::profileString(QStringLiteral("fresh.ini"), "CONFIG", "sorc", "none"), "ours");
    // The application folder is global state, and this one is a temporary folder, so it must not
    // stay set for later tests.
    rt::setAppFolder(QString());
}

}  // namespace
