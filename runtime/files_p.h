// The inside of the file functions (runtime/files.h), shared by the files
// that define them; included only by them:
//   files.cpp              handles and their share locks, FileReplacement,
//                          copies and moves, the program's own files,
//                          folders, the locks other processes hold
//   files_temporaries.cpp  names beside a file: a replacement's temporary
//                          names (cut short where the folder's file system
//                          takes no name that long), the sweep of the stale
//                          ones killed writers left, besideName
//   files_read.cpp         a file read whole within a limit (readWholeFile,
//                          the settings files' reads) and the words for why
//                          it could not be (readFailureCause)
// Private to the runtime: the helpers live in rt::internal, and nothing
// declared here is exported by the library (hidden).
#pragma once

#include "runtime/files.h"

#include <QFile>

#pragma GCC visibility push(hidden)

namespace rt::internal {

// The name the system calls take. A name holding a NUL would reach them cut
// at it, naming another file: it becomes the one name no file has ("").
inline QByteArray nativePath(const QString& path)
{
    return path.contains(QChar(u'\0')) ? QByteArray() : QFile::encodeName(path);
}

// Gives the caller (when it asks) the failure of a write to `file` with the
// error number of the step that failed, and answers -1. Take errno before
// anything else may change it.
inline int failWrite(WriteResult* written, const QString& file, int error)
{
    if (written)
        *written = WriteResult::failed(file, error);
    return -1;
}

// Gives the caller the failure `result` (when it asks) and answers `code`.
inline int failWith(WriteResult* written, const WriteResult& result, int code)
{
    if (written)
        *written = result;
    return code;
}

inline void startWrite(WriteResult* written)
{
    if (written)
        *written = WriteResult();
}

// Opens a file with the share rules (files.cpp); returns the descriptor or
// -1 with errno set.
int openShared(const QByteArray& path, FileAccess access, FileLock lock, WriteMode writeMode);

// Appends what `fd` holds from its position to its end, reading at most
// `limit` + 1 bytes (so a longer file shows as more than `limit`). False on a
// read error (files_read.cpp).
bool readToEnd(int fd, QByteArray& out, qint64 limit);

// Makes a new temporary file beside `target` (its native name) with `mode`
// (less the umask), under a name no file has yet; `tempPath` is that name.
// The descriptor, write-only, or -1 with errno set (files_temporaries.cpp).
int createTemp(const QByteArray& target, uint mode, QByteArray& tempPath);

// Removes the stale temporary files of writes to `target` (its native name)
// that were cut short: of the names createTemp gives this very target (and
// older versions gave it), ours, untouched for a minute, their writer process
// gone (files_temporaries.cpp).
void removeStaleTemps(const QByteArray& target);

}  // namespace rt::internal

#pragma GCC visibility pop
