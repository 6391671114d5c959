// The file functions of runtime/files.h but the names beside a file
// (files_temporaries.cpp) and the whole-file reads (files_read.cpp): handles
// and their share locks, FileReplacement, copies and moves, the program's
// own files, folders, and the locks other processes hold.
#include "runtime/files_p.h"

#include "runtime/paths.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

using namespace internal;

namespace {

bool modeIsReadOnly(mode_t mode) { return (mode & 0222) == 0; }

// failWrite for the destination of a copy or move: -2.
int failDestination(WriteResult* written, const QString& file, int error)
{
    failWrite(written, file, error);
    return -2;
}

// Closes `fd` and leaves `error` in errno; -1.
int closeWith(int fd, int error)
{
    ::close(fd);
    errno = error;
    return -1;
}

// ---- share locks ---------------------------------------------------------
//
// Each open holds shared (read) locks on single bytes far past the data:
// one byte says "somebody reads", one "somebody writes", one "somebody denies
// reading", one "somebody denies writing". An open first takes its own bytes,
// then asks whether any other open holds a byte it clashes with. Taking before
// asking means two racing opens can at worst both fail, never both succeed.

constexpr off_t kLockBase = off_t(1) << 62;
enum LockByte : off_t { ReadHolder = 0, WriteHolder = 1, DenyRead = 2, DenyWrite = 3 };

enum class LockResult { Ok, Conflict, Unsupported };

bool lockUnsupported(int error)
{
    return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == EBADF;
}

LockResult holdByte(int fd, LockByte byte)
{
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + byte;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return LockResult::Ok;
    return lockUnsupported(errno) ? LockResult::Unsupported : LockResult::Conflict;
}

// Whether an open file description other than `fd`'s holds a lock on the
// bytes [byte, byte + count).
LockResult othersHold(int fd, off_t byte, off_t count = 1)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + byte;
    fl.l_len = count;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return LockResult::Unsupported;
    return fl.l_type == F_UNLCK ? LockResult::Ok : LockResult::Conflict;
}

// Announces the access and denials of a fresh open and checks them against
// the other opens. False on a clash.
bool acquireShare(int fd, FileAccess access, FileLock lock)
{
    const bool denyRead = lock == FileLock::LockReadWrite || lock == FileLock::LockRead;
    const bool denyWrite = lock == FileLock::LockReadWrite || lock == FileLock::LockWrite;
    const LockByte mine = access == FileAccess::Read ? ReadHolder : WriteHolder;

    LockResult r = holdByte(fd, mine);
    if (r == LockResult::Unsupported)
        return true;
    if (r == LockResult::Conflict)
        return false;
    if (denyRead && holdByte(fd, DenyRead) != LockResult::Ok)
        return false;
    if (denyWrite && holdByte(fd, DenyWrite) != LockResult::Ok)
        return false;

    if (othersHold(fd, access == FileAccess::Read ? DenyRead : DenyWrite) == LockResult::Conflict)
        return false;
    if (denyRead && othersHold(fd, ReadHolder) == LockResult::Conflict)
        return false;
    if (denyWrite && othersHold(fd, WriteHolder) == LockResult::Conflict)
        return false;
    return true;
}

// Whether some open of ours (any process) holds lock bytes of the file;
// `noFollow` asks about a link itself (never held) rather than its target.
bool heldBytes(const QByteArray& path, off_t byte, off_t count, bool noFollow)
{
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0)
        return false;
    const bool held = othersHold(fd, byte, count) == LockResult::Conflict;
    ::close(fd);
    return held;
}

// True when some open of ours (any process) holds the file: used before
// deleting or moving it.
bool heldOpen(const QByteArray& path, bool noFollow = false) { return heldBytes(path, ReadHolder, 2, noFollow); }

bool deniesWriting(const QByteArray& path, bool noFollow = false) { return heldBytes(path, DenyWrite, 1, noFollow); }

}  // namespace

int internal::openShared(const QByteArray& path, FileAccess access, FileLock lock, WriteMode writeMode)
{
    struct stat st {};
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (access == FileAccess::Write && exists && modeIsReadOnly(st.st_mode)) {
        errno = EACCES;
        return -1;
    }

    // Without waiting: an open of a FIFO would wait for the other end.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (access == FileAccess::Read) {
        flags |= O_RDONLY;
    } else {
        // Read and write, so that the shared share-lock bytes can be taken.
        flags |= O_RDWR | O_CREAT;
        if (writeMode == WriteMode::Append)
            flags |= O_APPEND;
    }
    int fd;
    do {
        fd = ::open(path.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && access == FileAccess::Write && errno == EACCES) {
        // A file we may write but not read: open it without share locks.
        flags = (flags & ~O_RDWR) | O_WRONLY;
        fd = ::open(path.constData(), flags, 0666);
    }
    if (fd < 0)
        return -1;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return closeWith(fd, errno);

    if (::fstat(fd, &st) != 0)
        return closeWith(fd, errno);
    if (S_ISDIR(st.st_mode))
        return closeWith(fd, EISDIR);
    if (access == FileAccess::Write && modeIsReadOnly(st.st_mode))
        return closeWith(fd, EACCES);
    if (!acquireShare(fd, access, lock))
        return closeWith(fd, EBUSY);
    if (access == FileAccess::Write && writeMode == WriteMode::Replace && ::ftruncate(fd, 0) != 0)
        return closeWith(fd, errno);
    return fd;
}

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// ---- handle table --------------------------------------------------------

struct OpenFile {
    int fd = -1;
    QString path;  // as opened, for what a failed write says
    FileMode mode = FileMode::Line;
    FileAccess access = FileAccess::Read;
    QByteArray buffer; // bytes read ahead of the logical position
    bool atEnd = false;
    std::mutex mutex;
};

std::mutex tableMutex;
std::unordered_map<int, std::shared_ptr<OpenFile>>& table()
{
    static std::unordered_map<int, std::shared_ptr<OpenFile>> files;
    return files;
}
int nextHandle = 1;

std::shared_ptr<OpenFile> lookup(int handle)
{
    std::lock_guard guard(tableMutex);
    auto it = table().find(handle);
    return it == table().end() ? nullptr : it->second;
}

// Reads more bytes into the buffer: >0 read, 0 end of file, -1 error.
qint64 fill(OpenFile& file, qint64 want)
{
    const qint64 old = file.buffer.size();
    file.buffer.resize(old + want);
    ssize_t n;
    do {
        n = ::read(file.fd, file.buffer.data() + old, size_t(want));
    } while (n < 0 && errno == EINTR);
    file.buffer.resize(old + (n > 0 ? n : 0));
    return n;
}

// Follows the link at `path`, and a link it names, to the name of what is
// not a link (a file, a folder, or nothing yet): `path` becomes that name.
// 0, or ELOOP after as many links as the system itself follows.
int followLinks(QByteArray& path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        QByteArray named(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), named.data(), size_t(named.size()));
        if (n < 0 || n >= named.size())
            return n < 0 ? errno : ENAMETOOLONG;
        named.truncate(n);
        if (!named.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            named.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = named;
    }
    return ELOOP;
}

// Whether the folder `path` lies in is there.
bool folderExists(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : (slash == 0 ? QByteArray("/") : QByteArray("."));
    struct stat st {};
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void syncFolderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : (slash == 0 ? QByteArray("/") : QByteArray("."));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames without replacing an existing destination. False with errno set.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace rename: a hard link cannot clobber.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Copies what `fd` holds, from its start, into `copy`. False when the source
// could not be read; a failed write stays in the copy (its result()).
bool copyInto(int fd, FileReplacement& copy)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char block[65536];
    while (copy.result()) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        (void)copy.write(block, n);
    }
    return true;
}

} // namespace

// ---- handle functions ----------------------------------------------------

namespace {

// Gives an open descriptor its handle.
int registerHandle(int fd, FileMode mode, FileAccess access, const QString& path)
{
    auto file = std::make_shared<OpenFile>();
    file->fd = fd;
    file->path = path;
    file->mode = mode;
    file->access = access;

    std::lock_guard guard(tableMutex);
    while (table().count(nextHandle) || nextHandle <= 0)
        nextHandle = nextHandle <= 0 ? 1 : nextHandle + 1;
    const int handle = nextHandle++;
    table().emplace(handle, std::move(file));
    return handle;
}

}  // namespace

int fileOpen(const QString& path, FileMode mode, FileAccess access, FileLock lock, WriteMode writeMode,
             WriteResult* written)
{
    startWrite(written);
    const bool write = access == FileAccess::Write;
    if (path.isEmpty())
        return write ? failWrite(written, path, ENOENT) : -1;
    if (write && hasUnusableNameCharacter(path))
        return failWith(written, WriteResult::refused(path, FileRefusal::UnusableCharacter), -1);
    const int fd = openShared(nativePath(path), access, lock, writeMode);
    if (fd < 0)
        return write ? failWrite(written, path, errno) : -1;
    return registerHandle(fd, mode, access, path);
}

int fileRead(int handle, QByteArray& out)
{
    out.clear();
    auto file = lookup(handle);
    if (!file)
        return kFileError;
    std::lock_guard guard(file->mutex);
    if (file->access != FileAccess::Read)
        return kFileError;

    if (file->mode == FileMode::Stream) {
        while (file->buffer.size() < kStreamBlock) {
            const qint64 n = fill(*file, kStreamBlock - file->buffer.size());
            if (n < 0)
                return kFileError;
            if (n == 0)
                break;
        }
        if (file->buffer.isEmpty())
            return kFileEnd;
        const qsizetype take = qMin<qsizetype>(file->buffer.size(), kStreamBlock);
        out = file->buffer.left(take);
        file->buffer.remove(0, take);
        return int(take);
    }

    qsizetype newline = file->buffer.indexOf('\n');
    while (newline < 0) {
        const qint64 n = fill(*file, 8192);
        if (n < 0)
            return kFileError;
        if (n == 0)
            break;
        newline = file->buffer.indexOf('\n', file->buffer.size() - n);
    }
    if (newline < 0) {
        if (file->buffer.isEmpty())
            return kFileEnd;
        out = file->buffer;
        file->buffer.clear();
    } else {
        out = file->buffer.left(newline);
        file->buffer.remove(0, newline + 1);
        if (out.endsWith('\r'))
            out.chop(1);
    }
    return int(qMin<qsizetype>(out.size(), INT_MAX));
}

namespace {

// Writes `data` at the handle's position. A write at the file's end that
// fails part way is taken back: the file is cut to its length before.
bool writeWhole(OpenFile& file, const QByteArray& data, WriteResult* written)
{
    struct stat before {};
    const bool sized = ::fstat(file.fd, &before) == 0;
    const off_t at = (::fcntl(file.fd, F_GETFL) & O_APPEND) ? before.st_size : ::lseek(file.fd, 0, SEEK_CUR);
    if (writeAll(file.fd, data.constData(), data.size()))
        return true;
    const int error = errno;
    if (sized && at >= before.st_size && ::ftruncate(file.fd, before.st_size) == 0)
        ::lseek(file.fd, at, SEEK_SET);
    failWrite(written, file.path, error);
    return false;
}

}  // namespace

qint64 fileWrite(int handle, const QByteArray& bytes, WriteResult* written)
{
    startWrite(written);
    auto file = lookup(handle);
    if (!file)
        return kFileError;
    std::lock_guard guard(file->mutex);
    if (file->access != FileAccess::Write)
        return kFileError;
    // The line in one write call, so that it lands whole at the end of an
    // appended file.
    return writeWhole(*file, file->mode == FileMode::Line ? bytes + "\r\n" : bytes, written) ? bytes.size()
                                                                                             : kFileError;
}

qint64 fileSeek(int handle, qint64 offset, SeekOrigin origin)
{
    auto file = lookup(handle);
    if (!file)
        return -1;
    std::lock_guard guard(file->mutex);
    int whence = SEEK_SET;
    if (origin == SeekOrigin::Current) {
        // The kernel's position is ahead of ours by what is buffered.
        offset -= file->buffer.size();
        whence = SEEK_CUR;
    } else if (origin == SeekOrigin::End) {
        whence = SEEK_END;
    }
    const off_t pos = ::lseek(file->fd, off_t(offset), whence);
    if (pos < 0)
        return -1;
    file->buffer.clear();
    return pos;
}

int fileClose(int handle)
{
    std::shared_ptr<OpenFile> file;
    {
        std::lock_guard guard(tableMutex);
        auto it = table().find(handle);
        if (it == table().end())
            return -1;
        file = std::move(it->second);
        table().erase(it);
    }
    std::lock_guard guard(file->mutex);
    ::close(file->fd);
    file->fd = -1;
    return 1;
}

// ---- whole files ---------------------------------------------------------

qint64 fileLength(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return st.st_size;
}

bool fileExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool fileDelete(const QString& path)
{
    const QByteArray p = nativePath(path);
    struct stat st {};
    if (path.isEmpty() || ::lstat(p.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (!S_ISLNK(st.st_mode) && modeIsReadOnly(st.st_mode))
        return false;
    if (heldOpen(p))
        return false;
    return ::unlink(p.constData()) == 0;
}

bool isReadOnly(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0 && modeIsReadOnly(st.st_mode);
}

bool setReadOnly(const QString& path, bool readOnly)
{
    const QByteArray p = nativePath(path);
    struct stat st {};
    if (path.isEmpty() || ::stat(p.constData(), &st) != 0)
        return false;
    const mode_t mode = readOnly ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    return ::chmod(p.constData(), mode & 07777) == 0;
}

namespace {

// Why an existing destination may not be replaced by a move of the file
// `from`: an error number, or the program's refusal with *refusal (the
// number then 0); 0 and no refusal when it may.
int refusedDestination(const QByteArray& dst, const struct stat& to, const struct stat& from, bool replace,
                       FileRefusal* refusal)
{
    if (!replace)
        return EEXIST;
    if (S_ISDIR(to.st_mode))
        return EISDIR;
    if (to.st_dev == from.st_dev && to.st_ino == from.st_ino)
        return EINVAL;
    if (S_ISREG(to.st_mode) && to.st_nlink > 1) {
        *refusal = FileRefusal::OtherLinks;  // the other names would keep the old content
        return 0;
    }
    if (modeIsReadOnly(to.st_mode))
        return EACCES;
    return deniesWriting(dst) ? EBUSY : 0;
}

// A copy of the open `in` (whose mode is `from`'s) in the place of
// `destination`: 1, -1 when the source could not be read, -2 when the
// destination could not be written.
int copyInPlace(int in, const struct stat& from, const QString& destination, FileReplacement::Options options,
                WriteResult* written)
{
    options.exactMode = uint(from.st_mode & 07777);
    FileReplacement copy(destination, options);
    if (!copy.result())
        return failWith(written, copy.result(), -2);
    if (!copyInto(in, copy))
        return -1;
    if (const WriteResult done = copy.commit(); !done)
        return failWith(written, done, -2);
    return 1;
}

}  // namespace

int fileCopy(const QString& source, const QString& destination, bool replace, WriteResult* written)
{
    startWrite(written);
    if (source.isEmpty())
        return -1;
    if (destination.isEmpty())
        return failDestination(written, destination, ENOENT);
    const int in = openShared(nativePath(source), FileAccess::Read, FileLock::Shared, WriteMode::Append);
    if (in < 0)
        return -1;
    struct stat from {};
    ::fstat(in, &from);
    // Never over itself (named directly or through a link).
    struct stat to {};
    if (replace && ::stat(nativePath(destination).constData(), &to) == 0 && to.st_dev == from.st_dev
        && to.st_ino == from.st_ino) {
        ::close(in);
        return failDestination(written, destination, EINVAL);
    }
    FileReplacement::Options options;
    options.replace = replace;
    const int copied = copyInPlace(in, from, destination, options, written);
    ::close(in);
    return copied;
}

int fileMove(const QString& source, const QString& destination, bool replace, WriteResult* written)
{
    startWrite(written);
    if (source.isEmpty())
        return -1;
    if (destination.isEmpty())
        return failDestination(written, destination, ENOENT);
    if (hasUnusableNameCharacter(destination))
        return failWith(written, WriteResult::refused(destination, FileRefusal::UnusableCharacter), -2);
    const QByteArray src = nativePath(source);
    QByteArray dst = nativePath(destination);
    struct stat from {};
    if (::lstat(src.constData(), &from) != 0 || S_ISDIR(from.st_mode) || heldOpen(src))
        return -1;
    // A link at the destination: the file it names takes the source's place.
    if (const int error = followLinks(dst))
        return failDestination(written, destination, error);

    struct stat to {};
    if (::lstat(dst.constData(), &to) == 0) {
        FileRefusal refusal = FileRefusal::None;
        const int refused = refusedDestination(dst, to, from, replace, &refusal);
        if (refusal != FileRefusal::None)
            return failWith(written, WriteResult::refused(destination, refusal), -2);
        if (refused == 0 && !S_ISREG(to.st_mode))
            return failWith(written, WriteResult::refused(destination, FileRefusal::NotRegular), -2);
        if (refused == EBUSY || (refused == 0 && heldOpen(dst, true)))
            return failDestination(written, destination, EBUSY);
        if (refused)
            return failDestination(written, destination, refused);
    }

    const bool ok = replace ? ::rename(src.constData(), dst.constData()) == 0 : renameNoReplace(src, dst);
    if (ok) {
        syncFolderOf(dst);
        removeStaleTemps(dst);
        return 1;
    }
    if (errno != EXDEV) {
        const int error = errno;
        if (error == ENOENT && ::lstat(src.constData(), &from) != 0)
            return -1;
        return failDestination(written, destination, error);
    }

    // Another file system: a copy put in place of the destination (the file
    // a link there names), then the source removed. Until the copy is in
    // place nothing else has changed.
    const int in = openShared(src, FileAccess::Read, FileLock::Shared, WriteMode::Append);
    if (in < 0)
        return -1;
    FileReplacement::Options options;
    options.replace = replace;
    const int copied = copyInPlace(in, from, destination, options, written);
    ::close(in);
    if (copied != 1)
        return copied;
    if (::unlink(src.constData()) != 0 && !replace) {
        // The source stays: take the copy back out so nothing has changed.
        ::unlink(dst.constData());
        return -1;
    }
    return 1;
}

// ---- replacing a file whole -------------------------------------------------

namespace {

// What write() gathers before it writes.
constexpr qsizetype kReplacementBuffer = 64 * 1024;

}  // namespace

FileReplacement::FileReplacement(const QString& target) : FileReplacement(target, Options{}) {}

FileReplacement::FileReplacement(const QString& target, const Options& options) : named_(target), options_(options)
{
    if (WriteResult opened = open(target); !opened) {
        result_ = std::move(opened);
        discard();
    }
}

WriteResult FileReplacement::open(const QString& target)
{
    const auto failed = [this](int error) { return WriteResult::failed(named_, error); };
    if (target.isEmpty())
        return failed(ENOENT);
    if (hasUnusableNameCharacter(target))
        return WriteResult::refused(named_, FileRefusal::UnusableCharacter);
    target_ = nativePath(target);
    struct stat st {};
    exists_ = ::lstat(target_.constData(), &st) == 0;
    if (exists_ && S_ISLNK(st.st_mode) && options_.followLink) {
        // The file the link names (there or not) is replaced; the link stays.
        if (const int error = followLinks(target_))
            return failed(error);
        exists_ = ::lstat(target_.constData(), &st) == 0;
    }
    // A name that cannot be looked at (too long, a file in the place of a
    // folder ...) is not written either, whatever the temporary's name.
    if (!exists_ && errno != ENOENT)
        return failed(errno);
    if (exists_) {
        if (!options_.replace)
            return failed(EEXIST);
        if (S_ISDIR(st.st_mode))
            return failed(EISDIR);
        if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode))
            return WriteResult::refused(named_, FileRefusal::NotRegular);
        if (S_ISREG(st.st_mode) && st.st_nlink > 1)
            return WriteResult::refused(named_, FileRefusal::OtherLinks);  // the other names would keep the old content
        if (!S_ISLNK(st.st_mode) && !options_.replaceReadOnly && modeIsReadOnly(st.st_mode))
            return failed(EACCES);
        if (!S_ISLNK(st.st_mode) && deniesWriting(target_, true))
            return failed(EBUSY);
        mode_ = uint(st.st_mode & 07777);
        owner_ = uint(st.st_uid);
        group_ = uint(st.st_gid);
        // A link replaced itself (not followed) leaves no mode or owner to keep.
        exists_ = !S_ISLNK(st.st_mode);
    }
    // The owner's alone while it is written, unless it is new and takes the
    // mode it is made with (less the umask).
    const bool ownMode = exists_ || options_.exactMode;
    QByteArray temp;
    fd_ = createTemp(target_, ownMode ? 0600 : options_.newFileMode & 07777, temp);
    if (fd_ < 0) {
        // A folder that is there yet takes no new file (as /proc's) is no
        // missing folder.
        const int error = errno;
        if (error == ENOENT && folderExists(target_))
            return WriteResult::refused(named_, FileRefusal::NoNewFile);
        return failed(error);
    }
    temp_ = temp;
    if (!ownMode) {
        struct stat made {};
        if (::fstat(fd_, &made) != 0)
            return failed(errno);
        mode_ = uint(made.st_mode & 07777);
    }
    if (options_.exactMode)
        mode_ = *options_.exactMode & 07777;
    if (options_.readOnly)
        mode_ = *options_.readOnly ? mode_ & ~0222u : mode_ | S_IWUSR;
    return WriteResult();
}

FileReplacement::~FileReplacement() { discard(); }

QString FileReplacement::temporaryPath() const { return QFile::decodeName(temp_); }

const WriteResult& FileReplacement::fail(int error)
{
    if (result_)
        result_ = WriteResult::failed(named_, error);
    discard();
    return result_;
}

void FileReplacement::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
    buffer_.clear();
}

bool FileReplacement::flush()
{
    if (!buffer_.isEmpty() && !writeAll(fd_, buffer_.constData(), buffer_.size())) {
        fail(errno);
        return false;
    }
    buffer_.clear();
    return true;
}

WriteResult FileReplacement::write(const char* data, qint64 size)
{
    if (!result_)
        return result_;
    if (fd_ < 0)  // committed: there is nothing to write into
        return WriteResult::failed(named_, EBADF);
    if (buffer_.size() + size > kReplacementBuffer && !flush())
        return result_;
    if (size >= kReplacementBuffer) {
        if (!writeAll(fd_, data, size))
            return fail(errno);
        return result_;
    }
    if (buffer_.capacity() < kReplacementBuffer)
        buffer_.reserve(kReplacementBuffer);
    buffer_.append(data, size);
    return result_;
}

WriteResult FileReplacement::commit()
{
    if (!result_ || committed_)
        return result_;
    if (!flush())
        return result_;
    // A writer of its own may have put another file at the temporary name
    // (the PDF's mended copy): that one goes in place.
    struct stat mine {};
    struct stat there {};
    if (::fstat(fd_, &mine) != 0 || ::lstat(temp_.constData(), &there) != 0)
        return fail(errno);
    if (!S_ISREG(there.st_mode))
        return fail(EINVAL);
    if (mine.st_dev != there.st_dev || mine.st_ino != there.st_ino) {
        const int old = std::exchange(fd_, -1);
        if (::close(old) != 0)
            return fail(errno);
        fd_ = ::open(temp_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            return fail(errno);
    }
    if (exists_ && (there.st_uid != owner_ || there.st_gid != group_) && ::fchown(fd_, owner_, group_) != 0) {
        // Not allowed to give the file away: the new file stays ours.
    }
    if (::fchmod(fd_, mode_t(mode_)) != 0 || ::fsync(fd_) != 0)
        return fail(errno);
    if (::close(std::exchange(fd_, -1)) != 0)
        return fail(errno);
    const bool renamed = options_.replace ? ::rename(temp_.constData(), target_.constData()) == 0
                                          : renameNoReplace(temp_, target_);
    if (!renamed)
        return fail(errno);
    temp_.clear();
    committed_ = true;
    syncFolderOf(target_);
    removeStaleTemps(target_);
    return result_;
}

WriteResult writeFileAtomic(const QString& path, const QByteArray& bytes, uint newFileMode, bool exactMode)
{
    FileReplacement::Options options;
    options.newFileMode = newFileMode;
    if (exactMode)
        options.exactMode = newFileMode;
    FileReplacement file(path, options);
    if (const WriteResult written = file.write(bytes); !written)
        return written;
    return file.commit();
}

// ---- the program's own files ----------------------------------------------

namespace {

void refuse(FileRefusal* why, FileRefusal reason)
{
    if (why)
        *why = reason;
}

bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(QChar(u'\0'));
}

QByteArray ownPath(const QString& folder, const QString& name) { return nativePath(withTrailingSlash(folder) + name); }

// Whether what lstat (or fstat) found may serve as an own file: for reading
// a regular file, for writing one of the program's own as well.
FileRefusal classify(const struct stat& st, bool needOurs)
{
    if (S_ISLNK(st.st_mode))
        return FileRefusal::Link;
    if (!S_ISREG(st.st_mode))
        return FileRefusal::NotRegular;
    if (needOurs && (st.st_uid != ::geteuid() || st.st_nlink != 1))
        return FileRefusal::NotOurs;
    return FileRefusal::None;
}

// What is at `path`, without following a link: 1 something (st filled), 0
// nothing, -1 it cannot be looked at.
int lookAt(const QByteArray& path, struct stat& st)
{
    if (::lstat(path.constData(), &st) == 0)
        return 1;
    return errno == ENOENT ? 0 : -1;
}

// Opens the regular file that lstat found as `seen`: no link is followed and
// nothing blocks; the descriptor must still be that file and pass the same
// test. -1 otherwise, with the reason.
int openSeen(const QByteArray& path, int flags, const struct stat& seen, bool needOurs, FileRefusal* why)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDONLY && needOurs) {
        // An own file its owner may write but not read: enough for a mode change.
        fd = ::open(path.constData(), (flags & ~O_ACCMODE) | O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) {
        refuse(why, errno == ELOOP ? FileRefusal::Link : FileRefusal::Failed);
        return -1;
    }
    struct stat st {};
    FileRefusal reason = FileRefusal::Failed;
    if (::fstat(fd, &st) == 0) {
        reason = classify(st, needOurs);
        if (reason == FileRefusal::None && (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino))
            reason = FileRefusal::Failed;  // changed under us: try again later
    }
    if (reason != FileRefusal::None) {
        ::close(fd);
        refuse(why, reason);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

OwnFileInfo ownFileInfo(const QString& folder, const QString& name)
{
    OwnFileInfo info;
    if (!plainName(name)) {
        info.refusal = FileRefusal::BadName;
        return info;
    }
    struct stat st {};
    const int found = lookAt(ownPath(folder, name), st);
    if (found == 0)
        return info;
    info.exists = true;
    if (found < 0) {
        info.refusal = FileRefusal::Failed;
        return info;
    }
    info.refusal = classify(st, true);
    if (S_ISREG(st.st_mode)) {
        info.size = st.st_size;
        info.readOnly = modeIsReadOnly(st.st_mode);
    }
    return info;
}

int ownFileOpen(const QString& folder, const QString& name, FileMode mode, FileAccess access, FileLock lock,
                WriteMode writeMode, FileRefusal* why, WriteResult* written)
{
    startWrite(written);
    refuse(why, FileRefusal::None);
    const bool write = access == FileAccess::Write;
    const QString named = withTrailingSlash(folder) + name;
    // A write open that fails says why; a refusal says it through `why` too.
    const auto refused = [&](FileRefusal reason) {
        refuse(why, reason);
        return write ? failWith(written, WriteResult::refused(named, reason), -1) : -1;
    };
    const auto failed = [&](int error) { return write ? failWrite(written, named, error) : -1; };
    if (!plainName(name))
        return refused(FileRefusal::BadName);
    const QByteArray path = ownPath(folder, name);
    const int flags = write ? O_RDWR | (writeMode == WriteMode::Append ? O_APPEND : 0) : O_RDONLY;
    int fd = -1;
    // Twice: a file made between the look and the create is looked at again.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        struct stat st {};
        const int found = lookAt(path, st);
        if (found < 0) {
            refuse(why, FileRefusal::Failed);
            return failed(errno);
        }
        if (found == 0) {
            if (!write)
                return -1;
            do {
                fd = ::open(path.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
            } while (fd < 0 && errno == EINTR);
            if (fd < 0 && errno != EEXIST) {
                refuse(why, FileRefusal::Failed);
                return failed(errno);
            }
            continue;
        }
        const FileRefusal reason = classify(st, write);
        if (reason != FileRefusal::None)
            return refused(reason);
        if (write && modeIsReadOnly(st.st_mode))
            return failed(EACCES);
        FileRefusal seen = FileRefusal::None;
        fd = openSeen(path, flags, st, write, &seen);
        if (fd < 0) {
            const int error = errno;
            if (seen != FileRefusal::Failed)
                return refused(seen);
            refuse(why, seen);
            return failed(error);
        }
    }
    if (fd < 0)
        return -1;
    if (!acquireShare(fd, access, lock)) {
        ::close(fd);
        return failed(EBUSY);
    }
    if (write && writeMode == WriteMode::Replace && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    return registerHandle(fd, mode, access, named);
}

int ownFileRead(const QString& folder, const QString& name, QByteArray& out, qint64 limit, FileRefusal* why)
{
    out.clear();
    refuse(why, FileRefusal::None);
    limit = qBound<qint64>(0, limit, OwnFileReadLimit);
    if (!plainName(name)) {
        refuse(why, FileRefusal::BadName);
        return -1;
    }
    const QByteArray path = ownPath(folder, name);
    struct stat st {};
    const int found = lookAt(path, st);
    if (found <= 0) {
        if (found < 0)
            refuse(why, FileRefusal::Failed);
        return found;
    }
    FileRefusal reason = classify(st, false);
    if (reason == FileRefusal::None && st.st_size > limit)
        reason = FileRefusal::TooLarge;
    if (reason != FileRefusal::None) {
        refuse(why, reason);
        return -1;
    }
    const int fd = openSeen(path, O_RDONLY, st, false, why);
    if (fd < 0)
        return -1;
    if (!acquireShare(fd, FileAccess::Read, FileLock::Shared)) {
        ::close(fd);
        refuse(why, FileRefusal::Failed);
        return -1;
    }
    // Never more than the limit, even of a file that grows while it is read.
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    const bool ok = readToEnd(fd, bytes, limit);
    ::close(fd);
    if (!ok || bytes.size() > limit) {
        refuse(why, ok ? FileRefusal::TooLarge : FileRefusal::Failed);
        return -1;
    }
    out = std::move(bytes);
    return 1;
}

WriteResult ownFileReplace(const QString& folder, const QString& name, const QByteArray& bytes, bool readOnly,
                           uint newFileMode, FileRefusal* why)
{
    const QString path = withTrailingSlash(folder) + name;
    const auto refused = [&](FileRefusal reason) {
        refuse(why, reason);
        return WriteResult::refused(path, reason);
    };
    refuse(why, FileRefusal::None);
    if (!plainName(name))
        return refused(FileRefusal::BadName);
    struct stat st {};
    const int found = lookAt(ownPath(folder, name), st);
    if (found < 0) {
        refuse(why, FileRefusal::Failed);
        return WriteResult::failed(path, errno);
    }
    if (found > 0) {
        if (const FileRefusal reason = classify(st, true); reason != FileRefusal::None)
            return refused(reason);
    }
    FileReplacement::Options options;
    options.newFileMode = newFileMode & 0777;
    options.readOnly = readOnly;
    options.followLink = false;
    options.replaceReadOnly = true;
    FileReplacement file(path, options);
    WriteResult written = file.write(bytes);
    if (written)
        written = file.commit();
    // Held open by another (EBUSY) is no failure of the name itself.
    if (!written && written.error() != EBUSY)
        refuse(why, FileRefusal::Failed);
    return written;
}

bool ownFileSetReadOnly(const QString& folder, const QString& name, bool readOnly, FileRefusal* why)
{
    refuse(why, FileRefusal::None);
    if (!plainName(name)) {
        refuse(why, FileRefusal::BadName);
        return false;
    }
    const QByteArray path = ownPath(folder, name);
    struct stat st {};
    if (lookAt(path, st) <= 0) {
        refuse(why, FileRefusal::Failed);
        return false;
    }
    const FileRefusal reason = classify(st, true);
    if (reason != FileRefusal::None) {
        refuse(why, reason);
        return false;
    }
    const int fd = openSeen(path, O_RDONLY, st, true, why);
    if (fd < 0)
        return false;
    const mode_t mode = readOnly ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    const bool ok = ::fchmod(fd, mode & 07777) == 0;
    ::close(fd);
    if (!ok)
        refuse(why, FileRefusal::Failed);
    return ok;
}

int ownFileRename(const QString& folder, const QString& from, const QString& to, FileRefusal* why)
{
    refuse(why, FileRefusal::None);
    if (!plainName(from) || !plainName(to)) {
        refuse(why, FileRefusal::BadName);
        return -1;
    }
    const QByteArray source = ownPath(folder, from);
    const QByteArray destination = ownPath(folder, to);
    struct stat st {};
    if (lookAt(source, st) <= 0) {
        refuse(why, FileRefusal::Failed);
        return -1;
    }
    const FileRefusal reason = classify(st, true);
    if (reason != FileRefusal::None) {
        refuse(why, reason);
        return -1;
    }
    struct stat there {};
    if (heldOpen(source, true) || (lookAt(destination, there) > 0 && S_ISDIR(there.st_mode))
        || ::rename(source.constData(), destination.constData()) != 0) {
        refuse(why, FileRefusal::Failed);
        return -1;
    }
    syncFolderOf(destination);
    removeStaleTemps(destination);
    return 1;
}

QString ownFileRefusalText(const QString& named, FileRefusal why)
{
    const QString path = shownFileName(named);
    switch (why) {
    case FileRefusal::None: return QString();
    case FileRefusal::BadName: return QStringLiteral("拒绝读写文件：") + path + QStringLiteral("（文件名不可用）");
    case FileRefusal::Link:
        return QStringLiteral("拒绝读写文件：") + path + QStringLiteral("（它是符号链接，本系统不跟随链接）");
    case FileRefusal::NotRegular: return QStringLiteral("拒绝读写文件：") + path + QStringLiteral("（它不是普通文件）");
    case FileRefusal::NotOurs:
        return QStringLiteral("拒绝改动文件：") + path + QStringLiteral("（它不是本系统建立的文件）");
    case FileRefusal::TooLarge: return QStringLiteral("拒绝读取文件：") + path + QStringLiteral("（文件过大）");
    case FileRefusal::UnusableCharacter:
    case FileRefusal::OtherLinks:
    case FileRefusal::NoNewFile: return cannotWriteText(named, why);
    case FileRefusal::Failed: break;
    }
    return QStringLiteral("无法读写文件：") + path;
}

// ---- folders -------------------------------------------------------------

bool directoryExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int createDirectory(const QString& path)
{
    if (path.isEmpty())
        return -1;
    return QDir().mkpath(path) && directoryExists(path) ? 1 : -1;
}

int removeDirectory(const QString& path)
{
    if (path.isEmpty())
        return -1;
    return ::rmdir(nativePath(path).constData()) == 0 ? 1 : -1;
}

QString currentDirectory()
{
    QString dir = QDir::currentPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

int changeDirectory(const QString& path)
{
    return !path.isEmpty() && QDir::setCurrent(path) ? 1 : -1;
}

QStringList listDirectory(const QString& folder, const QString& pattern, ListKind kind)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (int(kind) & int(ListKind::Files))
        filters |= QDir::Files;
    if (int(kind) & int(ListKind::Directories))
        filters |= QDir::Dirs;
    QStringList patterns;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts))
        patterns << p.trimmed();
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return dir.entryList(patterns, filters, QDir::Name | QDir::IgnoreCase);
}

std::optional<LockedFile> lockedFileOf(const QByteArray& line)
{
    // "1: POSIX  ADVISORY  WRITE 4711 fe:00:10954775 0 EOF", a waiter's
    // "1: -> FLOCK ...": the one word of two colons is the file's, its
    // device's numbers in hex, its own in decimal ("<none>:0": no file).
    for (const QByteArray& word : line.simplified().split(' ')) {
        const QList<QByteArray> parts = word.split(':');
        if (parts.size() != 3)
            continue;
        bool majorOk = false, minorOk = false, inodeOk = false;
        LockedFile file;
        file.major = parts[0].toUInt(&majorOk, 16);
        file.minor = parts[1].toUInt(&minorOk, 16);
        file.inode = parts[2].toULongLong(&inodeOk, 10);
        if (majorOk && minorOk && inodeOk)
            return file;
    }
    return std::nullopt;
}

namespace {

// The device (major, minor) the system keeps for the file system of the
// mount `mountId` (/proc/self/mountinfo: "<id> <parent> <major>:<minor>
// ..."); nothing when it is not listed.
std::optional<std::pair<quint32, quint32>> mountDevice(quint64 mountId)
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray id = QByteArray::number(mountId) + ' ';
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        if (!line.startsWith(id))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        const QList<QByteArray> device = fields.size() > 2 ? fields[2].split(':') : QList<QByteArray>();
        bool majorOk = false, minorOk = false;
        const quint32 major = device.size() == 2 ? device[0].toUInt(&majorOk) : 0;
        const quint32 minor = device.size() == 2 ? device[1].toUInt(&minorOk) : 0;
        if (majorOk && minorOk)
            return std::pair{major, minor};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool fileLockedByAProcess(const QString& path)
{
    struct statx sx {};
    if (path.isEmpty() || ::statx(AT_FDCWD, nativePath(path).constData(), 0, STATX_INO | STATX_MNT_ID, &sx) != 0
        || !(sx.stx_mask & STATX_INO))
        return false;
    // The devices the file's may be listed under: stat's own, and its
    // mount's (a btrfs subvolume, an overlay: stat reports another).
    std::vector<std::pair<quint32, quint32>> devices{{sx.stx_dev_major, sx.stx_dev_minor}};
    if (sx.stx_mask & STATX_MNT_ID) {
        if (const auto mounted = mountDevice(sx.stx_mnt_id))
            devices.push_back(*mounted);
        else
            devices.clear();  // its file system not known: the number alone
    } else {
        devices.clear();
    }
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return true;  // not to be known: as held
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const std::optional<LockedFile> locked = lockedFileOf(line);
        if (!locked || locked->inode != sx.stx_ino)
            continue;
        if (devices.empty()
            || std::find(devices.begin(), devices.end(), std::pair{locked->major, locked->minor}) != devices.end())
            return true;
    }
    return false;
}

} // namespace rt
