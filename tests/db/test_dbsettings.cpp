// The connection settings file: seeded from the shipped defaults, owner-only.
#include "runtime/dbsettings.h"
#include "runtime/transaction.h"
#include "support/fifowatch.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(DatabaseSettings, SeedsAnOwnerOnlyCopyOfTheShippedDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    // The new temporary folder has no config folder yet, so load has to make it before the copy
    // can be written.
    const QString path = dir.filePath(QStringLiteral("config/database.ini"));
    rt::DatabaseSettings settings;
    ASSERT_TRUE(settings.load(path)) << settings.error().toStdString();   // the shipped db/defaults.ini
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file-type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(settings.database, QStringLiteral("ticketry"));
    EXPECT_EQ(settings.logId, QStringLiteral("ticketry"));
    EXPECT_FALSE(settings.logPass.isEmpty());

    rt::Transaction tr;
    // Set before applyTo, so that a file without a dbms entry can be told from one that overwrites
    // the value.
    tr.setDbms(QStringLiteral("MSS Microsoft SQL Server 6.x"));
    settings.applyTo(tr);
    EXPECT_EQ(tr.logPass(), settings.logPass);
    EXPECT_EQ(tr.dbms(), QStringLiteral("MSS Microsoft SQL Server 6.x")) << "no dbms in the file: unchanged";
}

TEST(DatabaseSettings, ReadsTheLocalCopyAndTightensItsMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString path = dir.filePath(QStringLiteral("database.ini"));
    putFile(path, "[database]\ndatabase=office\nlogid=clerk\nlogpass=changed\ndbms=PostgreSQL\n");
    // Mode 0604: others may read the file, which gives load something to take away.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    rt::DatabaseSettings settings;
    // The second argument names the defaults to seed from. That they are missing does not matter
    // here, since the local copy exists and is read by itself.
    ASSERT_TRUE(settings.load(path, dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_EQ(settings.logPass, QStringLiteral("changed"));
    EXPECT_EQ(settings.dbms, QStringLiteral("PostgreSQL"));
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::ReadOther);

    rt::DatabaseSettings none;
    // Neither the settings file nor the defaults exist, so there is nothing to read or to copy.
    EXPECT_FALSE(none.load(dir.filePath(QStringLiteral("absent.ini")), dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_FALSE(none.error().isEmpty());
}

TEST(DatabaseSettings, TheWaitsOnTheServerAreReadAndApplied)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString path = dir.filePath(QStringLiteral("database.ini"));
    // The blanks around 7 must not spoil the number, and upgrade_lock_timeout is left out so that
    // its built-in default shows.
    putFile(path, "[database]\ndatabase=office\nconnect_timeout=3\nstatement_timeout= 7 \n");
    rt::DatabaseSettings settings;
    ASSERT_TRUE(settings.load(path, dir.filePath(QStringLiteral("missing.ini")))) << settings.error().toStdString();
    EXPECT_EQ(settings.connectTimeout, 3);
    EXPECT_EQ(settings.statementTimeout, 7);
    EXPECT_EQ(settings.upgradeLockTimeout, 30) << "left out: the default";
    rt::Transaction tr;
    // Only the connect and statement waits are looked for on the transaction; the wait for the
    // upgrade lock is checked on the settings alone.
    settings.applyTo(tr);
    EXPECT_EQ(tr.connectTimeout(), 3);
    EXPECT_EQ(tr.statementTimeout(), 7);

    // The shipped defaults give them too.
    rt::DatabaseSettings shipped;
    // No file stands at this path, so the values come from the shipped defaults by way of the
    // seeded copy.
    ASSERT_TRUE(shipped.load(dir.filePath(QStringLiteral("seeded.ini")))) << shipped.error().toStdString();
    EXPECT_EQ(shipped.connectTimeout, 10);
    EXPECT_EQ(shipped.statementTimeout, 30);
    EXPECT_EQ(shipped.upgradeLockTimeout, 30);
}

TEST(DatabaseSettings, AFileThatCannotBeReadOrIsDamagedIsRefusedNamingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    // The same password stands in the damaged files below, and no error text may repeat it.
    const QString secret = QStringLiteral("s3cret-pass");
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // the "ba" of "base" would become part of \x00.
    const char junk[] = "\x00\x01\xff\xfe[data\x00"
                        "base]\x7f logpass=s3cret-pass";
    struct Case {
        const char* what;
        QByteArray content;  // empty: a folder stands at the file's place
        const char* says;
        const char* why = "";  // after the file's name, when it is told
    };
    // The junk is passed with its length, less the closing zero. From a bare pointer QByteArray
    // would stop at the leading zero byte and come out empty, which the loop takes for the folder
    // case. The last two cases bound a wait on both sides: 0 and 99999 are refused.
    const Case cases[] = {
        {"a folder", {}, "数据库设置文件无法读取：", "，那里是一个文件夹"},
        {"a file of 100 MB", "100 MB", "数据库设置文件无法读取：", "，文件过大（超过 1 MB）"},
        {"binary junk", QByteArray(junk, sizeof junk - 1), "数据库设置文件已损坏："},
        {"no database section", "logpass=s3cret-pass\n[other]\ndatabase=x\n", "数据库设置文件已损坏："},
        {"a wait that is no number", "[database]\nlogpass=s3cret-pass\nstatement_timeout=abc\n",
         "数据库设置文件已损坏："},
        {"a wait of nothing", "[database]\nlogpass=s3cret-pass\nconnect_timeout=0\n", "数据库设置文件已损坏："},
        {"a wait too long", "[database]\nlogpass=s3cret-pass\nupgrade_lock_timeout=99999\n", "数据库设置文件已损坏："},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, database1.ini onwards, so the folder made by the first is not
        // in the way of the next.
        const QString path = dir.filePath(QStringLiteral("database%1.ini").arg(++n));
        if (c.content.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (c.content == "100 MB") {  // a settings file held there, sparse: named by its size, not read
            putFile(path, "[database]\nlogpass=s3cret-pass\n");
            // The file starts with a well-formed section, so its size is the only ground for
            // refusing it.
            ASSERT_TRUE(QFile::resize(path, 100 * 1024 * 1024));
        } else {
            putFile(path, c.content);
        }
        rt::DatabaseSettings settings;
        EXPECT_FALSE(settings.load(path, dir.filePath(QStringLiteral("missing.ini"))));
        // Cases with a reason are compared in full, path in the middle; the others only by how the
        // text begins, whatever detail comes after the path.
        if (*c.why)
            EXPECT_EQ(settings.error(), QString::fromUtf8(c.says) + path + QString::fromUtf8(c.why));
        EXPECT_TRUE(settings.error().startsWith(QString::fromUtf8(c.says) + path)) << settings.error().toStdString();
        EXPECT_FALSE(settings.error().contains(secret));
    }

    // A FIFO in the file's place is refused at once, not waited on.
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        // Opening a FIFO to read normally blocks until a writer comes, so the watch has to stand
        // before load is called.
        testsupport::FifoWatch watch({fifo});
        rt::DatabaseSettings settings;
        EXPECT_FALSE(settings.load(fifo, dir.filePath(QStringLiteral("missing.ini"))));
        EXPECT_FALSE(watch.waited()) << "the settings were read from a FIFO, waiting for a writer";
        EXPECT_EQ(settings.error(), QString::fromUtf8("数据库设置文件无法读取：%1，它不是普通文件").arg(fifo))
            << "the file named once";
    }

    // A loop of links in the file's place cannot be read: told as such,
    // never as a file that could not be made.
    const QString loop = dir.filePath(QStringLiteral("loop.ini"));
    // The relative target is resolved in the link's own folder, so the link points to itself and
    // can never be followed to a file.
    ASSERT_EQ(::symlink("loop.ini", QFile::encodeName(loop).constData()), 0);
    {
        rt::DatabaseSettings settings;
        // The shipped defaults are at hand in this call, so load could take the unreadable link
        // for a missing file and try to seed it; the text expected below rules that out.
        EXPECT_FALSE(settings.load(loop));
        EXPECT_EQ(settings.error(), QString::fromUtf8("数据库设置文件无法读取：%1，符号链接太多（可能成环）").arg(loop));
        // isSymLink looks at the link itself, so it answers even though the target cannot be
        // reached.
        EXPECT_TRUE(QFileInfo(loop).isSymLink()) << "the link is left as it was";
    }

    // Missing, and the shipped defaults missing or the folder unwritable.
    rt::DatabaseSettings none;
    EXPECT_FALSE(none.load(dir.filePath(QStringLiteral("absent.ini")), dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_TRUE(none.error().contains(dir.filePath(QStringLiteral("absent.ini")))) << none.error().toStdString();
    // The unnamed QFile creates an empty file and closes it at the end of the statement.
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("a-file"))).open(QIODevice::WriteOnly));
    rt::DatabaseSettings unwritable;
    // The path uses a plain file as a folder, which fails whatever rights the test runs with,
    // unlike a folder that is merely write-protected.
    EXPECT_FALSE(unwritable.load(dir.filePath(QStringLiteral("a-file/database.ini"))));
    EXPECT_EQ(unwritable.error(), QString::fromUtf8("无法建立数据库设置文件：无法写入文件 %1，文件夹不存在")
                                      .arg(dir.filePath(QStringLiteral("a-file/database.ini"))));
}
