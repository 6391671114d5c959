// The disk-file service on a temporary folder: attributes, the open test,
// copy, delete, move and rename in both security modes, file times, whole
// files as blobs, folders and drives, and the borrowing of the manager's
// kernel32 wrapper and string functions.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "runtime/datetime.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "support/tempfolder.h"
#include "winapi/n_cst_kernel32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives a test its own temporary folder, makes that the application folder, and puts a fresh
// manager with the disk-file service switched on into the global gnv_app. Tests call the service
// through df_ and look at the manager's state through gnv_app. The write and read helpers go
// through Qt and the runtime instead of the service, so a service result is checked against
// something independent of it.
class DiskFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        // The slash at the end lets path() build a full name by plain joining. Some tests also
        // pass root_ itself as the name of a folder.
        root_ = dir_.path() + QLatin1Char('/');
        rt::setAppFolder(root_);
        gnv_app = rt::create<n_cst_appmanager>();
        gnv_app->of_set_diskfilesvr(true);
        // Taken after the service is switched on, as a raw copy of the manager's pointer. Once a
        // test destroys gnv_app it must stop using df_; the last test does so and creates a
        // service of its own.
        df_ = gnv_app->inv_diskfile;
    }
    void TearDown() override
    {
        // The last test has already destroyed the manager when it gets here, so this call has to
        // cope with that state.
        rt::destroy(gnv_app);
        rt::setAppFolder(QString());
    }

    QString path(const QString& name) const { return root_ + name; }
    // Replaces whatever the file held; its folder must already exist. The file is flushed and
    // closed when f goes out of scope, before the caller can use the returned path. A failed open
    // marks the test as failed but does not stop it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    // The result of the read is dropped, so a failure shows up through the caller's comparison of
    // the bytes.
    static QByteArray read(const QString& file)
    {
        QByteArray bytes;
        rt::readWholeFile(file, bytes);
        return bytes;
    }

    QTemporaryDir dir_;
    QString root_;
    n_cst_diskfile* df_ = nullptr;
};

TEST_F(DiskFile, Attributes)
{
    const QString file = write("a.txt", "x");
    EXPECT_TRUE(df_->of_file_getattributes(path("missing")).isNull());
    EXPECT_EQ(df_->of_file_getattributes(file), "");
    // Needed beside the line above, because a null QString also compares equal to "". Null means
    // the file could not be queried, while empty but not null means a file with no attributes set.
    EXPECT_FALSE(df_->of_file_getattributes(file).isNull());
    EXPECT_EQ(df_->of_file_getattributes(root_), "D");

    EXPECT_TRUE(df_->of_file_setattributes(file, "r+"));   // tokens in any case
    EXPECT_EQ(df_->of_file_getattributes(file), "R");
    EXPECT_TRUE(rt::isReadOnly(file));
    EXPECT_TRUE(df_->of_file_setattributes(file, "R+ R-"));   // the minus rule runs last
    EXPECT_EQ(df_->of_file_getattributes(file), "");
    EXPECT_TRUE(df_->of_file_setattributes(file, "nothing"));
    EXPECT_EQ(df_->of_file_getattributes(file), "");
    EXPECT_FALSE(df_->of_file_setattributes(path("missing"), "R+"));

    // Hidden, system and archive live in an extended attribute where the
    // file system keeps one.
    if (!df_->of_file_setattributes(file, "H+A+R+"))
        GTEST_SKIP() << "no extended attributes on this file system";
    // The letters come back in a fixed order, not in the order of the request: "H+A+R+" reads as
    // "RHA". Taking H and R away below leaves "A".
    EXPECT_EQ(df_->of_file_getattributes(file), "RHA");
    EXPECT_TRUE(df_->of_file_setattributes(file, "H-R-"));
    EXPECT_EQ(df_->of_file_getattributes(file), "A");
}

TEST_F(DiskFile, Availability)
{
    const QString file = write("a.log", "x");
    EXPECT_TRUE(df_->of_file_isavailable(file));
    EXPECT_FALSE(df_->of_file_isavailable("a.log"));                  // relative
    EXPECT_FALSE(df_->of_file_isavailable("data/a.log"));
    // The file name is absolute and starts with "/", so one more in front gives the two leading
    // slashes of a network name.
    EXPECT_FALSE(df_->of_file_isavailable("/" + file));               // network form
    EXPECT_FALSE(df_->of_file_isavailable(path("missing")));
    EXPECT_FALSE(df_->of_file_isavailable(root_));                    // a folder
    // The handle stays open across the next check, so the refusal comes from the lock and not from
    // the file itself. After the close the same call succeeds again.
    const int writer = rt::fileOpen(file, rt::FileMode::Stream, rt::FileAccess::Write, rt::FileLock::LockWrite);
    ASSERT_GT(writer, 0);
    EXPECT_FALSE(df_->of_file_isavailable(file));                     // held by another writer
    rt::fileClose(writer);
    EXPECT_TRUE(df_->of_file_isavailable(file));
}

TEST_F(DiskFile, CopyAndDelete)
{
    const QString source = write("src.txt", "new");
    const QString target = write("dst.txt", "old");
    EXPECT_FALSE(df_->of_file_copy(source, target, true));
    EXPECT_FALSE(df_->of_file_copy(source, target));                  // two arguments: security mode on
    EXPECT_EQ(read(target), "old");
    ASSERT_TRUE(rt::setReadOnly(target, true));
    EXPECT_TRUE(df_->of_file_copy(source, target, false));            // overwrites even a read-only file
    EXPECT_EQ(read(target), "new");
    // Security mode is on here too, but nothing exists under the new name, so there is nothing to
    // protect and the copy goes through.
    EXPECT_TRUE(df_->of_file_copy(source, path("fresh.txt")));
    EXPECT_EQ(read(path("fresh.txt")), "new");
    EXPECT_FALSE(df_->of_file_copy(path("missing"), path("x.txt"), false));

    ASSERT_TRUE(rt::setReadOnly(target, true));
    EXPECT_FALSE(df_->of_file_delete(target, true));
    EXPECT_FALSE(df_->of_file_delete(target));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(df_->of_file_delete(target, false));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(df_->of_file_delete(target, false));
}

// The moves form a chain, where one starts from the place the last one left the file: a/x.log,
// a/y.log, a/sub/z.log, b/z.log, a/z.log. A failure early on therefore makes the later steps fail
// as well.
TEST_F(DiskFile, MoveCompletesTheDestination)
{
    ASSERT_TRUE(QDir(root_).mkpath("a/sub"));
    ASSERT_TRUE(QDir(root_).mkpath("b"));
    const QString x = write("a/x.log", "x");

    EXPECT_TRUE(df_->of_file_move(x, "y.log"));                       // a bare name: the source's folder
    EXPECT_EQ(read(path("a/y.log")), "x");
    EXPECT_TRUE(df_->of_file_move(path("a/y.log"), "sub/z.log"));     // relative to the source's folder
    EXPECT_TRUE(QFile::exists(path("a/sub/z.log")));
    EXPECT_TRUE(df_->of_file_move(path("a/sub/z.log"), path("b")));   // an existing folder takes the file
    EXPECT_TRUE(QFile::exists(path("b/z.log")));
    EXPECT_TRUE(df_->of_file_move(path("b/z.log"), path("a/")));
    EXPECT_TRUE(QFile::exists(path("a/z.log")));

    // The file itself, under its own or another name of it, is refused and untouched.
    EXPECT_FALSE(df_->of_file_move(path("a/z.log"), path("a/z.log"), false));
    // Names the same file with a different text, so comparing the two strings would not catch it.
    // With security mode off an existing destination is replaced, and clearing it first would
    // destroy the source; hence the check of the content below.
    EXPECT_FALSE(df_->of_file_move(path("a/z.log"), path("a/../a/z.log"), false));
    EXPECT_FALSE(df_->of_file_move(path("a/z.log"), "", false));
    EXPECT_EQ(read(path("a/z.log")), "x");
    EXPECT_FALSE(df_->of_file_move(path("a/missing.log"), path("b/m.log")));
}

TEST_F(DiskFile, MoveOntoAnExistingFile)
{
    const QString source = write("s.log", "source");
    const QString target = write("t.log", "target");
    EXPECT_FALSE(df_->of_file_move(source, target, true));
    EXPECT_FALSE(df_->of_file_move(source, target));
    EXPECT_EQ(read(source), "source");
    EXPECT_EQ(read(target), "target");

    // Security mode off: a read-only destination is replaced, and the moved
    // file ends without the read-only flag.
    ASSERT_TRUE(rt::setReadOnly(target, true));
    // Both files are read-only, so the move has to get past the flag on the destination and also
    // drop the one that the source brings along.
    ASSERT_TRUE(rt::setReadOnly(source, true));
    EXPECT_TRUE(df_->of_file_move(source, target, false));
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(read(target), "source");
    EXPECT_FALSE(rt::isReadOnly(target));
}

TEST_F(DiskFile, Rename)
{
    ASSERT_TRUE(QDir(root_).mkpath("a"));
    ASSERT_TRUE(QDir(root_).mkpath("b"));
    const QString x = write("a/x.log", "x");
    write("a/taken.log", "t");
    ASSERT_TRUE(QDir(root_).mkpath("a/folder"));

    EXPECT_FALSE(df_->of_file_rename(x, path("b/y.log")));            // another folder
    EXPECT_FALSE(df_->of_file_rename(x, "taken.log"));
    // Unlike a move, which puts the file into an existing folder, a rename treats the folder's
    // name as taken.
    EXPECT_FALSE(df_->of_file_rename(x, "folder"));
    EXPECT_FALSE(df_->of_file_rename(x, path("A/y.log")));            // folder names are case-sensitive
    EXPECT_TRUE(df_->of_file_rename(x, "y.log"));
    EXPECT_EQ(read(path("a/y.log")), "x");
    EXPECT_TRUE(df_->of_file_rename(path("a/y.log"), path("a/z.log")));
    EXPECT_TRUE(QFile::exists(path("a/z.log")));
    EXPECT_FALSE(df_->of_file_rename(path("a/y.log"), "w.log"));      // gone
    EXPECT_FALSE(gnv_app->of_is_stringfunctionsvr());                 // given back after every path
}

TEST_F(DiskFile, FileTimes)
{
    const QString file = write("t.log", "x");
    const QDateTime stamp(QDate(2004, 3, 7), QTime(12, 30, 15, 250));
    {
        // The inner block closes the file before the service is asked for its time.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // The stamp was set with 250 milliseconds, and the service answers in whole seconds:
    // 12:30:15.250 reads as 12:30:15.
    EXPECT_EQ(df_->of_file_getdatetime(file, 2), rt::datetime(QDate(2004, 3, 7), QTime(12, 30, 15)));
    EXPECT_TRUE(df_->of_file_getdatetime(file, 1).isValid());
    EXPECT_FALSE(df_->of_file_getdatetime(file, 3).isValid());
    EXPECT_FALSE(df_->of_file_getdatetime(file, -1).isValid());
    EXPECT_FALSE(df_->of_file_getdatetime("t.log", 2).isValid());
    EXPECT_FALSE(df_->of_file_getdatetime(path("missing"), 2).isValid());
}

TEST_F(DiskFile, Blobs)
{
    // 70000 bytes make two full blocks of 32765 and a rest of 4470, so both the loop over blocks
    // and the short last one are exercised. The pattern repeats after 251 bytes, which does not
    // divide the block size, so a lost or swapped block changes the content.
    QByteArray blob(70000, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7 % 251);
    const QString file = path("blob.bin");
    EXPECT_TRUE(df_->of_file_saveblobtofile(file, blob, rt::WriteMode::Replace));
    EXPECT_EQ(QFileInfo(file).size(), 70000);
    EXPECT_EQ(df_->of_file_readblobfromfile(file), blob);

    EXPECT_TRUE(df_->of_file_saveblobtofile(file, blob.left(10), rt::WriteMode::Append));
    EXPECT_EQ(df_->of_file_readblobfromfile(file), blob + blob.left(10));

    // One block and one byte past it.
    for (qsizetype size : {qsizetype(32765), qsizetype(32766)}) {
        EXPECT_TRUE(df_->of_file_saveblobtofile(file, blob.left(size), rt::WriteMode::Replace));
        EXPECT_EQ(df_->of_file_readblobfromfile(file), blob.left(size));
    }

    // An empty blob writes nothing; an empty file reads as an empty blob.
    EXPECT_TRUE(df_->of_file_saveblobtofile(file, QByteArray(), rt::WriteMode::Append));
    // The size is still that of the last round of the loop above. The empty Replace that follows
    // does change the file: it cuts it to nothing.
    EXPECT_EQ(QFileInfo(file).size(), 32766);
    EXPECT_TRUE(df_->of_file_saveblobtofile(file, QByteArray(), rt::WriteMode::Replace));
    const QByteArray empty = df_->of_file_readblobfromfile(file);
    EXPECT_TRUE(empty.isEmpty());
    // Tells an empty file from a failed read, which gives a null blob, as for the missing file
    // below.
    EXPECT_FALSE(empty.isNull());

    EXPECT_TRUE(df_->of_file_readblobfromfile(path("missing")).isNull());
    EXPECT_FALSE(df_->of_file_saveblobtofile(path("no/such/folder/x.bin"), blob, rt::WriteMode::Replace));
}

TEST_F(DiskFile, Folders)
{
    // The current folder belongs to the whole process, so creating folders must leave it as it
    // was, after refusals as well as after successes.
    const QString before = QDir::currentPath();
    const QString deep = path("data/my in/2024");
    EXPECT_TRUE(df_->of_dir_create(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());                              // blanks kept
    EXPECT_TRUE(df_->of_dir_create(deep));                             // again: nothing to do
    EXPECT_TRUE(df_->of_dir_create(path("data/out/")));                // a final "/"
    EXPECT_TRUE(QFileInfo(path("data/out")).isDir());
    EXPECT_EQ(QDir::currentPath(), before);

    EXPECT_FALSE(df_->of_dir_create("data/in"));                       // relative
    EXPECT_FALSE(df_->of_dir_create("//server/share/x"));              // network form
    write("data/file", "x");
    EXPECT_FALSE(df_->of_dir_create(path("data/file/below")));         // a level that is a file
    EXPECT_EQ(QDir::currentPath(), before);

    EXPECT_TRUE(df_->of_dir_isavailable(deep));
    EXPECT_FALSE(df_->of_dir_isavailable(path("data/file")));
    EXPECT_FALSE(df_->of_dir_isavailable(path("nowhere")));

    write("data/out/x", "x");
    // A folder that still holds a file is refused; once the file is gone the same call succeeds.
    EXPECT_FALSE(df_->of_dir_remove(path("data/out")));
    EXPECT_TRUE(QFile::remove(path("data/out/x")));
    EXPECT_TRUE(df_->of_dir_remove(path("data/out")));
    EXPECT_FALSE(QFileInfo::exists(path("data/out")));

    EXPECT_EQ(rt::withTrailingSlash(df_->of_dir_getcurrent()), rt::withTrailingSlash(before));
    EXPECT_TRUE(df_->of_dir_gettemp().endsWith('/'));
    EXPECT_FALSE(df_->of_dir_getwindows().isNull());
    EXPECT_FALSE(df_->of_dir_getsystem().isNull());
}

TEST_F(DiskFile, Drives)
{
    EXPECT_EQ(df_->of_disk_gettype("C"), "FIXED");                   // the root folder
    EXPECT_EQ(df_->of_disk_gettype("c:/anything"), "FIXED");         // only the first character counts
    EXPECT_TRUE(df_->of_disk_gettype("").isNull());
    const QString drives = df_->of_disk_getavialable();
    EXPECT_TRUE(drives.contains('C'));
    for (QChar c : df_->of_disk_getcdrom())
        EXPECT_TRUE(drives.contains(c));
    EXPECT_GT(df_->of_disk_getfreespace("C"), 0);
    const QString serial = df_->of_disk_getserialnumber("C");
    ASSERT_FALSE(serial.isNull());
    bool ok = false;
    serial.toULongLong(&ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(df_->of_disk_getvolumename("C").isNull());

    QChar none;
    // Looks from Z downwards for a letter that is not in use and stops at the first: with drives
    // "CZ" it settles on Y. A null character means none found yet, and the assertion below ends
    // the test if every letter is taken.
    for (char c = 'Z'; c >= 'A' && none.isNull(); --c)
        if (!drives.contains(QLatin1Char(c)))
            none = QLatin1Char(c);
    ASSERT_FALSE(none.isNull());
    EXPECT_FALSE(df_->of_disk_isavailable(none));
    EXPECT_EQ(df_->of_disk_getfreespace(none), -1);
    EXPECT_TRUE(df_->of_disk_getvolumename(none).isNull());
    EXPECT_TRUE(df_->of_disk_getserialnumber(none).isNull());
}

TEST_F(DiskFile, BorrowsTheWrapperAndGivesItBack)
{
    const QString file = write("a.txt", "x");
    // Off before: off after every operation, failures included.
    df_->of_file_getattributes(file);
    df_->of_file_setattributes(path("missing"), "R+");
    df_->of_file_copy(file, path("b.txt"), false);
    df_->of_file_move(path("b.txt"), "c.txt", false);
    df_->of_dir_create(path("x/y"));
    df_->of_disk_getfreespace("C");
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());
    EXPECT_FALSE(gnv_app->of_is_stringfunctionsvr());

    // On before: the same wrapper stays on.
    gnv_app->of_set_kernel32svr(true);
    // Kept to compare addresses later: the flag alone would also be on if the service had replaced
    // the wrapper with a new one.
    n_cst_kernel32* wrapper = gnv_app->inv_kernel32;
    df_->of_file_getattributes(file);
    df_->of_file_move(path("c.txt"), "d.txt", false);
    df_->of_dir_create(path("x/z"));
    EXPECT_TRUE(gnv_app->of_is_kernel32svr());
    EXPECT_EQ(gnv_app->inv_kernel32.data(), wrapper);

    // Without a manager: failure results, nothing touched.
    rt::destroy(gnv_app);
    // Created with no manager to borrow a wrapper from. It belongs to the test, which has to
    // destroy it itself.
    auto* lone = rt::create<n_cst_diskfile>();
    EXPECT_TRUE(lone->of_file_getattributes(file).isNull());
    EXPECT_FALSE(lone->of_file_setattributes(file, "R+"));
    EXPECT_FALSE(lone->of_dir_create(path("q")));
    EXPECT_FALSE(QFileInfo::exists(path("q")));
    EXPECT_EQ(lone->of_disk_getavialable(), "");
    EXPECT_TRUE(lone->of_file_getdatetime(file, 2).isNull());
    rt::destroy(lone);
}

}  // namespace
