/*
 * Emulates on Linux the Win32 services that the wrappers share: last error, handles, drive
 * letters, file times and text buffers. Two pieces of state live here, a last-error code for each
 * thread and one handle table for the process, guarded by a mutex. Paths run from linuxPath
 * through driveForRoot to drives, which reads the mount table anew on each call, so letters follow
 * the current mounts. Failing system calls feed errno through setLastErrorFromErrno into the code
 * that lastError returns.
 */
#include "winapi/win32_emulation.h"

#include "runtime/paths.h"
#include "runtime/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace winapi {

// Structure text helpers -------------------------------------------------------

QString arrayTextBytes(const char* data, int size)
{
    // A text that fills its field has no NUL, so the size is tested before the byte is read.
    int n = 0;
    while (n < size && data[n] != '\0')
        ++n;
    return rt::fromGbk(QByteArray(data, n));
}

void setArrayTextBytes(char* data, int size, const QString& text)
{
    // Clearing the field first supplies both the padding and the terminating NUL, because the copy
    // below stops one byte short: a field of 8 bytes takes at most 7 bytes of text.
    std::memset(data, 0, size);
    if (size <= 0)
        return;
    // Cut at a character boundary so no half of a double-byte character stays.
    QString cut = rt::left(text, size - 1);
    QByteArray bytes = rt::toGbk(cut);
    std::memcpy(data, bytes.constData(), std::min<qsizetype>(bytes.size(), size - 1));
}

QString modulePath()
{
    // Qt knows the program's path only once the application object exists; earlier callers get it
    // by resolving the /proc link.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Last error -----------------------------------------------------------------

namespace {
thread_local quint32 tLastError = 0;
}

quint32 lastError() { return tLastError; }
void setLastError(quint32 code) { tLastError = code; }

quint32 errorFromErrno(int err)
{
    // Several errno values share one code, so the mapping cannot be reversed. EAGAIN counts as a
    // sharing violation because a non-blocking flock reports a lock held elsewhere that way.
    switch (err) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EXDEV: return kErrorNotSameDevice;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return kErrorSharingViolation;
    case EEXIST: return kErrorFileExists;
    case EINVAL: return kErrorInvalidParameter;
    case ENOSPC: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENOTSUP: return kErrorNotSupported;
    // Any value not listed, such as EIO, still gives a nonzero code and so cannot pass for
    // success.
    default: return 31;   // ERROR_GEN_FAILURE
    }
}

quint32 setLastErrorFromErrno()
{
    // Call this directly after the failing function, since another library call in between may
    // overwrite errno.
    quint32 code = errorFromErrno(errno);
    setLastError(code);
    return code;
}

const Declaration* findDeclaration(const DeclarationTable& table, const QString& name)
{
    // The first match wins, and the pointer returned refers into the caller's table, so it is
    // valid only while that table lives unchanged.
    for (const Declaration& d : table) {
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

// Handles ----------------------------------------------------------------------

namespace {
struct HandleTable {
    std::mutex mutex;
    std::map<quint32, std::unique_ptr<KernelObject>> objects;
    quint32 next = 0x100;
};
HandleTable& handleTable()
{
    static HandleTable* table = new HandleTable;   // outlives every static destructor
    return *table;
}
} // namespace

quint32 addHandle(std::unique_ptr<KernelObject> object)
{
    HandleTable& t = handleTable();
    std::lock_guard lock(t.mutex);
    // Counting starts at 0x100 and goes up by 4 before use, so the first handles are 0x104 and
    // 0x108. 0 and kInvalidHandle mean failure to callers and must not be given out.
    t.next += 4;
    if (t.next == 0 || t.next == kInvalidHandle)
        t.next = 0x104;
    quint32 h = t.next;
    t.objects[h] = std::move(object);
    return h;
}

// The table keeps ownership. The lock covers only the lookup, so the pointer is good until the
// handle is closed, and callers must not close it while still using the object. An unknown handle
// gives nullptr without touching the last error.
KernelObject* handleObject(quint32 handle)
{
    HandleTable& t = handleTable();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second.get();
}

bool closeHandle(quint32 handle)
{
    // Declared outside the block so that it is destroyed after the lock is released. The mutex is
    // not recursive, so a destructor that used the handle table under the lock would deadlock.
    std::unique_ptr<KernelObject> doomed;
    {
        HandleTable& t = handleTable();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(handle);
        if (it == t.objects.end()) {
            setLastError(kErrorInvalidHandle);
            return false;
        }
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true;   // `doomed` releases the object outside the lock
}

// Drives -----------------------------------------------------------------------

namespace {

QString unescapeMountField(const QString& s)
{
    // Mount tables write space, tab, newline and backslash as \ooo.
    QByteArray in = s.toUtf8(), out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Three digits must follow the backslash; otherwise it is copied as it stands. In
        // "/mnt/My\040Disk" the digits 040 are octal for 32, a space, and the result is "/mnt/My
        // Disk". Work is done on bytes so that multi-byte UTF-8 characters come through whole.
        if (in[i] == '\\' && i + 3 < in.size()) {
            bool ok = false;
            int v = in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

bool isNetworkFs(const QString& fs)
{
    static const QStringList kNet = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs",
                                     "davfs", "fuse.davfs2", "afs", "ncpfs", "9p", "glusterfs", "ceph"};
    return kNet.contains(fs);
}

bool isDiskFs(const QString& fs)
{
    static const QStringList kDisk = {"ext2", "ext3", "ext4", "xfs", "btrfs", "vfat", "msdos", "exfat",
                                      "ntfs", "ntfs3", "fuseblk", "f2fs", "jfs", "reiserfs", "zfs",
                                      "hfs", "hfsplus", "iso9660", "udf", "nilfs2", "bcachefs"};
    return kDisk.contains(fs);
}

bool deviceRemovable(const QString& majorMinor)
{
    QString dev = QStringLiteral("/sys/dev/block/") + majorMinor;
    QString real = QFileInfo(dev).canonicalFilePath();
    if (real.isEmpty())
        return false;
    // The link resolves to the device's own folder. A partition has no "removable" file there, but
    // its parent disk does: for sda1 the second candidate reads the one of sda. The first file
    // that opens decides.
    for (const QString& candidate : {real + "/removable", real + "/../removable"}) {
        QFile f(candidate);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

std::vector<Drive> drives()
{
    std::vector<Drive> result;
    // C: must be in place before the loop, which fills in its file system through result[0]. If
    // the mount table cannot be opened, C: is still returned, with an empty file system.
    result.push_back({QChar('C'), QStringLiteral("/"), QString(), 3});

    QFile f(QStringLiteral("/proc/self/mountinfo"));
    std::vector<Drive> others;
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            const QStringList parts = QString::fromUtf8(raw).split(u' ');
            // A varying number of optional fields precedes the "-", so file system and source are
            // counted from it. In "36 35 8:1 / /data rw shared:1 - ext4 /dev/sda1 rw" the dash is
            // at index 7, the file system at 8 and the source at 9. The test dash < 6 also drops
            // lines without a dash, where the index is -1.
            qsizetype dash = parts.indexOf(QStringLiteral("-"));
            if (parts.size() < 7 || dash < 6 || dash + 2 >= parts.size())
                continue;
            const QString majorMinor = parts[2];
            const QString mountPoint = unescapeMountField(parts[4]);
            const QString fs = parts[dash + 1];
            const QString source = unescapeMountField(parts[dash + 2]);
            if (mountPoint == QLatin1String("/")) {
                result[0].fileSystem = fs;
                continue;
            }
            // Anything in neither list, such as proc or tmpfs, gets no letter.
            bool net = isNetworkFs(fs);
            if (!net && !isDiskFs(fs))
                continue;
            if (source.startsWith(QLatin1String("/dev/loop")))
                continue;
            QFileInfo mp(mountPoint);
            if (!mp.isDir())
                continue;   // a file bind-mounted into place is no drive
            // Order matters: optical drives usually report themselves as removable too, so they
            // are recognised before that test.
            quint16 type = 3;
            if (net)
                type = 4;
            else if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
                type = 5;
            else if (deviceRemovable(majorMinor) || mountPoint.startsWith(QLatin1String("/media/"))
                     || mountPoint.startsWith(QLatin1String("/run/media/")))
                type = 2;
            bool seen = std::any_of(others.begin(), others.end(),
                                    [&](const Drive& d) { return d.mountPoint == mountPoint; });
            if (!seen)
                others.push_back({QChar(), mountPoint, fs, type});
        }
    }
    // Sorting makes the letters independent of mount order, but not permanent: with /data as D:,
    // mounting /backup makes that D: and moves /data to E:.
    std::sort(others.begin(), others.end(), [](const Drive& a, const Drive& b) {
        return a.mountPoint.compare(b.mountPoint, Qt::CaseInsensitive) < 0;
    });
    char letter = 'D';
    for (Drive& d : others) {
        // D to Z leaves room for 23 drives; mounts beyond that are left out of the result.
        if (letter > 'Z')
            break;
        d.letter = QChar(letter++);
        result.push_back(d);
    }
    return result;
}

bool driveForRoot(const QString& root, Drive* drive)
{
    QString r = rt::nativeSeparators(root);
    static const QRegularExpression kLetter(QStringLiteral("^([A-Za-z]):/?$"));
    QRegularExpressionMatch m = kLetter.match(r);
    const std::vector<Drive> all = drives();
    if (m.hasMatch()) {
        QChar letter = m.captured(1).at(0).toUpper();
        for (const Drive& d : all) {
            if (d.letter == letter) {
                *drive = d;
                return true;
            }
        }
        return false;
    }
    if (r.isEmpty())
        return false;
    // Mount points are stored without a trailing slash, so "/data//" is cut to "/data", while "/"
    // itself is kept.
    while (r.size() > 1 && r.endsWith(u'/'))
        r.chop(1);
    for (const Drive& d : all) {
        if (d.mountPoint == r) {
            *drive = d;
            return true;
        }
    }
    return false;
}

QString linuxPath(const QString& path)
{
    QString p = rt::nativeSeparators(path);
    // Only ASCII letters count as a drive, in line with the pattern in driveForRoot.
    if (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter() && p.at(0).unicode() < 128) {
        Drive d;
        // A letter with no drive gives an empty path, which callers have to treat as a failure.
        if (!driveForRoot(p.left(2), &d))
            return QString();
        // Leading slashes are dropped, so "D:docs" means the same as "D:\docs"; there is no
        // current folder per drive. With D: at /data both give "/data/docs", and "C:\tmp" gives
        // "/tmp" without a doubled slash.
        QString rest = p.mid(2);
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        QString base = d.mountPoint;
        if (rest.isEmpty())
            return base;
        return base.endsWith(u'/') ? base + rest : base + u'/' + rest;
    }
    return p;
}

// Times ------------------------------------------------------------------------

namespace {
constexpr qint64 kEpochDifferenceMs = 11644473600000LL;   // 1601-01-01 to 1970-01-01
}

quint64 fileTimeValue(const gstr_filetime& ft)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return (quint64(ft.highdatetime) << 32) | ft.lowdatetime;
}

gstr_filetime fileTimeOf(quint64 ticks)
{
    gstr_filetime ft;
    ft.lowdatetime = quint32(ticks & 0xFFFFFFFFu);
    ft.highdatetime = quint32(ticks >> 32);
    return ft;
}

quint64 ticksFromDateTime(const QDateTime& utc)
{
    // One millisecond is 10000 ticks, so 1970-01-01 becomes 116444736000000000. Times before 1601
    // are clamped to 0 because ticks are unsigned.
    qint64 ms = utc.toMSecsSinceEpoch() + kEpochDifferenceMs;
    return ms < 0 ? 0 : quint64(ms) * 10000u;
}

QDateTime dateTimeFromTicks(quint64 ticks)
{
    // The division drops anything below a millisecond, so 19999 ticks come back as 1 ms after the
    // start of 1601.
    qint64 ms = qint64(ticks / 10000u) - kEpochDifferenceMs;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

// Text buffers -----------------------------------------------------------------

quint32 returnText(const QString& text, QString& buffer, quint32 size)
{
    quint32 length = quint32(rt::gbkLength(text));
    // A text of 5 GBK bytes needs a size of 6; with size 5 the result is 6 and the buffer is
    // unchanged. A result below the size therefore means success, and a result above it means the
    // buffer was too small.
    if (length + 1 > size)
        return length + 1;
    buffer = text;
    return length;
}

} // namespace winapi
