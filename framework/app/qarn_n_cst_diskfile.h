// The disk-file service: one place for file-system work. Files: attributes,
// the test that a file can be opened, copy, delete, move and rename, file
// times, and a whole file as a blob. Disks and folders: the drives and their
// kind, volume label, serial number and free space, whether a folder exists,
// creating a folder path level by level, removing an empty folder, and the
// current, system, "windows" and temporary folders.
//
// The service holds no state. It reaches the operating system through the
// kernel32 wrapper of the application manager (gnv_app->inv_kernel32) and
// cuts paths with its string service, borrowing each: a service that was off
// before an operation is off again after it, one that was on stays on. No
// operation shows a message or writes a log; failures come back as the
// result (false, a null string or date, a null blob, -1).
//
// Paths follow the application's path rule (runtime/paths.h): "/" separates
// folders, and only absolute paths ("/..."; not the network form "//...")
// can be available. Drives are the kernel32 wrapper's drive letters ("C" is
// the root folder); a drive name counts by its first character only.
//
// Security mode (copy, delete, move; true for the overloads without it):
// true leaves protected and existing files alone, false clears the read-only
// flag and replaces or deletes. A move that replaces an existing destination
// swaps it in one step, so a failed move loses nothing.
//
// Attribute letters, in this order: R read-only, H hidden, S system,
// D folder, A archive. Tokens of of_file_setattributes (any case, anywhere
// in the text): R+ R- H+ H- S+ S- A+ A-; of a pair the "-" rule runs last.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/files.h"

#include <QByteArray>
#include <QDateTime>

class qarn_n_cst_diskfile : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_diskfile(QObject* parent = nullptr) : n_base(parent) {}

    // Block size of blob reads and writes.
    static constexpr qsizetype blockSize = 32765;

    // Disks ---------------------------------------------------------------------
    // "REMOVABLE", "FIXED", "REMOTE", "CDROM" or "RAMDISK"; null for no drive.
    QString of_disk_gettype(const QString& as_diskname);
    // The letters of the drives ("CD"), "" when none.
    QString of_disk_getavialable();
    QString of_disk_getcdrom();
    // The volume label ("" for none); null when the volume cannot be read.
    QString of_disk_getvolumename(const QString& as_diskname);
    // The volume serial number as unsigned decimal text; null on failure.
    QString of_disk_getserialnumber(const QString& as_diskname);
    // Free bytes of the drive (64-bit), -1 when it is no drive or cannot be read.
    qint64 of_disk_getfreespace(const QString& as_diskname);
    bool of_disk_isavailable(const QString& as_diskname);

    // Folders -------------------------------------------------------------------
    // Creates every missing level of an absolute path, as given; true when
    // the whole path exists afterwards. Levels created before a failing one
    // remain. The process's current folder is not changed.
    bool of_dir_create(const QString& as_pathname);
    // Removes an empty folder.
    bool of_dir_remove(const QString& as_pathname);
    bool of_dir_isavailable(const QString& as_pathname);

    // Files ---------------------------------------------------------------------
    // The attribute letters; "" for a plain file, null when the name does not exist.
    QString of_file_getattributes(const QString& as_filename);

    // Folder queries: the folder as the wrapper gives it; null on failure or
    // when it is longer than 255 bytes.
    QString of_dir_getcurrent();
    QString of_dir_getwindows();
    QString of_dir_gettemp();
    QString of_dir_getsystem();

    bool of_file_copy(const QString& as_sourcefilename, const QString& as_desfilename, bool ab_securitymode);
    bool of_file_setattributes(const QString& as_filename, const QString& as_fileattributes);
    // True for an absolute path of a file that the runtime's default open
    // (line mode, read, no other opens allowed) can open.
    bool of_file_isavailable(const QString& as_filename);
    bool of_file_copy(const QString& as_sourcefilename, const QString& as_desfilename);
    bool of_file_delete(const QString& as_filename, bool ab_securitymode);
    bool of_file_delete(const QString& as_filename);
    // Moves a file. A relative destination lies in the source's folder; an
    // existing folder as destination receives the file under its name. The
    // source itself as destination gives false.
    bool of_file_move(const QString& as_sourcefilename, const QString& as_desfilename, bool ab_securitymode);
    bool of_file_move(const QString& as_sourcefilename, const QString& as_desfilename);
    // Renames a file within its folder; a new name that exists gives false.
    bool of_file_rename(const QString& as_oldfilename, const QString& as_newfilename);
    // 0 creation, 1 last access, 2 last write time, local, to the second;
    // null on any failure or another mode.
    QDateTime of_file_getdatetime(const QString& as_filename, qint16 ai_mode);
    // The whole file; an empty file gives an empty blob, failure a null one.
    QByteArray of_file_readblobfromfile(const QString& as_filename);
    // Writes the blob, appending or replacing; a missing file is created. The
    // blob goes in whole or not at all (a file it does not fit in stays as
    // it was; `written` says why).
    bool of_file_saveblobtofile(const QString& as_filename, const QByteArray& ablb_all, rt::WriteMode ae_writemode,
                                rt::WriteResult* written = nullptr);
};
