/*
 * Records why a write failed and words it as one sentence for the operator. WriteResult::failed
 * and refused both store the file-size limit read at that moment, so text() later quotes that
 * limit even if the process's limit has changed since. From text(), a refusal of a name goes to
 * ownFileRefusalText, and everything else goes to the cannotWriteText overloads, which look at the
 * refusal before the error number. writeShortage stands apart from this path: it measures the
 * folder's disk and the limit when it is called.
 */
#include "runtime/writefailure.h"

#include "runtime/files.h"
#include "runtime/strings.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace rt {

// ---- why a write failed ----------------------------------------------------

QString WriteFailure::text() const
{
    switch (refusal) {
    case FileRefusal::BadName:
    case FileRefusal::Link:
    case FileRefusal::NotRegular:
    case FileRefusal::NotOurs:
    case FileRefusal::TooLarge: return ownFileRefusalText(file, refusal);
    // None and Failed land here too. With None the error number supplies the cause; with Failed
    // the sentence ends after the file name.
    default: return cannotWriteText(file, *this);
    }
}

WriteResult WriteResult::failed(const QString& file, int error)
{
    return WriteFailure{file, error, fileSizeLimit(), FileRefusal::None};
}

WriteResult WriteResult::refused(const QString& file, FileRefusal refusal)
{
    return WriteFailure{file, 0, fileSizeLimit(), refusal};
}

QString WriteResult::withCause(const QString& what) const
{
    // The operator's words come first and the cause follows after CR LF. A finished write returns
    // `what` unchanged, so callers need not test ok() first.
    return ok() ? what : what + QStringLiteral("\r\n") + text();
}

namespace {

// Each text begins with its own punctuation, because the caller appends it straight after the file
// name. `limit` matters only for EFBIG, where a negative value means that no process limit was
// known.
QString causeText(int error, qint64 limit)
{
    switch (error) {
    case 0: return QString();
    case EFBIG:
        return limit < 0 ? QStringLiteral("，文件超出了磁盘允许的大小")
                         : QStringLiteral("，超出文件大小的限制（%1）").arg(sizeText(limit));
    case ENOSPC: return QStringLiteral("，磁盘已满");
    case EDQUOT: return QStringLiteral("，超出了磁盘配额");
    case EACCES:
    case EPERM: return QStringLiteral("，没有写入的权限");
    case EROFS: return QStringLiteral("，磁盘是只读的");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("，文件夹不存在");
    case EISDIR: return QStringLiteral("，那里是一个文件夹");
    case EEXIST: return QStringLiteral("，同名的文件已经存在");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("，文件正被使用");
    case ENAMETOOLONG: return QStringLiteral("，文件名过长");
    case EIO: return QStringLiteral("，磁盘读写出错");
    case ELOOP: return QStringLiteral("，符号链接太多（可能成环）");
    default: return QStringLiteral("（系统错误 %1：%2）").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace

QString cannotWriteText(const QString& file, int error, qint64 sizeLimit)
{
    return QStringLiteral("无法写入文件 ") + shownFileName(file) + causeText(error, sizeLimit);
}

QString cannotWriteText(const QString& file, FileRefusal refusal)
{
    QString cause;
    switch (refusal) {
    case FileRefusal::UnusableCharacter: cause = QStringLiteral("，文件名含有不可用的字符"); break;
    case FileRefusal::OtherLinks: cause = QStringLiteral("，该文件另有硬链接（别的名字），替换会把它们分开"); break;
    case FileRefusal::NoNewFile: cause = QStringLiteral("，那里的文件系统不支持这样写入"); break;
    default: break;
    }
    return QStringLiteral("无法写入文件 ") + shownFileName(file) + cause;
}

QString cannotWriteText(const QString& file, const WriteFailure& failure)
{
    // The refusal is tested first because a refused write has error 0, which would give a sentence
    // without a cause.
    return failure.refusal != FileRefusal::None ? cannotWriteText(file, failure.refusal)
                                                : cannotWriteText(file, failure.error, failure.sizeLimit);
}

namespace {

// Whether the character at `i` of `name` is one no name is written with.
bool unusableInName(const QString& name, qsizetype i)
{
    const QChar c = name[i];
    const char16_t u = c.unicode();
    // A surrogate counts as half a pair unless its partner stands right beside it: a high one
    // needs a low one after it, a low one a high one before it. The index tests come first so that
    // the first and last characters never read outside the name.
    const bool halfPair = (c.isHighSurrogate() && !(i + 1 < name.size() && name[i + 1].isLowSurrogate()))
                          || (c.isLowSurrogate() && !(i > 0 && name[i - 1].isHighSurrogate()));
    return isControlCharacter(c) || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E)
           || (u >= 0x2066 && u <= 0x2069) || halfPair;
}

}  // namespace

bool hasUnusableNameCharacter(const QString& file)
{
    for (qsizetype i = 0; i < file.size(); ++i)
        if (unusableInName(file, i))
            return true;
    return false;
}

QString shownFileName(const QString& file)
{
    // Works on a copy of equal length, one "?" for each UTF-16 unit replaced. The test reads the
    // untouched `file`, so an earlier replacement cannot change how a neighbouring surrogate is
    // judged.
    QString shown = file;
    for (qsizetype i = 0; i < file.size(); ++i)
        if (unusableInName(file, i))
            shown[i] = u'?';
    return shown;
}

// ---- room to write ---------------------------------------------------------

namespace {

// Less room than this left on a disk that refused a write: it is full.
constexpr qint64 kFullDisk = 64 * 1024;

}  // namespace

qint64 fileSizeLimit()
{
    rlimit limit{};
    // rlim_cur is the soft limit, the one the system enforces on writes. A failed query is
    // reported like no limit at all.
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limit.rlim_cur);
}

qint64 availableRoom(const QString& folder)
{
    // The keyword `struct` is needed because statvfs names both a type and a function.
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    // f_bavail counts blocks of f_frsize bytes. Both factors are widened before multiplying, so
    // the product is formed in 64 bits.
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

// Never rounds, so a limit is quoted exactly: 2048 gives "2 KB", 1572864 gives "1536 KB", and 1536
// stays in bytes.
QString sizeText(qint64 bytes)
{
    constexpr qint64 kb = 1024, mb = 1024 * 1024;
    if (bytes >= mb && bytes % mb == 0)
        return QStringLiteral("%1 MB").arg(bytes / mb);
    if (bytes >= kb && bytes % kb == 0)
        return QStringLiteral("%1 KB").arg(bytes / kb);
    return QStringLiteral("%1 字节").arg(bytes);
}

// Rounds down, unlike sizeText, so it does not promise more room than there is: 1572864 gives "1
// MB". A negative amount reads as 0 bytes.
QString roomText(qint64 bytes)
{
    constexpr qint64 kb = 1024, mb = 1024 * 1024;
    if (bytes >= mb)
        return QStringLiteral("%1 MB").arg(bytes / mb);
    if (bytes >= kb)
        return QStringLiteral("%1 KB").arg(bytes / kb);
    return QStringLiteral("%1 字节").arg(std::max<qint64>(bytes, 0));
}

std::optional<WriteShortage> writeShortage(const QString& folder, int error)
{
    const qint64 limit = fileSizeLimit();
    const qint64 left = availableRoom(folder);
    const auto limited = [limit] {
        return WriteShortage{true, limit >= 0 ? QStringLiteral("超出文件大小的限制（%1）").arg(sizeText(limit))
                                              : QStringLiteral("超出文件大小的限制")};
    };
    const auto full = [&folder, left] {
        const QString disk = QStringLiteral("文件夹 %1 所在的磁盘已满").arg(QDir::toNativeSeparators(folder));
        return WriteShortage{false, left < 0 ? disk : disk + QStringLiteral("（只有 %1 可用）").arg(roomText(left))};
    };
    if (error == EFBIG)
        return limited();
    if (error == ENOSPC || error == EDQUOT)
        return full();
    // A known error that is neither the limit nor the disk ends the search here. The guesses below
    // serve only error 0.
    if (error != 0)
        return std::nullopt;
    // The disk is tried before the limit, because a limit being set does not show that it was
    // reached. Exactly 65536 bytes left does not count as full, and an unmeasured disk (-1) is
    // passed over.
    if (left >= 0 && left < kFullDisk)
        return full();
    if (limit >= 0)
        return limited();
    return std::nullopt;
}

}  // namespace rt
