// A small disk for a copy of a program, without root.
//
// onSmallDisk(process, folder, bytes, inodes): the process starts in a user
// and mount namespace of its own (its user and group mapped to themselves),
// where `folder` (an existing folder) is a file system of `bytes` (tmpfs);
// there the process's writes meet a full disk as on a real one (ENOSPC;
// statvfs and QStorageInfo tell the room left). With `inodes` the disk
// holds that many entries at most (its folder counted): past them making a
// file fails too (ENOSPC), as on a disk with no room for one more. Every other folder is as
// outside (the machine and this process see nothing of the mount), and what
// the process writes in `folder` goes when it ends.
//
// smallDiskUnavailable(): empty when this system lets a user make such
// namespaces (Linux allows it unless turned off, as by
// kernel.unprivileged_userns_clone=0 or a container's seccomp profile), else
// why not; a test is skipped without, saying why. smallDisksAllowed() is
// its yes or no.
//
// runOnSmallDisk(test, folder, bytes, files, inodes): one disabled test of this
// program ("Suite.DISABLED_Name") run in a fresh copy of it on a small disk
// at `folder`, holding a copy of each file of `files` first. The copy's test
// finds the folder in TICKETRY_TEST_SMALL_DISK and the files' first places
// in TICKETRY_TEST_SMALL_DISK_FROM (separated by "\n"); what it finds there
// is gone with it, so it checks for itself, and this test expects it to
// pass.
//
// leaveFree(folder, bytes): on such a disk, leaves exactly `bytes` of room;
// the file "filler" there takes the rest (made anew at each call).
//
// onReadOnlyDisk(process): the process (a copy of this program) starts in
// such namespaces where the file systems it sees take nothing: the whole
// tree, bound read-only at /mnt, is its root (the folder it starts in kept).
// Each write fails (EROFS) as on a disk that takes no byte, and nothing it
// writes is left behind. Only /tmp is an empty file system in memory, for
// GoogleTest's own files (the output a death test captures goes to /tmp, and
// the run ends when it cannot), into which the folders of this program and
// of the start that lie under /tmp (a clone made there) come back
// read-only: a test that is to find no room for its files is given a TMPDIR
// elsewhere. It needs what a small disk needs (smallDiskUnavailable()).
//
// onReadOnlyFolder(process, folder): the process starts in such namespaces
// where `folder` (an existing folder) is bound read-only onto itself: every
// write there fails (EROFS) as on a read-only disk, root's too; every other
// folder is as outside. It needs the same (smallDiskUnavailable()).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

// The user and mount namespaces of a child of its own, its user and group
// mapped to themselves: made before the fork, entered by the child between
// fork and exec with system calls only; a child that cannot enter them, or
// cannot then mount what it is given, says so and ends with status 97.
class OwnNamespaces {
public:
    OwnNamespaces()
        : uidMap_(QByteArray::number(::getuid()) + ' ' + QByteArray::number(::getuid()) + " 1\n"),
          gidMap_(QByteArray::number(::getgid()) + ' ' + QByteArray::number(::getgid()) + " 1\n")
    {
    }
    // In the child: enters them, then runs `mounts` (true when all went).
    template <class Mounts> void enter(const Mounts& mounts) const
    {
        const auto put = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool done = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
            if (fd >= 0)
                ::close(fd);
            return done;
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny")
            || !put("/proc/self/uid_map", uidMap_) || !put("/proc/self/gid_map", gidMap_) || !mounts()) {
            static const char why[] = "no small disk: user namespaces are not allowed here\n";
            [[maybe_unused]] const ssize_t n = ::write(2, why, sizeof why - 1);
            ::_exit(97);
        }
    }

private:
    QByteArray uidMap_, gidMap_;
};

inline void onSmallDisk(QProcess& process, const QString& folder, qint64 bytes, int inodes = 0)
{
    const OwnNamespaces namespaces;
    const QByteArray where = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700"
                               + (inodes > 0 ? ",nr_inodes=" + QByteArray::number(inodes) : QByteArray());
    process.setChildProcessModifier([namespaces, where, options] {
        namespaces.enter([&] {
            return ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
        });
    });
}

inline void onReadOnlyDisk(QProcess& process)
{
    const OwnNamespaces namespaces;
    const QByteArray start = QFile::encodeName(process.workingDirectory().isEmpty() ? QDir::currentPath()
                                                                                    : process.workingDirectory());
    // What the child must still find under /tmp once the memory file system
    // takes its place (this program, the folder it starts in, as in a clone
    // made in /tmp): their first folders there, bound back read-only from
    // the tree's own /tmp, which is kept in reach at /mnt.
    QList<QByteArray> kept;
    for (const QByteArray& path :
         {QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()), start}) {
        if (!path.startsWith("/tmp/"))
            continue;
        const qsizetype end = path.indexOf('/', 5);
        const QByteArray first = end < 0 ? path.mid(5) : path.mid(5, end - 5);
        if (!first.isEmpty() && !kept.contains(first))
            kept << first;
    }
    process.setChildProcessModifier([namespaces, start, kept] {
        namespaces.enter([&] {
            if (::mount("/", "/mnt", nullptr, MS_BIND | MS_REC, nullptr) != 0
                || ::mount(nullptr, "/mnt", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0
                || (!kept.isEmpty() && ::mount("/mnt/tmp", "/mnt/mnt", nullptr, MS_BIND | MS_REC, nullptr) != 0)
                || ::chroot("/mnt") != 0
                || ::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=1777") != 0)
                return false;
            for (const QByteArray& first : kept) {
                const QByteArray from = "/mnt/" + first, to = "/tmp/" + first;
                if (::mkdir(to.constData(), 0700) != 0
                    || ::mount(from.constData(), to.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0
                    || ::mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                    return false;
            }
            return ::chdir(start.constData()) == 0;
        });
    });
}

inline void onReadOnlyFolder(QProcess& process, const QString& folder)
{
    const OwnNamespaces namespaces;
    const QByteArray where = QFile::encodeName(folder);
    // A remount must keep the flags of the mount the folder lies on (a user
    // namespace may not clear them).
    struct statvfs vfs {};
    const unsigned long kept = ::statvfs(where.constData(), &vfs) == 0
                                   ? vfs.f_flag & (ST_NOSUID | ST_NODEV | ST_NOEXEC | ST_NOATIME | ST_NODIRATIME
                                                   | ST_RELATIME)
                                   : 0;
    process.setChildProcessModifier([namespaces, where, kept] {
        namespaces.enter([&] {
            return ::mount(where.constData(), where.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0
                   && ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept, nullptr)
                          == 0;
        });
    });
}

inline QString smallDiskUnavailable()
{
    static const QString why = [] {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        onSmallDisk(probe, QStringLiteral("/tmp"), 64 * 1024);
        probe.start(QStringLiteral("/bin/true"), {});
        if (!probe.waitForFinished(30000))
            return QStringLiteral("the probe for a small disk did not end");
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("no tmpfs of one's own (user and mount namespaces): ")
                   + QString::fromLocal8Bit(probe.readAll()).trimmed();
        return QString();
    }();
    return why;
}

inline bool smallDisksAllowed() { return smallDiskUnavailable().isEmpty(); }

inline void leaveFree(const QString& folder, qint64 bytes)
{
    const QString filler = folder + QStringLiteral("/filler");
    QFile::remove(filler);
    struct statvfs room {};
    ASSERT_EQ(statvfs(QFile::encodeName(folder).constData(), &room), 0);
    const qint64 rest = qint64(room.f_bavail * room.f_frsize) - bytes;
    ASSERT_GE(rest, 0);
    QFile f(filler);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(qsizetype(rest), 'x')), rest);
    f.close();
    ASSERT_EQ(statvfs(QFile::encodeName(folder).constData(), &room), 0);
    ASSERT_EQ(qint64(room.f_bavail * room.f_frsize), bytes);
}

inline void runOnSmallDisk(const QString& test, const QString& folder, qint64 bytes, const QStringList& files,
                           int inodes = 0)
{
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TICKETRY_TEST_SMALL_DISK"), folder);
    env.insert(QStringLiteral("TICKETRY_TEST_SMALL_DISK_FROM"), files.join(QLatin1Char('\n')));
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    onSmallDisk(copy, folder, bytes, inodes);
    // sh on the small disk: copies the files in, then becomes the copy of
    // this program.
    const QString script = QStringLiteral("set -e; disk=\"$1\"; program=\"$2\"; test=\"$3\"; shift 3; "
                                          "for f in \"$@\"; do cp \"$f\" \"$disk\"/; done; "
                                          "exec \"$program\" --gtest_filter=\"$test\" --gtest_also_run_disabled_tests");
    QStringList args{QStringLiteral("-c"), script, QStringLiteral("sh"), folder,
                     QCoreApplication::applicationFilePath(), test};
    args << files;
    copy.start(QStringLiteral("/bin/sh"), args);
    ASSERT_TRUE(copy.waitForFinished(180000)) << "the copy on the small disk did not end";
    const QString out = QString::fromUtf8(copy.readAll());
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace testsupport
