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
// Read-only: a file is read-only when none of its write bits (0222) is set.
// Write opens, fileDelete and replacing copies or moves refuse a read-only
// file even when the process runs as root (which the kernel would let
// through). setReadOnly(path, false) gives the owner write permission back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// Opens a file. Read access needs an existing file; write access creates a
// missing file (mode 0666 less the umask) and, with Replace, empties it once
// the share check has passed (a refused open leaves the content alone);
// with Append every write goes to the end. Returns the handle or -1.
int fileOpen(const QString& path, FileMode mode = FileMode::Line, FileAccess access = FileAccess::Read,
             FileLock lock = FileLock::LockReadWrite, WriteMode writeMode = WriteMode::Append);

// Reads the next piece into `out` (cleared first). Stream mode: at most
// kStreamBlock bytes. Line mode: one line without its LF or CR LF (an empty
// line gives 0). Returns the byte count, kFileEnd (-100) when nothing is left,
// -1 on a bad handle, a write-only handle or a read error.
int fileRead(int handle, QByteArray& out);

// Writes `bytes` whole; line mode adds CR LF after them. Returns the number of
// the caller's bytes written (the CR LF is not counted), -1 on a bad handle,
// a read-only handle or a write error.
qint64 fileWrite(int handle, const QByteArray& bytes);

// Moves the position; returns the new position or -1.
qint64 fileSeek(int handle, qint64 offset, SeekOrigin origin = SeekOrigin::Begin);

// Closes the handle and drops its share locks. 1, or -1 for a bad handle.
int fileClose(int handle);

// Length in bytes of an existing file, -1 when it is missing or a folder.
qint64 fileLength(const QString& path);

// True for an existing file (not a folder).
bool fileExists(const QString& path);

// Deletes a file. Fails on a missing or read-only file, a folder, and a file
// that an open handle of ours holds.
bool fileDelete(const QString& path);

// Copies a file (content and permission bits). The copy is written beside the
// destination and renamed into place, so the destination is never half
// written; stale temporaries are removed as by writeFileAtomic. Without `replace` an existing destination is left alone; with it a
// read-only destination is still refused.
// Returns 1, -1 when the source cannot be read, -2 when the destination
// cannot be written (exists, read-only, missing folder, ...).
int fileCopy(const QString& source, const QString& destination, bool replace = false);

// Moves or renames a file with one rename where possible (across file
// systems: copy beside the destination, rename, then remove the source).
// Without `replace` an existing destination makes the move fail; with it the
// destination is swapped in one step, and a read-only destination is refused.
// A move that fails leaves source and destination as they were.
// Returns 1, -1 when the source is missing, a folder or held open, -2 when
// the destination cannot be written.
int fileMove(const QString& source, const QString& destination, bool replace = false);

bool isReadOnly(const QString& path);
// Read-only: clears every write bit. Writable: gives the owner write
// permission. True on success.
bool setReadOnly(const QString& path, bool readOnly);

// Whole-file helpers. readWholeFile: false when the file cannot be read.
bool readWholeFile(const QString& path, QByteArray& out);

// Replaces (or creates) a file in one step: writes a temporary file beside it,
// flushes it to disk and renames it over the old one, so readers and crashes
// see either the old or the new content. An existing file keeps its
// permission bits (and owner, where allowed); a new one gets `newFileMode`
// less the umask. With `exactMode` the file always ends with exactly
// `newFileMode`, and no other mode is visible on the way. Refuses a
// read-only file and a file held open with LockWrite or LockReadWrite.
// Returns 1 or -1. The temporary file is named ".<name>.tmp<pid>-<random>";
// a successful write removes such files of the same target that a killed
// writer left behind (ours, untouched for a minute, their writer process
// gone).
int writeFileAtomic(const QString& path, const QByteArray& bytes, uint newFileMode = 0666,
                    bool exactMode = false);

// Folders. createDirectory makes every missing level; 1 when the folder
// exists afterwards, -1 otherwise. removeDirectory removes an empty folder.
bool directoryExists(const QString& path);
int createDirectory(const QString& path);
int removeDirectory(const QString& path);
// The process's current folder, ending in "/".
QString currentDirectory();
int changeDirectory(const QString& path);

enum class ListKind { Files = 1, Directories = 2, All = 3 };
// Names (not paths) in `folder` matching the wildcard `pattern` ("*", "?";
// several patterns separated by ";"), compared without regard to case,
// sorted the same way. Hidden entries are listed too; "." and ".." never.
QStringList listDirectory(const QString& folder, const QString& pattern = QStringLiteral("*"),
                          ListKind kind = ListKind::All);

} // namespace rt
