/*
 * Carries out Windows-style file, folder, search, mutex, drive and time calls with Linux system
 * calls. A path argument is first turned into a Linux path by argumentPath, then the system call
 * runs, and a failure is translated from errno into a Windows error code kept by setLastError.
 * Open files, searches and mutexes are KernelObject instances handed to addHandle; callers hold
 * only the number, later calls find the object through handleAs, and its destructor gives the
 * resource back. Named mutexes also share a process-wide registry and a per-thread record of the
 * places last tried. The calls at the end do no work and answer through notImplemented.
 */
#include "winapi/qarn_n_cst_kernel32.h"

#include "winapi/lockfolder.h"

#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace winapi;

namespace {

// These are the Win32 attribute bits, so values pass to and from callers unchanged. Read-only and
// directory are worked out from the file mode, and normal is reported only when no other bit is
// set.
constexpr quint32 kAttrReadOnly = 0x1;
constexpr quint32 kAttrHidden = 0x2;
constexpr quint32 kAttrSystem = 0x4;
constexpr quint32 kAttrDirectory = 0x10;
constexpr quint32 kAttrArchive = 0x20;
constexpr quint32 kAttrNormal = 0x80;
// The bits that a Linux file mode cannot express, 0x2 + 0x4 + 0x20 = 0x26. Read-only is left out
// because it lives in the write permissions; storing it here as well would give two answers that
// could disagree.
constexpr quint32 kKeptAttributes = kAttrHidden | kAttrSystem | kAttrArchive;
// The "user." prefix is the extended attribute namespace open to ordinary processes. Renaming the
// key would make the attributes already stored on files invisible.
constexpr const char* kAttrXattr = "user.ticketry.attributes";

// Gives the bytes a system call expects. Where constData() is taken straight from the result, the
// temporary lives until the end of that full expression, so the pointer must not be stored.
QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Sets the last error for a missing path: 3 when the folder above it is
// missing too, else 2.
void setNotFoundError(const QString& path)
{
    // A relative path is resolved against the current folder first. A parent that exists but is an
    // ordinary file fails isDir as well, and so counts as a missing path.
    QString parent = QFileInfo(path).absolutePath();
    setLastError(QFileInfo(parent).isDir() ? kErrorFileNotFound : kErrorPathNotFound);
}

// The path of a by-reference argument as a Linux path; "" with the last
// error set when it names no path (empty, or a drive that does not exist).
QString argumentPath(const QString& path)
{
    QString p = linuxPath(path);
    if (p.isEmpty())
        setLastError(kErrorPathNotFound);
    // A caller that gets "" returns its own failure value at once and leaves the last error as it
    // was set here.
    return p;
}

// A folder call on a path argument, with the last error set as Windows
// sets it when the call fails.
bool folderCall(const QString& argument, int (*call)(const char*))
{
    // Serves both removedirectory and setcurrentdirectory, which hand in ::rmdir or ::chdir; both
    // answer 0 on success and set errno otherwise.
    const QString path = argumentPath(argument);
    if (path.isEmpty())
        return false;
    if (call(encoded(path).constData()) == 0)
        return true;
    // errno is saved at once because the folder check in setNotFoundError makes system calls of
    // its own that can overwrite it.
    const int err = errno;
    if (err == ENOENT)
        setNotFoundError(path);
    else if (err == ENOTDIR)
        setLastError(kErrorDirectory);
    else
        setLastError(errorFromErrno(err));
    return false;
}

// Reads the stored bits back and never reports a failure: a file without the attribute, a file
// system without extended attributes and an unreadable value all give 0.
quint32 keptAttributes(const QByteArray& path)
{
    // The value is decimal text, and the last byte stays free for the terminator. A value longer
    // than 31 bytes makes getxattr fail and so counts as none.
    char buf[32] = {};
    ssize_t n = ::getxattr(path.constData(), kAttrXattr, buf, sizeof(buf) - 1);
    if (n <= 0)
        return 0;
    // The mask drops any bit that is not a kept one, whatever the file carries. For example "34"
    // is 0x22, hidden and archive, while text that is not a number becomes 0.
    return QByteArray(buf, int(n)).toUInt() & kKeptAttributes;
}

// 0 on success, else an errno value.
int storeKeptAttributes(const QByteArray& path, quint32 bits)
{
    // Masking here lets createfile and setfileattributes pass their whole flag word without
    // picking the bits out first.
    bits &= kKeptAttributes;
    // With nothing to keep, the attribute is removed rather than written as 0. A file that had
    // none, or a file system that cannot hold any, is then already in the wanted state and counts
    // as success. With bits to store, a lack of support is reported instead.
    if (bits == 0) {
        if (::removexattr(path.constData(), kAttrXattr) == 0 || errno == ENODATA || errno == ENOTSUP)
            return 0;
        return errno;
    }
    QByteArray value = QByteArray::number(bits);
    if (::setxattr(path.constData(), kAttrXattr, value.constData(), size_t(value.size()), 0) == 0)
        return 0;
    return errno;
}

// Joins four sources into one attribute word: the file type, the write permissions, the stored
// bits and a leading dot in the name. A plain file ".cfg" with mode 0444 and nothing stored gives
// 0x1 + 0x2 = 0x3.
quint32 attributesOf(const QString& path, const struct stat& st)
{
    quint32 a = 0;
    if (S_ISDIR(st.st_mode))
        a |= kAttrDirectory;
    // Read-only means that owner, group and others all lack the write bit; one write bit left on
    // is enough for the file to count as writable.
    if ((st.st_mode & 0222) == 0)
        a |= kAttrReadOnly;
    a |= keptAttributes(encoded(path));
    QString name = QFileInfo(path).fileName();
    // A dot name is hidden whatever is stored, so clearing the hidden bit through
    // setfileattributes does not make such a file visible. The two folder entries "." and ".." are
    // exempt.
    if (name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String(".."))
        a |= kAttrHidden;
    // The normal bit stands alone: it replaces an empty result and is not combined with other
    // bits.
    return a == 0 ? kAttrNormal : a;
}

// Converts to 100-nanosecond ticks in two parts, because QDateTime holds only milliseconds. With
// tv_nsec 123456789, 123 ms go through the date and the remaining 456789 ns add 4567 ticks; the
// last 89 ns are dropped.
quint64 ticksOf(const struct timespec& ts)
{
    qint64 ms = qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    quint64 ticks = ticksFromDateTime(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    return ticks + quint64((ts.tv_nsec % 1000000) / 100);
}

// The reverse of ticksOf, used when file times are written. It works on integers throughout, so
// each 100-nanosecond step survives.
struct timespec timespecOf(quint64 ticks)
{
    // The ticks between the start of 1601, where Windows file times begin, and the start of 1970,
    // where Unix time begins.
    constexpr quint64 kEpochTicks = 116444736000000000ULL;
    struct timespec ts {};
    qint64 rel = qint64(ticks) - qint64(kEpochTicks);
    qint64 sec = rel / 10000000;
    qint64 rem = rel % 10000000;
    // C++ division rounds toward zero, yet tv_nsec must not be negative. One tick before 1970
    // gives sec 0 and rem -1, which becomes second -1 with 9999999 ticks, or 999999900 ns.
    if (rem < 0) {
        rem += 10000000;
        --sec;
    }
    ts.tv_sec = time_t(sec);
    ts.tv_nsec = long(rem * 100);
    return ts;
}

// Creation (birth time where the file system keeps one, else the last
// change of the content), last access and last write of an open file or a
// path.
bool fileTimes(int dirfd, const QByteArray& path, int flags, quint64* creation, quint64* access, quint64* write)
{
    // Works in two ways: with AT_FDCWD and a path, or with an open descriptor, an empty path and
    // AT_EMPTY_PATH. On failure the three results stay untouched and errno is left for the caller.
    struct statx sx {};
    // Asking for the birth time does not guarantee it. The kernel sets STATX_BTIME in stx_mask
    // only when it filled the field, which is why the mask is tested before stx_btime is used.
    if (::statx(dirfd, path.constData(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    // statx has a timestamp type of its own, so the two fields are copied into a timespec that
    // ticksOf accepts.
    auto conv = [](const struct statx_timestamp& t) {
        struct timespec ts {};
        ts.tv_sec = time_t(t.tv_sec);
        ts.tv_nsec = long(t.tv_nsec);
        return ticksOf(ts);
    };
    *write = conv(sx.stx_mtime);
    *access = conv(sx.stx_atime);
    *creation = (sx.stx_mask & STATX_BTIME) ? conv(sx.stx_btime) : *write;
    return true;
}

// Fills a fresh record and assigns it at the end, so nothing from the previous entry of a search
// remains in the caller's structure.
void fillFindData(const QString& folder, const QString& name, gstr_win32_find_dataa& data)
{
    // findfirstfile hands over either a folder that keeps its trailing slash or a bare ".", so the
    // separator is added only where it is missing.
    QString full = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    QByteArray enc = encoded(full);
    struct stat st {};
    gstr_win32_find_dataa d;
    // stat follows links. For a dangling link, or an entry deleted since the folder was listed, it
    // fails, and the record then carries only the name and default fields.
    if (::stat(enc.constData(), &st) == 0) {
        d.dwfileattributes = attributesOf(full, st);
        quint64 c = 0, a = 0, w = 0;
        if (fileTimes(AT_FDCWD, enc, 0, &c, &a, &w)) {
            d.ftcreationtime = fileTimeOf(c);
            d.ftlastaccesstime = fileTimeOf(a);
            d.ftlastwritetime = fileTimeOf(w);
        }
        if (!S_ISDIR(st.st_mode)) {
            // The size is split into two 32-bit halves: 5,000,000,000 bytes become high 1 and low
            // 705,032,704. Folders skip this step and keep the default size fields.
            quint64 size = quint64(st.st_size);
            d.nfilesizehigh = quint32(size >> 32);
            d.nfilesizelow = quint32(size & 0xFFFFFFFFu);
        }
    }
    setArrayText(d.cfilename, name);
    data = d;
}

// A case-insensitive match of the desktop wildcards: "*" any run, "?" one
// character; a pattern ending in ".*" also matches the name without an
// extension ("*.*" matches every name).
bool wildcardMatch(const QString& name, const QString& pattern)
{
    // Walks both texts once and remembers only the latest star. On a mismatch that star takes one
    // more character and matching resumes behind it. For "abcb" and "*b" the first b fits but
    // leaves text over, so the star grows to "abc" and the last b ends the match.
    auto match = [](const QString& s, const QString& p) {
        qsizetype si = 0, pi = 0, star = -1, mark = 0;
        while (si < s.size()) {
            if (pi < p.size() && (p[pi] == u'?' || p[pi].toCaseFolded() == s[si].toCaseFolded())) {
                ++si;
                ++pi;
            } else if (pi < p.size() && p[pi] == u'*') {
                // star is the position of the "*" in the pattern, and mark is where the text it
                // has not yet swallowed begins. The star starts out covering nothing.
                star = pi++;
                mark = si;
            } else if (star >= 0) {
                pi = star + 1;
                si = ++mark;
            } else {
                return false;
            }
        }
        // Stars left over at the end can match nothing, so "abc" still fits "abc**".
        while (pi < p.size() && p[pi] == u'*')
            ++pi;
        return pi == p.size();
    };
    if (match(name, pattern))
        return true;
    // Handles names without a dot: "README" fails "*.*" because no dot is there to match, then
    // ".*" is cut off and the remaining "*" fits. In the same way "report.*" finds "report".
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(u'.'))
        return match(name, pattern.left(pattern.size() - 2));
    return false;
}

// Holds one search between findfirstfile and findnextfile. The names are a snapshot of the matches
// taken at the start, so files created later do not turn up in a running search.
class FindSearch : public KernelObject {
public:
    QString folder;
    QStringList names;
    // Index of the next name to hand out. findfirstfile delivers entry 0 itself and sets this to
    // 1.
    qsizetype next = 0;
};

// Owns the descriptor from construction on. Since the destructor closes it, nobody else may close
// the same number, which Linux could by then have given to another file.
class OpenFile : public KernelObject {
public:
    explicit OpenFile(int f) : fd(f) {}
    ~OpenFile() override { ::close(fd); }
    int fd;
};

// Named mutexes --------------------------------------------------------------

// One set of locks per mutex name in this process (winapi/lockfolder.h),
// shared by every handle of the name and held until the last is closed.
struct NamedMutex {
    // Descriptors moved over from takeNamedLocks. They stay open for the whole life of this
    // object, because closing them early would end the hold on the name while handles still exist.
    std::vector<int> fds;
    QString name;
    QStringList heldIn;
    QStringList faults;
    ~NamedMutex()
    {
        for (int fd : fds)
            ::close(fd);
    }
};
// Holds weak pointers, so the registry does not keep a mutex alive. An entry whose last handle is
// gone stays in the map, but its lock() gives null and the next request takes the locks afresh.
std::map<QString, std::weak_ptr<NamedMutex>>& mutexRegistry()
{
    // Created on first use and deliberately not deleted, so no destruction order at program exit
    // can affect it.
    static auto* registry = new std::map<QString, std::weak_ptr<NamedMutex>>;
    return *registry;
}

// What this thread's last named mutex found (lastMutexPlaces).
thread_local qarn_n_cst_kernel32::MutexPlaces lastPlaces;

// One of these is made per successful create call, even for a name already open here. Handles of
// the same name share the NamedMutex, and closing the last one releases it.
class MutexHandle : public KernelObject {
public:
    std::shared_ptr<NamedMutex> named;   // null for an unnamed mutex
};

// Serves both create calls and has three ways to succeed: an unnamed mutex, a name already open in
// this process, and a name whose locks are taken now. An answer of 0 means that no lock could be
// taken.
quint32 createMutexHandle(const QString& rawName)
{
    auto handle = std::make_unique<MutexHandle>();
    if (rawName.isEmpty()) {
        // Success is written explicitly because callers look at the last error even when they get
        // a handle; a stale "already exists" would mislead them.
        setLastError(kErrorSuccess);
        return addHandle(std::move(handle));
    }
    QString name = rawName;
    // Both scope prefixes are stripped, so "Global\app", "Local\app" and "app" all mean the same
    // mutex. The comparison is case-sensitive.
    for (const char* prefix : {"Global\\", "Local\\"}) {
        if (name.startsWith(QLatin1String(prefix)))
            name = name.mid(int(std::strlen(prefix)));
    }
    auto& registry = mutexRegistry();
    // The index operator adds an empty entry for an unknown name, and lock() then gives null just
    // as it does for an expired one. Both cases fall through to taking the locks.
    if (auto existing = registry[name].lock()) {
        handle->named = existing;
        lastPlaces = {existing->heldIn, existing->faults};
        // The caller still receives a valid handle. Only the last error tells it that the name was
        // in use, so that must be read before another call changes it.
        setLastError(kErrorAlreadyExists);
        return addHandle(std::move(handle));
    }
    NamedLocks locks = takeNamedLocks(lockFileName(name));
    // Recorded before the result is checked, so lastMutexPlaces can also explain a failed attempt.
    lastPlaces = {locks.heldIn, locks.faults};
    if (locks.files.empty()) {
        setLastError(kErrorAccessDenied);
        return 0;
    }
    auto named = std::make_shared<NamedMutex>();
    named->fds = std::move(locks.files);
    named->name = name;
    named->heldIn = locks.heldIn;
    named->faults = locks.faults;
    // Registered only after the locks are held, so a failed attempt leaves just an empty entry
    // behind.
    registry[name] = named;
    handle->named = named;
    // A lock held elsewhere does not stop the handle: the call succeeds with the locks it got and
    // reports "already exists", as it does for a second handle in this process.
    setLastError(locks.heldElsewhere ? kErrorAlreadyExists : kErrorSuccess);
    return addHandle(std::move(handle));
}

} // namespace

QStringList qarn_n_cst_kernel32::mutexFolders()
{
    return lockFolderPaths();
}

qarn_n_cst_kernel32::MutexPlaces qarn_n_cst_kernel32::lastMutexPlaces()
{
    // Reports the named request made last on this thread. An unnamed mutex does not change the
    // record, so an older result can still stand here.
    return lastPlaces;
}

// Declaration table ------------------------------------------------------------

const DeclarationTable& qarn_n_cst_kernel32::declarations()
{
    // Built once, on the first call. Each row gives the method name, return type, parameter list,
    // library, entry name and a flag. The flag is true for the calls carried out above and false
    // for those that end in notImplemented, so it must change together with the method body.
    static const DeclarationTable table = {
        {"closehandle", "boolean", "ulong hobject", "KERNEL32.DLL", "CloseHandle", true},
        {"createdirectory", "boolean", "ref string lppathname, ref gstr_security_attributes lpsecurityattributes", "KERNEL32.DLL", "CreateDirectoryA", true},
        {"createfile", "ulong", "ref string lpfilename, ulong dwdesiredaccess, ulong dwsharemode, ref gstr_security_attributes lpsecurityattributes, ulong dwcreationdisposition, ulong dwflagsandattributes, ulong htemplatefile", "KERNEL32.DLL", "CreateFileA", true},
        {"createmutexa", "ulong", "ulong lpsa, boolean finitialowner, string lpszmutexname", "kernel32.dll", "CreateMutexA", true},
        {"copyfile", "boolean", "ref string lpexistingfilename, ref string lpnewfilename, boolean bfailifexists", "KERNEL32.DLL", "CopyFileA", true},
        {"deletefile", "boolean", "ref string lpfilename", "KERNEL32.DLL", "DeleteFileA", true},
        {"fatalexit", "", "integer exitcode", "KERNEL32.DLL", "FatalExit", false},
        {"filetimetosystemtime", "boolean", "ref gstr_filetime lpfiletime, ref gstr_systemtime lpsystemtime", "KERNEL32.DLL", "FileTimeToSystemTime", true},
        {"filetimetolocalfiletime", "boolean", "ref gstr_filetime lpfiletime, ref gstr_filetime lplocalfiletime", "KERNEL32.DLL", "FileTimeToLocalFileTime", true},
        {"findclose", "boolean", "ulong hfindfile", "KERNEL32.DLL", "FindClose", true},
        {"findfirstfile", "ulong", "ref string lpfilename, ref gstr_win32_find_dataa lpfindfiledata", "KERNEL32.DLL", "FindFirstFileA", true},
        {"findnextfile", "boolean", "ulong hfindfile, ref gstr_win32_find_dataa lpfindfiledata", "KERNEL32.DLL", "FindNextFileA", true},
        {"freelibrary", "boolean", "ulong hlibmodule", "KERNEL32.DLL", "FreeLibrary", false},
        {"getcomputername", "boolean", "ref string lpbuffer, ref ulong nsize", "KERNEL32.DLL", "GetComputerNameA", false},
        {"getcurrentdirectory", "ulong", "ulong nbufferlength, ref string lpbuffer", "KERNEL32.DLL", "GetCurrentDirectoryA", true},
        {"getcurrentthread", "ulong", "", "KERNEL32.DLL", "GetCurrentThread", false},
        {"getdiskfreespace", "boolean", "ref string lprootpathname, ref ulong lpsectorspercluster, ref ulong lpbytespersector, ref ulong lpnumberoffreeclusters, ref ulong lptotalnumberofclusters", "KERNEL32.DLL", "GetDiskFreeSpaceA", true},
        {"getdrivetype", "uint", "ref string lprootpathname", "KERNEL32.DLL", "GetDriveTypeA", true},
        {"getfileattributes", "ulong", "ref string lpfilename", "KERNEL32.DLL", "GetFileAttributesA", true},
        {"getfiletime", "boolean", "ulong hfile, ref gstr_filetime lpcreationtime, ref gstr_filetime lplastaccesstime, ref gstr_filetime lplastwritetime", "KERNEL32.DLL", "GetFileTime", true},
        {"getlasterror", "ulong", "", "KERNEL32.DLL", "GetLastError", true},
        {"getmodulehandle", "ulong", "ref string lpmodulename", "KERNEL32.DLL", "GetModuleHandleA", true},
        {"getsystemdirectory", "uint", "ref string lpbuffer, uint usize", "KERNEL32.DLL", "GetSystemDirectoryA", true},
        {"getthreadpriority", "boolean", "ulong hthread, ref boolean pdisablepriorityboost", "KERNEL32.DLL", "GetThreadPriority", false},
        {"gettickcount", "ulong", "", "KERNEL32.DLL", "GetTickCount", false},
        {"getversion", "ulong", "", "KERNEL32.DLL", "GetVersion", false},
        {"getwindowsdirectory", "uint", "ref string lpbuffer, uint usize", "KERNEL32.DLL", "GetWindowsDirectoryA", true},
        {"globalmemorystatus", "", "ref gstr_memorystatus lpbuffer", "KERNEL32.DLL", "GlobalMemoryStatus", false},
        {"loadlibrary", "ulong", "ref string lplibfilename", "KERNEL32.DLL", "LoadLibraryA", false},
        {"localalloc", "ulong", "uint uflags, ulong ubytes", "KERNEL32.DLL", "LocalAlloc", false},
        {"localfiletimetofiletime", "boolean", "ref gstr_filetime lplocalfiletime, ref gstr_filetime lpfiletime", "KERNEL32.DLL", "LocalFileTimeToFileTime", true},
        {"localfree", "ulong", "ulong hmem", "KERNEL32.DLL", "LocalFree", false},
        {"movefile", "boolean", "ref string lpexistingfilename, ref string lpnewfilename", "KERNEL32.DLL", "MoveFileA", true},
        {"openfile", "ulong", "ref string lpfilename, ref gstr_ofstruct lpreopenbuff, uint ustyle", "KERNEL32.DLL", "OpenFile", false},
        {"readfile", "boolean", "ulong fhand, ref string lpbuffer, ulong numbyte, ref ulong bytesread, ulong lpover", "kernel32.dll", "ReadFile", true},
        {"removedirectory", "boolean", "ref string lppathname", "KERNEL32.DLL", "RemoveDirectoryA", true},
        {"setcomputername", "boolean", "ref string lpcomputername", "KERNEL32.DLL", "SetComputerNameA", false},
        {"setcurrentdirectory", "boolean", "ref string lppathname", "KERNEL32.DLL", "SetCurrentDirectoryA", true},
        {"setfileattributes", "boolean", "ref string lpfilename, ulong dwfileattributes", "KERNEL32.DLL", "SetFileAttributesA", true},
        {"setfiletime", "boolean", "ulong hfile, ref gstr_filetime lpcreationtime, ref gstr_filetime lplastaccesstime, ref gstr_filetime lplastwritetime", "KERNEL32.DLL", "SetFileTime", true},
        {"setlocaltime", "ulong", "ref gstr_systemtime lpsystemtime", "kernel32.dll", "SetLocalTime", true},
        {"setthreadpriority", "boolean", "ulong hthread, integer npriority", "KERNEL32.DLL", "SetThreadPriority", false},
        {"sleep", "", "ulong dwmilliseconds", "KERNEL32.DLL", "Sleep", false},
        {"systemtimetofiletime", "boolean", "ref gstr_systemtime lpsystemtime, ref gstr_filetime lpfiletime", "KERNEL32.DLL", "SystemTimeToFileTime", true},
        {"getmodulefilename", "ulong", "ulong hinstmodule, ref string lpszpath, ulong cchpath", "KERNEL32.DLL", "GetModuleFileNameA", true},
        {"multibytetowidechar", "integer", "uint codepage, ulong dwflags, ref string lpmultibytestr, integer cbmultibyte, ref blob lpwidecharstr, integer cchwidechar", "KERNEL32.DLL", "MultiByteToWideChar", false},
        {"widechartomultibyte", "integer", "uint codepage, ulong dwflags, ref blob lpwidecharstr, integer cchwidechar, ref string lpmultibytestr, integer cbmultibyte, ref string lpdefaultchar, ref boolean lpuseddefaultchar", "KERNEL32.DLL", "WideCharToMultiByte", false},
        {"muldiv", "integer", "integer nnumber, integer nnumerator, integer ndenominator", "KERNEL32.DLL", "MulDiv", false},
        {"beep", "boolean", "ulong dwfreq, ulong dwduration", "KERNEL32.DLL", "Beep", false},
        {"choosecolor", "boolean", "ref gstr_tagchoosecolora choosecolora", "COMDLG32.DLL", "ChooseColorA", false},
        {"heapcreate", "ulong", "ulong floptions, ulong dwinitialsize, ulong dwmaximumsize", "KERNEL32.DLL", "HeapCreate", false},
        {"heapalloc", "ulong", "ulong hheap, ulong dwflags, ulong dwbytes", "KERNEL32.DLL", "HeapAlloc", false},
        {"heapfree", "boolean", "ulong hheap, ulong dwflags, ulong lpmem", "KERNEL32.DLL", "HeapFree", false},
        {"lstrcpy", "ulong", "ref string lpstring1, ref string lpstring2", "KERNEL32.DLL", "lstrcpy", false},
        {"createprocess", "boolean", "ref string lpapplicationname, ref string lpcommandline, ref gstr_security_attributes lpprocessattributes, ref gstr_security_attributes lpthreadattributes, boolean binherithandles, ulong dwcreationflags, ulong lpenvironment, ref string lpcurrentdirectory, ref gstr_startupinfoa lpstartupinfo, ref gstr_process_information lpprocessinformation", "KERNEL32.DLL", "CreateProcessA", false},
        {"openprocess", "ulong", "ulong dwdesiredaccess, boolean binherithandle, ulong dwprocessid", "KERNEL32.DLL", "OpenProcess", false},
        {"waitforsingleobject", "ulong", "ulong hhandle, ulong dwmilliseconds", "KERNEL32.DLL", "WaitForSingleObject", false},
        {"writefile", "boolean", "ulong hhandle, ref string lpbuffer, ulong numbytes, ref ulong bytesread, ulong lpoverlaped", "Kernel32.dll", "WriteFile", true},
        {"getexitcodeprocess", "boolean", "ulong hprocess, ref ulong lpexitcode", "KERNEL32.DLL", "GetExitCodeProcess", false},
        {"createmutex", "ulong", "ref gstr_security_attributes lpmutexattributes, boolean binitialowner, ref string lpname", "KERNEL32.DLL", "CreateMutexA", true},
        {"locallock", "ulong", "ulong hmem", "KERNEL32.DLL", "LocalLock", false},
        {"localunlock", "boolean", "ulong hmem", "KERNEL32.DLL", "LocalUnlock", false},
        {"getcurrentthreadid", "ulong", "", "KERNEL32.DLL", "GetCurrentThreadId", false},
        {"setnamedpipehandlestate", "boolean", "ulong hnamedpipe, ref ulong lpmode, ref ulong lpmaxcollectioncount, ref ulong lpcollectdatatimeout", "KERNEL32.DLL", "SetNamedPipeHandleState", false},
        {"getvolumeinformation", "boolean", "ref string lprootpathname, ref string lpvolumenamebuffer, ulong nvolumenamesize, ref ulong lpvolumeserialnumber, ref ulong lpmaximumcomponentlength, ref ulong lpfilesystemflags, ref string lpfilesystemnamebuffer, ulong nfilesystemnamesize", "KERNEL32.DLL", "GetVolumeInformationA", true},
        {"getlogicaldrives", "ulong", "", "KERNEL32.DLL", "GetLogicalDrives", true},
        {"getsysteminfo", "", "ref gstr_system_info lpsysteminfo", "KERNEL32.DLL", "GetSystemInfo", false},
        {"gettemppath", "ulong", "ulong nbufferlength, ref string lpbuffer", "KERNEL32.DLL", "GetTempPathA", true},
        {"gettimezoneinformation", "ulong", "ref gstr_time_zone_information lptimezoneinformation", "KERNEL32.DLL", "GetTimeZoneInformation", false},
        {"getprivateprofilestring", "ulong", "string lpappname, string lpkeyname, string lpdefault, ref string lpreturnedstring, ulong nsize, string lpfilename", "KERNEL32.DLL", "GetPrivateProfileStringA", false},
        {"buildcommdcba", "boolean", "ref string lpdef, ref gstr_dcb lpdcb", "KERNEL32.DLL", "BuildCommDCBA", false},
        {"clearcommbreak", "boolean", "ulong hhandle", "KERNEL32.DLL", "ClearCommBreak", false},
    };
    return table;
}

// Handles and files --------------------------------------------------------------

bool qarn_n_cst_kernel32::closehandle(quint32 hobject)
{
    // Does not look at the kind of object, unlike findclose, so files and mutexes are both closed
    // through here.
    return closeHandle(hobject);
}

bool qarn_n_cst_kernel32::createdirectory(QString& lppathname, gstr_security_attributes&)
{
    QString path = argumentPath(lppathname);
    if (path.isEmpty())
        return false;
    // Creates just the last folder of the path. The mode 0777 is narrowed by the process umask,
    // and the security attributes play no part.
    if (::mkdir(encoded(path).constData(), 0777) == 0)
        return true;
    int err = errno;
    // An ordinary file of that name gives the same error as an existing folder. ENOENT can only
    // concern a folder above the new one, so it maps straight to "path not found" without a
    // further check.
    if (err == EEXIST)
        setLastError(kErrorAlreadyExists);
    else if (err == ENOENT)
        setLastError(kErrorPathNotFound);
    else
        setLastError(errorFromErrno(err));
    return false;
}

// Translates the requested access and creation mode into open() flags, settles folders and
// read-only files itself, then opens. Share mode, security attributes and template are ignored.
// Failure is kInvalidHandle, so a caller must not test for 0.
quint32 qarn_n_cst_kernel32::createfile(QString& lpfilename, quint32 dwdesiredaccess, quint32,
                                        gstr_security_attributes&, quint32 dwcreationdisposition,
                                        quint32 dwflagsandattributes, quint32)
{
    constexpr quint32 kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericAll = 0x10000000u;
    constexpr quint32 kFileReadData = 0x1, kFileWriteData = 0x2, kFileAppendData = 0x4;
    constexpr quint32 kBackupSemantics = 0x02000000u;
    QString path = argumentPath(lpfilename);
    if (path.isEmpty())
        return kInvalidHandle;
    // Generic and specific rights are both accepted. An access word of 0xC0000000 sets both flags
    // and leads to O_RDWR, while 0x40000000 alone leads to O_WRONLY.
    const bool wantRead = dwdesiredaccess & (kGenericRead | kGenericAll | kFileReadData);
    const bool wantWrite = dwdesiredaccess & (kGenericWrite | kGenericAll | kFileWriteData | kFileAppendData);
    QByteArray enc = encoded(path);
    struct stat st {};
    // Taken before open(), because afterwards a file just created could not be told from one that
    // was already there. The attribute step and the final last error both depend on it.
    const bool exists = ::stat(enc.constData(), &st) == 0;
    // Keeps the descriptor from leaking into programs this process starts.
    int flags = O_CLOEXEC;
    switch (dwcreationdisposition) {
    case 1: flags |= O_CREAT | O_EXCL; break;      // CREATE_NEW
    case 2: flags |= O_CREAT | O_TRUNC; break;     // CREATE_ALWAYS
    case 3: break;                                 // OPEN_EXISTING
    case 4: flags |= O_CREAT; break;               // OPEN_ALWAYS
    case 5: flags |= O_TRUNC; break;               // TRUNCATE_EXISTING
    default: setLastError(kErrorInvalidParameter); return kInvalidHandle;
    }
    // A folder opens only when the caller passes the backup flag and asks for no write access.
    // Such a handle serves getfiletime and setfiletime.
    if (exists && S_ISDIR(st.st_mode)) {
        if (!(dwflagsandattributes & kBackupSemantics) || wantWrite) {
            setLastError(kErrorAccessDenied);
            return kInvalidHandle;
        }
        // Replaces the flags gathered above, since creating or truncating makes no sense for a
        // folder.
        flags = O_CLOEXEC | O_RDONLY | O_DIRECTORY;
    } else if (wantWrite) {
        if (exists && (st.st_mode & 0222) == 0) {   // read-only, even for root
            setLastError(kErrorAccessDenied);
            return kInvalidHandle;
        }
        flags |= wantRead ? O_RDWR : O_WRONLY;
    } else {
        // Modes 2 and 5 would empty the file, which needs write access. POSIX leaves O_TRUNC
        // together with O_RDONLY undefined, so the request is refused before open() sees it.
        if ((flags & O_TRUNC) != 0) {
            setLastError(kErrorInvalidParameter);
            return kInvalidHandle;
        }
        flags |= O_RDONLY;
    }
    // The mode applies only to a file created by this call, and the umask narrows it.
    int fd = ::open(enc.constData(), flags, 0666);
    if (fd < 0) {
        int err = errno;
        if (err == EEXIST)
            setLastError(kErrorFileExists);
        else if (err == ENOENT)
            setNotFoundError(path);
        else
            setLastError(errorFromErrno(err));
        return kInvalidHandle;
    }
    // Only a new file takes on the hidden, system and archive bits; an existing one keeps its own.
    // The result is not checked, so a file system without extended attributes does not make the
    // open fail.
    if (!exists && (dwflagsandattributes & kKeptAttributes))
        storeKeptAttributes(enc, dwflagsandattributes);
    // Opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS says so.
    setLastError(exists && (dwcreationdisposition == 2 || dwcreationdisposition == 4) ? kErrorAlreadyExists
                                                                                     : kErrorSuccess);
    // From here the OpenFile owns the descriptor, and closing the handle closes it.
    return addHandle(std::make_unique<OpenFile>(fd));
}

// Takes the name by value where createmutex takes it by reference; otherwise they are the same.
// The initial-owner flag has no effect in either.
quint32 qarn_n_cst_kernel32::createmutexa(quint32 lpsa, bool, QString lpszmutexname)
{
    Q_UNUSED(lpsa);
    return createMutexHandle(lpszmutexname);
}

quint32 qarn_n_cst_kernel32::createmutex(gstr_security_attributes&, bool, QString& lpname)
{
    return createMutexHandle(lpname);
}

// Checks both ends first, so that common failures get an exact error, then leaves the copying to
// rt::fileCopy and finally carries over what a plain copy of the content does not.
bool qarn_n_cst_kernel32::copyfile(QString& lpexistingfilename, QString& lpnewfilename, bool bfailifexists)
{
    QString source = argumentPath(lpexistingfilename);
    if (source.isEmpty())
        return false;
    QString target = argumentPath(lpnewfilename);
    if (target.isEmpty())
        return false;
    QByteArray src = encoded(source), dst = encoded(target);
    struct stat st {};
    if (::stat(src.constData(), &st) != 0) {
        setNotFoundError(source);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        setLastError(kErrorAccessDenied);
        return false;
    }
    struct stat dt {};
    bool targetExists = ::stat(dst.constData(), &dt) == 0;
    // Tested before the read-only check, so with bfailifexists an existing target gives "file
    // exists" even when it is also read-only.
    if (targetExists && bfailifexists) {
        setLastError(kErrorFileExists);
        return false;
    }
    if (targetExists && (S_ISDIR(dt.st_mode) || (dt.st_mode & 0222) == 0)) {
        setLastError(kErrorAccessDenied);
        return false;
    }
    int r = rt::fileCopy(source, target, !bfailifexists);
    // Only 1 means success. Apart from -1, the cause is worked out from the disk: a missing target
    // folder, a target that appeared after the check above, or else a refusal.
    if (r != 1) {
        if (r == -1)
            setLastError(kErrorAccessDenied);
        else if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
            setLastError(kErrorPathNotFound);
        else if (!bfailifexists || !QFileInfo::exists(target))
            setLastError(kErrorAccessDenied);
        else
            setLastError(kErrorFileExists);
        return false;
    }
    // The copy keeps the source's last write time and its kept attributes,
    // as the desktop's copy does.
    quint32 kept = keptAttributes(src);
    if (kept != 0) {
        // Writing a user attribute needs write permission. A target of mode 0444 is therefore
        // raised to 0644 for the moment, gets its bits and goes back to 0444.
        struct stat ct {};
        if (::stat(dst.constData(), &ct) == 0 && (ct.st_mode & 0200) == 0) {
            ::chmod(dst.constData(), ct.st_mode | 0200);
            storeKeptAttributes(dst, kept);
            ::chmod(dst.constData(), ct.st_mode);
        } else {
            storeKeptAttributes(dst, kept);
        }
    }
    // Uses the times read before the copy began, access first and modification second as utimensat
    // expects. This comes last because writing the content would set a new modification time. A
    // failure here does not undo the copy.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, dst.constData(), times, 0);
    return true;
}

bool qarn_n_cst_kernel32::deletefile(QString& lpfilename)
{
    QString path = argumentPath(lpfilename);
    if (path.isEmpty())
        return false;
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0) {
        setNotFoundError(path);
        return false;
    }
    // Folders are refused here and belong to removedirectory. Every failure of rt::fileDelete is
    // reported as "access denied", without a finer cause.
    if (S_ISDIR(st.st_mode) || !rt::fileDelete(path)) {
        setLastError(kErrorAccessDenied);
        return false;
    }
    return true;
}

// Tries one atomic rename first and falls back only when the system or file system cannot do it. A
// fallback for files may cross file systems; a folder may not.
bool qarn_n_cst_kernel32::movefile(QString& lpexistingfilename, QString& lpnewfilename)
{
    QString source = argumentPath(lpexistingfilename);
    if (source.isEmpty())
        return false;
    QString target = argumentPath(lpnewfilename);
    if (target.isEmpty())
        return false;
    QByteArray src = encoded(source), dst = encoded(target);
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link can be moved even when what it points to
    // is gone.
    if (::lstat(src.constData(), &st) != 0) {
        setNotFoundError(source);
        return false;
    }
    // One rename that never replaces: an existing destination stays untouched.
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    if (err == EEXIST) {
        setLastError(kErrorAlreadyExists);
        return false;
    }
    // EXDEV means two different file systems, EINVAL a file system without the no-replace flag,
    // and ENOSYS a kernel without the call. EINVAL also comes from moving a folder into itself;
    // the plain rename below then fails with it again and it is reported.
    if (err == EXDEV || err == EINVAL || err == ENOSYS) {
        if (S_ISDIR(st.st_mode)) {
            if (err == EXDEV) {
                setLastError(kErrorNotSameDevice);
                return false;
            }
            // A plain rename would replace an existing empty folder, so the destination is checked
            // first to keep the rule that nothing is replaced.
            struct stat dt {};
            if (::lstat(dst.constData(), &dt) == 0) {
                setLastError(kErrorAlreadyExists);
                return false;
            }
            if (::rename(src.constData(), dst.constData()) == 0)
                return true;
            err = errno;
        } else {
            if (QFileInfo::exists(target)) {
                setLastError(kErrorAlreadyExists);
                return false;
            }
            int r = rt::fileMove(source, target, false);
            if (r == 1)
                return true;
            // An answer of -1 becomes a sharing violation. Otherwise the target folder decides
            // between "path not found" and "access denied".
            if (r == -1)
                setLastError(kErrorSharingViolation);
            else if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
                setLastError(kErrorPathNotFound);
            else
                setLastError(kErrorAccessDenied);
            return false;
        }
    }
    // The source was seen by lstat a moment ago, so ENOENT is taken to mean a missing folder in
    // the destination path.
    if (err == ENOENT)
        setLastError(kErrorPathNotFound);
    else
        setLastError(errorFromErrno(err));
    return false;
}

bool qarn_n_cst_kernel32::removedirectory(QString& lppathname)
{
    // rmdir removes only an empty folder. For an ordinary file it gives ENOTDIR, which folderCall
    // reports as kErrorDirectory.
    return folderCall(lppathname, ::rmdir);
}

bool qarn_n_cst_kernel32::readfile(quint32 fhand, QString& lpbuffer, quint32 numbyte, quint32& bytesread,
                                   quint32 lpover)
{
    // Cleared before any check, so a failing call leaves no count from an earlier read.
    bytesread = 0;
    OpenFile* f = handleAs<OpenFile>(fhand);
    // Overlapped reads are not supported, so a nonzero lpover is refused. An unknown handle is
    // reported first when both are wrong.
    if (f == nullptr || lpover != 0) {
        setLastError(f == nullptr ? kErrorInvalidHandle : kErrorInvalidParameter);
        return false;
    }
    QByteArray bytes(qsizetype(numbyte), '\0');
    ssize_t n;
    // A signal can interrupt the read before any data arrives; it is then simply repeated. A short
    // read is accepted, and at the end of the file the call returns true with bytesread 0, which
    // is how a reading loop must stop.
    do {
        n = ::read(f->fd, bytes.data(), numbyte);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        setLastErrorFromErrno();
        return false;
    }
    bytes.truncate(n);
    // Counts the bytes taken from the file, not the characters handed back. For "AB", a NUL and
    // "C" it is 4, while lpbuffer holds only "AB" and the file position has moved past all four.
    bytesread = quint32(n);
    // The buffer's text ends at the first NUL, as text handed back always does.
    qsizetype nul = bytes.indexOf('\0');
    lpbuffer = rt::fromGbk(nul >= 0 ? bytes.left(nul) : bytes);
    return true;
}

bool qarn_n_cst_kernel32::writefile(quint32 hhandle, QString& lpbuffer, quint32 numbytes, quint32& bytesread,
                                    quint32 lpoverlaped)
{
    bytesread = 0;
    OpenFile* f = handleAs<OpenFile>(hhandle);
    if (f == nullptr || lpoverlaped != 0) {
        setLastError(f == nullptr ? kErrorInvalidHandle : kErrorInvalidParameter);
        return false;
    }
    // numbytes is measured against the GBK form, not against the QString. One Chinese character
    // followed by "A" makes 3 bytes, so 3 is the largest count accepted. A smaller count writes
    // just the beginning.
    QByteArray bytes = rt::toGbk(lpbuffer);
    if (numbytes > quint32(bytes.size())) {
        // The call would read beyond the caller's text.
        setLastError(kErrorInvalidParameter);
        return false;
    }
    qsizetype done = 0;
    // write() may take only part of the data. Of 10 bytes with 6 accepted, the next round starts
    // at offset 6 with 4 left. A count of 0 skips the loop and succeeds.
    while (done < qsizetype(numbytes)) {
        ssize_t n = ::write(f->fd, bytes.constData() + done, size_t(qsizetype(numbytes) - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setLastErrorFromErrno();
            // Tells the caller how much had reached the file before the error, since those bytes
            // stay written.
            bytesread = quint32(done);
            return false;
        }
        done += n;
    }
    bytesread = quint32(done);
    return true;
}

bool qarn_n_cst_kernel32::getfiletime(quint32 hfile, gstr_filetime& lpcreationtime, gstr_filetime& lplastaccesstime,
                                      gstr_filetime& lplastwritetime)
{
    OpenFile* f = handleAs<OpenFile>(hfile);
    if (f == nullptr) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    // Read into locals first, so the caller's three structures stay unchanged when the call fails.
    quint64 c = 0, a = 0, w = 0;
    // The empty path together with AT_EMPTY_PATH makes statx report on the descriptor itself, so
    // this works even after the file was renamed or deleted.
    if (!fileTimes(f->fd, QByteArray(""), AT_EMPTY_PATH, &c, &a, &w)) {
        setLastErrorFromErrno();
        return false;
    }
    lpcreationtime = fileTimeOf(c);
    lplastaccesstime = fileTimeOf(a);
    lplastwritetime = fileTimeOf(w);
    return true;
}

bool qarn_n_cst_kernel32::setfiletime(quint32 hfile, gstr_filetime& lpcreationtime, gstr_filetime& lplastaccesstime,
                                      gstr_filetime& lplastwritetime)
{
    Q_UNUSED(lpcreationtime);   // Linux keeps no settable creation time.
    OpenFile* f = handleAs<OpenFile>(hfile);
    if (f == nullptr) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    struct timespec times[2];
    // A zero time leaves that time as it is.
    quint64 a = fileTimeValue(lplastaccesstime), w = fileTimeValue(lplastwritetime);
    // UTIME_OMIT tells futimens to skip that entry; without it a zero file time would be written
    // as a date in 1601. Index 0 is the access time and index 1 the modification time. With both
    // zero, the call succeeds and changes neither.
    times[0] = a == 0 ? timespec{0, UTIME_OMIT} : timespecOf(a);
    times[1] = w == 0 ? timespec{0, UTIME_OMIT} : timespecOf(w);
    if (::futimens(f->fd, times) != 0) {
        setLastErrorFromErrno();
        return false;
    }
    return true;
}

// Attributes -------------------------------------------------------------------

quint32 qarn_n_cst_kernel32::getfileattributes(QString& lpfilename)
{
    QString path = argumentPath(lpfilename);
    if (path.isEmpty())
        return kInvalidAttributes;
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0) {
        // ENOTDIR means that a part of the path above the last name is an ordinary file;
        // setNotFoundError then reports "path not found".
        if (errno == ENOENT || errno == ENOTDIR)
            setNotFoundError(path);
        else
            setLastErrorFromErrno();
        return kInvalidAttributes;
    }
    return attributesOf(path, st);
}

// Splits the word in two: read-only goes to the permissions, the kept bits to the extended
// attribute. For 0x21 on a writable file, "32" is stored first and the write permission is taken
// away after that.
bool qarn_n_cst_kernel32::setfileattributes(QString& lpfilename, quint32 dwfileattributes)
{
    QString path = argumentPath(lpfilename);
    if (path.isEmpty())
        return false;
    QByteArray enc = encoded(path);
    struct stat st {};
    if (::stat(enc.constData(), &st) != 0) {
        setNotFoundError(path);
        return false;
    }
    const bool readOnly = dwfileattributes & kAttrReadOnly;
    const bool wasReadOnly = (st.st_mode & 0222) == 0;
    // Writable first, so the kept bits can be written; read-only last.
    if (wasReadOnly && !readOnly && !rt::setReadOnly(path, false)) {
        setLastError(kErrorAccessDenied);
        return false;
    }
    // Replaces the whole stored set, so a bit missing from dwfileattributes is cleared. With none
    // of the kept bits given, the attribute is removed.
    int err = storeKeptAttributes(enc, dwfileattributes);
    if (err != 0) {
        // Puts back the read-only state lifted above, so a failed call leaves the file as it was
        // found.
        if (wasReadOnly && !readOnly)
            rt::setReadOnly(path, true);
        setLastError(err == ENOTSUP ? kErrorNotSupported : errorFromErrno(err));
        return false;
    }
    // Acts only on a change of state. If this step fails, the kept bits written just before stay
    // in place.
    if (readOnly && !wasReadOnly && !rt::setReadOnly(path, true)) {
        setLastError(kErrorAccessDenied);
        return false;
    }
    return true;
}

// Find ------------------------------------------------------------------------

quint32 qarn_n_cst_kernel32::findfirstfile(QString& lpfilename, gstr_win32_find_dataa& lpfindfiledata)
{
    QString pattern = argumentPath(lpfilename);
    if (pattern.isEmpty())
        return kInvalidHandle;
    // A path ending in a slash names a folder but no pattern, so there is nothing to search for.
    if (pattern.endsWith(u'/')) {
        setLastError(kErrorFileNotFound);
        return kInvalidHandle;
    }
    qsizetype slash = pattern.lastIndexOf(u'/');
    QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1);
    QString namePattern = pattern.mid(slash + 1);
    QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        setLastError(kErrorPathNotFound);
        return kInvalidHandle;
    }
    // A folder that cannot be read lists nothing, not even "." and "..".
    if (::access(encoded(folder).constData(), R_OK | X_OK) != 0) {
        setLastError(kErrorAccessDenied);
        return kInvalidHandle;
    }
    // Sorted without regard to case, so results come in a steady order. The System filter also
    // brings in dangling links and special files. The two dot entries are left out here because
    // they are added by hand below.
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
    // Every folder but a root lists "." and ".." first.
    if (!dir.isRoot())
        names.prepend(QStringLiteral(".."));
    if (!dir.isRoot())
        names.prepend(QStringLiteral("."));
    auto search = std::make_unique<FindSearch>();
    search->folder = folder;
    for (const QString& n : names) {
        if (wildcardMatch(n, namePattern))
            search->names.append(n);
    }
    // No handle is created for an empty result, so the caller has nothing to close.
    if (search->names.isEmpty()) {
        setLastError(kErrorFileNotFound);
        return kInvalidHandle;
    }
    fillFindData(folder, search->names.at(0), lpfindfiledata);
    // Entry 0 was delivered on the line before, and findnextfile goes on from entry 1.
    search->next = 1;
    return addHandle(std::move(search));
}

bool qarn_n_cst_kernel32::findnextfile(quint32 hfindfile, gstr_win32_find_dataa& lpfindfiledata)
{
    FindSearch* s = handleAs<FindSearch>(hfindfile);
    if (s == nullptr) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    // The end of the list is reported as a failure with its own error code, which tells it apart
    // from a real error. The handle stays open until it is closed.
    if (s->next >= s->names.size()) {
        setLastError(kErrorNoMoreFiles);
        return false;
    }
    fillFindData(s->folder, s->names.at(s->next++), lpfindfiledata);
    return true;
}

bool qarn_n_cst_kernel32::findclose(quint32 hfindfile)
{
    // The type check keeps a file or mutex handle passed by mistake from being closed here.
    if (handleAs<FindSearch>(hfindfile) == nullptr) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    return closeHandle(hfindfile);
}

// Folders -----------------------------------------------------------------------

quint32 qarn_n_cst_kernel32::getcurrentdirectory(quint32 nbufferlength, QString& lpbuffer)
{
    QString dir = QDir::currentPath();
    return returnText(dir, lpbuffer, nbufferlength);
}

bool qarn_n_cst_kernel32::setcurrentdirectory(QString& lppathname)
{
    // chdir changes the folder of the whole process, so relative paths in every later call, on any
    // thread, resolve against the new one.
    return folderCall(lppathname, ::chdir);
}

quint16 qarn_n_cst_kernel32::getsystemdirectory(QString& lpbuffer, quint16 usize)
{
    // A fixed folder stands in for the Windows system folder; getwindowsdirectory does the same
    // with its parent.
    return quint16(returnText(QStringLiteral("/usr/lib"), lpbuffer, usize));
}

quint16 qarn_n_cst_kernel32::getwindowsdirectory(QString& lpbuffer, quint16 usize)
{
    return quint16(returnText(QStringLiteral("/usr"), lpbuffer, usize));
}

quint32 qarn_n_cst_kernel32::gettemppath(quint32 nbufferlength, QString& lpbuffer)
{
    // The trailing slash lets callers append a file name directly, as they can with the Windows
    // call.
    return returnText(rt::withTrailingSlash(QDir::tempPath()), lpbuffer, nbufferlength);
}

// Drives and volumes --------------------------------------------------------------

namespace {
// The drive of a root argument; an empty root is the drive of the current folder.
bool rootDrive(const QString& root, Drive* drive)
{
    if (!root.isEmpty())
        return driveForRoot(root, drive);
    QString cwd = QDir::currentPath();
    // The list must not be empty, because its first entry is used without a check, both as the
    // starting point and as the answer when no other mount point fits.
    std::vector<Drive> all = drives();
    const Drive* best = &all.front();
    // The longest mount point that contains the current folder wins, so "/mnt/data" beats "/mnt"
    // for "/mnt/data/in". The added slash keeps "/mnt/data" from claiming "/mnt/data2". The root
    // is skipped, as adding a slash to it would give "//".
    for (const Drive& d : all) {
        if (d.mountPoint != QLatin1String("/")
            && (cwd == d.mountPoint || cwd.startsWith(d.mountPoint + u'/'))
            && d.mountPoint.size() > best->mountPoint.size())
            best = &d;
    }
    *drive = *best;
    return true;
}
} // namespace

quint16 qarn_n_cst_kernel32::getdrivetype(QString& lprootpathname)
{
    Drive d;
    if (!rootDrive(lprootpathname, &d))
        return 1;   // DRIVE_NO_ROOT_DIR
    return d.type;
}

quint32 qarn_n_cst_kernel32::getlogicaldrives()
{
    quint32 mask = 0;
    // Bit 0 stands for A, bit 1 for B and so on, which requires upper-case letters. Drives C and E
    // give 0x4 + 0x10 = 0x14.
    for (const Drive& d : drives())
        mask |= 1u << (d.letter.unicode() - 'A');
    return mask;
}

bool qarn_n_cst_kernel32::getdiskfreespace(QString& lprootpathname, quint32& lpsectorspercluster,
                                           quint32& lpbytespersector, quint32& lpnumberoffreeclusters,
                                           quint32& lptotalnumberofclusters)
{
    Drive d;
    if (!rootDrive(lprootpathname, &d)) {
        setLastError(kErrorPathNotFound);
        return false;
    }
    struct statvfs vfs {};
    if (::statvfs(encoded(d.mountPoint).constData(), &vfs) != 0) {
        setLastError(kErrorNotReady);
        return false;
    }
    // Sectors of 512 bytes; clusters as large as needed for the counts to fit
    // 32 bits, so that sectors x bytes x clusters gives the exact bytes.
    quint64 unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    quint64 bytesPerSector = 512;
    // A block of 4096 bytes is described as 8 sectors of 512. A block smaller than 512 bytes
    // becomes a single sector of its own size in the next step.
    quint64 sectorsPerCluster = std::max<quint64>(1, unit / bytesPerSector);
    if (unit < bytesPerSector) {
        bytesPerSector = unit;
        sectorsPerCluster = 1;
    }
    quint64 clusterBytes = bytesPerSector * sectorsPerCluster;
    quint64 totalBytes = quint64(vfs.f_blocks) * unit;
    // f_bavail leaves out the blocks reserved for root, so this is the space an ordinary user can
    // really fill.
    quint64 freeBytes = quint64(vfs.f_bavail) * unit;
    // Doubles the cluster until the count fits. 32 TiB in 4096-byte clusters is 2^33, one doubling
    // gives 2^32, which is still one too many, and the second gives 2^31 clusters of 16384 bytes.
    // The free count then fits too, being no larger than the total.
    while (totalBytes / clusterBytes > 0xFFFFFFFFull) {
        sectorsPerCluster *= 2;
        clusterBytes *= 2;
    }
    lpsectorspercluster = quint32(sectorsPerCluster);
    lpbytespersector = quint32(bytesPerSector);
    lpnumberoffreeclusters = quint32(freeBytes / clusterBytes);
    lptotalnumberofclusters = quint32(totalBytes / clusterBytes);
    return true;
}

bool qarn_n_cst_kernel32::getvolumeinformation(QString& lprootpathname, QString& lpvolumenamebuffer,
                                               quint32 nvolumenamesize, quint32& lpvolumeserialnumber,
                                               quint32& lpmaximumcomponentlength, quint32& lpfilesystemflags,
                                               QString& lpfilesystemnamebuffer, quint32 nfilesystemnamesize)
{
    Drive d;
    if (!rootDrive(lprootpathname, &d)) {
        setLastError(kErrorPathNotFound);
        return false;
    }
    struct statvfs vfs {};
    if (::statvfs(encoded(d.mountPoint).constData(), &vfs) != 0) {
        setLastError(kErrorNotReady);
        return false;
    }
    // The label: the name under /dev/disk/by-label that leads to the device
    // mounted there, else none.
    QString label;
    // The device number of the mounted folder is compared with the number each labelled block
    // device stands for; equal numbers mean that the label belongs to this volume.
    struct stat mp {};
    if (::stat(encoded(d.mountPoint).constData(), &mp) == 0) {
        QDir byLabel(QStringLiteral("/dev/disk/by-label"));
        // Device nodes are neither plain files nor folders to Qt, so the System filter is needed
        // to list the links that lead to them.
        const QStringList entries = byLabel.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            struct stat dev {};
            if (::stat(encoded(byLabel.filePath(e)).constData(), &dev) == 0 && S_ISBLK(dev.st_mode)
                && dev.st_rdev == mp.st_dev) {
                // A space in a label is written as \x20 in the link name, so "MY\x20DISK" is shown
                // as "MY DISK".
                label = QString(e).replace(QStringLiteral("\\x20"), QStringLiteral(" "));
                break;
            }
        }
    }
    QString fsName = d.fileSystem.toUpper();
    // One byte is added for the closing NUL, so a label of 10 GBK bytes needs a size of 11. A size
    // of 0 means that the caller does not want the text. Both sizes are checked before anything is
    // written, so a refused call changes no argument.
    if (nvolumenamesize > 0 && quint32(rt::gbkLength(label)) + 1 > nvolumenamesize) {
        setLastError(kErrorInsufficientBuffer);
        return false;
    }
    if (nfilesystemnamesize > 0 && quint32(rt::gbkLength(fsName)) + 1 > nfilesystemnamesize) {
        setLastError(kErrorInsufficientBuffer);
        return false;
    }
    if (nvolumenamesize > 0)
        lpvolumenamebuffer = label;
    if (nfilesystemnamesize > 0)
        lpfilesystemnamebuffer = fsName;
    // Uses the low 32 bits of the file system id as the serial number.
    lpvolumeserialnumber = quint32(quint64(vfs.f_fsid) & 0xFFFFFFFFu);
    lpmaximumcomponentlength = quint32(vfs.f_namemax);
    // Case-sensitive search, case-preserved names, Unicode names; read-only
    // volume where mounted so.
    quint32 flags = 0x1 | 0x2 | 0x4;
    // 0x80000 is the Win32 flag for a read-only volume; with the three bits above, the result is
    // 0x80007.
    if (vfs.f_flag & ST_RDONLY)
        flags |= 0x80000;
    lpfilesystemflags = flags;
    return true;
}

// Times ---------------------------------------------------------------------------

bool qarn_n_cst_kernel32::filetimetosystemtime(gstr_filetime& lpfiletime, gstr_systemtime& lpsystemtime)
{
    quint64 ticks = fileTimeValue(lpfiletime);
    // Windows treats file times as signed here, so a value with the top bit set is invalid.
    if (ticks >= 0x8000000000000000ull) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    QDateTime dt = dateTimeFromTicks(ticks);
    QDate date = dt.date();
    QTime time = dt.time();
    gstr_systemtime st;
    st.wyear = quint16(date.year());
    st.wmonth = quint16(date.month());
    // Qt counts Monday as 1 to Sunday as 7, while the Windows structure counts from Sunday as 0.
    // The remainder maps 7 to 0 and leaves the other days alone.
    st.wdayofweek = quint16(date.dayOfWeek() % 7);
    st.wday = quint16(date.day());
    st.whour = quint16(time.hour());
    st.wminute = quint16(time.minute());
    st.wsecond = quint16(time.second());
    st.wmilliseconds = quint16(time.msec());
    lpsystemtime = st;
    return true;
}

bool qarn_n_cst_kernel32::systemtimetofiletime(gstr_systemtime& lpsystemtime, gstr_filetime& lpfiletime)
{
    const gstr_systemtime& s = lpsystemtime;
    QDate date(s.wyear, s.wmonth, s.wday);
    // File times begin in 1601, and 30827 is the last year the Windows call accepts. QDate rejects
    // days such as 30 February. The weekday field is not looked at, so a wrong one does no harm.
    if (s.wyear < 1601 || s.wyear > 30827 || !date.isValid() || s.whour > 23 || s.wminute > 59 || s.wsecond > 59
        || s.wmilliseconds > 999) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    QDateTime dt(date, QTime(s.whour, s.wminute, s.wsecond, s.wmilliseconds), QTimeZone::utc());
    lpfiletime = fileTimeOf(ticksFromDateTime(dt));
    return true;
}

bool qarn_n_cst_kernel32::filetimetolocalfiletime(gstr_filetime& lpfiletime, gstr_filetime& lplocalfiletime)
{
    quint64 ticks = fileTimeValue(lpfiletime);
    QDateTime utc = dateTimeFromTicks(ticks);
    // The zone's offset at that moment (summer time included).
    qint64 offset = qint64(QTimeZone::systemTimeZone().offsetFromUtc(utc)) * 10000000;
    qint64 local = qint64(ticks) + offset;
    // West of UTC, a time in the first hours of 1601 would fall below zero and is refused. The
    // output is written only after this check.
    if (local < 0 || ticks >= 0x8000000000000000ull) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    lplocalfiletime = fileTimeOf(quint64(local));
    return true;
}

bool qarn_n_cst_kernel32::localfiletimetofiletime(gstr_filetime& lplocalfiletime, gstr_filetime& lpfiletime)
{
    quint64 ticks = fileTimeValue(lplocalfiletime);
    if (ticks >= 0x8000000000000000ull) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    // File times are instants: this is the boundary where a local wall time
    // meets the system zone, on purpose.
    QDateTime wall = dateTimeFromTicks(ticks);   // the local wall time, read as if UTC
    // Takes the same clock reading but places it in the system zone, which yields the offset that
    // applies on that date.
    QDateTime local(wall.date(), wall.time(), QTimeZone::systemTimeZone());
    qint64 offset = qint64(local.offsetFromUtc()) * 10000000;
    // The offset is taken from the original ticks rather than from the QDateTime, so the digits
    // below a millisecond survive. At 8 hours ahead, 10:00 becomes 02:00.
    qint64 utc = qint64(ticks) - offset;
    if (utc < 0) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    lpfiletime = fileTimeOf(quint64(utc));
    return true;
}

quint32 qarn_n_cst_kernel32::setlocaltime(gstr_systemtime& lpsystemtime)
{
    const gstr_systemtime& s = lpsystemtime;
    QDate date(s.wyear, s.wmonth, s.wday);
    // Checked by hand before the clock is touched, because a bad value would otherwise reach the
    // time of the whole machine. Success is 1 and failure 0, as a number rather than a boolean.
    if (s.wyear < 1601 || !date.isValid() || s.whour > 23 || s.wminute > 59 || s.wsecond > 59
        || s.wmilliseconds > 999) {
        setLastError(kErrorInvalidParameter);
        return 0;
    }
    // The system clock counts instants: the wall-clock fields meet the
    // system zone here, at that boundary only.
    QDateTime local(date, QTime(s.whour, s.wminute, s.wsecond, s.wmilliseconds), QTimeZone::systemTimeZone());
    qint64 ms = local.toMSecsSinceEpoch();
    struct timespec ts {};
    // Milliseconds are split for the timespec: 1,700,000,000,250 gives second 1,700,000,000 and
    // 250,000,000 ns.
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long((ms % 1000) * 1000000);
    // Linux lets only a privileged process set this clock. EPERM gets its own error code, so
    // callers can tell missing rights from a bad value.
    if (::clock_settime(CLOCK_REALTIME, &ts) != 0) {
        setLastError(errno == EPERM ? kErrorPrivilegeNotHeld : errorFromErrno(errno));
        return 0;
    }
    return 1;
}

// Module, last error ------------------------------------------------------------------

quint32 qarn_n_cst_kernel32::getlasterror()
{
    // Meaningful only right after a call that failed or that documents its code. Calls such as
    // createdirectory leave the old value in place when they succeed.
    return lastError();
}

quint32 qarn_n_cst_kernel32::getmodulehandle(QString& lpmodulename)
{
    // An empty name asks for the running program itself.
    if (lpmodulename.isEmpty())
        return kModuleHandle;
    QString own = QFileInfo(modulePath()).fileName();
    QString asked = QFileInfo(rt::nativeSeparators(lpmodulename)).fileName();
    // Only the file name counts, in any case and with or without ".exe". If the program file is
    // "app", then "APP" and "app.exe" both match; any other module is reported as not found.
    if (asked.compare(own, Qt::CaseInsensitive) == 0
        || asked.compare(own + QStringLiteral(".exe"), Qt::CaseInsensitive) == 0)
        return kModuleHandle;
    setLastError(kErrorModNotFound);
    return 0;
}

quint32 qarn_n_cst_kernel32::getmodulefilename(quint32 hinstmodule, QString& lpszpath, quint32 cchpath)
{
    // Both 0 and the handle given by getmodulehandle stand for the running program; no other
    // module is known.
    if (hinstmodule != 0 && hinstmodule != kModuleHandle) {
        setLastError(kErrorModNotFound);
        return 0;
    }
    QString path = modulePath();
    if (path.isEmpty()) {
        setLastError(kErrorFileNotFound);
        return 0;
    }
    quint32 length = quint32(rt::gbkLength(path));
    // Strictly less, because the closing NUL needs a place: a path of 20 GBK bytes needs a buffer
    // of at least 21.
    if (length < cchpath) {
        lpszpath = path;
        return length;
    }
    // Too small: the path is cut to the buffer and the size comes back.
    lpszpath = cchpath == 0 ? QString() : rt::left(path, qsizetype(cchpath) - 1);
    setLastError(kErrorInsufficientBuffer);
    // Answering the full buffer size marks a cut path, as a complete one always gives less.
    // qarn_read_modulefilename relies on that difference.
    return cchpath;
}

QString qarn_read_modulefilename(qarn_n_cst_kernel32& kernel32, quint32 module)
{
    // Tries a buffer that suits ordinary paths and then one of 32767. An answer equal to the size
    // means that the path was cut, so the larger one is tried; an answer of 0 ends the search at
    // once.
    for (const quint32 size : {quint32(255), quint32(32767)}) {
        QString buffer = rt::space(size);
        const quint32 written = kernel32.getmodulefilename(module, buffer, size);
        if (written == 0)
            return QString();
        if (written < size)
            return rt::left(buffer, written);
    }
    // Reached only when even the larger buffer was too small; an empty text is returned rather
    // than a cut path.
    return QString();
}

// Declarations this platform does not carry out -------------------------------------

void qarn_n_cst_kernel32::fatalexit(qint16) { notImplemented(); }
bool qarn_n_cst_kernel32::freelibrary(quint32) { return notImplemented(false); }
bool qarn_n_cst_kernel32::getcomputername(QString&, quint32&) { return notImplemented(false); }
quint32 qarn_n_cst_kernel32::getcurrentthread() { return notImplemented<quint32>(0); }
bool qarn_n_cst_kernel32::getthreadpriority(quint32, bool&) { return notImplemented(false); }
// Stays the same on each call, so a loop that waits for a difference between two readings would
// not end.
quint32 qarn_n_cst_kernel32::gettickcount() { return notImplemented<quint32>(0); }
quint32 qarn_n_cst_kernel32::getversion() { return notImplemented<quint32>(0); }
void qarn_n_cst_kernel32::globalmemorystatus(gstr_memorystatus&) { notImplemented(); }
quint32 qarn_n_cst_kernel32::loadlibrary(QString&) { return notImplemented<quint32>(0); }
quint32 qarn_n_cst_kernel32::localalloc(quint16, quint32) { return notImplemented<quint32>(0); }
// The Windows call answers 0 on success and the handle itself on failure, so returning hmem is the
// failure answer here.
quint32 qarn_n_cst_kernel32::localfree(quint32 hmem) { return notImplemented<quint32>(hmem); }
quint32 qarn_n_cst_kernel32::openfile(QString&, gstr_ofstruct&, quint16) { return notImplemented<quint32>(kInvalidHandle); }
bool qarn_n_cst_kernel32::setcomputername(QString&) { return notImplemented(false); }
bool qarn_n_cst_kernel32::setthreadpriority(quint32, qint16) { return notImplemented(false); }
void qarn_n_cst_kernel32::sleep(quint32) { notImplemented(); }
qint16 qarn_n_cst_kernel32::multibytetowidechar(quint16, quint32, QString&, qint16, QByteArray&, qint16)
{
    // A count of 0 means failure for the Windows call, and neither buffer is touched.
    return notImplemented<qint16>(0);
}
qint16 qarn_n_cst_kernel32::widechartomultibyte(quint16, quint32, QByteArray&, qint16, QString&, qint16, QString&,
                                                bool&)
{
    return notImplemented<qint16>(0);
}
// Windows uses -1 for a failed calculation. A caller cannot tell it from a true result of -1 by
// the number alone.
qint16 qarn_n_cst_kernel32::muldiv(qint16, qint16, qint16) { return notImplemented<qint16>(-1); }
bool qarn_n_cst_kernel32::beep(quint32, quint32) { return notImplemented(false); }
bool qarn_n_cst_kernel32::choosecolor(gstr_tagchoosecolora&) { return notImplemented(false); }
quint32 qarn_n_cst_kernel32::heapcreate(quint32, quint32, quint32) { return notImplemented<quint32>(0); }
quint32 qarn_n_cst_kernel32::heapalloc(quint32, quint32, quint32) { return notImplemented<quint32>(0); }
bool qarn_n_cst_kernel32::heapfree(quint32, quint32, quint32) { return notImplemented(false); }
quint32 qarn_n_cst_kernel32::lstrcpy(QString&, QString&) { return notImplemented<quint32>(0); }
bool qarn_n_cst_kernel32::createprocess(QString&, QString&, gstr_security_attributes&, gstr_security_attributes&, bool,
                                        quint32, quint32, QString&, gstr_startupinfoa&, gstr_process_information&)
{
    // No process is started and the process information is not filled in, so its fields must not
    // be used as handles.
    return notImplemented(false);
}
quint32 qarn_n_cst_kernel32::openprocess(quint32, bool, quint32) { return notImplemented<quint32>(0); }
// 0xFFFFFFFF is the failed wait. An answer of 0 would tell the caller that the object was
// signalled.
quint32 qarn_n_cst_kernel32::waitforsingleobject(quint32, quint32) { return notImplemented<quint32>(0xFFFFFFFFu); }
// The exit code argument is left as it was, so only the boolean answer may be relied on.
bool qarn_n_cst_kernel32::getexitcodeprocess(quint32, quint32&) { return notImplemented(false); }
quint32 qarn_n_cst_kernel32::locallock(quint32) { return notImplemented<quint32>(0); }
bool qarn_n_cst_kernel32::localunlock(quint32) { return notImplemented(false); }
quint32 qarn_n_cst_kernel32::getcurrentthreadid() { return notImplemented<quint32>(0); }
bool qarn_n_cst_kernel32::setnamedpipehandlestate(quint32, quint32&, quint32&, quint32&) { return notImplemented(false); }
void qarn_n_cst_kernel32::getsysteminfo(gstr_system_info&) { notImplemented(); }
quint32 qarn_n_cst_kernel32::gettimezoneinformation(gstr_time_zone_information&)
{
    // 0xFFFFFFFF marks an invalid result; 0 would be a regular answer meaning that the zone has no
    // summer time in use.
    return notImplemented<quint32>(0xFFFFFFFFu);
}
quint32 qarn_n_cst_kernel32::getprivateprofilestring(QString, QString, QString, QString&, quint32, QString)
{
    // The default text is not copied to the output either, so a caller that counts on it must test
    // the returned length of 0.
    return notImplemented<quint32>(0);
}
bool qarn_n_cst_kernel32::buildcommdcba(QString&, gstr_dcb&) { return notImplemented(false); }
bool qarn_n_cst_kernel32::clearcommbreak(quint32) { return notImplemented(false); }
