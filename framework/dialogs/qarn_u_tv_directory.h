// The directory tree (placed as u_tv_directory): this computer's drives and
// folders, never files. The pickers w_getdirectory and w_getopenfiles place
// one as tv_1.
//
// Items (Label / Data / pictures / Children):
// - the root "我的电脑" / "" / 1, 1 / true;
// - a drive of the kernel32 wrapper's drive model (C: is "/", other storage
//   D: onwards): "(C:)" / its mount point ending in "/" ("/", "/media/usb/")
//   / by its kind (2 removable, 3 fixed, 4 CD-ROM, 5 network, 6 RAM disk) /
//   for fixed and RAM disks whether it holds a folder, for the others true
//   without touching the medium;
// - a folder: its name / parent's Data + name + "/" / 7, 8 / whether it holds
//   a folder. Names keep their case: on this file system another case names
//   another folder.
// Every drive and folder Data ends in "/"; only the root's is empty. Items
// of a level stand in ascending order of their labels (ignoring case).
// Pictures 1-8: "Mycomp.ico", "35floppy.ico", "Drive.ico", "Cddrive.ico",
// "Drivenet.ico", "ramdrive.ico", "Clsdfold.ico", "Openfold.ico" (shipped
// under framework/dialogs/pictures/).
//
// Listing: every expansion deletes the item's children and reads the level
// afresh through the kernel32 wrapper's find functions (pattern Data +
// "*.*"; "." and ".." never listed; names exactly as stored, blanks
// included, as a trimmed name would name another folder). A drive or
// folder that cannot be listed (missing, unreadable, an empty medium) is not
// expanded (itemexpanding answers 1, its former children stay gone) and
// cannot be selected (selectionchanging answers 1). A selection brings the
// item's Children flag up to date (and drops its children when it holds no
// folder any more). The root's expansion lists the drives.
//
// Creation (constructor): the root, expanded (so the drives), then the drive
// that holds the system folder (the disk-file service's of_dir_getwindows,
// the drive whose mount point is its longest prefix) is selected and
// expanded; without such a drive the root is selected. Without gnv_app only
// the root stands and expands to nothing; without a system folder or drives
// nothing is selected.
//
// Services: the disk-file service and the kernel32 wrapper of gnv_app are
// switched on at creation when they are off (and off again by the
// destructor event only then); every scan and the drive listing borrow them
// the same way (qarn_service_scope). No messages, no logs.
//
// A window's handler bound to selectionchanged runs first (runtime/events.h)
// and calls this control's selectionchanged itself, first.
#pragma once

#include "framework-ext/u_tv.h"
#include "framework/app/qarn_service_scope.h"

#include <QStringList>
#include <optional>

class qarn_u_tv_directory : public u_tv {
    Q_OBJECT
public:
    explicit qarn_u_tv_directory(QObject* parent = nullptr);

    // Whether the folder (Data form, ending in "/") holds a sub-folder; stops
    // at the first one.
    Q_INVOKABLE bool of_have_sub(const QString& as_pathname);
    // Appends the names of the folder's sub-folders to as_sub, in listing
    // order; false (as_sub unchanged) when the folder cannot be listed.
    bool of_get_sub(const QString& as_pathname, QStringList& as_sub);
    // Whether the folder can be listed and the listing has an entry.
    Q_INVOKABLE bool of_isvalid(const QString& as_pathname);
    // Whether a find-data attribute word marks a folder (bit 16).
    Q_INVOKABLE bool of_is_sub(qint64 al_attrib) const;

    // Events ---------------------------------------------------------------
    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 itemexpanding(qint64 handle);
    Q_INVOKABLE qint32 selectionchanging(qint64 oldhandle, qint64 newhandle);
    Q_INVOKABLE qint32 selectionchanged(qint64 oldhandle, qint64 newhandle);
    Q_INVOKABLE qint32 destructor();

    // Picture indexes.
    enum Picture { MyComputer = 1, Removable, Fixed, CdRom, Remote, RamDisk, ClosedFolder, OpenFolder };

private:
    // The two services borrowed from creation to the destructor event.
    std::optional<qarn_service_scope> iscope_diskfile;
    std::optional<qarn_service_scope> iscope_kernel32;

    void removeChildren(qint64 handle);
    void insertDrives(qint64 root);
    void selectSystemDrive(qint64 root);
};
