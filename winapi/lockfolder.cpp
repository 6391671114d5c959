#include "winapi/lockfolder.h"

#include "runtime/paths.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace winapi {

namespace {

QByteArray lockPathBytes(const QString& path) { return QFile::encodeName(path); }

// A name as one plain file-name component: ASCII letters, digits, "-", "_"
// and "." as they are, every other byte of its UTF-8 as "%xx".
QString plainName(const QString& name)
{
    QString out;
    const QByteArray utf8 = name.toUtf8();
    for (char ch : utf8) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.')
            out += QChar(c);
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QChar('0'));
    }
    return out;
}

QString fixedPlace()
{
    const QString config = rt::configFolder();
    char host[256] = {};
    const QString hostName = ::gethostname(host, sizeof host - 1) == 0 ? QString::fromUtf8(host) : QString();
    return config + QStringLiteral("run-") + plainName(hostName) + u'/';
}

// The user's place in the system's temporary folder (/tmp, never TMPDIR).
QString tempPlace()
{
    const QString set = qEnvironmentVariable("TICKETRY_SYSTEM_TEMP_DIR");
    return rt::withTrailingSlash(set.isEmpty() ? QStringLiteral("/tmp") : set)
           + QStringLiteral("ticketry-%1/").arg(::geteuid());
}

QString runtimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(xdg) ? rt::withTrailingSlash(xdg) : QString();
}

// What the program refuses to use as a lock folder or lock file.
enum class Refusal {
    None,
    FolderLink,     // a link in the folder's place
    NotAFolder,
    OthersFolder,   // a folder of another owner
    OpenFolder,     // group or others may write in it
    FileLink,       // a link at the lock file's name
    NotAFile,       // a folder, FIFO, device ... at the lock file's name
    OthersFile,     // another owner's file
    OpenFile,       // a file group or others may open
    Moving,         // the file at the name kept changing
};

// Why a lock could not be taken: an error number or a refusal.
struct Fault {
    int error = 0;
    Refusal refusal = Refusal::None;
    explicit operator bool() const { return error != 0 || refusal != Refusal::None; }
};

QString faultText(const QString& folder, const QString& lockFile, const Fault& fault)
{
    QString cause;
    switch (fault.refusal) {
    case Refusal::None: cause = lockErrorText(fault.error); break;
    case Refusal::FolderLink: cause = QStringLiteral("那里是一个符号链接，不予跟随"); break;
    case Refusal::NotAFolder: cause = QStringLiteral("那里不是一个文件夹"); break;
    case Refusal::OthersFolder: cause = QStringLiteral("这个文件夹属于别的用户"); break;
    case Refusal::OpenFolder: cause = QStringLiteral("别的用户可以在这个文件夹中写入"); break;
    case Refusal::FileLink:
        cause = QStringLiteral("锁文件 %1 是一个符号链接，不是本系统建立的，既不跟随也不删除").arg(lockFile);
        break;
    case Refusal::NotAFile:
        cause = QStringLiteral("%1 不是普通文件，不是本系统建立的锁文件，未予使用，也不删除").arg(lockFile);
        break;
    case Refusal::OthersFile:
        cause = QStringLiteral("锁文件 %1 属于别的用户，不是本系统建立的，未予使用，也不删除").arg(lockFile);
        break;
    case Refusal::OpenFile:
        cause = QStringLiteral("锁文件 %1 别的用户也可以打开，不是本系统建立的，未予使用，也不删除").arg(lockFile);
        break;
    case Refusal::Moving: cause = QStringLiteral("锁文件 %1 一再被替换").arg(lockFile); break;
    }
    return QStringLiteral("文件夹 %1 不能存放锁文件：%2").arg(folder, cause);
}

// The refusal of an opened lock folder (None: usable).
Refusal folderRefusal(const struct stat& st)
{
    if (!S_ISDIR(st.st_mode))
        return Refusal::NotAFolder;
    if (st.st_uid != ::geteuid())
        return Refusal::OthersFolder;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refusal::OpenFolder;
    return Refusal::None;
}

// The lock folder `path` (ending in "/"), opened, or -1 with `fault` set.
// The folder above it is opened as named (links there followed), the
// folder itself without following a link. A folder of the program's `own`
// is made when missing, the one above as rt::createPrivateFolder makes it,
// and kept at mode 0700: one of the effective user at another mode (made
// under an umask, opened up by hand) is taken back to 0700.
int openLockFolder(const QString& path, bool own, Fault& fault)
{
    const QString bare = path.endsWith(u'/') && path.size() > 1 ? path.chopped(1) : path;
    const qsizetype slash = bare.lastIndexOf(u'/');
    const QString above = slash <= 0 ? QStringLiteral("/") : bare.left(slash);
    const QByteArray name = lockPathBytes(bare.mid(slash + 1));
    if (name.isEmpty()) {  // the root itself
        fault.refusal = Refusal::OthersFolder;
        return -1;
    }
    if (own && !rt::createPrivateFolder(above)) {
        fault.error = errno != 0 ? errno : ENOTDIR;
        return -1;
    }
    // (Only a path: a folder above that may be passed but not read serves.)
    const int parent = ::open(lockPathBytes(above).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        fault.error = errno;
        return -1;
    }
    if (own && ::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        fault.error = errno;
        ::close(parent);
        return -1;
    }
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            fault.refusal = Refusal::FolderLink;
        else if (error == ENOTDIR)
            fault.refusal = Refusal::NotAFolder;
        else
            fault.error = error;
        ::close(parent);
        return -1;
    }
    ::close(parent);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        fault.error = errno;
    } else {
        // Where it cannot be taken back (a read-only disk), the mode found
        // decides.
        if (own && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700
            && ::fchmod(fd, 0700) == 0)
            st.st_mode = (st.st_mode & S_IFMT) | 0700;
        fault.refusal = folderRefusal(st);
    }
    if (fault) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The refusal of what lies at a lock file's name (None: one of the
// program's lock files): a regular file of the effective user that neither
// group nor others may open, so that no one else can hold a lock on it.
Refusal lockFileRefusal(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return Refusal::FileLink;
    if (!S_ISREG(st.st_mode))
        return Refusal::NotAFile;
    if (st.st_uid != ::geteuid())
        return Refusal::OthersFile;
    if ((st.st_mode & 0066) != 0)
        return Refusal::OpenFile;
    return Refusal::None;
}

// The lock file `name` in the open folder `dir`, opened for its locks, or
// -1 with `fault` set. Missing, it is made (0600, empty); anything at the
// name that is not one of the program's lock files is left as it is.
int openLockFile(int dir, const QByteArray& name, Fault& fault)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat st {};
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                fault.error = errno;
                return -1;
            }
            const int fd =
                ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)  // made by another copy meanwhile
                    continue;
                fault.error = errno;
                return -1;
            }
            ::fchmod(fd, 0600);  // whatever the umask took
            return fd;
        }
        if ((fault.refusal = lockFileRefusal(st)) != Refusal::None)
            return -1;
        const int fd = ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP)  // changed since it was looked at
                continue;
            fault.error = errno;
            return -1;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino
            && lockFileRefusal(opened) == Refusal::None)
            return fd;
        ::close(fd);
    }
    fault.refusal = Refusal::Moving;
    return -1;
}

// 0 when the lock is taken, else the error number.
int ofdLock(int fd, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Takes the locks of the lock file `name` in the open folder `dir`: the
// exclusive lock when no other holder holds the name (`first`), turned
// into the shared one every holder keeps. The file locked must still be the
// one at the name, else it starts again. -1 with `fault` set when the
// folder cannot hold the lock.
int lockIn(int dir, const QByteArray& name, bool& first, Fault& fault)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = openLockFile(dir, name, fault);
        if (fd < 0)
            return -1;
        const int exclusive = ofdLock(fd, F_WRLCK, false);
        first = exclusive == 0;
        if (!first && exclusive != EAGAIN && exclusive != EACCES) {
            fault.error = exclusive;  // no lock here at all (ENOLCK ...)
            ::close(fd);
            return -1;
        }
        // The first holder turns its exclusive lock into a shared one;
        // another waits for the moment the first may hold the exclusive one.
        if (const int shared = ofdLock(fd, F_RDLCK, !first); shared != 0) {
            fault.error = shared;
            ::close(fd);
            return -1;
        }
        struct stat held {};
        struct stat there {};
        if (::fstat(fd, &held) == 0 && ::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && held.st_dev == there.st_dev && held.st_ino == there.st_ino)
            return fd;
        ::close(fd);
    }
    fault.refusal = Refusal::Moving;
    return -1;
}

// Whether the opened runtime folder can hold locks as the user's own: the
// user may write in it and its disk takes writes.
bool writableFolder(int fd)
{
    struct stat st {};
    struct statvfs vfs {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & S_IWUSR) != 0 && ::fstatvfs(fd, &vfs) == 0
           && (vfs.f_flag & ST_RDONLY) == 0;
}

} // namespace

QString lockFileName(const QString& mutexName)
{
    return QStringLiteral("mutex-") + plainName(mutexName) + QStringLiteral(".lock");
}

QStringList lockFolderPaths()
{
    QStringList out{fixedPlace(), tempPlace()};
    if (const QString runtime = runtimeFolder(); !runtime.isEmpty())
        out << runtime;
    return out;
}

NamedLocks takeNamedLocks(const QString& lockFile)
{
    NamedLocks out;
    const QByteArray name = lockPathBytes(lockFile);
    // The folders that took their turn: a folder met again under another
    // name holds no second lock (two locks of one file in one process
    // would meet each other).
    std::vector<std::pair<dev_t, ino_t>> tried;
    // The lock in `folder`: one of the program's `own` places (told when it
    // cannot hold the lock), or the runtime folder (passed over then).
    const auto takeIn = [&](const QString& folder, bool own) {
        if (out.heldElsewhere)
            return;
        if (!QDir::isAbsolutePath(folder)) {
            out.faults << QStringLiteral("文件夹 %1 不能存放锁文件：它不是绝对路径").arg(folder);
            return;
        }
        Fault fault;
        const int dir = openLockFolder(folder, own, fault);
        if (dir < 0) {
            if (own)
                out.faults << faultText(folder, lockFile, fault);
            return;
        }
        struct stat st {};
        const bool known = ::fstat(dir, &st) == 0;
        const bool again = known
                           && std::find(tried.begin(), tried.end(), std::pair(st.st_dev, st.st_ino)) != tried.end();
        if (!again && (own || writableFolder(dir))) {
            if (known)
                tried.emplace_back(st.st_dev, st.st_ino);
            bool first = false;
            const int fd = lockIn(dir, name, first, fault);
            if (fd < 0) {
                out.faults << faultText(folder, lockFile, fault);
            } else {
                out.files.push_back(fd);
                out.heldIn << folder;
                out.heldElsewhere = !first;
            }
        }
        ::close(dir);
    };
    takeIn(fixedPlace(), true);
    takeIn(tempPlace(), true);
    if (const QString runtime = runtimeFolder(); !runtime.isEmpty())
        takeIn(runtime, false);
    return out;
}

QString lockErrorText(int error)
{
    switch (error) {
    case EROFS: return QStringLiteral("磁盘是只读的（只读文件系统）");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入的权限");
    case ENOSPC: return QStringLiteral("磁盘已满");
    case EDQUOT: return QStringLiteral("超出了磁盘配额");
    case ENOTDIR: return QStringLiteral("路径上有一个文件挡在文件夹的位置");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL: return QStringLiteral("那里的文件系统不支持文件锁");
    case EIO: return QStringLiteral("磁盘读写出错");
    case ENAMETOOLONG: return QStringLiteral("路径过长");
    case ELOOP: return QStringLiteral("路径上的符号链接太多（可能成环）");
    default:
        return QStringLiteral("系统错误 %1：%2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace winapi
