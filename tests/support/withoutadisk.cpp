// Every test program, on a disk that takes nothing, fails and never crashes:
// its tests, all but this one, run again in a copy of it on a read-only disk
// (onReadOnlyDisk, support/smalldisk.h), its temporary folder (TMPDIR) this
// program's own folder there; on PostgreSQL the copy's server is a port that
// refuses connections too. So no fixture can make its folder, its file or
// its database. The copy must end by itself with its failures: status 1,
// the run's summary printed, and the fixtures' failures naming why ("cannot
// make a temporary folder in ..." or "cannot create the test database:
// ..."). Skipped, saying why, where the system makes no such disk. Both test
// entries (testmain, testmain_gui) hold it, so every test program runs it.
#include "support/dbfixture.h"
#include "support/smalldisk.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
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

}  // namespace

TEST(TestRun, OnADiskThatTakesNothingTheTestsFailNamingWhyNeverCrash)
{
    if (const QString why = testsupport::smallDiskUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const bool pg = testsupport::testBackend() == rt::Backend::PostgreSQL;
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString temporary = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    env.insert(QStringLiteral("TMPDIR"), temporary);
    const RefusingPort refusing;
    if (pg) {
        ASSERT_NE(refusing.port(), 0) << "no port to refuse connections";
        env.insert(QStringLiteral("TICKETRY_PG_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("TICKETRY_PG_PORT"), QString::number(refusing.port()));
    }
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    testsupport::onReadOnlyDisk(copy);
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=-TestRun.*")});
    ASSERT_TRUE(copy.waitForStarted(60000)) << "the copy on a read-only disk did not start: "
                                            << copy.errorString().toStdString();
    ASSERT_TRUE(copy.waitForFinished(600000)) << "the copy on a read-only disk did not end";
    const QString out = QString::fromUtf8(copy.readAll());
    static const QRegularExpression summary(
        QStringLiteral("\\n\\[==========\\] \\d+ tests? from \\d+ test suites? ran"));
    const QString noFolder = QStringLiteral("cannot make a temporary folder in \"%1\": ").arg(temporary);
    const QString noDatabase = QStringLiteral("cannot create the test database: ");
    QStringList wrong;
    if (copy.exitStatus() != QProcess::NormalExit)
        wrong << QStringLiteral("the copy crashed (signal %1)").arg(copy.exitCode());
    else if (copy.exitCode() != 1)
        wrong << QStringLiteral("the copy ended with status %1, not 1").arg(copy.exitCode());
    if (!out.contains(summary))
        wrong << QStringLiteral("it did not finish its run");
    if (!out.contains(noFolder) && !(pg && out.contains(noDatabase)))
        wrong << QStringLiteral("no fixture said \"%1\"%2")
                     .arg(noFolder, pg ? QStringLiteral(" nor \"%1\"").arg(noDatabase) : QString());
    // What the copy said last: where it stopped.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("; ")).toStdString() << "; its output ended:\n"
                                 << out.right(4000).toStdString();
}
