// The application error log: entry format in GBK with CR LF, rotation of
// error1.log into error2.log past 1,400,000 bytes, the read-only flag
// between entries, the disk-file service left as found, names that hold
// what the program did not make, and a log that finds no room saying why.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/n_cst_errorlog.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ErrorLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        folder_ = dir_.path() + QLatin1Char('/');
        rt::setAppFolder(folder_);
        gnv_app = rt::create<n_cst_appmanager>();
        gnv_app->of_set_errorlogsvr(true);
        log_ = gnv_app->inv_errorlog;
        current_ = folder_ + "error1.log";
        previous_ = folder_ + "error2.log";
    }
    void TearDown() override
    {
        rt::destroy(gnv_app);
        rt::setAppFolder(QString());
    }

    static QByteArray bytes(const QString& file)
    {
        QByteArray b;
        rt::readWholeFile(file, b);
        return b;
    }
    static void fill(const QString& file, qint64 size, char c) { writeReadOnlyFile(file, size, c); }

    QTemporaryDir dir_;
    QString folder_, current_, previous_;
    n_cst_errorlog* log_ = nullptr;
};

unsigned modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

const QRegularExpression kHeader(QStringLiteral("^----- \\d{4}/\\d{2}/\\d{2}  \\d{2}:\\d{2}:\\d{2} -----$"));

TEST_F(ErrorLog, FirstEntryCreatesTheFile)
{
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("第一行\r\nline 2")));
    const QByteArray content = bytes(current_);
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_EQ(lines.size(), 4);   // header, two text lines, and nothing after the last CR LF
    EXPECT_TRUE(kHeader.match(rt::fromGbk(lines[0].chopped(1))).hasMatch()) << lines[0].constData();
    EXPECT_EQ(lines[1], rt::toGbk(QStringLiteral("第一行\r")));   // GBK bytes, CR LF
    EXPECT_EQ(lines[2], "line 2\r");
    EXPECT_TRUE(lines[3].isEmpty());

    // Read-only between entries, and never readable by anyone but the owner.
    EXPECT_TRUE(gnv_app->inv_diskfile.isNull());
    EXPECT_TRUE(rt::isReadOnly(current_));
    EXPECT_EQ(QFileInfo(current_).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                   | QFile::WriteOther),
              QFile::Permissions());

    // A second entry follows directly.
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("again")));
    const QByteArray both = bytes(current_);
    EXPECT_TRUE(both.startsWith(content));
    EXPECT_TRUE(both.endsWith(" -----\r\nagain\r\n"));
}

TEST_F(ErrorLog, HeaderFormat)
{
    EXPECT_EQ(qarn_log_entryheader(QDateTime(QDate(2004, 4, 15), QTime(9, 5, 30))),
              "----- 2004/04/15  09:05:30 -----");
    EXPECT_EQ(qarn_log_entryheader(QDateTime(QDate(2004, 4, 15), QTime(21, 5, 30))),
              "----- 2004/04/15  21:05:30 -----");
}

TEST_F(ErrorLog, RotationPast1400000Bytes)
{
    // Exactly the limit: no rotation, the entry goes into the file.
    ASSERT_NO_FATAL_FAILURE(fill(current_, 1400000, 'a'));
    ASSERT_NO_FATAL_FAILURE(fill(previous_, 10, 'z'));  // a read-only older error2.log
    ASSERT_TRUE(log_->of_write_log("one"));
    const QByteArray grown = bytes(current_);
    EXPECT_GT(grown.size(), 1400000);
    EXPECT_EQ(bytes(previous_), QByteArray(10, 'z'));

    // Now past it: error1.log becomes error2.log, the entry starts a new error1.log.
    ASSERT_TRUE(log_->of_write_log("two"));
    EXPECT_EQ(bytes(previous_), grown);
    const QByteArray fresh = bytes(current_);
    EXPECT_TRUE(fresh.startsWith("----- "));
    EXPECT_TRUE(fresh.endsWith(" -----\r\ntwo\r\n"));
    EXPECT_LT(fresh.size(), 64);
    EXPECT_TRUE(rt::isReadOnly(current_));
    EXPECT_EQ(QFileInfo(current_).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST_F(ErrorLog, EntryTexts)
{
    log_->qarn_error_log(65535, QStringLiteral("对象为空"), QStringLiteral("w_main"), QStringLiteral("dw_1"),
                         QStringLiteral("ue_save"), 12);
    rt::error()->assign(2, QStringLiteral("除数为零"), QStringLiteral("w_sale"), QStringLiteral("n_tr"),
                        QStringLiteral("of_commit"), 7);
    log_->qarn_systemerror_log();

    const QString text = rt::fromGbk(bytes(current_));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 17);
    const QStringList expected = {
        QStringLiteral("错误类别：error"),       QStringLiteral("错 误 号：65535"),
        QStringLiteral("窗口菜单：w_main"),      QStringLiteral("对    象：dw_1"),
        QStringLiteral("代    码：ue_save"),     QStringLiteral("行    号：12"),
        QStringLiteral("错误信息：对象为空"),
        QStringLiteral("错误类别：systemerror"), QStringLiteral("错 误 号：2"),
        QStringLiteral("窗口菜单：w_sale"),      QStringLiteral("对    象：n_tr"),
        QStringLiteral("事    件：of_commit"),   QStringLiteral("行    号：7"),
        QStringLiteral("错误信息：除数为零"),
    };
    EXPECT_TRUE(kHeader.match(lines[0]).hasMatch());
    EXPECT_TRUE(kHeader.match(lines[8]).hasMatch());
    EXPECT_EQ(lines.mid(1, 7), expected.mid(0, 7));
    EXPECT_EQ(lines.mid(9, 7), expected.mid(7, 7));
    // Every label is ten bytes in GBK, so the values line up.
    for (const QString& line : expected)
        EXPECT_EQ(rt::toGbk(line.left(line.indexOf(QStringLiteral("：")) + 1)).size(), 10) << line.toStdString();
}

TEST_F(ErrorLog, DiskFileServiceLeftAsFound)
{
    ASSERT_TRUE(log_->of_write_log("off before"));
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());
    gnv_app->of_set_diskfilesvr(true);
    n_cst_diskfile* service = gnv_app->inv_diskfile;
    ASSERT_TRUE(log_->of_write_log("on before"));
    EXPECT_TRUE(gnv_app->of_is_diskfilesvr());
    EXPECT_EQ(gnv_app->inv_diskfile.data(), service);
}

// A name of the log that holds what the program did not make (a link,
// wherever it points, or a second link of a user's file) is never written
// nor made read-only: the entry is lost, the file behind keeps its content
// and mode.
TEST_F(ErrorLog, NeverWritesThroughALinkOrIntoAFileItDidNotMake)
{
    QTemporaryDir outside;
    ASSERT_TRUE(testsupport::madeFolder(outside));
    const QString users = outside.path() + QStringLiteral("/notes.txt");
    const QByteArray native = QFile::encodeName(current_);
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a link to a user's file", [&] { return QFile::link(users, current_); }},
        {"a link to an endless device", [&] { return QFile::link(QStringLiteral("/dev/zero"), current_); }},
        {"a second link to a user's file",
         [&] { return ::link(QFile::encodeName(users).constData(), native.constData()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFile(users, "notes");
        ASSERT_EQ(::chmod(QFile::encodeName(users).constData(), 0640), 0);
        ASSERT_TRUE(c.make());
        EXPECT_FALSE(log_->of_write_log(QStringLiteral("lost")));
        EXPECT_EQ(bytes(users), QByteArray("notes"));
        EXPECT_EQ(modeOf(users), 0640u);
        ASSERT_EQ(::unlink(native.constData()), 0);
    }

    // The rotation replaces a link at the previous name, never the file behind it.
    ASSERT_NO_FATAL_FAILURE(fill(current_, 1400001, 'a'));
    ASSERT_TRUE(QFile::link(users, previous_));
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("rotated")));
    EXPECT_FALSE(QFileInfo(previous_).isSymLink());
    EXPECT_EQ(bytes(previous_), QByteArray(1400001, 'a'));
    EXPECT_TRUE(bytes(current_).endsWith(" -----\r\nrotated\r\n"));
    EXPECT_EQ(bytes(users), QByteArray("notes"));
    EXPECT_EQ(modeOf(users), 0640u);
}

TEST_F(ErrorLog, FailuresReportFalse)
{
    // The current file cannot be written (a folder stands in its place).
    ASSERT_TRUE(QDir(folder_).mkdir("error1.log"));
    EXPECT_FALSE(log_->of_write_log("lost"));
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());

    // No application manager.
    auto* lone = rt::create<n_cst_errorlog>();
    rt::destroy(gnv_app);
    EXPECT_FALSE(lone->of_write_log("nowhere"));
    rt::destroy(lone);
}

// The log cannot be made on a full disk (here one with no room for one more
// file): the line on the standard error output says so with the cause, as
// every other write failure does. Run in a copy of this program on a small
// disk of its own.
TEST_F(ErrorLog, ALogTheFullDiskCannotTakeSaysWhy)
{
    if (!testsupport::smallDisksAllowed())
        GTEST_SKIP() << testsupport::smallDiskUnavailable().toStdString();
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    testsupport::runOnSmallDisk(QStringLiteral("ErrorLog.DISABLED_OnAFullDisk"), disk.path(), 64 * 1024, {}, 4);
}

QStringList g_warnings;
void catchWarning(QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings << text; }

TEST_F(ErrorLog, DISABLED_OnAFullDisk)
{
    const QString disk = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK");
    ASSERT_FALSE(disk.isEmpty()) << "run by ErrorLog.ALogTheFullDiskCannotTakeSaysWhy";
    const QString folder = disk + QLatin1Char('/');
    rt::setAppFolder(folder);
    // Files until the disk takes no more.
    for (int n = 0;; ++n) {
        ASSERT_LT(n, 100) << "the disk still takes files";
        const QByteArray name = QFile::encodeName(folder + QStringLiteral("filler%1").arg(n));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC) << "the disk should be full";
            break;
        }
        ::close(fd);
    }
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(catchWarning);
    const bool written = log_->of_write_log(QStringLiteral("lost"));
    qInstallMessageHandler(before);
    EXPECT_FALSE(written);
    EXPECT_EQ(g_warnings.join(QLatin1Char('|')).toStdString(),
              QStringLiteral("无法写入文件 %1error1.log，磁盘已满").arg(folder).toStdString());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("error1.log")));
}

}  // namespace
