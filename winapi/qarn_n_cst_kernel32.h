// The kernel32 wrapper: framework code's one way to the operating system's
// kernel services (files, folders, drives, times, mutexes, last error). It
// holds nothing but its declarations and named constants; the application
// manager creates it as n_cst_kernel32 and holds it in inv_kernel32.
//
// Types of the declarations: integer qint16, uint quint16, long qint32,
// ulong quint32, boolean bool, string QString (by reference QString&: a
// buffer the call may fill), blob QByteArray, structures gstr_* by reference.
// A declaration checks nothing beyond what the system call would, shows
// nothing and logs nothing; failures come back as the desktop API gives them
// (false, 0, or 4294967295 for an invalid handle or invalid attributes) and
// the reason from getlasterror() called next.
//
// How the declarations are carried out on Linux (shared rules in
// winapi/win32_emulation.h):
// - Paths: "\" in a path given to a declaration is read as "/"
//   (rt::nativeSeparators), and a leading drive "X:" is replaced by the
//   drive's mount point ("C:\data\a.txt" is "/data/a.txt"); a drive that
//   does not exist fails with error 3. Paths handed back are Linux paths with
//   "/": getcurrentdirectory without a trailing "/", gettemppath with one,
//   getwindowsdirectory "/usr", getsystemdirectory "/usr/lib". Text lengths
//   and buffer sizes count GBK bytes; a buffer too small gets nothing and the
//   size needed (with the NUL) comes back, except getmodulefilename, which
//   cuts the path, answers the size and sets error 122.
// - Drives: "C:\" is the fixed system drive, the root folder "/". The other
//   mounted file systems that hold real storage (local disks, removable
//   media, CD-ROMs, network shares) are drives "D:\", "E:\" ... in the order
//   of their mount points' names; pseudo file systems (proc, sys, tmpfs,
//   overlay, loop-mounted images ...) are no drives. getlogicaldrives gives
//   their bit mask; getdrivetype 2 removable, 3 fixed, 4 remote, 5 CD-ROM,
//   1 for a root that names no drive. A root may also be given as the mount
//   point itself ("/media/usb/"); an empty root is the current folder's
//   drive. getdiskfreespace counts 512-byte sectors in clusters large enough
//   for 32-bit counts, so sectors x bytes x clusters is exact; free space is
//   what an unprivileged user may still use. getvolumeinformation gives the
//   label from /dev/disk/by-label (else ""), the file-system id as serial
//   number and the file-system type in capitals ("EXT4").
// - File attributes: read-only (1) when the file has no write bit (0222),
//   directory (16) from the file type; hidden (2), system (4) and archive
//   (32) are kept in the extended attribute "user.ticketry.attributes" where
//   the file system allows it, else reported absent; a name starting with "."
//   also reads as hidden; a file with none of these reads as normal (128).
//   setfileattributes sets read-only through the write bits (rt::setReadOnly)
//   and stores the other three bits in the extended attribute (error 50 when
//   they are asked for and the file system cannot keep them). copyfile keeps
//   the source's write time and kept bits, refuses a read-only destination
//   (error 5) and, with bfailifexists, an existing one (error 80); movefile
//   renames files and folders without ever replacing (error 183).
// - findfirstfile lists "." and ".." first in every folder but a root; a
//   folder the user may not read (or enter) fails with error 5.
// - createfile opens files (and folders with FILE_FLAG_BACKUP_SEMANTICS) for
//   getfiletime, setfiletime, readfile and writefile; share modes are not
//   enforced. Creation time is the birth time where the file system keeps
//   one, else the last write time, and cannot be set.
// - Mutexes: createmutexa/createmutex with a name take the name's locks,
//   lock files "mutex-<name>.lock", in every lock folder
//   (winapi/lockfolder.h): always in the user's fixed place on this
//   machine, "run-<host name>" in the configuration folder, and in the
//   user's place in the system's temporary folder, "/tmp/ticketry-<uid>"
//   (which needs no writable home), and in the user's runtime folder
//   $XDG_RUNTIME_DIR as well where it is usable, so that no session's
//   environment decides whether two copies meet. A link
//   in a lock folder's place is refused, never followed; a file at a lock
//   file's name that is not one of the program's lock files (a regular
//   file of the effective user that neither group nor others may open) is
//   left as it is, never removed, and that folder holds no lock. When no
//   folder holds a lock the call fails with 5 (ERROR_ACCESS_DENIED) and no
//   lock is taken anywhere else; lastMutexPlaces() tells where the locks
//   were taken and why each folder that should have held one did not.
//   The locks are open-file-description locks held until the last handle
//   of the name is closed or the process ends.
//   While any other handle, in this or another process, holds the name in
//   any one folder, the call still answers a handle and sets the last error
//   to 183 (ERROR_ALREADY_EXISTS), else to 0. A file
//   left by a crashed process does not count: its lock died with it. Names
//   are case-sensitive; a "Global\" or "Local\" prefix is ignored. Unnamed
//   mutexes are plain handles. Ownership (waiting, releasing) is not kept.
// - getmodulefilename(0 or kModuleHandle) gives the path of the running
//   program; getmodulehandle("") or the program's own file name gives
//   kModuleHandle.
// - Time: file times are UTC 100-ns ticks since 1601; the local conversions
//   use the system time zone's offset at that moment. setlocaltime sets the
//   system clock (error 1314 without the privilege).
// - Every declaration without a Linux meaning (libraries, processes, heaps,
//   pipes, serial ports, the colour dialog, computer name, code pages ...)
//   answers what its system call answers on failure and sets the last error
//   to 120 (ERROR_CALL_NOT_IMPLEMENTED); declarations() tells which.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class qarn_n_cst_kernel32 : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_kernel32(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();
    // The folders a named mutex's lock file is looked for in, in order, as
    // the environment names them now ("Mutexes" above): for the words of a
    // lock that could be taken nowhere.
    static QStringList mutexFolders();
    // Where this thread's last createmutexa/createmutex with a name holds
    // the name's locks, and each lock folder that should have held one and
    // did not, with why ("文件夹 <folder> 不能存放锁文件：<cause>"); for the
    // words of a lock that could not be taken.
    struct MutexPlaces {
        QStringList heldIn;
        QStringList faults;
    };
    static MutexPlaces lastMutexPlaces();

    // Constants -------------------------------------------------------------
    static constexpr qint16 max_path = winapi::constant<qint16>("kernel32", "max_path");
    static constexpr qint16 ofs_maxpathname = winapi::constant<qint16>("kernel32", "ofs_maxpathname");
    static constexpr qint16 cp_acp = winapi::constant<qint16>("kernel32", "cp_acp");
    static constexpr qint16 cp_oemcp = winapi::constant<qint16>("kernel32", "cp_oemcp");
    static constexpr qint16 cp_maccp = winapi::constant<qint16>("kernel32", "cp_maccp");
    static constexpr qint16 cp_thread_acp = winapi::constant<qint16>("kernel32", "cp_thread_acp");
    static constexpr qint16 cp_symbol = winapi::constant<qint16>("kernel32", "cp_symbol");
    static constexpr qint16 cp_utf7 = winapi::constant<qint16>("kernel32", "cp_utf7");
    static constexpr qint16 cp_utf8 = winapi::constant<qint16>("kernel32", "cp_utf8");
    static constexpr qint32 mb_precomposed = winapi::constant<qint32>("kernel32", "mb_precomposed");
    static constexpr qint32 mb_composite = winapi::constant<qint32>("kernel32", "mb_composite");
    static constexpr qint32 mb_useglyphchars = winapi::constant<qint32>("kernel32", "mb_useglyphchars");
    static constexpr qint32 mb_err_invalid_chars = winapi::constant<qint32>("kernel32", "mb_err_invalid_chars");
    static constexpr quint32 heap_no_serialize = winapi::constant<quint32>("kernel32", "heap_no_serialize");
    static constexpr quint32 heap_growable = winapi::constant<quint32>("kernel32", "heap_growable");
    static constexpr quint32 heap_generate_exceptions = winapi::constant<quint32>("kernel32", "heap_generate_exceptions");
    static constexpr quint32 heap_zero_memory = winapi::constant<quint32>("kernel32", "heap_zero_memory");
    static constexpr quint32 heap_realloc_in_place_only = winapi::constant<quint32>("kernel32", "heap_realloc_in_place_only");
    static constexpr quint32 heap_tail_checking_enabled = winapi::constant<quint32>("kernel32", "heap_tail_checking_enabled");
    static constexpr quint32 heap_free_checking_enabled = winapi::constant<quint32>("kernel32", "heap_free_checking_enabled");
    static constexpr quint32 heap_disable_coalesce_on_free = winapi::constant<quint32>("kernel32", "heap_disable_coalesce_on_free");
    static constexpr quint32 heap_create_align_16 = winapi::constant<quint32>("kernel32", "heap_create_align_16");
    static constexpr quint32 heap_create_enable_tracing = winapi::constant<quint32>("kernel32", "heap_create_enable_tracing");
    static constexpr quint32 generic_read = winapi::constant<quint32>("kernel32", "generic_read");
    static constexpr quint32 generic_write = winapi::constant<quint32>("kernel32", "generic_write");
    static constexpr quint32 generic_execute = winapi::constant<quint32>("kernel32", "generic_execute");
    static constexpr quint32 generic_all = winapi::constant<quint32>("kernel32", "generic_all");

    // Declarations, in the class's order ------------------------------------
    bool closehandle(quint32 hobject);
    bool createdirectory(QString& lppathname, gstr_security_attributes& lpsecurityattributes);
    quint32 createfile(QString& lpfilename, quint32 dwdesiredaccess, quint32 dwsharemode,
                       gstr_security_attributes& lpsecurityattributes, quint32 dwcreationdisposition,
                       quint32 dwflagsandattributes, quint32 htemplatefile);
    quint32 createmutexa(quint32 lpsa, bool finitialowner, QString lpszmutexname);
    bool copyfile(QString& lpexistingfilename, QString& lpnewfilename, bool bfailifexists);
    bool deletefile(QString& lpfilename);
    void fatalexit(qint16 exitcode);
    bool filetimetosystemtime(gstr_filetime& lpfiletime, gstr_systemtime& lpsystemtime);
    bool filetimetolocalfiletime(gstr_filetime& lpfiletime, gstr_filetime& lplocalfiletime);
    bool findclose(quint32 hfindfile);
    quint32 findfirstfile(QString& lpfilename, gstr_win32_find_dataa& lpfindfiledata);
    bool findnextfile(quint32 hfindfile, gstr_win32_find_dataa& lpfindfiledata);
    bool freelibrary(quint32 hlibmodule);
    bool getcomputername(QString& lpbuffer, quint32& nsize);
    quint32 getcurrentdirectory(quint32 nbufferlength, QString& lpbuffer);
    quint32 getcurrentthread();
    bool getdiskfreespace(QString& lprootpathname, quint32& lpsectorspercluster, quint32& lpbytespersector,
                          quint32& lpnumberoffreeclusters, quint32& lptotalnumberofclusters);
    quint16 getdrivetype(QString& lprootpathname);
    quint32 getfileattributes(QString& lpfilename);
    bool getfiletime(quint32 hfile, gstr_filetime& lpcreationtime, gstr_filetime& lplastaccesstime,
                     gstr_filetime& lplastwritetime);
    quint32 getlasterror();
    quint32 getmodulehandle(QString& lpmodulename);
    quint16 getsystemdirectory(QString& lpbuffer, quint16 usize);
    bool getthreadpriority(quint32 hthread, bool& pdisablepriorityboost);
    quint32 gettickcount();
    quint32 getversion();
    quint16 getwindowsdirectory(QString& lpbuffer, quint16 usize);
    void globalmemorystatus(gstr_memorystatus& lpbuffer);
    quint32 loadlibrary(QString& lplibfilename);
    quint32 localalloc(quint16 uflags, quint32 ubytes);
    bool localfiletimetofiletime(gstr_filetime& lplocalfiletime, gstr_filetime& lpfiletime);
    quint32 localfree(quint32 hmem);
    bool movefile(QString& lpexistingfilename, QString& lpnewfilename);
    quint32 openfile(QString& lpfilename, gstr_ofstruct& lpreopenbuff, quint16 ustyle);
    bool readfile(quint32 fhand, QString& lpbuffer, quint32 numbyte, quint32& bytesread, quint32 lpover);
    bool removedirectory(QString& lppathname);
    bool setcomputername(QString& lpcomputername);
    bool setcurrentdirectory(QString& lppathname);
    bool setfileattributes(QString& lpfilename, quint32 dwfileattributes);
    bool setfiletime(quint32 hfile, gstr_filetime& lpcreationtime, gstr_filetime& lplastaccesstime,
                     gstr_filetime& lplastwritetime);
    quint32 setlocaltime(gstr_systemtime& lpsystemtime);
    bool setthreadpriority(quint32 hthread, qint16 npriority);
    void sleep(quint32 dwmilliseconds);
    bool systemtimetofiletime(gstr_systemtime& lpsystemtime, gstr_filetime& lpfiletime);
    quint32 getmodulefilename(quint32 hinstmodule, QString& lpszpath, quint32 cchpath);
    qint16 multibytetowidechar(quint16 codepage, quint32 dwflags, QString& lpmultibytestr, qint16 cbmultibyte,
                               QByteArray& lpwidecharstr, qint16 cchwidechar);
    qint16 widechartomultibyte(quint16 codepage, quint32 dwflags, QByteArray& lpwidecharstr, qint16 cchwidechar,
                               QString& lpmultibytestr, qint16 cbmultibyte, QString& lpdefaultchar,
                               bool& lpuseddefaultchar);
    qint16 muldiv(qint16 nnumber, qint16 nnumerator, qint16 ndenominator);
    bool beep(quint32 dwfreq, quint32 dwduration);
    bool choosecolor(gstr_tagchoosecolora& choosecolora);
    quint32 heapcreate(quint32 floptions, quint32 dwinitialsize, quint32 dwmaximumsize);
    quint32 heapalloc(quint32 hheap, quint32 dwflags, quint32 dwbytes);
    bool heapfree(quint32 hheap, quint32 dwflags, quint32 lpmem);
    quint32 lstrcpy(QString& lpstring1, QString& lpstring2);
    bool createprocess(QString& lpapplicationname, QString& lpcommandline,
                       gstr_security_attributes& lpprocessattributes, gstr_security_attributes& lpthreadattributes,
                       bool binherithandles, quint32 dwcreationflags, quint32 lpenvironment,
                       QString& lpcurrentdirectory, gstr_startupinfoa& lpstartupinfo,
                       gstr_process_information& lpprocessinformation);
    quint32 openprocess(quint32 dwdesiredaccess, bool binherithandle, quint32 dwprocessid);
    quint32 waitforsingleobject(quint32 hhandle, quint32 dwmilliseconds);
    bool writefile(quint32 hhandle, QString& lpbuffer, quint32 numbytes, quint32& bytesread, quint32 lpoverlaped);
    bool getexitcodeprocess(quint32 hprocess, quint32& lpexitcode);
    quint32 createmutex(gstr_security_attributes& lpmutexattributes, bool binitialowner, QString& lpname);
    quint32 locallock(quint32 hmem);
    bool localunlock(quint32 hmem);
    quint32 getcurrentthreadid();
    bool setnamedpipehandlestate(quint32 hnamedpipe, quint32& lpmode, quint32& lpmaxcollectioncount,
                                 quint32& lpcollectdatatimeout);
    bool getvolumeinformation(QString& lprootpathname, QString& lpvolumenamebuffer, quint32 nvolumenamesize,
                              quint32& lpvolumeserialnumber, quint32& lpmaximumcomponentlength,
                              quint32& lpfilesystemflags, QString& lpfilesystemnamebuffer,
                              quint32 nfilesystemnamesize);
    quint32 getlogicaldrives();
    void getsysteminfo(gstr_system_info& lpsysteminfo);
    quint32 gettemppath(quint32 nbufferlength, QString& lpbuffer);
    quint32 gettimezoneinformation(gstr_time_zone_information& lptimezoneinformation);
    quint32 getprivateprofilestring(QString lpappname, QString lpkeyname, QString lpdefault,
                                    QString& lpreturnedstring, quint32 nsize, QString lpfilename);
    bool buildcommdcba(QString& lpdef, gstr_dcb& lpdcb);
    bool clearcommbreak(quint32 hhandle);
};

// The full path of a module through the wrapper's getmodulefilename: first
// into the 255-byte buffer, then, when the answer says it was too small,
// into one of the longest size a path may take. Null when it cannot be read.
QString qarn_read_modulefilename(qarn_n_cst_kernel32& kernel32, quint32 module);
