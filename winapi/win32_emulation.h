// What the system-library wrappers share on Linux: the emulated last-error
// code, the handle table, the declaration tables, and the path, drive and
// time rules the kernel32 wrapper documents.
#pragma once

#include "winapi/gstr_structures.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace winapi {

// Error codes the wrappers set, with their desktop API values.
enum Win32Error : quint32 {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorInvalidDrive = 15,
    kErrorNotSameDevice = 17,
    kErrorNoMoreFiles = 18,
    kErrorNotReady = 21,
    kErrorSharingViolation = 32,
    kErrorHandleEof = 38,
    kErrorNotSupported = 50,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorDiskFull = 112,
    kErrorCallNotImplemented = 120,
    kErrorInsufficientBuffer = 122,
    kErrorInvalidName = 123,
    kErrorDirNotEmpty = 145,
    kErrorAlreadyExists = 183,
    kErrorModNotFound = 126,
    kErrorFilenameExcedRange = 206,
    kErrorDirectory = 267,
    kErrorNoUnicodeTranslation = 1113,
    kErrorPrivilegeNotHeld = 1314,
    kErrorInvalidWindowHandle = 1400,
    kErrorFileInvalid = 1006,
};

inline constexpr quint32 kInvalidHandle = 0xFFFFFFFFu;      // INVALID_HANDLE_VALUE
inline constexpr quint32 kInvalidAttributes = 0xFFFFFFFFu;  // INVALID_FILE_ATTRIBUTES

// The module handle of the running program (what getmodulehandle("") gives
// and getmodulefilename accepts besides 0), and the program's file path.
inline constexpr quint32 kModuleHandle = 0x00400000u;
QString modulePath();

// The last-error code of the calling thread, as the previous wrapper call
// left it.
quint32 lastError();
void setLastError(quint32 code);
// The code for a C errno value (ENOENT -> 2, EACCES -> 5, ...).
quint32 errorFromErrno(int err);
// Sets the last error from errno and returns it.
quint32 setLastErrorFromErrno();

// Sets the last error to 120 and returns `failure`: the answer of every
// declaration that has no meaning on this platform.
template <class T> T notImplemented(T failure)
{
    setLastError(kErrorCallNotImplemented);
    return failure;
}
inline void notImplemented() { setLastError(kErrorCallNotImplemented); }

// One external declaration of a wrapper: its name, result, arguments as
// declared, the library file as written and the export it stands for, and
// whether this platform carries it out (else it answers failure with 120).
struct Declaration {
    const char* name;
    const char* result;      // "" for none
    const char* arguments;   // "ref string lpfilename, ulong nsize"
    const char* library;
    const char* exportName;
    bool implemented;
};
using DeclarationTable = std::vector<Declaration>;
// The declaration of that name (case-insensitive), nullptr when none.
const Declaration* findDeclaration(const DeclarationTable& table, const QString& name);

// Handles ------------------------------------------------------------------

// A kernel object behind a 32-bit handle: open files, find searches,
// mutexes. Handles are never 0 or 4294967295 and are not reused while the
// process runs.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};
quint32 addHandle(std::unique_ptr<KernelObject> object);
KernelObject* handleObject(quint32 handle);
template <class T> T* handleAs(quint32 handle) { return dynamic_cast<T*>(handleObject(handle)); }
bool closeHandle(quint32 handle);   // false (error 6) for an unknown handle

// Paths and drives ----------------------------------------------------------

// A path given to a declaration as a Linux path: "\" becomes "/" and a
// leading drive "X:" becomes that drive's mount point; "" stays "".
QString linuxPath(const QString& path);

struct Drive {
    QChar letter;            // 'C', 'D', ...
    QString mountPoint;      // "/" for C:, ends without "/" otherwise
    QString fileSystem;      // "ext4", "nfs", ...
    quint16 type;            // 2 removable, 3 fixed, 4 remote, 5 CD-ROM
};
// The drives, C: (the root folder) first.
std::vector<Drive> drives();
// The drive whose root is `root` ("C:\", "C:", "c:/", a mount point), or
// false when it names none.
bool driveForRoot(const QString& root, Drive* drive);

// Times -------------------------------------------------------------------

quint64 fileTimeValue(const gstr_filetime& ft);
gstr_filetime fileTimeOf(quint64 ticks);
// 100-ns ticks since 1601 UTC of a point in time (milliseconds precision
// from QDateTime) and back.
quint64 ticksFromDateTime(const QDateTime& utc);
QDateTime dateTimeFromTicks(quint64 ticks);   // UTC

// Text buffers --------------------------------------------------------------

// Hands `text` back through a by-reference buffer of `size` bytes (GBK,
// counting the NUL), as the desktop API's "A" functions do: when it fits,
// the buffer holds it and the result is its length without the NUL; when it
// does not, the buffer is left alone and the result is the size needed with
// the NUL.
quint32 returnText(const QString& text, QString& buffer, quint32 size);

} // namespace winapi
