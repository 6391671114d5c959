// Every test program, on a disk that takes nothing or nearly nothing, fails
// and never crashes: its tests, all but these, run again in a copy of it,
// and the copy must end by itself with its failures: status 1 (0 when all
// passed), the run's summary printed. Skipped, saying why, where the system
// makes no such disk. Both test entries (testmain, testmain_gui) hold them,
// so every test program runs them.
//
// - A read-only disk (onReadOnlyDisk, support/smalldisk.h), the copy's
//   temporary folder (TMPDIR) this program's own folder there; on
//   PostgreSQL the copy's server is a port that refuses connections too. So
//   no fixture can make its folder, its file or its database, and the
//   fixtures' failures name why ("cannot make a temporary folder in ..." or
//   "cannot create the test database: ...").
// - A nearly full disk: TMPDIR and HOME on a file system of 256 KB, then of
//   1 MB, where the tests go further before a write fails (a small disk of
//   the copy's own; where the system makes none, every file the copy writes
//   is limited to that room instead, support/filesizelimit.h). A
//   fixture's folder and an empty database fit there, so the tests go on
//   until a file does not fit: a fixture's commit fails (its test then
//   touches no window its steps closed), an end-to-end test meets a start
//   refused for want of room, which ends its run (rt::halt) and with it the
//   copy, naming the test (support/unexpectedhalt.h; the tests it had not
//   started then run in a new copy, and so on to the summary), or steps
//   that fail while the program waits, which end its loop
//   (support/endtoend.h). On PostgreSQL the copy's server refuses
//   connections, as above: the start that meets a full disk is the
//   embedded database's.
#include "support/dbfixture.h"
#include "support/smalldisk.h"
#include "support/unexpectedhalt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port on the loopback address that refuses every connection while this
// lives: bound, never listening.
class RefusingPort {
public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }  // 0 when none could be had

private:
    int fd_;
    int port_ = 0;
};

// The tests that the copy's output shows started, in the filter's words.
QStringList testsStarted(const QString& out)
{
    static const QRegularExpression started(QStringLiteral("^\\[ RUN      \\] (\\S+)$"),
                                            QRegularExpression::MultilineOption);
    QStringList tests;
    for (QRegularExpressionMatchIterator it = started.globalMatch(out); it.hasNext();)
        tests << it.next().captured(1);
    return tests;
}

// A copy of this program running its tests but these, on the backend of
// this run (on PostgreSQL a server that refuses every connection), `disk`
// setting up its disk; it is expected to end by itself, not crashed, with
// status 1 (or 0 when `allPassing`) and the run's summary. A copy that a
// test's unexpected halt ended (status 1, naming the test) is followed by
// another on a disk set up anew, running the tests it had not started.
// Returns their output; `wrong` gets what was not so.
QString runCopy(const std::function<void(QProcess&, QProcessEnvironment&)>& disk, bool allPassing,
                QStringList& wrong)
{
    const bool pg = testsupport::testBackend() == rt::Backend::PostgreSQL;
    const RefusingPort refusing;
    if (pg && refusing.port() == 0) {
        wrong << QStringLiteral("no port to refuse connections");
        return QString();
    }
    QStringList leftOut = {QStringLiteral("TestRun.*")};  // by the next copy
    QString all;
    for (;;) {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (pg) {
            env.insert(QStringLiteral("TICKETRY_PG_HOST"), QStringLiteral("127.0.0.1"));
            env.insert(QStringLiteral("TICKETRY_PG_PORT"), QString::number(refusing.port()));
        }
        disk(copy, env);
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=-") + leftOut.join(QLatin1Char(':'))});
        if (!copy.waitForStarted(60000)) {
            wrong << QStringLiteral("the copy did not start: ") + copy.errorString();
            return all;
        }
        if (!copy.waitForFinished(600000)) {
            copy.kill();
            copy.waitForFinished(30000);
            wrong << QStringLiteral("the copy did not end within 10 minutes");
        }
        const QString out = QString::fromUtf8(copy.readAll());
        all += out;
        const bool failedBefore = leftOut.size() > 1;  // a copy before ended at a halt
        const QString halted = testsupport::testEndedAtHalt(out);
        const QStringList started = testsStarted(out);
        if (copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 1 && !halted.isEmpty()
            && started.contains(halted)) {
            leftOut << started;
            continue;
        }
        static const QRegularExpression summary(
            QStringLiteral("\\n\\[==========\\] \\d+ tests? from \\d+ test suites? ran"));
        if (copy.exitStatus() != QProcess::NormalExit)
            wrong << QStringLiteral("the copy crashed (signal %1)").arg(copy.exitCode());
        else if (copy.exitCode() != 1 && !((allPassing || failedBefore) && copy.exitCode() == 0))
            wrong << QStringLiteral("the copy ended with status %1, not 1").arg(copy.exitCode());
        if (!out.contains(summary))
            wrong << QStringLiteral("it did not finish its run");
        return all;
    }
}

}  // namespace

TEST(TestRun, OnADiskThatTakesNothingTheTestsFailNamingWhyNeverCrash)
{
    if (const QString why = testsupport::smallDiskUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const bool pg = testsupport::testBackend() == rt::Backend::PostgreSQL;
    const QString temporary = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    QStringList wrong;
    const QString out = runCopy(
        [&](QProcess& copy, QProcessEnvironment& env) {
            env.insert(QStringLiteral("TMPDIR"), temporary);
            testsupport::onReadOnlyDisk(copy);
        },
        false, wrong);
    const QString noFolder = QStringLiteral("cannot make a temporary folder in \"%1\": ").arg(temporary);
    const QString noDatabase = QStringLiteral("cannot create the test database: ");
    if (!out.contains(noFolder) && !(pg && out.contains(noDatabase)))
        wrong << QStringLiteral("no fixture said \"%1\"%2")
                     .arg(noFolder, pg ? QStringLiteral(" nor \"%1\"").arg(noDatabase) : QString());
    // What the copy said last: where it stopped.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("; ")).toStdString() << "; its output ended:\n"
                                 << out.right(4000).toStdString();
}

TEST(TestRun, OnANearlyFullDiskTheRunReachesItsSummary)
{
    // The rooms: one where a fixture's first writes already fail, one where
    // the tests go further before a commit or a start finds no room.
    for (const qint64 room : {qint64(256) * 1024, qint64(1024) * 1024}) {
        const QString named = room >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(room / (1024 * 1024))
                                                  : QStringLiteral("%1 KB").arg(room / 1024);
        QTemporaryDir folder;
        ASSERT_TRUE(testsupport::madeFolder(folder));
        const QString place = QFileInfo(folder.path()).canonicalFilePath();
        const bool smallDisk = testsupport::smallDisksAllowed();
        QStringList wrong;
        const QString out = runCopy(
            [&](QProcess& copy, QProcessEnvironment& env) {
                env.insert(QStringLiteral("TMPDIR"), place);
                env.insert(QStringLiteral("HOME"), place);
                if (smallDisk) {
                    testsupport::onSmallDisk(copy, place, room);
                    return;
                }
                // Every file the copy writes stops at the room; a write past
                // it fails (EFBIG) rather than ending the copy (SIGXFSZ).
                copy.setChildProcessModifier([room] {
                    std::signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{};
                    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
                        limit.rlim_cur = rlim_t(room);
                        ::setrlimit(RLIMIT_FSIZE, &limit);
                    }
                });
            },
            true, wrong);
        EXPECT_TRUE(wrong.isEmpty()) << (smallDisk ? "on a disk of " : "with files of at most ")
                                     << named.toStdString() << ": " << wrong.join(QStringLiteral("; ")).toStdString()
                                     << "; its output ended:\n"
                                     << out.right(4000).toStdString();
    }
}
