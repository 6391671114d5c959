// Files and folders: handle-based reading and writing, share locks, the
// read-only rule, copy/move/delete and the folder functions.
#include "runtime/application.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "runtime/registry.h"
#include "support/fifowatch.h"
#include "support/filesizelimit.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FilesTest : public TempFolderTest {
};

TEST_F(FilesTest, StreamModeReadsInBlocksOf32765)
{
    QByteArray data(70000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char('a' + i % 26);
    const QString file = path("blob.bin");

    int h = rt::fileOpen(file, rt::FileMode::Stream, rt::FileAccess::Write, rt::FileLock::LockWrite,
                         rt::WriteMode::Replace);
    ASSERT_GT(h, 0);
    EXPECT_EQ(rt::fileWrite(h, data), 70000);
    EXPECT_EQ(rt::fileClose(h), 1);
    EXPECT_EQ(rt::fileLength(file), 70000);

    h = rt::fileOpen(file, rt::FileMode::Stream, rt::FileAccess::Read, rt::FileLock::LockWrite);
    ASSERT_GT(h, 0);
    QByteArray piece, all;
    for (int expected : {32765, 32765, 4470}) {
        EXPECT_EQ(rt::fileRead(h, piece), expected);
        all += piece;
    }
    EXPECT_EQ(rt::fileRead(h, piece), rt::kFileEnd);
    EXPECT_TRUE(piece.isEmpty());
    EXPECT_EQ(all, data);

    // Back to the start: the same blocks again.
    EXPECT_EQ(rt::fileSeek(h, 0), 0);
    EXPECT_EQ(rt::fileRead(h, piece), 32765);
    EXPECT_EQ(rt::fileSeek(h, -5, rt::SeekOrigin::Current), 32760);
    EXPECT_EQ(rt::fileRead(h, piece), 32765);
    EXPECT_EQ(piece.left(5), data.mid(32760, 5));
    EXPECT_EQ(rt::fileClose(h), 1);
    EXPECT_EQ(rt::fileClose(h), -1);
}

TEST_F(FilesTest, EmptyFileReadsEndAtOnce)
{
    const QString file = path("empty");
    put(file, {});
    for (rt::FileMode mode : {rt::FileMode::Stream, rt::FileMode::Line}) {
        const int h = rt::fileOpen(file, mode, rt::FileAccess::Read);
        ASSERT_GT(h, 0);
        QByteArray out;
        EXPECT_EQ(rt::fileRead(h, out), rt::kFileEnd);
        rt::fileClose(h);
    }
}

TEST_F(FilesTest, LineModeWritesCrLfAndReadsLinesWithoutIt)
{
    const QString file = path("lines.log");
    const QByteArray chinese("\xD6\xD0\xCE\xC4"); // GBK bytes pass through untouched
    int h = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite,
                         rt::WriteMode::Replace);
    ASSERT_GT(h, 0);
    EXPECT_EQ(rt::fileWrite(h, "----- header -----"), 18);
    EXPECT_EQ(rt::fileWrite(h, ""), 0);
    EXPECT_EQ(rt::fileWrite(h, chinese), 4);
    rt::fileClose(h);
    EXPECT_EQ(get(file), "----- header -----\r\n\r\n" + chinese + "\r\n");

    // Mixed line ends and a last line without one.
    put(file, "one\r\ntwo\n\nlast");
    h = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Read);
    ASSERT_GT(h, 0);
    QByteArray line;
    const std::pair<int, QByteArray> expected[] = {{3, "one"}, {3, "two"}, {0, ""}, {4, "last"}};
    for (const auto& [count, text] : expected) {
        EXPECT_EQ(rt::fileRead(h, line), count);
        EXPECT_EQ(line, text);
    }
    EXPECT_EQ(rt::fileRead(h, line), rt::kFileEnd);
    rt::fileClose(h);
}

TEST_F(FilesTest, AppendAddsAndReplaceEmpties)
{
    struct Case {
        rt::WriteMode mode;
        QByteArray expected;
    };
    for (const Case& c : {Case{rt::WriteMode::Append, "old\r\nnew"}, Case{rt::WriteMode::Replace, "new"}}) {
        const QString file = path("w.txt");
        put(file, "old\r\n");
        const int h = rt::fileOpen(file, rt::FileMode::Stream, rt::FileAccess::Write, rt::FileLock::LockWrite,
                                   c.mode);
        ASSERT_GT(h, 0);
        // Append writes at the end even after a seek to the start.
        rt::fileSeek(h, 0);
        EXPECT_EQ(rt::fileWrite(h, "new"), 3);
        rt::fileClose(h);
        EXPECT_EQ(get(file), c.expected);
    }

    // Write access creates a missing file; read access does not.
    EXPECT_EQ(rt::fileOpen(path("none"), rt::FileMode::Line, rt::FileAccess::Read), -1);
    EXPECT_FALSE(rt::fileExists(path("none")));
    const int h = rt::fileOpen(path("new"), rt::FileMode::Line, rt::FileAccess::Write);
    ASSERT_GT(h, 0);
    rt::fileClose(h);
    EXPECT_TRUE(rt::fileExists(path("new")));
    EXPECT_EQ(rt::fileLength(path("new")), 0);
    EXPECT_EQ(rt::fileOpen(path("missing/x"), rt::FileMode::Line, rt::FileAccess::Write), -1);
}

TEST_F(FilesTest, HandleUsedAgainstItsAccessFails)
{
    const QString file = path("a");
    put(file, "abc");
    const int r = rt::fileOpen(file, rt::FileMode::Stream, rt::FileAccess::Read, rt::FileLock::Shared);
    const int w = rt::fileOpen(file, rt::FileMode::Stream, rt::FileAccess::Write, rt::FileLock::Shared);
    ASSERT_GT(r, 0);
    ASSERT_GT(w, 0);
    QByteArray out;
    EXPECT_EQ(rt::fileWrite(r, "x"), -1);
    EXPECT_EQ(rt::fileRead(w, out), -1);
    EXPECT_EQ(rt::fileRead(9999, out), -1);
    EXPECT_EQ(rt::fileWrite(9999, "x"), -1);
    rt::fileClose(r);
    rt::fileClose(w);
}

struct ShareCase {
    rt::FileAccess firstAccess;
    rt::FileLock firstLock;
    rt::FileAccess secondAccess;
    rt::FileLock secondLock;
    bool secondOpens;
};

class ShareLockTest : public FilesTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareLockTest, SecondOpenFollowsTheShareRules)
{
    const ShareCase c = GetParam();
    const QString file = path("shared.log");
    put(file, "content");
    const int first = rt::fileOpen(file, rt::FileMode::Stream, c.firstAccess, c.firstLock, rt::WriteMode::Append);
    ASSERT_GT(first, 0);
    const int second =
        rt::fileOpen(file, rt::FileMode::Stream, c.secondAccess, c.secondLock, rt::WriteMode::Replace);
    EXPECT_EQ(second > 0, c.secondOpens);
    if (second > 0) {
        rt::fileClose(second);
    } else {
        // A refused Replace open leaves the content alone.
        EXPECT_EQ(get(file), "content");
    }
    rt::fileClose(first);
    // With the first handle closed the second open always works.
    const int again = rt::fileOpen(file, rt::FileMode::Stream, c.secondAccess, c.secondLock);
    EXPECT_GT(again, 0);
    rt::fileClose(again);
}

using A = rt::FileAccess;
using L = rt::FileLock;
INSTANTIATE_TEST_SUITE_P(Table, ShareLockTest,
                         ::testing::Values(ShareCase{A::Write, L::LockWrite, A::Write, L::Shared, false},
                                           ShareCase{A::Write, L::LockWrite, A::Write, L::LockWrite, false},
                                           ShareCase{A::Write, L::LockWrite, A::Read, L::Shared, true},
                                           ShareCase{A::Write, L::LockWrite, A::Read, L::LockWrite, false},
                                           ShareCase{A::Read, L::LockWrite, A::Write, L::Shared, false},
                                           ShareCase{A::Read, L::LockWrite, A::Read, L::LockWrite, true},
                                           ShareCase{A::Read, L::LockReadWrite, A::Read, L::Shared, false},
                                           ShareCase{A::Read, L::Shared, A::Read, L::LockReadWrite, false},
                                           ShareCase{A::Read, L::LockRead, A::Write, L::Shared, true},
                                           ShareCase{A::Read, L::LockRead, A::Read, L::Shared, false},
                                           ShareCase{A::Read, L::Shared, A::Read, L::Shared, true},
                                           ShareCase{A::Write, L::Shared, A::Write, L::Shared, true}));

TEST_F(FilesTest, WriteLockHoldsAgainstAnotherProcess)
{
    const QString file = path("error1.log");
    const int h = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite);
    ASSERT_GT(h, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int w = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite);
        const int r = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Read, rt::FileLock::Shared);
        _exit(w == -1 && r > 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    rt::fileClose(h);
}

TEST_F(FilesTest, ReadOnlyFileRefusesWritesEvenForRoot)
{
    const QString file = path("dwp");
    put(file, "keep");
    EXPECT_FALSE(rt::isReadOnly(file));
    ASSERT_TRUE(rt::setReadOnly(file, true));
    EXPECT_TRUE(rt::isReadOnly(file));
    EXPECT_EQ(rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::Shared,
                           rt::WriteMode::Replace),
              -1);
    EXPECT_FALSE(rt::writeFileAtomic(file, "other"));
    EXPECT_FALSE(rt::fileDelete(file));
    EXPECT_EQ(get(file), "keep");
    const int r = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Read);
    EXPECT_GT(r, 0);
    rt::fileClose(r);

    ASSERT_TRUE(rt::setReadOnly(file, false));
    EXPECT_FALSE(rt::isReadOnly(file));
    EXPECT_TRUE(rt::fileDelete(file));
    EXPECT_FALSE(rt::fileExists(file));
    EXPECT_FALSE(rt::fileDelete(file));
    EXPECT_FALSE(rt::setReadOnly(file, true));
}

TEST_F(FilesTest, OpenFileCannotBeDeletedOrMovedAway)
{
    const QString file = path("held");
    put(file, "x");
    const int h = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Read, rt::FileLock::Shared);
    ASSERT_GT(h, 0);
    EXPECT_FALSE(rt::fileDelete(file));
    EXPECT_EQ(rt::fileMove(file, path("moved")), -1);
    EXPECT_TRUE(rt::fileExists(file));
    rt::fileClose(h);
    EXPECT_EQ(rt::fileMove(file, path("moved")), 1);
}

TEST_F(FilesTest, MoveThatCannotSucceedLeavesBothFiles)
{
    const QString src = path("error1.log");
    const QString dst = path("error2.log");
    put(src, "current");
    put(dst, "previous");

    EXPECT_EQ(rt::fileMove(src, dst), -2); // destination exists, no replace
    ASSERT_TRUE(rt::setReadOnly(dst, true));
    EXPECT_EQ(rt::fileMove(src, dst, true), -2); // read-only destination
    EXPECT_EQ(rt::fileMove(src, path("no/such/folder/x")), -2);
    EXPECT_EQ(rt::fileMove(src, src, true), -2);
    EXPECT_EQ(rt::fileMove(path("missing"), path("x")), -1);
    EXPECT_EQ(get(src), "current");
    EXPECT_EQ(get(dst), "previous");

    ASSERT_TRUE(rt::setReadOnly(dst, false));
    EXPECT_EQ(rt::fileMove(src, dst, true), 1);
    EXPECT_FALSE(rt::fileExists(src));
    EXPECT_EQ(get(dst), "current");

    EXPECT_EQ(rt::fileMove(dst, src), 1);
    EXPECT_EQ(get(src), "current");
    EXPECT_FALSE(rt::fileExists(dst));
}

TEST_F(FilesTest, CopyReplacesOnlyWhenAskedAndKeepsMode)
{
    const QString src = path("a.dwp");
    const QString dst = path("b.dwp");
    put(src, "layout");
    put(dst, "older");
    ASSERT_EQ(::chmod(QFile::encodeName(src).constData(), 0640), 0);

    EXPECT_EQ(rt::fileCopy(src, dst), -2);
    EXPECT_EQ(get(dst), "older");
    EXPECT_EQ(rt::fileCopy(path("missing"), dst, true), -1);
    EXPECT_EQ(rt::fileCopy(src, path("no/folder/x"), true), -2);

    ASSERT_TRUE(rt::setReadOnly(dst, true));
    EXPECT_EQ(rt::fileCopy(src, dst, true), -2);
    EXPECT_EQ(get(dst), "older");
    ASSERT_TRUE(rt::setReadOnly(dst, false));

    EXPECT_EQ(rt::fileCopy(src, dst, true), 1);
    EXPECT_EQ(get(dst), "layout");
    EXPECT_EQ(get(src), "layout");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dst).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    EXPECT_EQ(rt::fileCopy(src, path("c.dwp")), 1);
    EXPECT_EQ(get(path("c.dwp")), "layout");
    // No temporary files are left behind.
    EXPECT_EQ(rt::listDirectory(dir_.path()).size(), 3);
}

TEST_F(FilesTest, AtomicWriteKeepsModeAndLeavesNoTemporaries)
{
    const QString file = path("settings.ini");
    put(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0604), 0);
    EXPECT_TRUE(rt::writeFileAtomic(file, "new"));
    EXPECT_EQ(get(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(rt::listDirectory(dir_.path()), QStringList{"settings.ini"});

    // A writer that locks others out also stops a replacement.
    const int h = rt::fileOpen(file, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite);
    ASSERT_GT(h, 0);
    EXPECT_FALSE(rt::writeFileAtomic(file, "third"));
    rt::fileClose(h);

    EXPECT_FALSE(rt::writeFileAtomic("/dev/null/x", "x"));
    EXPECT_FALSE(rt::writeFileAtomic(path("no/folder/x"), "x"));
}

// Temporaries a killed writer left: the next write of the same file removes
// those of its own naming that are stale, and nothing else.
TEST_F(FilesTest, AtomicWriteRemovesStaleTemporariesOfItsFile)
{
    const QString file = path("settings.ini");
    put(file, "old");
    const QByteArray self = QByteArray::number(::getpid());
    const auto putOld = [](const QString& name) {   // last written two minutes ago
        put(name, "partial");
        const struct timeval times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(name).constData(), times), 0);
    };
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {".settings.ini.tmp99999999-k3x", true, true},     // writer gone (no such pid)
        {".settings.ini.tmpq0v2zk", true, true},           // older naming, no writer known
        {".settings.ini.tmp99999999-fresh", false, false}, // written just now
        {".settings.ini.tmp{self}-alive", true, false},    // its writer still runs
        {".other.ini.tmp99999999-k3x", true, false},       // another file's
        {".settings.ini.tmp.keep me", true, false},        // not our naming
        {"settings.ini.bak", true, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(QByteArray(c.name).replace("{self}", self));
        if (c.old)
            putOld(path(name));
        else
            put(path(name), "partial");
    }
    ASSERT_TRUE(rt::writeFileAtomic(file, "new"));
    EXPECT_EQ(get(file), "new");
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(QByteArray(c.name).replace("{self}", self));
        EXPECT_EQ(rt::fileExists(path(name)), !c.removed) << c.name;
    }
    // A copy put in place the same way cleans up behind its target too, and
    // so do a move and a rename of the program's own (one rename each).
    const struct {
        const char* writer;
        const char* target;
        std::function<int()> put;
    } writers[] = {
        {"fileCopy", "copy.ini", [&] { return rt::fileCopy(file, path("copy.ini")); }},
        {"fileMove", "moved.ini", [&] { return rt::fileMove(path("copy.ini"), path("moved.ini"), true); }},
        {"ownFileRename", "renamed.ini", [&] { return rt::ownFileRename(dir_.path(), "moved.ini", "renamed.ini"); }},
    };
    for (const auto& w : writers) {
        const QString left = path(QStringLiteral(".%1.tmp99999999-k3x").arg(QLatin1String(w.target)));
        putOld(left);
        ASSERT_EQ(w.put(), 1) << w.writer;
        EXPECT_FALSE(rt::fileExists(left)) << w.writer << " left the stale temporary of " << w.target;
    }
}

// A write that does not fit (here past a file-size limit of 4 KB) fails
// whole, whichever writer makes it: the file keeps what it held, nothing is
// left beside it, and the failure names the file and why.
TEST_F(FilesTest, AWriteThatDoesNotFitLeavesTheFileAsItWasAndSaysWhy)
{
    rt::setUpProcess();  // as the programs run: a write past the limit fails
    const QByteArray big(8 * 1024, 'n');
    const QString file = path("data.ini");
    const QString source = path("source.bin");
    put(source, big);
    rt::setRegistryFile(file);
    const auto appended = [&](rt::FileMode mode) {
        rt::WriteResult written;
        const int h = rt::fileOpen(file, mode, rt::FileAccess::Write, rt::FileLock::LockWrite, rt::WriteMode::Append,
                                   &written);
        if (h > 0)
            EXPECT_LT(rt::fileWrite(h, big, &written), 0);
        rt::fileClose(h);
        return written;
    };
    // The writers that answer a code give the cause through `written`.
    const auto failing = [](const std::function<int(rt::WriteResult*)>& write) {
        rt::WriteResult written;
        EXPECT_LT(write(&written), 0);
        return written;
    };
    const std::pair<const char*, std::function<rt::WriteResult()>> writers[] = {
        {"writeFileAtomic", [&] { return rt::writeFileAtomic(file, big); }},
        {"writePrivateFile", [&] { return rt::writePrivateFile(file, big); }},
        {"ownFileReplace", [&] { return rt::ownFileReplace(dir_.path(), QStringLiteral("data.ini"), big, false); }},
        {"fileWrite appending", [&] { return appended(rt::FileMode::Stream); }},
        {"fileWrite a line", [&] { return appended(rt::FileMode::Line); }},
        {"fileCopy", [&] { return failing([&](rt::WriteResult* w) { return rt::fileCopy(source, file, true, w); }); }},
        {"setProfileString",
         [&] {
             return failing(
                 [&](rt::WriteResult* w) { return rt::setProfileString(file, "s", "k", QString::fromLatin1(big), w); });
         }},
        {"registrySet",
         [&] {
             return failing([&](rt::WriteResult* w) {
                 return rt::registrySet("HKCU\\Software\\t", "v", QString::fromLatin1(big), w);
             });
         }},
        {"FileReplacement",
         [&] {
             rt::FileReplacement replacement(file);
             for (int i = 0; i < 8; ++i)  // in pieces smaller than its buffer
                 (void)replacement.write(big.left(1024));
             return replacement.commit();
         }},
    };
    put(file, "[s]\r\nk=older\r\n");
    ASSERT_EQ(rt::registrySet("HKCU\\Software\\t", "v", "older"), 1);  // its lock file made
    const QByteArray older = get(file);
    const QStringList files = rt::listDirectory(dir_.path());
    for (const auto& [writer, write] : writers) {
        SCOPED_TRACE(writer);
        rt::WriteResult result;
        {
            const testsupport::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.isSet());
            result = write();
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(get(file), older);
        EXPECT_EQ(rt::listDirectory(dir_.path()), files);
        EXPECT_EQ(result.text(), QStringLiteral("无法写入文件 %1，超出文件大小的限制（4 KB）").arg(file));
    }
    rt::setRegistryFile(QString());

    // Other causes, each named.
    ASSERT_TRUE(rt::setReadOnly(file, true));
    ASSERT_TRUE(QDir().mkpath(path("a folder")));
    const std::pair<QString, const char*> causes[] = {
        {file, "，没有写入的权限"},
        {path("no folder/x.ini"), "，文件夹不存在"},
        {path("a folder"), "，那里是一个文件夹"},
    };
    for (const auto& [target, cause] : causes)
        EXPECT_EQ(rt::writeFileAtomic(target, "x").text(),
                  QStringLiteral("无法写入文件 ") + target + QString::fromUtf8(cause));
    EXPECT_EQ(get(file), older);
    const rt::WriteResult done = rt::writeFileAtomic(path("new.ini"), "x");
    EXPECT_TRUE(done);
    EXPECT_EQ(done.text(), QString());
}

// The last step of a replacement, the rename, can fail too: something took
// the name meanwhile. The commit says why, what is at the name stays, and
// the temporary file is gone.
TEST_F(FilesTest, ARenameThatFailsSaysWhyAndLeavesWhatIsThere)
{
    struct Case {
        const char* what;
        bool replace;
        std::function<void(const QString&)> takeTheName;
        const char* cause;
    };
    const Case cases[] = {
        {"a folder made there", true, [](const QString& name) { ASSERT_TRUE(QDir().mkdir(name)); },
         "，那里是一个文件夹"},
        {"a file made there, not to be replaced", false, [](const QString& name) { put(name, "theirs"); },
         "，同名的文件已经存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path("report.txt");
        rt::FileReplacement::Options options;
        options.replace = c.replace;
        rt::FileReplacement replacement(target, options);
        ASSERT_TRUE(replacement.result()) << replacement.result().text().toStdString();
        const QString temporary = replacement.temporaryPath();
        EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(QStringLiteral(".report.txt.tmp")));
        ASSERT_TRUE(replacement.write(QByteArray("ours")));
        c.takeTheName(target);
        const rt::WriteResult committed = replacement.commit();
        EXPECT_FALSE(committed);
        EXPECT_EQ(committed.text(), QStringLiteral("无法写入文件 ") + target + QString::fromUtf8(c.cause));
        EXPECT_EQ(replacement.commit().text(), committed.text()) << "the same answer again";
        EXPECT_FALSE(QFile::exists(temporary));
        if (c.replace)
            EXPECT_TRUE(QFileInfo(target).isDir());
        else
            EXPECT_EQ(get(target), "theirs");
        EXPECT_EQ(rt::listDirectory(dir_.path()), QStringList{QStringLiteral("report.txt")});
        if (c.replace)
            ASSERT_TRUE(QDir().rmdir(target));
        else
            ASSERT_TRUE(QFile::remove(target));
    }
}

// A replacement dropped without a commit leaves nothing behind; one whose
// temporary file another writer replaced by name puts that file in place.
TEST_F(FilesTest, AReplacementPutsInPlaceWhatItsTemporaryNameHoldsOrNothing)
{
    const QString target = path("page.pdf");
    put(target, "older");
    {
        rt::FileReplacement dropped(target);
        ASSERT_TRUE(dropped.write(QByteArray("never seen")));
        EXPECT_TRUE(QFile::exists(dropped.temporaryPath()));
    }
    EXPECT_EQ(get(target), "older");
    EXPECT_EQ(rt::listDirectory(dir_.path()), QStringList{QStringLiteral("page.pdf")});

    rt::FileReplacement printed(target);
    const QString temporary = printed.temporaryPath();
    put(temporary, "printed");                              // the printer's own write
    ASSERT_TRUE(rt::writeFileAtomic(temporary, "mended"));  // then a whole new file at that name
    EXPECT_TRUE(printed.commit());
    EXPECT_EQ(get(target), "mended");
    EXPECT_EQ(rt::listDirectory(dir_.path()), QStringList{QStringLiteral("page.pdf")});
}

TEST_F(FilesTest, LengthAndExistence)
{
    put(path("five"), "12345");
    EXPECT_EQ(rt::fileLength(path("five")), 5);
    EXPECT_EQ(rt::fileLength(path("missing")), -1);
    EXPECT_EQ(rt::fileLength(dir_.path()), -1);
    EXPECT_TRUE(rt::fileExists(path("five")));
    EXPECT_FALSE(rt::fileExists(dir_.path()));
    EXPECT_FALSE(rt::fileExists(QString()));
    QByteArray out;
    EXPECT_TRUE(rt::readWholeFile(path("five"), out));
    EXPECT_EQ(out, "12345");
    EXPECT_FALSE(rt::readWholeFile(path("missing"), out));
}

TEST_F(FilesTest, Folders)
{
    const QString deep = path("data/in/2024");
    EXPECT_FALSE(rt::directoryExists(deep));
    EXPECT_EQ(rt::createDirectory(deep), 1);
    EXPECT_TRUE(rt::directoryExists(deep));
    EXPECT_EQ(rt::createDirectory(deep), 1); // existing levels are fine

    put(path("data/file"), "x");
    EXPECT_FALSE(rt::directoryExists(path("data/file")));
    EXPECT_EQ(rt::createDirectory(path("data/file/sub")), -1);
    EXPECT_EQ(rt::removeDirectory(path("data/in")), -1); // not empty
    EXPECT_EQ(rt::removeDirectory(deep), 1);
    EXPECT_FALSE(rt::directoryExists(deep));

    put(path("data/A.LOG"), "");
    put(path("data/b.log"), "");
    put(path("data/.hidden.log"), "");
    put(path("data/c.txt"), "");
    EXPECT_EQ(rt::listDirectory(path("data"), "*.log", rt::ListKind::Files),
              (QStringList{".hidden.log", "A.LOG", "b.log"}));
    EXPECT_EQ(rt::listDirectory(path("data"), "*.txt;*.LOG", rt::ListKind::Files),
              (QStringList{".hidden.log", "A.LOG", "b.log", "c.txt"}));
    EXPECT_EQ(rt::listDirectory(path("data"), "*", rt::ListKind::Directories), QStringList{"in"});

    const QString before = rt::currentDirectory();
    EXPECT_TRUE(before.endsWith(u'/'));
    ASSERT_EQ(rt::changeDirectory(path("data")), 1);
    EXPECT_EQ(rt::currentDirectory(), QDir(path("data")).canonicalPath() + u'/');
    EXPECT_TRUE(rt::fileExists("b.log"));
    EXPECT_EQ(rt::changeDirectory(path("nowhere")), -1);
    ASSERT_EQ(rt::changeDirectory(before), 1);
}

TEST_F(FilesTest, ApplicationAndDataFolders)
{
    // Override, then environment, then the program's folder; always ending in "/".
    qunsetenv("TICKETRY_APP_DIR");
    EXPECT_EQ(rt::appFolder(), QCoreApplication::applicationDirPath() + u'/');
    qputenv("TICKETRY_APP_DIR", QFile::encodeName(path("env")));
    EXPECT_EQ(rt::appFolder(), path("env/"));
    rt::setAppFolder(path("set//"));
    EXPECT_EQ(rt::appFolder(), path("set/"));
    rt::setAppFolder(QString());
    EXPECT_EQ(rt::appFolder(), path("env/"));
    qunsetenv("TICKETRY_APP_DIR");

    qputenv("TICKETRY_DATA_DIR", QFile::encodeName(path("data/db")));
    EXPECT_EQ(rt::dataFolder(), path("data/db/"));
    EXPECT_TRUE(rt::directoryExists(path("data/db")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("data/db")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    qputenv("TICKETRY_DATA_DIR", "/dev/null/db");
    EXPECT_EQ(rt::dataFolder(), QString());
    qunsetenv("TICKETRY_DATA_DIR");

    {
        ScopedEnv config("TICKETRY_CONFIG_DIR", QStringLiteral("/etc/x"));
        EXPECT_EQ(rt::configFolder(), "/etc/x/");
        qunsetenv("TICKETRY_CONFIG_DIR");
        const ScopedEnv xdg("XDG_CONFIG_HOME", QStringLiteral("/home/u/cfg"));
        EXPECT_EQ(rt::configFolder(), "/home/u/cfg/ticketry/");
    }
}

TEST_F(FilesTest, InstallationFolderIsTheRegisteredFolderElseTheProgramFolder)
{
    rt::setRegistryFile(path("registry.ini"));
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex");
    const QString program = QCoreApplication::applicationDirPath() + u'/';
    ASSERT_TRUE(QDir().mkpath(path("opt/orvex")));
    ASSERT_TRUE(QDir().mkpath(path("work")));
    const QString before = rt::currentDirectory();
    ASSERT_EQ(rt::changeDirectory(path("work")), 1);   // a relative value must not land here
    ASSERT_TRUE(QDir().mkpath(path("work/orvex")));

    EXPECT_EQ(rt::installFolder(), program);   // no value
    struct Case {
        QString value, expected;
    };
    const Case cases[] = {
        {path("opt/orvex"), path("opt/orvex/")},
        {path("opt/orvex/"), path("opt/orvex/")},
        {QString(path("opt/orvex")).replace(u'/', u'\\'), path("opt/orvex/")},   // stored with backslashes
        {path("opt/missing"), program},
        {path("registry.ini"), program},   // a file, not a folder
        {QStringLiteral("orvex"), program},   // relative: never the current folder
        {QString(), program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ASSERT_EQ(rt::registrySet(key, QStringLiteral("install directory"), c.value), 1);
        EXPECT_EQ(rt::installFolder(), c.expected);
    }
    // A number stored under the name is no folder either.
    ASSERT_EQ(rt::registrySet(key, QStringLiteral("install directory"), quint32(7)), 1);
    EXPECT_EQ(rt::installFolder(), program);

    ASSERT_EQ(rt::changeDirectory(before), 1);
    rt::setRegistryFile(QString());
}

TEST(Paths, SeparatorsAndParts)
{
    EXPECT_EQ(rt::nativeSeparators("C:\\orvex\\help\\x.chm"), "C:/orvex/help/x.chm");
    EXPECT_EQ(rt::folderPart("/opt/ticketry/error1.log"), "/opt/ticketry/");
    EXPECT_EQ(rt::fileNamePart("/opt/ticketry/error1.log"), "error1.log");
    EXPECT_EQ(rt::folderPart("error1.log"), "");
    EXPECT_EQ(rt::fileNamePart("error1.log"), "error1.log");
    EXPECT_EQ(rt::withTrailingSlash("/opt/x"), "/opt/x/");
    EXPECT_EQ(rt::withTrailingSlash("/opt/x///"), "/opt/x/");
    EXPECT_EQ(rt::withTrailingSlash("/"), "/");
    EXPECT_EQ(rt::withTrailingSlash(""), "");
}

TEST_F(FilesTest, PrivateFileIsOwnerOnlyAlsoWhenReplacingAnOpenFile)
{
    const QString file = path("secret/db.pass");
    ASSERT_TRUE(testsupport::written(rt::writePrivateFile(file, "first")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(path("secret")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An existing world-readable or read-only file is replaced, not kept.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    ASSERT_TRUE(testsupport::written(rt::writePrivateFile(file, "second")));
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(get(file), "second");
    EXPECT_FALSE(rt::writePrivateFile("/dev/null/secret", "x"));
}

// The general writers, each writing `content` to `target` and giving back
// what its write answered.
using Writer = std::function<rt::WriteResult(const QString& target, const QByteArray& content)>;

std::vector<std::pair<const char*, Writer>> generalWriters(const QString& folder)
{
    const auto failing = [](const std::function<int(rt::WriteResult*)>& write) {
        rt::WriteResult written;
        const int answer = write(&written);
        EXPECT_EQ(answer < 0, !written) << "the answer and the failure disagree";
        return written;
    };
    const QString source = folder + QStringLiteral("/source.bin");
    return {
        {"writeFileAtomic", [](const QString& t, const QByteArray& b) { return rt::writeFileAtomic(t, b); }},
        {"FileReplacement",
         [](const QString& t, const QByteArray& b) {
             rt::FileReplacement replacement(t);
             (void)replacement.write(b);
             return replacement.commit();
         }},
        {"writePrivateFile", [](const QString& t, const QByteArray& b) { return rt::writePrivateFile(t, b); }},
        {"fileCopy",
         [=](const QString& t, const QByteArray& b) {
             putFile(source, b);
             const rt::WriteResult written = failing([&](rt::WriteResult* w) { return rt::fileCopy(source, t, true, w); });
             QFile::remove(source);
             return written;
         }},
        {"fileMove",
         [=](const QString& t, const QByteArray& b) {
             putFile(source, b);
             const rt::WriteResult written = failing([&](rt::WriteResult* w) { return rt::fileMove(source, t, true, w); });
             QFile::remove(source);
             return written;
         }},
        {"setProfileString",
         [=](const QString& t, const QByteArray& b) {
             return failing([&](rt::WriteResult* w) { return rt::setProfileString(t, "s", "k", QString::fromLatin1(b), w); });
         }},
        {"registrySet",
         [=](const QString& t, const QByteArray& b) {
             rt::setRegistryFile(t);
             const rt::WriteResult written = failing([&](rt::WriteResult* w) {
                 return rt::registrySet("HKCU\\Software\\t", "v", QString::fromLatin1(b), w);
             });
             rt::setRegistryFile(QString());
             return written;
         }},
    };
}

// Hidden names in a folder: the temporary files a write left behind.
std::string hiddenIn(const QString& folder)
{
    return QDir(folder)
        .entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System)
        .join(u' ')
        .toStdString();
}

// A file written through a symbolic link, by every general writer: the file
// the link names is written, whether it is there yet or not, the new file
// made beside it (nothing left in either folder), and the link stays as it
// was.
TEST_F(FilesTest, EveryWriterWritesTheFileALinkNamesAndKeepsTheLink)
{
    const QString here = path("here"), away = path("away");
    ASSERT_TRUE(QDir().mkpath(here) && QDir().mkpath(away));
    const QString link = here + QStringLiteral("/out.ini");
    const QString named = away + QStringLiteral("/out.ini");
    struct Case {
        const char* what;
        QString linkTo;        // what the link at `link` holds
        QString middle;        // a link in `away` between them, when not ""
        bool namedIsThere;
    };
    const Case cases[] = {
        {"a link to a file not there yet", named, {}, false},
        {"a link to a file that is there", named, {}, true},
        {"a relative link to a file not there yet", QStringLiteral("../away/out.ini"), {}, false},
        {"a link to a link to a file not there yet", away + QStringLiteral("/middle"), QStringLiteral("out.ini"), false},
    };
    for (const auto& [writer, write] : generalWriters(dir_.path())) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer) + ", " + c.what);
            QFile::remove(link);
            QFile::remove(named);
            QFile::remove(away + QStringLiteral("/middle"));
            ASSERT_EQ(::symlink(QFile::encodeName(c.linkTo).constData(), QFile::encodeName(link).constData()), 0);
            if (!c.middle.isEmpty())
                ASSERT_EQ(::symlink(QFile::encodeName(c.middle).constData(),
                                    QFile::encodeName(away + QStringLiteral("/middle")).constData()),
                          0);
            if (c.namedIsThere)
                put(named, "older");
            const QByteArray content = QByteArray("written by ") + writer;
            const rt::WriteResult written = write(link, content);
            EXPECT_TRUE(written) << written.text().toStdString();
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
            char held[PATH_MAX] = {};
            EXPECT_EQ(QByteArray(held, int(::readlink(QFile::encodeName(link).constData(), held, sizeof held - 1))),
                      QFile::encodeName(c.linkTo));
            EXPECT_TRUE(get(named).contains(content)) << get(named).toStdString();
            EXPECT_EQ(hiddenIn(here), "");
            EXPECT_EQ(hiddenIn(away), "");
        }
    }
}

// A file with a second hard link (another name for the same file) is not
// replaced by any writer: the replacement would give one name the new
// content and leave the other the old. Both keep it, and the failure says
// why.
TEST_F(FilesTest, AFileWithASecondHardLinkIsRefusedSayingWhy)
{
    const QString file = path("shared.ini"), other = path("other name.ini");
    put(file, "older");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    for (const auto& [writer, write] : generalWriters(dir_.path())) {
        SCOPED_TRACE(writer);
        const rt::WriteResult written = write(file, "newer");
        EXPECT_EQ(written.text().toStdString(),
                  QStringLiteral("无法写入文件 %1，该文件另有硬链接（别的名字），替换会把它们分开").arg(file).toStdString());
        EXPECT_EQ(written.refusal(), rt::FileRefusal::OtherLinks);
        EXPECT_EQ(written.error(), 0) << "the program's refusal, no system error";
        EXPECT_EQ(get(file), "older");
        EXPECT_EQ(get(other), "older");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 2u);
        EXPECT_EQ(hiddenIn(dir_.path()), "");
    }
}

// A name holding a character that would make it another name than the one
// asked for, or a name that is not what it seems, is refused by every writer
// before anything is written, in the same words: a control character (a NUL
// would cut it short, naming another file; C0, DEL and C1), a line or
// paragraph separator, a direction override or isolate (which shows a name
// backwards). The neighbours of those ranges are written as asked. A name
// that holds a FIFO (or a link to one) is not replaced by a file, and no
// writer waits on it (the profile and registry writers read the file
// first); a folder that takes no new file is named as such, not as a
// missing folder.
TEST_F(FilesTest, WritersRefuseNamesTheyCannotWriteAsAskedNamingTheTrueCause)
{
    const QChar nul(u'\0');
    std::vector<std::pair<QString, QString>> names = {
        {path(QStringLiteral("a") + nul + QStringLiteral("b.ini")), path("a?b.ini")},
        {path(QStringLiteral("a\nb.ini")), path("a?b.ini")},
        {path(QStringLiteral("a\x7f" "b.ini")), path("a?b.ini")},
        {path(QStringLiteral("sub") + nul + QStringLiteral("x/a.ini")), path("sub?x/a.ini")},  // no folder "sub"
    };
    // C1 controls, the separators, the direction overrides and isolates,
    // halves of surrogate pairs (written, they would be U+FFFD).
    const char16_t refused[] = {0x0080, 0x0085, 0x009B, 0x009F, 0x2028, 0x2029, 0x202A, 0x202B, 0x202C,
                                0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069, 0xD800, 0xDFFF};
    for (const char16_t c : refused)
        names.emplace_back(path(QStringLiteral("a") + QChar(c) + QStringLiteral("b.ini")), path("a?b.ini"));
    auto writers = generalWriters(dir_.path());
    writers.emplace_back("fileOpen for writing", [](const QString& t, const QByteArray&) {
        rt::WriteResult written;
        const int h = rt::fileOpen(t, rt::FileMode::Stream, rt::FileAccess::Write, rt::FileLock::LockWrite,
                                   rt::WriteMode::Replace, &written);
        EXPECT_LT(h, 0);
        rt::fileClose(h);
        return written;
    });
    // The name's characters that are neither letters nor digits, as codes.
    const auto codes = [](const QString& name) {
        std::string out;
        for (const QChar c : name)
            if (!c.isLetterOrNumber() && c != u'/' && c != u'.')
                out += " U+" + QString::number(c.unicode(), 16).toStdString();
        return out;
    };
    for (const auto& [name, shown] : names) {
        for (const auto& [writer, write] : writers) {
            SCOPED_TRACE(writer + codes(name));
            EXPECT_EQ(write(name, "x").text().toStdString(),
                      QStringLiteral("无法写入文件 %1，文件名含有不可用的字符").arg(shown).toStdString());
            EXPECT_EQ(rt::listDirectory(dir_.path()).join(u' ').toStdString(), "") << "nothing written under another name";
        }
    }
    const char16_t written[] = {0x00A0, 0x2027, 0x202F, 0x206A};
    for (const char16_t c : written) {
        const QString name = path(QStringLiteral("a") + QChar(c) + QStringLiteral("b.ini"));
        for (const auto& [writer, write] : generalWriters(dir_.path())) {
            SCOPED_TRACE(writer + codes(name));
            const rt::WriteResult done = write(name, "x");
            EXPECT_TRUE(done) << done.text().toStdString();
            EXPECT_TRUE(QFile::remove(name)) << "not written under the name asked for";
            QFile::remove(name + QStringLiteral(".lock"));  // the registry writer's
            EXPECT_EQ(rt::listDirectory(dir_.path()).join(u' ').toStdString(), "");
        }
    }

    const QString fifo = path("pipe");
    const QString link = path("to the pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, link));
    for (const QString& name : {fifo, link}) {
        for (const auto& [writer, write] : generalWriters(dir_.path())) {
            SCOPED_TRACE(std::string(writer) + ", " + name.toStdString());
            // A writer that waits on the FIFO is let go (and fails here) rather than hanging the suite.
            const testsupport::FifoWatch watch({fifo});
            EXPECT_EQ(write(name, "x").text().toStdString(),
                      QStringLiteral("拒绝读写文件：%1（它不是普通文件）").arg(name).toStdString());
            EXPECT_FALSE(watch.waited()) << "the writer waited on the FIFO";
            EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "the FIFO was replaced";
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
        }
    }

    EXPECT_EQ(rt::writeFileAtomic(QStringLiteral("/proc/self/mem"), "x").text().toStdString(),
              QStringLiteral("无法写入文件 /proc/self/mem，那里的文件系统不支持这样写入").toStdString());
}

// The writers' own refusals carry no error number, so a system error of the
// number one of them once stood for (a name with a character no name is
// written with, a second hard link, a folder that takes no new file) keeps
// the system's sentence, and the refusal its own.
TEST_F(FilesTest, ASystemErrorKeepsTheSystemsSentenceARefusalItsOwn)
{
    const QString file = path("a.ini");
    const struct {
        int error;
        rt::FileRefusal refusal;
        const char* cause;
    } cases[] = {
        {EILSEQ, rt::FileRefusal::UnusableCharacter, "，文件名含有不可用的字符"},
        {EMLINK, rt::FileRefusal::OtherLinks, "，该文件另有硬链接（别的名字），替换会把它们分开"},
        {EOPNOTSUPP, rt::FileRefusal::NoNewFile, "，那里的文件系统不支持这样写入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const rt::WriteResult system = rt::WriteResult::failed(file, c.error);
        EXPECT_EQ(system.error(), c.error);
        EXPECT_EQ(system.refusal(), rt::FileRefusal::None);
        EXPECT_EQ(system.text().toStdString(), QStringLiteral("无法写入文件 %1（系统错误 %2：%3）")
                                                   .arg(file)
                                                   .arg(c.error)
                                                   .arg(QString::fromLocal8Bit(std::strerror(c.error)))
                                                   .toStdString());
        const rt::WriteResult refused = rt::WriteResult::refused(file, c.refusal);
        EXPECT_EQ(refused.error(), 0);
        EXPECT_EQ(refused.text().toStdString(), (QStringLiteral("无法写入文件 ") + file + QString::fromUtf8(c.cause)).toStdString());
    }
}

// A folder in the way is named as what it is by every writer: a name that
// is a folder, or a link to one, "那里是一个文件夹"; a folder named in the
// path that is a file (or a link to one), "文件夹不存在".
TEST_F(FilesTest, WritersNameAFolderInTheWayAsWhatItIs)
{
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    put(path("plain.txt"), "a file");
    ASSERT_TRUE(QFile::link(path("folder"), path("to the folder")));
    ASSERT_TRUE(QFile::link(path("plain.txt"), path("to the file")));
    const std::pair<QString, const char*> cases[] = {
        {path("folder"), "，那里是一个文件夹"},
        {path("to the folder"), "，那里是一个文件夹"},
        {path("plain.txt/x.ini"), "，文件夹不存在"},
        {path("to the file/x.ini"), "，文件夹不存在"},
    };
    for (const auto& [target, cause] : cases) {
        for (const auto& [writer, write] : generalWriters(dir_.path())) {
            SCOPED_TRACE(std::string(writer) + ", " + target.toStdString());
            EXPECT_EQ(write(target, "x").text().toStdString(),
                      (QStringLiteral("无法写入文件 ") + target + QString::fromUtf8(cause)).toStdString());
            EXPECT_TRUE(QFileInfo(path("folder")).isDir() && QDir(path("folder")).isEmpty());
            EXPECT_EQ(get(path("plain.txt")), "a file");
        }
    }
}

// What reads a whole file (the profile and registry readers, and the
// writers that read it first) answers at once where a FIFO or a device
// stands at the name, or a link to one: a FIFO would keep it waiting for
// a writer, or for data, and an endless device (/dev/zero) reading for
// ever. It reads as unreadable, and a write says why in the writers' words.
TEST_F(FilesTest, AFifoOrADeviceIsReadAsNoFileWithoutWaitingOnIt)
{
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, path("to the pipe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path("to a device")));
    for (const QString& name : {fifo, path("to the pipe"), path("to a device")}) {
        SCOPED_TRACE(name.toStdString());
        // A reader that waits on the FIFO is let go (and fails here) rather than hanging the suite.
        const testsupport::FifoWatch watch({fifo});
        QByteArray bytes("before");
        rt::WriteResult why;
        EXPECT_FALSE(rt::readWholeFile(name, bytes, &why));
        EXPECT_EQ(bytes, QByteArray());
        const QString refusal = QStringLiteral("拒绝读写文件：%1（它不是普通文件）").arg(name);
        EXPECT_EQ(why.text(), refusal);
        rt::IniDocument doc;
        EXPECT_FALSE(rt::IniDocument::load(name, doc));
        EXPECT_EQ(rt::profileString(name, "s", "k", "none"), "none");
        rt::setRegistryFile(name);
        QString value;
        EXPECT_EQ(rt::registryGet("HKCU\\Software\\t", "v", value), -1);
        rt::WriteResult written;
        EXPECT_EQ(rt::registrySet("HKCU\\Software\\t", "v", "x", &written), -1);
        EXPECT_EQ(written.text(), refusal);
        rt::setRegistryFile(QString());
        EXPECT_EQ(rt::setProfileString(name, "s", "k", "v", &written), -1);
        EXPECT_EQ(written.text(), refusal);
        // The handle functions open it without waiting.
        const int h = rt::fileOpen(name, rt::FileMode::Stream, rt::FileAccess::Read, rt::FileLock::Shared);
        rt::fileClose(h);
        EXPECT_FALSE(watch.waited()) << "a reader waited on the FIFO";
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// Every name the file system takes (255 bytes here) is written by every
// writer, however little room it leaves for a temporary name beside it: in
// ASCII or in Chinese (three bytes a character), named directly or through
// a link; a name one byte longer is refused as too long.
TEST_F(FilesTest, EveryNameTheFileSystemTakesIsWrittenByEveryWriter)
{
    const long nameMax = ::pathconf(QFile::encodeName(dir_.path()).constData(), _PC_NAME_MAX);
    if (nameMax != 255)
        GTEST_SKIP() << "the temporary folder's file system takes names of " << nameMax << " bytes";
    const QString piao(QChar(0x7968));  // 票
    const QString names[] = {
        piao.repeated(80) + QStringLiteral(".txt"),              // 244 bytes
        piao.repeated(83) + QStringLiteral("ab.txt"),            // 255 bytes
        QString(251, u'a') + QStringLiteral(".txt"),             // 255 bytes
        QStringLiteral("to ") + QString(248, u'b') + QStringLiteral(".txt"),  // 255 bytes, a link to a long name
    };
    ASSERT_EQ(QFile::encodeName(names[1]).size(), 255);
    ASSERT_EQ(QFile::encodeName(names[3]).size(), 255);
    ASSERT_TRUE(QFile::link(path(names[2]), path(names[3])));
    for (const QString& name : names) {
        for (const auto& [writer, write] : generalWriters(dir_.path())) {
            SCOPED_TRACE(std::string(writer) + ", " + std::to_string(QFile::encodeName(name).size()) + " bytes");
            const QByteArray content = QByteArray("written by ") + writer;
            const rt::WriteResult written = write(path(name), content);
            EXPECT_TRUE(written) << written.text().toStdString();
            EXPECT_TRUE(get(path(name)).contains(content)) << get(path(name)).toStdString();
            EXPECT_EQ(hiddenIn(dir_.path()), "") << "nothing left beside the file";
        }
    }
    EXPECT_TRUE(QFileInfo(path(names[3])).isSymLink());

    const QString tooLong[] = {piao.repeated(84) + QStringLiteral(".txt"), QString(252, u'a') + QStringLiteral(".txt")};
    for (const QString& name : tooLong) {
        ASSERT_EQ(QFile::encodeName(name).size(), 256);
        for (const auto& [writer, write] : generalWriters(dir_.path())) {
            SCOPED_TRACE(std::string(writer) + ", " + name.left(1).toStdString());
            EXPECT_EQ(write(path(name), "x").text().toStdString(),
                      QStringLiteral("无法写入文件 %1，文件名过长").arg(path(name)).toStdString());
        }
    }
    EXPECT_EQ(hiddenIn(dir_.path()), "");
}

// Every length of name from 225 bytes to the longest the file system takes
// is written, each a few times (a new pid digit or random number each
// time): every writer writes it, and the temporary name beside it has the
// same form whatever its writer's pid and random number happen to be: the
// whole name while it leaves room for the longest of them (".tmp", 10
// digits, "-", 7 digits), a short stem past that, and never longer than
// the folder takes with the longest of them. The names are Chinese after
// none to two letters, so that a short stem cuts at every place in a
// character.
TEST_F(FilesTest, EveryLongNameIsWrittenWhateverTheTemporaryNamesTail)
{
    const long nameMax = ::pathconf(QFile::encodeName(dir_.path()).constData(), _PC_NAME_MAX);
    if (nameMax != 255)
        GTEST_SKIP() << "the temporary folder's file system takes names of " << nameMax << " bytes";
    constexpr qsizetype longestTail = 4 + 10 + 1 + 7;
    const auto writers = generalWriters(dir_.path());
    for (int bytes = 225; bytes <= 255; ++bytes) {
        const int letters = (bytes - 4) % 3;
        const QString name = QString(letters, u'a') + QString(QChar(0x7968)).repeated((bytes - 4) / 3)
                             + QStringLiteral(".txt");
        const QByteArray encoded = QFile::encodeName(name);
        ASSERT_EQ(encoded.size(), bytes);
        const bool whole = 1 + bytes + longestTail <= nameMax;
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, write " + std::to_string(round + 1));
            rt::FileReplacement replacement(path(name));
            const QByteArray temp = QFile::encodeName(QFileInfo(replacement.temporaryPath()).fileName());
            const QByteArray content = "write " + QByteArray::number(round);
            const rt::WriteResult written = replacement.write(content);
            EXPECT_TRUE(written) << written.text().toStdString();
            const rt::WriteResult committed = replacement.commit();
            EXPECT_TRUE(committed) << committed.text().toStdString();
            EXPECT_EQ(get(path(name)), content);
            const qsizetype tail = temp.size() - temp.lastIndexOf(".tmp");
            EXPECT_LE(temp.size() - tail + longestTail, nameMax)
                << "too long with a longer pid: " << temp.toStdString();
            EXPECT_EQ(temp.startsWith('.' + encoded + ".tmp"), whole) << temp.toStdString();
        }
        for (const auto& [writer, write] : writers) {
            SCOPED_TRACE(std::string(writer) + ", " + std::to_string(bytes) + " bytes");
            const QByteArray content = QByteArray("written by ") + writer;
            const rt::WriteResult written = write(path(name), content);
            EXPECT_TRUE(written) << written.text().toStdString();
            EXPECT_TRUE(get(path(name)).contains(content)) << get(path(name)).toStdString();
        }
        EXPECT_EQ(hiddenIn(dir_.path()), "") << "nothing left beside the file";
        QFile::remove(path(name));
    }
}

// A writer killed while it wrote a file of a long name leaves a temporary
// file of a short name of its own beside it: the next write of that file
// removes it once it is stale, and leaves another file's alone.
TEST_F(FilesTest, AStaleTemporaryOfALongNameIsRemovedByTheNextWrite)
{
    const QString target = path(QString(251, u'a') + QStringLiteral(".txt"));
    const QString other = path(QString(251, u'b') + QStringLiteral(".txt"));
    // A writer that dies (without its destructors) once its temporary file
    // holds something; the temporary file's name, or why none was left
    // ("!" and the write's failure, a full disk among them).
    const auto killedWriter = [](const QString& file) {
        int ends[2];
        if (::pipe(ends) != 0)
            return QStringLiteral("!no pipe to the writer: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ends[0]);
            auto* replacement = new rt::FileReplacement(file);
            // Past its buffer: on the disk.
            const rt::WriteResult written = replacement->write(QByteArray(100 * 1024, 'p'));
            const QByteArray said = written ? QFile::encodeName(replacement->temporaryPath())
                                            : "!" + written.text().toUtf8();
            (void)!::write(ends[1], said.constData(), size_t(said.size()));
            ::_exit(0);
        }
        ::close(ends[1]);
        QByteArray said;
        char block[512];
        for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;)
            said.append(block, n);
        ::close(ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return said.startsWith('!') ? QString::fromUtf8(said) : QFile::decodeName(said);
    };
    const auto makeOld = [](const QString& file) {  // last written two minutes ago
        const struct timeval times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(file).constData(), times), 0);
    };
    const QString stale = killedWriter(target);
    const QString fresh = killedWriter(target);
    const QString others = killedWriter(other);
    for (const QString& left : {stale, fresh, others}) {
        ASSERT_FALSE(left.isEmpty() || left.startsWith(u'!'))
            << "the killed writer left no temporary file: "
            << (left.isEmpty() ? "it said nothing" : qPrintable(left.mid(1)));
        ASSERT_TRUE(QFile::exists(left)) << left.toStdString();
        EXPECT_LE(QFile::encodeName(QFileInfo(left).fileName()).size(), 255);
    }
    makeOld(stale);
    makeOld(others);
    ASSERT_TRUE(rt::writeFileAtomic(target, "new"));
    EXPECT_EQ(get(target), "new");
    EXPECT_FALSE(QFile::exists(stale)) << "the stale temporary file stayed";
    EXPECT_TRUE(QFile::exists(fresh)) << "a temporary file written just now was removed";
    EXPECT_TRUE(QFile::exists(others)) << "another file's temporary file was removed";
}

// The locks the system lists (/proc/locks): each line names the file locked
// by its file system's device (major and minor, in hex) and its number,
// whatever the kind of lock or a waiter's arrow; a line naming no file
// names none. A lock held on a file is found on it, on no other, and is
// gone once let go.
TEST_F(FilesTest, ALockIsFoundOnItsFileByItsDeviceAndNumber)
{
    const struct {
        const char* line;
        std::optional<rt::LockedFile> file;
    } lines[] = {
        {"1: POSIX  ADVISORY  WRITE 14959 fe:00:10954775 0 EOF", rt::LockedFile{0xfe, 0, 10954775}},
        {"2: FLOCK  ADVISORY  WRITE 1234 00:2f:2 0 EOF", rt::LockedFile{0, 0x2f, 2}},
        {"3: OFDLCK ADVISORY  READ  -1 08:11:123456789012 128 128", rt::LockedFile{8, 0x11, 123456789012}},
        {"4: -> POSIX  ADVISORY  WRITE 321 08:01:1234 0 EOF", rt::LockedFile{8, 1, 1234}},
        {" 5: LEASE  ACTIVE    READ 99 00:1a3:42 0 EOF", rt::LockedFile{0, 0x1a3, 42}},
        {"6: POSIX  ADVISORY  WRITE 77 <none>:0 0 EOF", std::nullopt},
        {"7: POSIX  ADVISORY  WRITE 77 zz:00:5 0 EOF", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& l : lines)
        EXPECT_EQ(rt::lockedFileOf(l.line), l.file) << l.line;

    const QString held = path("held.db"), free = path("free.db");
    put(held, "held");
    put(free, "free");
    const int h = rt::fileOpen(held, rt::FileMode::Stream, rt::FileAccess::Read, rt::FileLock::LockWrite);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(rt::fileLockedByAProcess(held));
    EXPECT_FALSE(rt::fileLockedByAProcess(free));
    EXPECT_FALSE(rt::fileLockedByAProcess(path("missing.db")));
    rt::fileClose(h);
    EXPECT_FALSE(rt::fileLockedByAProcess(held));
}

// A write of the test kit that fails names the file and the cause, not only
// "false": a file the kit writes itself (putFile, writeReadOnlyFile) onto a
// device that is always full, and a runtime write checked with
// ASSERT_WRITTEN whose folder is missing.
TEST_F(FilesTest, TheTestKitsFailedWritesNameTheFileAndTheCause)
{
    put(path(QStringLiteral("source")), "x");
    const QString missing = path(QStringLiteral("no folder/copy"));
    const std::string full = "cannot write /dev/full: " + qt_error_string(ENOSPC).toStdString();
    const struct {
        const char* what;
        std::function<void()> write;
        std::string says;
    } cases[] = {
        {"putFile", [] { putFile(QStringLiteral("/dev/full"), "x"); }, full},
        {"writeReadOnlyFile", [] { writeReadOnlyFile(QStringLiteral("/dev/full"), 10, 'x'); }, full},
        {"ASSERT_WRITTEN",
         [&] {
             rt::WriteResult written;
             ASSERT_WRITTEN(written, rt::fileCopy(path(QStringLiteral("source")), missing, false, &written));
         },
         rt::cannotWriteText(missing, ENOENT).toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            c.write();
        }
        ASSERT_EQ(failures.size(), 1);
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

} // namespace
