/*
 * Fills a tree with drives and folders one level at a time, reading the disk when an item is
 * expanded or selected. Each item carries its path as Data, and an empty Data marks the root, so
 * the event methods decide from Data alone what to do. constructor inserts the root and expands
 * it, which brings in the drives, and then selects the system drive among them. itemexpanding
 * rebuilds a level, while selectionchanging and selectionchanged check the chosen folder again.
 * The folder tests and listings go through scanFolder, which hands entries to a callback.
 */
#include "framework/dialogs/qarn_u_tv_directory.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_service_scope.h"
#include "winapi/n_cst_kernel32.h"
#include "winapi/win32_emulation.h"

#include <functional>

namespace {

const QString kRootLabel = QStringLiteral("我的电脑");

// Lists a folder through the kernel32 wrapper (borrowed for the scan):
// `visit` sees each entry's name, exactly as stored (blanks are part of a
// name here), and attribute word until it answers false. False when there is no manager or the listing has no first entry.
bool scanFolder(const QString& path, const std::function<bool(const QString&, quint32)>& visit)
{
    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope kernel32(qarn_service::kernel32);
    if (!kernel32)
        return false;
    n_cst_kernel32* k = gnv_app->inv_kernel32;
    QString pattern = path + QStringLiteral("*.*");
    // One buffer serves the whole scan: findnextfile overwrites the entry that findfirstfile put
    // there, so a visitor has to copy what it wants to keep.
    gstr_win32_find_dataa data;
    const quint32 search = k->findfirstfile(pattern, data);
    if (search == winapi::kInvalidHandle)
        return false;
    // A blank first name counts as a listing without entries. The search handle is open by now, so
    // this case still runs on to findclose instead of returning early.
    const bool first = !winapi::arrayText(data.cfilename).trimmed().isEmpty();
    if (first) {
        // The visitor runs before findnextfile, so the first entry is seen too, and an answer of
        // false ends the loop without reading another entry.
        while (visit(winapi::arrayText(data.cfilename), data.dwfileattributes) && k->findnextfile(search, data)) {
        }
    }
    k->findclose(search);
    return first;
}

bool isDots(const QString& name) { return name == QLatin1String(".") || name == QLatin1String(".."); }

// The Data of a drive: its mount point ending in "/".
QString driveData(QChar letter)
{
    // For C the path "C:\" maps to "/", which already ends in a slash; a mount point given as
    // "/media/usb" becomes "/media/usb/".
    QString mount = winapi::linuxPath(QString(letter) + QStringLiteral(":\\"));
    if (!mount.endsWith(QLatin1Char('/')))
        mount += QLatin1Char('/');
    return mount;
}

}  // namespace

qarn_u_tv_directory::qarn_u_tv_directory(QObject* parent) : u_tv(parent)
{
    // The list is emptied first so that the pictures added next are numbered from 1. Their order
    // has to match the Picture enum, where MyComputer is 1 and OpenFolder is 8.
    deletePictures();
    for (const char* name : {"Mycomp.ico", "35floppy.ico", "Drive.ico", "Cddrive.ico", "Drivenet.ico", "ramdrive.ico",
                             "Clsdfold.ico", "Openfold.ico"})
        addPicture(QString::fromLatin1(name));
    setPictureWidth(16);
    setPictureHeight(16);
    setSortType(Ascending);
}

// Scans ------------------------------------------------------------------------------

bool qarn_u_tv_directory::of_is_sub(qint64 al_attrib) const { return al_attrib >= 0 && (al_attrib & 16) != 0; }

bool qarn_u_tv_directory::of_isvalid(const QString& as_pathname)
{
    // The visitor stops at the first entry, so the answer is simply whether the listing had one.
    return scanFolder(as_pathname, [](const QString&, quint32) { return false; });
}

bool qarn_u_tv_directory::of_have_sub(const QString& as_pathname)
{
    bool found = false;
    // The result of scanFolder is not needed here: a folder that cannot be listed never reaches
    // the visitor, and found stays false.
    scanFolder(as_pathname, [&](const QString& name, quint32 attributes) {
        found = of_is_sub(attributes) && !isDots(name);
        return !found;
    });
    return found;
}

bool qarn_u_tv_directory::of_get_sub(const QString& as_pathname, QStringList& as_sub)
{
    // Names are gathered in a local list so that a failed listing leaves the caller's as_sub
    // untouched.
    QStringList names;
    if (!scanFolder(as_pathname, [&](const QString& name, quint32 attributes) {
            if (of_is_sub(attributes) && !isDots(name))
                names.append(name);
            return true;
        }))
        return false;
    as_sub += names;
    return true;
}

// Items ------------------------------------------------------------------------------

void qarn_u_tv_directory::removeChildren(qint64 handle)
{
    // Asks for the first child again after each deletion, because a deleted handle can no longer
    // lead to its next sibling.
    for (qint64 child = findItem(ChildTreeItem, handle); child != -1; child = findItem(ChildTreeItem, handle))
        deleteItem(child);
}

void qarn_u_tv_directory::insertDrives(qint64 root)
{
    const qarn_service_scope diskfile(qarn_service::diskfile);
    // Held across the loop so that the wrapper stays on between the drives; of_have_sub borrows it
    // again for each probe.
    const qarn_service_scope kernel32(qarn_service::kernel32);
    if (!diskfile)
        return;
    const QString drives = gnv_app->inv_diskfile->of_disk_getavialable().trimmed();
    // The service's answer is read as one drive letter per character.
    for (QChar letter : drives) {
        const QString type = gnv_app->inv_diskfile->of_disk_gettype(QString(letter)).trimmed();
        rt::ui::TreeViewItem item;
        item.label = QStringLiteral("(") + letter + QStringLiteral(":)");
        const QString data = driveData(letter);
        item.data = rt::Value(data);
        // Fixed and RAM disks are probed for a folder; the others show the
        // expand button without touching the medium.
        struct Kind { const char* type; int picture; bool probe; };
        static const Kind kinds[] = {{"REMOVABLE", Removable, false}, {"FIXED", Fixed, true},
                                     {"REMOTE", Remote, false},       {"CDROM", CdRom, false},
                                     {"RAMDISK", RamDisk, true}};
        // A type that matches no entry in the table keeps picture 0 and no probe, so it still gets
        // an expand button.
        int picture = 0;
        bool probe = false;
        for (const Kind& k : kinds) {
            if (type == QLatin1String(k.type)) {
                picture = k.picture;
                probe = k.probe;
            }
        }
        item.pictureIndex = item.selectedPictureIndex = picture;
        item.children = probe ? of_have_sub(data) : true;
        insertItemLast(root, item);
    }
}

void qarn_u_tv_directory::selectSystemDrive(qint64 root)
{
    QString system;
    {
        const qarn_service_scope diskfile(qarn_service::diskfile);
        if (!diskfile)
            return;
        system = gnv_app->inv_diskfile->of_dir_getwindows();
    }
    // With no drives under the root, this returns before any selection is made, so not even the
    // root is selected.
    if (system.isEmpty() || !system.startsWith(QLatin1Char('/')) || findItem(ChildTreeItem, root) == -1)
        return;
    // Drive Data ends in a slash, so a system folder that is itself a mount point would not match
    // its own drive without one.
    if (!system.endsWith(QLatin1Char('/')))
        system += QLatin1Char('/');
    // The drive whose mount point is the longest beginning of the folder.
    qint64 target = root;
    // For "/media/usb/win/" both "/" (length 1) and "/media/usb/" (length 11) are prefixes, and
    // the longer one wins. If nothing matches, target is still the root.
    qsizetype best = 0;
    for (qint64 h = findItem(ChildTreeItem, root); h != -1; h = findItem(NextTreeItem, h)) {
        rt::ui::TreeViewItem item;
        getItem(h, item);
        const QString data = item.data.toString();
        if (system.startsWith(data) && data.size() > best) {
            best = data.size();
            target = h;
        }
    }
    selectItem(target);
    expandItem(target);
}

// Events -----------------------------------------------------------------------------

qint32 qarn_u_tv_directory::constructor()
{
    u_tv::constructor();
    const bool manager = rt::isValid(gnv_app);
    if (manager) {
        // Kept in members rather than locals, so the services stay borrowed after this event
        // returns, until destructor resets them.
        iscope_diskfile.emplace(qarn_service::diskfile);
        iscope_kernel32.emplace(qarn_service::kernel32);
    }
    rt::ui::TreeViewItem root;
    root.label = kRootLabel;
    root.data = rt::Value(QString());
    root.pictureIndex = root.selectedPictureIndex = MyComputer;
    root.children = true;
    const qint64 handle = insertItemLast(0, root);
    // Has to come before selectSystemDrive, which searches the children that this expansion
    // inserts.
    expandItem(handle);
    if (manager && rt::isValid(gnv_app))
        selectSystemDrive(handle);
    return 0;
}

qint32 qarn_u_tv_directory::itemexpanding(qint64 handle)
{
    if (!rt::isValid(gnv_app))
        return 0;
    rt::ui::TreeViewItem item;
    if (getItem(handle, item) == -1)
        return 1;
    const QString path = item.data.toString();
    // Done before the listing, so a folder that fails to list ends up without its former children.
    removeChildren(handle);
    if (path.isEmpty()) {
        insertDrives(handle);
        return 0;
    }
    QStringList names;
    if (!of_get_sub(path, names))
        return 1;
    for (const QString& name : names) {
        rt::ui::TreeViewItem folder;
        folder.label = name;
        // The parent's Data already ends in a slash: "/media/" and "usb" give "/media/usb/".
        const QString data = path + name + QLatin1Char('/');
        folder.data = rt::Value(data);
        folder.pictureIndex = ClosedFolder;
        folder.selectedPictureIndex = OpenFolder;
        // Costs an extra scan for each folder of the level, which ends at that folder's first
        // sub-folder.
        folder.children = of_have_sub(data);
        insertItemLast(handle, folder);
    }
    return 0;
}

qint32 qarn_u_tv_directory::selectionchanging(qint64, qint64 newhandle)
{
    rt::ui::TreeViewItem item;
    getItem(newhandle, item);
    const QString path = item.data.toString();
    // The root has no folder to test, so it can be selected without a scan.
    if (path.isEmpty())
        return 0;
    return of_isvalid(path) ? 0 : 1;
}

qint32 qarn_u_tv_directory::selectionchanged(qint64, qint64 newhandle)
{
    rt::ui::TreeViewItem item;
    if (getItem(newhandle, item) == -1)
        return 0;
    const QString path = item.data.toString();
    if (path.isEmpty())
        return 0;
    const bool has = of_have_sub(path);
    // When sub-folders have appeared, just the flag changes here; the children themselves are read
    // at the next expansion.
    if (has != item.children) {
        item.children = has;
        setItem(newhandle, item);
        if (!has)
            removeChildren(newhandle);
    }
    return 0;
}

qint32 qarn_u_tv_directory::destructor()
{
    u_tv::destructor();
    // Resetting an optional that was never filled does nothing, so this also holds when
    // constructor found no manager.
    iscope_kernel32.reset();
    iscope_diskfile.reset();
    return 0;
}
