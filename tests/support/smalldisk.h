// A disk with little room, for real: one disabled test of this program run
// in a fresh copy of it whose folder `folder` is a file system of its own,
// `bytes` large (a tmpfs mounted in a mount namespace of the copy's own, by
// unshare(1) as the user's own root there: the machine and this process see
// nothing of it), holding a copy of each file of `files` first. The copy's
// test finds the folder in TICKETRY_TEST_SMALL_DISK and the files' first
// places in TICKETRY_TEST_SMALL_DISK_FROM (separated by "\n"); what it finds
// there is gone with it, so it checks for itself, and this test expects it
// to pass.
//
// smallDiskAvailable(): whether the system lets a user mount a tmpfs of his
// own (user namespaces); a test is skipped without, saying why.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

inline QString smallDiskUnavailable()
{
    static const QString why = [] {
        QTemporaryDir dir;
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral("unshare"),
                    {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                     QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir.path()});
        if (!probe.waitForFinished(30000))
            return QStringLiteral("unshare(1) did not end");
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("no tmpfs of one's own (unshare --user --mount): ")
                   + QString::fromLocal8Bit(probe.readAll()).trimmed();
        return QString();
    }();
    return why;
}

// Runs `test` ("Suite.DISABLED_Name") on a small disk as above; fails this
// test when the copy does not pass.
inline void runOnSmallDisk(const QString& test, const QString& folder, qint64 bytes, const QStringList& files)
{
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TICKETRY_TEST_SMALL_DISK"), folder);
    env.insert(QStringLiteral("TICKETRY_TEST_SMALL_DISK_FROM"), files.join(QLatin1Char('\n')));
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // sh: mounts, copies the files in, then becomes the copy of this program.
    const QString script = QStringLiteral("set -e; disk=\"$1\"; size=\"$2\"; program=\"$3\"; test=\"$4\"; shift 4; "
                                          "mount -t tmpfs -o size=\"$size\" tmpfs \"$disk\"; "
                                          "for f in \"$@\"; do cp \"$f\" \"$disk\"/; done; "
                                          "exec \"$program\" --gtest_filter=\"$test\" --gtest_also_run_disabled_tests");
    QStringList args{QStringLiteral("--user"),
                     QStringLiteral("--map-root-user"),
                     QStringLiteral("--mount"),
                     QStringLiteral("sh"),
                     QStringLiteral("-c"),
                     script,
                     QStringLiteral("sh"),
                     folder,
                     QString::number(bytes),
                     QCoreApplication::applicationFilePath(),
                     test};
    args << files;
    copy.start(QStringLiteral("unshare"), args);
    ASSERT_TRUE(copy.waitForFinished(180000)) << "the copy on the small disk did not end";
    const QString out = QString::fromUtf8(copy.readAll());
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace testsupport
