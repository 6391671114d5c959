/*
 * Carries out disk, folder and file operations by turning each request into calls on the
 * application manager's kernel32 wrapper or on the runtime's own file functions. Wrapper calls
 * come after a test that gnv_app is valid and inside a qarn_service_scope, which keeps the service
 * on for that block. Most other questions rest on two probes: the attribute letters tell whether a
 * name exists and whether it is a folder, and a trial open tells whether a file can be used. Copy,
 * delete and move add the security mode, which with false clears read-only flags first.
 */
#include "framework/app/qarn_n_cst_diskfile.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_stringfunction.h"
#include "framework/app/qarn_service_scope.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "winapi/n_cst_kernel32.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// All bits set, so it would match each attribute mask below. Code that reads attributes must
// compare with this value before it tests single bits.
constexpr quint32 kInvalidAttributes = 0xFFFFFFFFu;
// Each attribute is one bit, so a value is a sum: 33 is 32 + 1, archive and read-only.
constexpr quint32 kReadOnly = 1;
constexpr quint32 kHidden = 2;
constexpr quint32 kSystem = 4;
constexpr quint32 kDirectory = 16;
constexpr quint32 kArchive = 32;

constexpr quint32 kGenericRead = 0x80000000u;
constexpr quint32 kFileShareRead = 1;
constexpr quint32 kOpenExisting = 3;
constexpr quint32 kInvalidHandle = 0xFFFFFFFFu;

// Size of the blank buffer for folder names. folderQuery() also uses it as the limit above which
// an answer is rejected.
constexpr int kFolderBuffer = 255;
constexpr int kVolumeBuffer = 20;

// Dereferences gnv_app without a test. A caller must have checked rt::isValid(gnv_app) and must
// hold a live kernel32 scope while it uses the pointer.
n_cst_kernel32* kernel32() { return gnv_app->inv_kernel32; }

// Position of the last "/" of a path (0 when none); the string service must
// be on.
qint32 lastSlash(const QString& path)
{
    // The position counts from 1, so it is also the length of the folder part with its slash. For
    // "/a/b.txt" it is 3: left(path, 3) gives "/a/" and mid(path, 4) gives "b.txt".
    return gnv_app->inv_stringfunction->of_rightpos(path, QStringLiteral("/"), 0, false);
}

// An absolute path, not of the network form "//...".
bool isDrivePath(const QString& name)
{
    // "/" and "/a/b" pass; "a/b", "//host/x" and an empty name do not.
    return name.startsWith(QLatin1Char('/')) && !name.startsWith(QLatin1String("//"));
}

// Both names denote the same existing file (the same name, or another name
// of it: "./", "..", links).
bool sameFile(const QString& a, const QString& b)
{
    // Equal text counts as the same file even when nothing exists under that name; the stat calls
    // below matter only for different spellings.
    if (a == b)
        return true;
    struct stat sa {};
    struct stat sb {};
    // Device and inode together identify a file, and stat follows symbolic links, so two hard
    // links to one file also count as the same. If either name cannot be read the answer is false,
    // which lets a move to a new name go on.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The root name of a drive: the first character of the name and ":".
QString rootName(const QString& as_diskname)
{
    // "C", "C:" and "C:/x" all become "C:". The letter's case is kept, and an empty name becomes
    // ":".
    return as_diskname.left(1) + QLatin1Char(':');
}

}  // namespace

// Disks ------------------------------------------------------------------------------

QString qarn_n_cst_diskfile::of_disk_gettype(const QString& as_diskname)
{
    if (!rt::isValid(gnv_app))
        return QString();
    QString root = rootName(as_diskname);
    quint16 code = 0;
    {
        // The inner block ends the borrowing as soon as the code is read; the mapping below needs
        // no service.
        const qarn_service_scope wrapper(qarn_service::kernel32);
        if (!wrapper)
            return QString();
        code = kernel32()->getdrivetype(root);
    }
    switch (code) {
    case 2: return QStringLiteral("REMOVABLE");
    case 3: return QStringLiteral("FIXED");
    case 4: return QStringLiteral("REMOTE");
    case 5: return QStringLiteral("CDROM");
    case 6: return QStringLiteral("RAMDISK");
    // Any other code gives a null string, which of_disk_isavailable() and of_disk_getavialable()
    // read as "no such drive". A new case must therefore return non-null text for a drive to
    // count.
    default: return QString();
    }
}

QString qarn_n_cst_diskfile::of_disk_getavialable()
{
    // Starts as an empty but non-null string, so finding no drive differs from a failure. Without
    // a valid gnv_app each letter's type is null and the result is also "".
    QString drives = QStringLiteral("");
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!of_disk_gettype(QString(QLatin1Char(letter))).isNull())
            drives += QLatin1Char(letter);
    }
    return drives;
}

QString qarn_n_cst_diskfile::of_disk_getcdrom()
{
    QString drives = QStringLiteral("");
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (of_disk_gettype(QString(QLatin1Char(letter))) == QLatin1String("CDROM"))
            drives += QLatin1Char(letter);
    }
    return drives;
}

// The volume name and serial number of a disk through the kernel32
// wrapper; false when there is no manager or the call fails.
static bool volumeInformation(const QString& as_diskname, QString* name, quint32* serial)
{
    // Callers may use the two outputs only after true. On a later failure the name may already
    // hold the blank buffer.
    if (!rt::isValid(gnv_app))
        return false;
    QString root = rootName(as_diskname);
    *name = rt::space(kVolumeBuffer);
    QString fileSystem = rt::space(kVolumeBuffer);
    quint32 maxComponent = 0, flags = 0;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    return wrapper
        && kernel32()->getvolumeinformation(root, *name, kVolumeBuffer, *serial, maxComponent, flags, fileSystem,
                                            kVolumeBuffer);
}

QString qarn_n_cst_diskfile::of_disk_getvolumename(const QString& as_diskname)
{
    QString name;
    quint32 serial = 0;
    if (!volumeInformation(as_diskname, &name, &serial))
        return QString();
    // Null is reserved for failure, so a volume that was read but has no label must be turned into
    // "".
    return name.isNull() ? QStringLiteral("") : name;
}

QString qarn_n_cst_diskfile::of_disk_getserialnumber(const QString& as_diskname)
{
    QString name;
    quint32 serial = 0;
    if (!volumeInformation(as_diskname, &name, &serial))
        return QString();
    return QString::number(serial);
}

qint64 qarn_n_cst_diskfile::of_disk_getfreespace(const QString& as_diskname)
{
    // Filters out names with no known drive type. The type query opens and closes its own scope,
    // so the wrapper is borrowed again below for the space query.
    if (!of_disk_isavailable(as_diskname))
        return -1;
    if (!rt::isValid(gnv_app))
        return -1;
    QString root = rootName(as_diskname);
    quint32 sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper
        || !kernel32()->getdiskfreespace(root, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters))
        return -1;
    // At most 2^96: clamp rather than wrap on absurd answers.
    quint64 clusterBytes = 0, bytes = 0;
    // The product is sectors per cluster times bytes per sector times free clusters: 8 * 512 =
    // 4096, and with 1000 free clusters 4096000 bytes. The last test is needed because a product
    // can fit in 64 unsigned bits and still turn negative as qint64.
    if (__builtin_mul_overflow(quint64(sectorsPerCluster), quint64(bytesPerSector), &clusterBytes)
        || __builtin_mul_overflow(clusterBytes, quint64(freeClusters), &bytes) || bytes > quint64(INT64_MAX))
        return INT64_MAX;
    return qint64(bytes);
}

bool qarn_n_cst_diskfile::of_disk_isavailable(const QString& as_diskname)
{
    return !of_disk_gettype(as_diskname).isNull();
}

// Folders -----------------------------------------------------------------------------

bool qarn_n_cst_diskfile::of_dir_create(const QString& as_pathname)
{
    if (!rt::isValid(gnv_app))
        return false;
    if (!isDrivePath(as_pathname))
        return false;
    // Held for the whole walk. The folder test in the loop opens a scope of its own, and since the
    // service is already on, that inner scope leaves it on for createdirectory().
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper)
        return false;

    // Walk the path level by level from the root: ls_currentdir is the part
    // that exists so far, ls_pathname the rest, ls_dir the level in hand
    // (with its trailing "/" when it has one).
    QString ls_currentdir = QStringLiteral("/");
    QString ls_pathname = rt::mid(as_pathname, 2);
    // ls_currentdir plus ls_pathname is the full path at each turn, so the loop ends when the rest
    // is used up. For "/a/b" the levels are "a/" and "b", and ls_currentdir goes "/", "/a/",
    // "/a/b". The path "/" needs no turn and gives true.
    while (ls_currentdir != as_pathname) {
        const qsizetype slash = rt::pos(ls_pathname, QStringLiteral("/"));
        const QString ls_dir = slash == 0 ? ls_pathname : rt::left(ls_pathname, slash);
        // An empty level would leave both parts unchanged and the loop would not end.
        if (ls_dir.isEmpty())
            break;
        if (!of_dir_isavailable(ls_currentdir + ls_dir)) {
            QString level = ls_currentdir + ls_dir;
            gstr_security_attributes attributes;
            if (!kernel32()->createdirectory(level, attributes))
                return false;
        }
        ls_currentdir += ls_dir;
        ls_pathname = rt::mid(ls_pathname, rt::len(ls_dir) + 1);
    }
    return true;
}

bool qarn_n_cst_diskfile::of_dir_remove(const QString& as_pathname)
{
    if (!rt::isValid(gnv_app))
        return false;
    QString path = as_pathname;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    return wrapper && kernel32()->removedirectory(path);
}

bool qarn_n_cst_diskfile::of_dir_isavailable(const QString& as_pathname)
{
    // A null answer means the name does not exist. A plain file gives letters without D, so it is
    // not taken for a folder.
    const QString attributes = of_file_getattributes(as_pathname);
    return !attributes.isNull() && attributes.contains(QLatin1Char('D'));
}

namespace {

// A folder query: the text the call writes into a buffer of 255 blanks;
// null when it gives 0 or needs a larger buffer.
template <class Call> QString folderQuery(Call call)
{
    if (!rt::isValid(gnv_app))
        return QString();
    QString buffer = rt::space(kFolderBuffer);
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper)
        return QString();
    // The call returns the length of the text it wrote. Cutting the buffer to that length drops
    // the blanks left behind it: a length of 4 with "/tmp" in front gives exactly "/tmp".
    const quint32 length = call(kernel32(), buffer);
    if (length == 0 || length > quint32(kFolderBuffer))
        return QString();
    return rt::left(buffer, length);
}

}  // namespace

QString qarn_n_cst_diskfile::of_dir_getcurrent()
{
    return folderQuery([](n_cst_kernel32* k, QString& b) { return k->getcurrentdirectory(kFolderBuffer, b); });
}

QString qarn_n_cst_diskfile::of_dir_getwindows()
{
    return folderQuery([](n_cst_kernel32* k, QString& b) { return quint32(k->getwindowsdirectory(b, kFolderBuffer)); });
}

QString qarn_n_cst_diskfile::of_dir_gettemp()
{
    return folderQuery([](n_cst_kernel32* k, QString& b) { return k->gettemppath(kFolderBuffer, b); });
}

QString qarn_n_cst_diskfile::of_dir_getsystem()
{
    return folderQuery([](n_cst_kernel32* k, QString& b) { return quint32(k->getsystemdirectory(b, kFolderBuffer)); });
}

// Files --------------------------------------------------------------------------------

QString qarn_n_cst_diskfile::of_file_getattributes(const QString& as_filename)
{
    if (!rt::isValid(gnv_app))
        return QString();
    QString name = as_filename;
    quint32 value = kInvalidAttributes;
    {
        const qarn_service_scope wrapper(qarn_service::kernel32);
        if (!wrapper)
            return QString();
        value = kernel32()->getfileattributes(name);
    }
    // Must come before the bit tests, since the failure value would otherwise read as "RHSDA".
    if (value == kInvalidAttributes)
        return QString();
    // Non-null from the start: an existing file without any of these bits must give "", because
    // of_file_rename() and of_file_move() take null as "does not exist".
    QString letters = QStringLiteral("");
    if (value & kReadOnly)
        letters += QLatin1Char('R');
    if (value & kHidden)
        letters += QLatin1Char('H');
    if (value & kSystem)
        letters += QLatin1Char('S');
    if (value & kDirectory)
        letters += QLatin1Char('D');
    if (value & kArchive)
        letters += QLatin1Char('A');
    return letters;
}

bool qarn_n_cst_diskfile::of_file_setattributes(const QString& as_filename, const QString& as_fileattributes)
{
    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper)
        return false;
    QString name = as_filename;
    // The change starts from the current value, so bits without a token, such as the folder bit,
    // are passed back as they were.
    quint32 value = kernel32()->getfileattributes(name);
    if (value == kInvalidAttributes)
        return false;
    const QString tokens = rt::upper(as_fileattributes);
    const auto has = [&tokens](const char* token) { return tokens.contains(QLatin1String(token)); };
    struct Rule {
        const char* token;
        quint32 bit;
        bool set;
    };
    static const Rule rules[] = {{"R+", kReadOnly, true}, {"R-", kReadOnly, false}, {"H+", kHidden, true},
                                 {"H-", kHidden, false},  {"S+", kSystem, true},    {"S-", kSystem, false},
                                 {"A+", kArchive, true},  {"A-", kArchive, false}};
    // Rules run in table order, not in the order of the text. With 33 (read-only and archive) and
    // "h+r-", R- gives 32 and then H+ gives 34. For "R+R-" the flag ends up cleared.
    for (const Rule& rule : rules) {
        if (has(rule.token))
            value = rule.set ? (value | rule.bit) : (value & ~rule.bit);
    }
    return kernel32()->setfileattributes(name, value);
}

bool qarn_n_cst_diskfile::of_file_isavailable(const QString& as_filename)
{
    if (!isDrivePath(as_filename))
        return false;
    // Only a probe: the handle is closed at once, because holding it could block the copy, move or
    // read that follows.
    const int handle = rt::fileOpen(as_filename);
    if (handle == -1)
        return false;
    rt::fileClose(handle);
    return true;
}

bool qarn_n_cst_diskfile::of_file_copy(const QString& as_sourcefilename, const QString& as_desfilename,
                                       bool ab_securitymode)
{
    if (!of_file_isavailable(as_sourcefilename))
        return false;
    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper)
        return false;
    // The result is ignored on purpose of the flow: a destination that does not exist yet has no
    // attributes to change, and the copy must still run.
    if (!ab_securitymode)
        of_file_setattributes(as_desfilename, QStringLiteral("R-"));
    QString source = as_sourcefilename;
    QString destination = as_desfilename;
    // The mode goes straight through as the "fail if the destination exists" argument of the copy
    // call, so true refuses to overwrite.
    return kernel32()->copyfile(source, destination, ab_securitymode);
}

bool qarn_n_cst_diskfile::of_file_copy(const QString& as_sourcefilename, const QString& as_desfilename)
{
    return of_file_copy(as_sourcefilename, as_desfilename, true);
}

bool qarn_n_cst_diskfile::of_file_delete(const QString& as_filename, bool ab_securitymode)
{
    if (!ab_securitymode)
        of_file_setattributes(as_filename, QStringLiteral("R-"));
    return rt::fileDelete(as_filename);
}

bool qarn_n_cst_diskfile::of_file_delete(const QString& as_filename)
{
    return of_file_delete(as_filename, true);
}

bool qarn_n_cst_diskfile::of_file_move(const QString& as_sourcefilename, const QString& as_desfilename,
                                       bool ab_securitymode)
{
    if (!of_file_isavailable(as_sourcefilename))
        return false;
    QString destination = as_desfilename;

    // A relative destination lies in the source's folder.
    if (!destination.startsWith(QLatin1Char('/'))) {
        if (!rt::isValid(gnv_app))
            return false;
        const qarn_service_scope strings(qarn_service::stringfunction);
        if (!strings)
            return false;
        // The source passed the absolute path test, so it holds at least one slash. "/a/b.txt"
        // with destination "c.txt" gives "/a/c.txt".
        destination = rt::left(as_sourcefilename, lastSlash(as_sourcefilename)) + destination;
    }

    // An existing folder receives the file under its own name.
    const QString attributes = of_file_getattributes(destination);
    // Done after a relative name has been resolved, so the folder test sees the real place.
    // "/a/b.txt" moved to folder "/d" gets "/d/b.txt", and the checks below then work on that
    // final name.
    if (!attributes.isNull() && attributes.contains(QLatin1Char('D'))) {
        if (!destination.endsWith(QLatin1Char('/')))
            destination += QLatin1Char('/');
        if (!rt::isValid(gnv_app))
            return false;
        const qarn_service_scope strings(qarn_service::stringfunction);
        if (!strings)
            return false;
        destination += rt::mid(as_sourcefilename, lastSlash(as_sourcefilename) + 1);
    }

    // File names are case-sensitive here: only the file itself is refused.
    if (sameFile(as_sourcefilename, destination))
        return false;

    if (ab_securitymode) {
        // Checked on the final name, so a file of the same name inside a destination folder also
        // stops the move.
        if (rt::fileExists(destination))
            return false;
        if (!rt::isValid(gnv_app))
            return false;
        const qarn_service_scope wrapper(qarn_service::kernel32);
        QString source = as_sourcefilename;
        return wrapper && kernel32()->movefile(source, destination);
    }

    // Security mode off: the moved file ends writable, and an existing
    // destination is replaced in one step, never deleted beforehand; a move
    // that fails leaves both files and their read-only flags as they were.
    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper)
        return false;
    // Must be read before the next line clears the flag; afterwards there would be no way to know
    // whether a failed move has to put it back.
    const bool sourceReadOnly = rt::isReadOnly(as_sourcefilename);
    of_file_setattributes(as_sourcefilename, QStringLiteral("R-"));
    bool moved = false;
    // An existing destination needs the replacing move of the runtime, while a free name goes
    // through the wrapper's plain move. The destination's own flag is saved first, for the same
    // reason as the source's.
    if (rt::fileExists(destination)) {
        const bool destinationReadOnly = rt::isReadOnly(destination);
        of_file_setattributes(destination, QStringLiteral("R-"));
        moved = rt::fileMove(as_sourcefilename, destination, true) == 1;
        if (!moved && destinationReadOnly)
            of_file_setattributes(destination, QStringLiteral("R+"));
    } else {
        QString source = as_sourcefilename;
        moved = kernel32()->movefile(source, destination);
    }
    // The flag is restored only if the file had it, so a failed move does not make a writable
    // source read-only. After success the source name is gone and nothing is restored.
    if (!moved && sourceReadOnly)
        of_file_setattributes(as_sourcefilename, QStringLiteral("R+"));
    return moved;
}

bool qarn_n_cst_diskfile::of_file_move(const QString& as_sourcefilename, const QString& as_desfilename)
{
    return of_file_move(as_sourcefilename, as_desfilename, true);
}

bool qarn_n_cst_diskfile::of_file_rename(const QString& as_oldfilename, const QString& as_newfilename)
{
    if (!of_file_isavailable(as_oldfilename))
        return false;
    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope strings(qarn_service::stringfunction);
    if (!strings)
        return false;

    // The new name stays in the old name's folder (compared exactly: folder
    // names are case-sensitive here).
    const QString folder = rt::left(as_oldfilename, lastSlash(as_oldfilename));
    QString newName = as_newfilename;
    const qint32 slash = lastSlash(newName);
    // A new name with a slash must lie in the same folder: for "/a/b.txt", "/a/c.txt" passes and
    // "/x/c.txt" is refused. A bare "c.txt" gets "/a/" put in front.
    if (slash > 0) {
        if (rt::left(newName, slash) != folder)
            return false;
    } else {
        newName = folder + newName;
    }
    // Looks at attributes instead of opening the name, so a folder or a file that cannot be opened
    // blocks the rename as well. Renaming a file to its present name gives false for the same
    // reason.
    if (!of_file_getattributes(newName).isNull())
        return false;

    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope wrapper(qarn_service::kernel32);
    QString oldName = as_oldfilename;
    return wrapper && kernel32()->movefile(oldName, newName);
}

QDateTime qarn_n_cst_diskfile::of_file_getdatetime(const QString& as_filename, qint16 ai_mode)
{
    if (!rt::isValid(gnv_app) || !of_file_isavailable(as_filename))
        return QDateTime();
    const qarn_service_scope wrapper(qarn_service::kernel32);
    if (!wrapper)
        return QDateTime();

    // Open for reading, others may read but not write.
    QString name = as_filename;
    gstr_security_attributes security;
    const quint32 handle = kernel32()->createfile(name, kGenericRead, kFileShareRead, security, kOpenExisting, 0, 0);
    // Both 0 and the all-bits value count as a failed open; neither may reach getfiletime() or
    // closehandle().
    if (handle == kInvalidHandle || handle == 0)
        return QDateTime();
    gstr_filetime times[3];
    const bool read = kernel32()->getfiletime(handle, times[0], times[1], times[2]);
    // Closed before the results are judged, so the early return below leaves no open handle.
    kernel32()->closehandle(handle);
    // ai_mode is used as an index into times, in the order creation, last access, last write, so
    // it must be in range before the conversion.
    if (!read || ai_mode < 0 || ai_mode > 2)
        return QDateTime();

    // The file time is an instant: it becomes local wall-clock fields here,
    // once, and a wall-clock value from then on.
    gstr_filetime local;
    gstr_systemtime parts;
    // The shift to local time has to come before the split into fields; splitting times[ai_mode]
    // directly would give UTC fields.
    kernel32()->filetimetolocalfiletime(times[ai_mode], local);
    kernel32()->filetimetosystemtime(local, parts);
    return rt::datetime(QDate(parts.wyear, parts.wmonth, parts.wday), QTime(parts.whour, parts.wminute, parts.wsecond));
}

QByteArray qarn_n_cst_diskfile::of_file_readblobfromfile(const QString& as_filename)
{
    const qint64 length = rt::fileLength(as_filename);
    const int handle = rt::fileOpen(as_filename, rt::FileMode::Stream, rt::FileAccess::Read, rt::FileLock::LockWrite);
    if (handle == -1)
        return QByteArray();
    // Non-null but empty, so an empty file, for which the loop makes no turn, differs from a
    // failure.
    QByteArray all("");
    QByteArray block;
    // One read per started block: a length of 32765 takes one turn, 32766 takes two.
    for (qint64 count = 0; count * blockSize < length; ++count) {
        if (rt::fileRead(handle, block) < 0) {
            // Drops the blocks read so far, so a caller gets null and not a partial file. The
            // break still leads through the close below.
            all = QByteArray();
            break;
        }
        all += block;
    }
    rt::fileClose(handle);
    return all;
}

bool qarn_n_cst_diskfile::of_file_saveblobtofile(const QString& as_filename, const QByteArray& ablb_all,
                                                 rt::WriteMode ae_writemode, rt::WriteResult* written)
{
    // Whole or not at all: a replaced file is put in place in one step, an
    // appended blob goes in one write that is taken back when it fails.
    if (ae_writemode == rt::WriteMode::Replace) {
        const rt::WriteResult replaced = rt::writeFileAtomic(as_filename, ablb_all);
        // The detailed result is optional; the bool alone tells a caller that passes no pointer
        // whether the write succeeded.
        if (written)
            *written = replaced;
        return replaced.ok();
    }
    const int handle = rt::fileOpen(as_filename, rt::FileMode::Stream, rt::FileAccess::Write, rt::FileLock::LockWrite,
                                    rt::WriteMode::Append, written);
    if (handle == -1)
        return false;
    // Only a count equal to the blob's size is success. The comparison is stored first so that the
    // file is closed on both outcomes.
    const bool whole = rt::fileWrite(handle, ablb_all, written) == ablb_all.size();
    rt::fileClose(handle);
    return whole;
}
