// A small disk for a copy of a program, without root: onSmallDisk(process,
// folder, bytes) starts the process in a user and mount namespace of its
// own (its user and group mapped to themselves), where `folder` (an existing
// folder) is a file system of `bytes` (tmpfs); there the process's writes
// meet a full disk as on a real one (ENOSPC; statvfs and QStorageInfo tell
// the room left). Every other folder is as outside, and what the process
// writes in `folder` goes when it ends. smallDisksAllowed() tells whether
// this system lets a user make such namespaces (Linux allows it unless
// turned off, as by kernel.unprivileged_userns_clone=0 or a container's
// seccomp profile).
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

inline void onSmallDisk(QProcess& process, const QString& folder, qint64 bytes)
{
    // Made before the fork: the child only makes system calls.
    const QByteArray uidMap = QByteArray::number(::getuid()) + ' ' + QByteArray::number(::getuid()) + " 1\n";
    const QByteArray gidMap = QByteArray::number(::getgid()) + ' ' + QByteArray::number(::getgid()) + " 1\n";
    const QByteArray where = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    process.setChildProcessModifier([uidMap, gidMap, where, options] {
        const auto put = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool done = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
            if (fd >= 0)
                ::close(fd);
            return done;
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny")
            || !put("/proc/self/uid_map", uidMap) || !put("/proc/self/gid_map", gidMap)
            || ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            static const char why[] = "no small disk: user namespaces are not allowed here\n";
            [[maybe_unused]] const ssize_t n = ::write(2, why, sizeof why - 1);
            ::_exit(97);
        }
    });
}

inline bool smallDisksAllowed()
{
    static const bool allowed = [] {
        QProcess probe;
        onSmallDisk(probe, QStringLiteral("/tmp"), 64 * 1024);
        probe.start(QStringLiteral("/bin/true"), {});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }();
    return allowed;
}

}  // namespace testsupport
