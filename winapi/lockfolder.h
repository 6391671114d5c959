// The lock folders and lock files of the named mutexes (kernel32's
// "Mutexes"): where a name's lock is taken, which file there is one of the
// program's locks, and the words for a lock that could not be taken.
//
// Every lock of a name is taken in each of these folders, in this order:
// - the user's fixed place on this machine, "run-<host name>" in the
//   configuration folder (rt::configFolder(), runtime/paths.h), always: the
//   configuration folder is made when missing (rt::createPrivateFolder),
//   "run-<host>" in it mode 0700. Every session of the user shares it, so
//   no session's environment decides whether two copies meet;
// - the user's place in the system's temporary folder, "ticketry-<uid>" in
//   /tmp, always, made mode 0700: it needs no writable home, so copies
//   whose home takes no writes (a read-only disk) still meet there. /tmp,
//   not $TMPDIR: every session of the host sees the one /tmp, while TMPDIR
//   is a session's own setting and would split two copies that set it
//   differently ($TICKETRY_SYSTEM_TEMP_DIR stands for /tmp where set: a
//   test program's own);
// - the user's runtime folder $XDG_RUNTIME_DIR as well, where it is usable:
//   set to an absolute path (set but empty is unset), a folder of the
//   effective user that the user may write and neither group nor others
//   may, on a disk that takes writes, and not one of the places above. A
//   runtime folder that is not usable is passed over without a word.
// A name counts as held by another holder when ANY of its locks is: a
// second copy is refused wherever one place is shared. Once one is found
// held, the places after it are not tried (two copies starting at once
// never refuse each other in different places).
//
// The two places the program names are its own: one of the effective user,
// not a link, left at another mode (0777 ...) is taken back to 0700 on the
// folder opened; one of another owner is refused, and so is one at a mode
// that cannot be taken back while others may write in it.
//
// A lock folder is opened without following a link in its own place (what
// lies above it is the user's to arrange): a link there is refused, never
// followed. What is checked (a folder, its owner, who may write in it) is
// checked on the folder opened.
//
// A lock file, "mutex-<name>.lock" (the name's UTF-8, each byte other than
// a letter, digit, "-", "_" or "." as "%xx"), is the program's when it is a
// regular file of the effective user that neither group nor others may open
// (the program makes it so: mode 0600, empty): no one else can hold a lock
// on it. Anything else at its name (a link, a folder, another owner's file,
// a file others may open) is no holder of the name; it is left as it is,
// never removed or opened for its locks, and that folder does not hold the
// lock. A lock file is opened without following a link and never waits (a
// FIFO) or reaches a device.
//
// A lock is an open-file-description lock: the first holder takes the
// exclusive lock (which tells it that no one else holds the name) and turns
// it into the shared one every holder keeps until its file is closed; a
// file left by a holder that ended blocks nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace winapi {

// The lock file name of a mutex name: "mutex-<plain name>.lock".
QString lockFileName(const QString& mutexName);

// The folders a name's locks are taken in, in order, as the environment
// names them now (the runtime folder only when set to an absolute path,
// usable or not).
QStringList lockFolderPaths();

// A name's locks in this process.
struct NamedLocks {
    std::vector<int> files;      // the lock files held open, the caller's to close
    QStringList heldIn;          // the folders of those files
    bool heldElsewhere = false;  // another holder held the name in one of them
    // Each folder that should have held a lock and did not, with why:
    // "文件夹 <folder> 不能存放锁文件：<cause>".
    QStringList faults;
};

// Takes the locks of `lockFile` (a lockFileName) in every lock folder.
NamedLocks takeNamedLocks(const QString& lockFile);

// The administrator's words for an error number met while taking a lock,
// as the number tells it (EROFS: "磁盘是只读的（只读文件系统）", EACCES and
// EPERM: "没有写入的权限", ENOSPC, EDQUOT, ENOTDIR, ENOENT, ENOLCK ...; any
// other: "系统错误 <n>：<the system's text>").
QString lockErrorText(int error);

} // namespace winapi
