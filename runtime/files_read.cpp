// Files read whole (runtime/files_p.h): readWholeFile, bounded by its
// caller's limit (the settings files': SettingsFileLimit) and taking only a
// regular file, the bounded read the program's own files share, and the
// words a reader puts after a file's name when it could not be read
// (readFailureCause).
#include "runtime/files_p.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

using namespace internal;

// Appends what `fd` holds from its position to its end, reading at most
// `limit` + 1 bytes (so a longer file shows as more than `limit`). False on a
// read error.
bool internal::readToEnd(int fd, QByteArray& out, qint64 limit)
{
    char block[65536];
    while (out.size() <= limit) {
        const ssize_t n = ::read(fd, block, size_t(qMin<qint64>(sizeof block, limit + 1 - out.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        out.append(block, n);
    }
    return true;
}

bool readWholeFile(const QString& path, QByteArray& out, WriteResult* why, qint64 limit)
{
    out.clear();
    startWrite(why);
    if (path.isEmpty()) {
        failWrite(why, path, ENOENT);
        return false;
    }
    // Only a regular file is read, and nothing else opened: a FIFO would wait
    // for a writer or for data, a device (/dev/zero) go on for ever.
    const auto notRegular = [&] {
        failWith(why, WriteResult::refused(path, FileRefusal::NotRegular), -1);
        return false;
    };
    const QByteArray native = nativePath(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return notRegular();
    const int fd = openShared(native, FileAccess::Read, FileLock::Shared, WriteMode::Append);
    if (fd < 0) {
        failWrite(why, path, errno);
        return false;
    }
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        failWrite(why, path, error);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {  // put there since it was looked at
        ::close(fd);
        return notRegular();
    }
    const qint64 most = limit < 0 ? std::numeric_limits<qint64>::max() - 1 : limit;
    const auto tooLarge = [&] {
        ::close(fd);
        out.clear();
        failWith(why, WriteResult::refused(path, FileRefusal::TooLarge), -1);
        return false;
    };
    if (st.st_size > most)
        return tooLarge();
    const bool ok = readToEnd(fd, out, most);
    const int error = errno;
    if (ok && out.size() > most)  // grown since
        return tooLarge();
    ::close(fd);
    if (!ok) {
        out.clear();
        failWrite(why, path, error);
    }
    return ok;
}

QString readFailureCause(const WriteResult& why, qint64 limit)
{
    if (!why.failure())
        return {};
    switch (why.failure()->refusal) {
    case FileRefusal::NotRegular: return QStringLiteral("，它不是普通文件");
    case FileRefusal::TooLarge: return QStringLiteral("，文件过大（超过 %1）").arg(sizeText(limit));
    default: break;
    }
    switch (const int error = why.error()) {
    case 0: return {};
    case ENOENT: return QStringLiteral("，文件不存在");
    case ENOTDIR: return QStringLiteral("，文件夹不存在");
    case EISDIR: return QStringLiteral("，那里是一个文件夹");
    case EACCES:
    case EPERM: return QStringLiteral("，没有读取的权限");
    case EIO: return QStringLiteral("，磁盘读写出错");
    case ELOOP: return QStringLiteral("，符号链接太多（可能成环）");
    default: return QStringLiteral("（系统错误 %1：%2）").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace rt
