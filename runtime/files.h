// Files and folders: the handle-based file functions the application uses for
// its logs and layout files, whole-file helpers, and the folder functions.
//
// Text in files is bytes: callers convert to and from GBK themselves.
// Paths are plain Linux paths with "/" as separator (see runtime/paths.h).
//
// Handles: fileOpen gives a handle > 0 or -1. A handle belongs to the process;
// handles are never reused while the process runs.
//
// Share locks: every open announces what it does (read or write) and what it
// denies to others (the FileLock), with POSIX open-file-description locks on a
// few bytes far beyond any real data. An open that would clash with another
// open of the same file (in this or another process of ours) fails with -1:
// a second write open of a file that someone opened with LockWrite fails, a
// LockReadWrite open fails while anybody else has the file open. The locks
// are advisory: programs that do not use these functions are not stopped.
// On a file system without lock support files open without locks.
//
// Writes say why they failed: a WriteResult they return, or fill in through
// the optional `written` (runtime/writefailure.h).
//
// Read-only: a file is read-only when none of its write bits (0222) is set.
// Write opens, fileDelete and replacing copies or moves refuse a read-only
// file even when the process runs as root (which the kernel would let
// through). setReadOnly(path, false) gives the owner write permission back.
#pragma once

#include "runtime/export.h"
#include "runtime/writefailure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace rt {

enum class FileMode { Line, Stream };
enum class FileAccess { Read, Write };
// What an open denies to the other opens of the same file.
enum class FileLock { LockReadWrite, LockRead, LockWrite, Shared };
enum class WriteMode { Append, Replace };
enum class SeekOrigin { Begin, Current, End };

// Result codes of fileRead.
inline constexpr int kFileEnd = -100;
inline constexpr int kFileError = -1;
// Largest block a stream-mode read returns.
inline constexpr int kStreamBlock = 32765;

// ---- Replacing a file whole -------------------------------------------------
//
// A FileReplacement puts new content in the place of a file in one step, so
// that readers and crashes see either the file as it was or the whole new
// one; every writer here that replaces a file goes through it. Made for a
// target, it looks at what is there and makes a new temporary file beside it
// (".<name>.tmp<pid>-<random>" in the same folder, its owner's alone while
// it is written; where that name would be longer than the folder's file
// system takes, the name in it is cut short and followed by "~" and a
// digest of the whole name: every name the file system takes is written).
// The content goes in through write() (buffered), or through
// temporaryPath() by a writer of its own (the printer), which may
// even put another file in its place (the PDF's mended copy). commit() gives
// the file its mode, flushes it to disk, renames it over the target, flushes
// the folder, and removes the temporary files of the same target that a
// killed writer left behind (of our naming, ours, untouched for a minute,
// their writer process gone). Destroyed without a commit, it removes its
// temporary file: the target stays as it was.
//
// The target's name: one with a character hasUnusableNameCharacter names (a
// NUL, a line break, a C1 control, a line separator, a direction override
// ...) is refused (FileRefusal::UnusableCharacter) before anything is made,
// so that nothing is ever written under a name other than the one asked
// for, nor under one that is not what it seems. A name that cannot be looked at (too long, a file in
// the place of a folder, ...) fails with that cause.
//
// What is at the target:
// - a symbolic link: with followLink (the default, every general writer)
//   the name the link names is written, whether a file is there yet or not
//   (a chain of links followed to its end, a relative link read from the
//   link's folder): the temporary file is made beside that name and renamed
//   onto it, and the link stays as it was. Without followLink (the program's
//   own files) the link itself is replaced. A loop of links: ELOOP;
// - a folder is never replaced (EISDIR), nor a device, FIFO or socket
//   (refused: FileRefusal::NotRegular);
// - a file with a second hard link (another name for the same file) is
//   refused (FileRefusal::OtherLinks) and left as it was: a replacement gives one name new
//   content, and the other would silently keep the old;
// - a read-only file only with replaceReadOnly (else EACCES); a file held
//   open with LockWrite or LockReadWrite never (EBUSY); without `replace`
//   nothing that is there (EEXIST, asked again by the rename itself, which
//   never replaces then).
// A folder that is there but takes no new file (the process folders of
// /proc) is refused (FileRefusal::NoNewFile), a missing one fails with
// ENOENT.
// The new file's permission bits: exactMode when given; else an existing
// file's (and its owner and group, where allowed), a new file's newFileMode
// less the umask; then readOnly, when given, clears every write bit (true)
// or gives the owner write permission (false).
//
// Failures: what the making met (the target refused, no temporary file) is
// returned by every write() and by commit(); a write() that fails (a full
// disk, a file-size limit) and a step of commit() that fails (the flush, the
// rename) return the failure with its cause too. After a failure nothing more
// is written or renamed, the temporary file is gone and the target is as it
// was. The failure names the target as the caller named it.
class RT_EXPORT FileReplacement {
public:
    struct Options {
        uint newFileMode = 0666;
        std::optional<uint> exactMode;
        std::optional<bool> readOnly;
        bool followLink = true;
        bool replaceReadOnly = false;
        bool replace = true;
    };

    explicit FileReplacement(const QString& target);
    FileReplacement(const QString& target, const Options& options);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The temporary file ("" when none could be made).
    QString temporaryPath() const;
    // Appends bytes to the temporary file.
    WriteResult write(const char* data, qint64 size);
    WriteResult write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the file in place; done once (again: the same result).
    WriteResult commit();
    // The failure so far (done while nothing has failed).
    const WriteResult& result() const { return result_; }

private:
    WriteResult open(const QString& target);  // done, or what failed
    const WriteResult& fail(int error);
    bool flush();
    void discard();

    QString named_;      // the target as named
    QByteArray target_;  // the name renamed over
    QByteArray temp_;    // "" when there is no temporary file
    Options options_;
    int fd_ = -1;
    uint mode_ = 0;  // the mode the file gets
    bool exists_ = false;
    uint owner_ = 0, group_ = 0;
    bool committed_ = false;
    QByteArray buffer_;
    WriteResult result_;
};

// Opens a file, never waiting (a FIFO without a writer). Read access needs
// an existing file; write access (never under a name with a character no
// name is written with: FileRefusal::UnusableCharacter) creates a missing
// file (mode 0666 less the umask) and, with Replace, empties it once
// the share check has passed (a refused open leaves the content alone);
// with Append every write goes to the end. Returns the handle or -1
// (`written`: why a write open failed).
RT_EXPORT int fileOpen(const QString& path, FileMode mode = FileMode::Line, FileAccess access = FileAccess::Read,
                       FileLock lock = FileLock::LockReadWrite, WriteMode writeMode = WriteMode::Append,
                       WriteResult* written = nullptr);

// Reads the next piece into `out` (cleared first). Stream mode: at most
// kStreamBlock bytes. Line mode: one line without its LF or CR LF (an empty
// line gives 0). Returns the byte count, kFileEnd (-100) when nothing is left,
// -1 on a bad handle, a write-only handle or a read error.
RT_EXPORT int fileRead(int handle, QByteArray& out);

// Writes `bytes` whole; line mode adds CR LF after them. Returns the number of
// the caller's bytes written (the CR LF is not counted), -1 on a bad handle,
// a read-only handle or a write error. A write at the file's end (every write
// of an Append handle) that fails part way takes back what it wrote: the
// file ends as it did before (`written`: why it failed).
RT_EXPORT qint64 fileWrite(int handle, const QByteArray& bytes, WriteResult* written = nullptr);

// Moves the position; returns the new position or -1.
RT_EXPORT qint64 fileSeek(int handle, qint64 offset, SeekOrigin origin = SeekOrigin::Begin);

// Closes the handle and drops its share locks. 1, or -1 for a bad handle.
RT_EXPORT int fileClose(int handle);

// Length in bytes of an existing file, -1 when it is missing or a folder.
RT_EXPORT qint64 fileLength(const QString& path);

// True for an existing file (not a folder).
RT_EXPORT bool fileExists(const QString& path);

// Deletes a file. Fails on a missing or read-only file, a folder, and a file
// that an open handle of ours holds.
RT_EXPORT bool fileDelete(const QString& path);

// Copies a file (content and permission bits) through a FileReplacement of
// the destination (a link there: the file it names, there or not; a second
// hard link refused), so the destination is never half written. Without `replace` an existing destination is left
// alone; with it a read-only destination is still refused.
// Returns 1, -1 when the source cannot be read, -2 when the destination
// cannot be written (exists, read-only, missing folder, ...; `written` says
// why).
RT_EXPORT int fileCopy(const QString& source, const QString& destination, bool replace = false,
                       WriteResult* written = nullptr);

// Moves or renames a file with one rename where possible (across file
// systems: a copy through a FileReplacement of the destination, then the
// source removed); either way the stale temporary files of the destination
// go, as a FileReplacement's commit removes them.
// A link at the destination: the file it names takes the source's place
// (there or not), the link stays. Without `replace` an existing destination
// makes the move fail; with it the destination is swapped in one step, and a
// read-only destination, one with a second hard link (FileRefusal::OtherLinks),
// a device, FIFO or socket are refused; a name with a character no name is
// written with too (FileRefusal::UnusableCharacter).
// A move that fails leaves source and destination as they were.
// Returns 1, -1 when the source is missing, a folder or held open, -2 when
// the destination cannot be written (`written` says why).
RT_EXPORT int fileMove(const QString& source, const QString& destination, bool replace = false,
                       WriteResult* written = nullptr);

RT_EXPORT bool isReadOnly(const QString& path);
// Read-only: clears every write bit. Writable: gives the owner write
// permission. True on success.
RT_EXPORT bool setReadOnly(const QString& path, bool readOnly);

// Whole-file helpers. readWholeFile: false when the file cannot be read:
// missing (ENOENT, or ENOTDIR for a file in the place of a folder), a
// folder (EISDIR), a device, FIFO or socket (FileRefusal::NotRegular:
// neither opened nor waited on), longer than `limit` bytes when one is given
// (FileRefusal::TooLarge: told by its size before a byte is read, or at
// the first byte past it when it grows), or what the open or a read met.
// `why` names the file and the cause in the words of a failed write of it
// (WriteResult), for the writers that read a file before they replace it;
// a reader words it with readFailureCause.
RT_EXPORT bool readWholeFile(const QString& path, QByteArray& out, WriteResult* why = nullptr, qint64 limit = -1);

// The most a settings file (the registry, a profile named by its path,
// database.ini and its shipped defaults) is read whole: 1 MiB. Such a file
// holds a few dozen lines, a few KB; every registry read reads the file anew
// (a dozen at a start), which at 1 MiB still takes milliseconds, and a larger
// file is none the program wrote: it is named at once instead of read.
inline constexpr qint64 SettingsFileLimit = 1024 * 1024;

// Why readWholeFile could not read a file, as the end of a sentence that
// has named the file: "，那里是一个文件夹", "，文件不存在", "，它不是普通文件",
// "，文件过大（超过 <sizeText(limit)>）", "，没有读取的权限", "，磁盘读写出错", or
// "（系统错误 <n>：<the system's text>）"; "" when it was read.
RT_EXPORT QString readFailureCause(const WriteResult& why, qint64 limit = SettingsFileLimit);

// The name of a file kept beside `path` for it (a lock): `path` + `suffix`,
// or, where that name would be longer than the folder's file system takes
// (and `path`'s own name is not), the folder + the name cut short (whole
// characters) + "~" + 16 hex digits of a digest of the whole name +
// `suffix`. The same for the same path; another for another.
RT_EXPORT QString besideName(const QString& path, const QString& suffix);

// Replaces (or creates) a file in one step with `bytes` (a FileReplacement
// following a link): readers and crashes see either the old or the new
// content. An existing file keeps its permission bits (and owner, where
// allowed); a new one gets `newFileMode` less the umask. With `exactMode`
// the file always ends with exactly `newFileMode`, and no other mode is
// visible on the way. Refuses a read-only file and a file held open with
// LockWrite or LockReadWrite.
RT_EXPORT WriteResult writeFileAtomic(const QString& path, const QByteArray& bytes, uint newFileMode = 0666,
                                      bool exactMode = false);

// ---- Locks other processes hold ---------------------------------------------
//
// fileLockedByAProcess(path): whether any process on this machine holds or
// waits for a lock (POSIX, open file description, flock, lease) on the file
// at `path`, as the system lists them (/proc/locks), read without opening the
// file (closing it would let go of this process's own POSIX locks on it).
// The list names a file by its file system's device and its number: a file
// of the same number on another disk is another file. The file's device is
// taken as stat() reports it and as the system lists its mount (a btrfs
// subvolume or an overlay reports another in stat()); where the mount is not
// to be known, the number alone decides. True when the list cannot be read
// (as far as anyone can tell, held); false for a missing file.
RT_EXPORT bool fileLockedByAProcess(const QString& path);

// What one line of /proc/locks names: the device (major, minor) and the
// number of the file locked ("1: POSIX  ADVISORY  WRITE 4711 fe:00:1095 0
// EOF"); nothing for a line that names no file.
struct RT_EXPORT LockedFile {
    quint32 major = 0, minor = 0;
    quint64 inode = 0;
    bool operator==(const LockedFile&) const = default;
};
RT_EXPORT std::optional<LockedFile> lockedFileOf(const QByteArray& line);

// ---- The program's own files ------------------------------------------------
//
// The files the program keeps in its own folders (the logs, the per-user
// layout files and the profile files of the application folder) are reached
// through these functions only. Each takes the folder (one the program trusts,
// as runtime/paths.h gives it; a missing final "/" is added) and the file's
// bare name apart, and holds these rules:
// - The name is one plain path component: not empty, no "/", no NUL, not
//   "." or ".." (refused: FileRefusal::BadName).
// - A symbolic link at the name is never followed, wherever it points (Link),
//   and a name that is not a regular file (a folder, device, FIFO or socket)
//   is neither opened, read nor written (NotRegular). No open waits on such a
//   name.
// - A whole-file read is bounded by the caller's limit (at most
//   OwnFileReadLimit): a longer file is refused before a byte is read
//   (TooLarge).
// - Writing into, replacing, moving away or changing the mode of an existing
//   file needs a file of the program's own making: a regular file owned by
//   the process's user with no other link to it (NotOurs). Reading needs only
//   a regular file. The program's mode changes (read-only between writes)
//   therefore never reach a file it did not create.
// - A refusal leaves the file, its mode and its content as they were, and
//   says why through the optional `why`; ownFileRefusalText words it for a
//   message or a log line. `why` is None when nothing was refused (also when
//   nothing was there, or an open clashed with another's share lock), and
//   Failed when the name could not be looked at, opened or changed
//   (permissions, a change under way, an I/O error).
// (FileRefusal: runtime/writefailure.h.)

// The largest whole-file read of the program's own files: 16 MiB.
inline constexpr qint64 OwnFileReadLimit = 16 * 1024 * 1024;

// What is at a name: `exists` false for nothing there (then refusal is None),
// else `refusal` says whether the program may treat it as its own file
// (None) or why not; size and read-only state of a regular file.
struct RT_EXPORT OwnFileInfo {
    bool exists = false;
    FileRefusal refusal = FileRefusal::None;
    qint64 size = 0;
    bool readOnly = false;
};
RT_EXPORT OwnFileInfo ownFileInfo(const QString& folder, const QString& name);

// Opens an own file as fileOpen does (the same handles, modes and share
// locks). Read access needs an existing regular file. Write access creates a
// missing file with mode 0600 and otherwise needs a file of the program's own
// that is not read-only. Returns the handle or -1 (`written`: why a write
// open failed or was refused).
RT_EXPORT int ownFileOpen(const QString& folder, const QString& name, FileMode mode, FileAccess access, FileLock lock,
                          WriteMode writeMode = WriteMode::Append, FileRefusal* why = nullptr,
                          WriteResult* written = nullptr);

// Reads a whole regular file of at most `limit` bytes (OwnFileReadLimit at
// most) into `out`. 1 read, 0 nothing there (`out` empty), -1 refused or not
// readable.
RT_EXPORT int ownFileRead(const QString& folder, const QString& name, QByteArray& out, qint64 limit = OwnFileReadLimit,
                          FileRefusal* why = nullptr);

// Replaces (or creates) an own file in one step, as writeFileAtomic does (a
// FileReplacement that follows no link). An existing file must be of the
// program's own (read-only or not) and not held open with LockWrite or
// LockReadWrite; it keeps its permission bits. A new file gets `newFileMode`
// less the umask. With `readOnly` the result has no write bit, else its
// owner may write it; no other mode is visible on the way. A refusal is
// returned as one (and said through `why`).
RT_EXPORT WriteResult ownFileReplace(const QString& folder, const QString& name, const QByteArray& bytes, bool readOnly,
                                     uint newFileMode = 0600, FileRefusal* why = nullptr);

// Sets (true) or clears (false: gives the owner write permission) the
// read-only state of an own file. True on success.
RT_EXPORT bool ownFileSetReadOnly(const QString& folder, const QString& name, bool readOnly,
                                  FileRefusal* why = nullptr);

// Renames an own file `from` to `to` in the same folder, replacing whatever
// entry `to` holds (a link there is replaced, never followed) but a folder.
// Fails when `from` is not of the program's own or is held open by one of
// our opens. The stale temporary files of `to` go, as after a replacement.
// Returns 1 or -1.
RT_EXPORT int ownFileRename(const QString& folder, const QString& from, const QString& to, FileRefusal* why = nullptr);

// The refusal in the system's words, naming the file ("" for None; a
// write's refusal as cannotWriteText words it).
RT_EXPORT QString ownFileRefusalText(const QString& path, FileRefusal why);

// Folders. createDirectory makes every missing level; 1 when the folder
// exists afterwards, -1 otherwise. removeDirectory removes an empty folder.
RT_EXPORT bool directoryExists(const QString& path);
RT_EXPORT int createDirectory(const QString& path);
RT_EXPORT int removeDirectory(const QString& path);
// The process's current folder, ending in "/".
RT_EXPORT QString currentDirectory();
RT_EXPORT int changeDirectory(const QString& path);

enum class ListKind { Files = 1, Directories = 2, All = 3 };
// Names (not paths) in `folder` matching the wildcard `pattern` ("*", "?";
// several patterns separated by ";"), compared without regard to case,
// sorted the same way. Hidden entries are listed too; "." and ".." never.
RT_EXPORT QStringList listDirectory(const QString& folder, const QString& pattern = QStringLiteral("*"),
                                    ListKind kind = ListKind::All);

} // namespace rt
