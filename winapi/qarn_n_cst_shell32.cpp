/*
 * Describes the shell32 calls in a table and gives each one a body. Most bodies ignore their
 * arguments and return a fixed failure value through notImplemented, so reference arguments come
 * back as they went in. The two tray-icon overloads flatten their records into plain values and
 * meet in notify, which checks them before passing them to trayCommand. Icon extraction turns the
 * file name into a Linux path, loads an icon and stores it with addImage, whose result becomes the
 * handle.
 */
#include "winapi/qarn_n_cst_shell32.h"

#include "winapi/win32_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QStyle>

using namespace winapi;

const DeclarationTable& qarn_n_cst_shell32::declarations()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The closing flag is true exactly in the rows whose method does real work below;
    // change both together. The two shell_notifyicon rows differ only in their record type.
    static const DeclarationTable table = {
        {"shaddtorecentdocs", "", "uint uflags, ref string pv", "SHELL32.DLL", "SHAddToRecentDocs", false},
        {"shbrowseforfolder", "long", "ref gstr_browseinfoa lpbi", "SHELL32.DLL", "SHBrowseForFolder", false},
        {"shgetpathfromidlist", "boolean", "long pidl, ref string pszpath", "SHELL32.DLL", "SHGetPathFromIDListA", false},
        {"shellexecute", "ulong", "ulong hwnd, ref string lpoperation, ref string lpfile, ref string lpparameters, ref string lpdirectory, integer nshowcmd", "SHELL32.DLL", "ShellExecuteA", false},
        {"shfileoperation", "long", "ref gstr_shfileopstruct lpfileop", "SHELL32.DLL", "SHFileOperationA", false},
        {"shgetspecialfolderlocation", "long", "long hwndowner, long nfolder, ref long ppidl", "SHELL32.DLL", "SHGetSpecialFolderLocation", false},
        {"shformatdrive", "long", "ulong hwnd, ulong idrive, ulong icapacity, ulong itype", "SHELL32.DLL", "SHFormatDrive", false},
        {"findexecutable", "ulong", "ref string lpfile, ref string lpdirectory, ref string lpresult", "SHELL32.DLL", "FindExecutableA", false},
        {"extractassociatedicon", "ulong", "ulong hinst, ref string lpiconpath, ref uint lpiicon", "SHELL32.DLL", "ExtractAssociatedIconA", false},
        {"dragacceptfiles", "", "ulong hwnd, boolean faccept", "SHELL32.DLL", "DragAcceptFiles", false},
        {"dragfinish", "", "ulong hdrop", "SHELL32.DLL", "DragFinish", false},
        {"dragqueryfile", "uint", "ulong hdrop, uint ifile, ref string szfilename, uint cb", "SHELL32.DLL", "DragQueryFile", false},
        {"shell_notifyicon", "boolean", "ulong dwmessage, ref gstr_notifyicondataa lpdata", "SHELL32.DLL", "Shell_NotifyIconA", true},
        {"shell_notifyicon", "boolean", "ulong dwmessage, ref gstr_notifyicondata lpdata", "SHELL32.DLL", "Shell_NotifyIconA", true},
        {"extracticona", "long", "long hinst, string lpszexefilename, uint niconindex", "shell32.dll", "ExtractIconA", true},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

void qarn_n_cst_shell32::shaddtorecentdocs(quint16, QString&)
{
    notImplemented();
}

qint32 qarn_n_cst_shell32::shbrowseforfolder(gstr_browseinfoa&)
{
    return notImplemented<qint32>(0);
}

bool qarn_n_cst_shell32::shgetpathfromidlist(qint32, QString&)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_shell32::shellexecute(quint32, QString&, QString&, QString&, QString&, qint16)
{
    // Windows reports success here with a value above 32, so the failure answer must stay at or
    // below that; 31 is its code for a file with no associated program.
    return notImplemented<quint32>(31);
}

qint32 qarn_n_cst_shell32::shfileoperation(gstr_shfileopstruct&)
{
    // Zero would mean success for this call, so the failure has to be nonzero.
    return notImplemented<qint32>(120);
}

qint32 qarn_n_cst_shell32::shgetspecialfolderlocation(qint32, qint32, qint32&)
{
    // This is the standard E_NOTIMPL result. As a signed value it is negative, so a test for a
    // result below zero sees the failure; ppidl is not written.
    return notImplemented<qint32>(qint32(0x80004001u));
}

qint32 qarn_n_cst_shell32::shformatdrive(quint32, quint32, quint32, quint32)
{
    // All bits set becomes -1 as a signed value.
    return notImplemented<qint32>(qint32(0xFFFFFFFFu));
}

quint32 qarn_n_cst_shell32::findexecutable(QString&, QString&, QString&)
{
    // Follows the same rule as shellexecute: only values above 32 count as found.
    return notImplemented<quint32>(31);
}

quint32 qarn_n_cst_shell32::extractassociatedicon(quint32, QString&, quint16&)
{
    return notImplemented<quint32>(0);
}

void qarn_n_cst_shell32::dragacceptfiles(quint32, bool)
{
    notImplemented();
}

void qarn_n_cst_shell32::dragfinish(quint32)
{
    notImplemented();
}

quint16 qarn_n_cst_shell32::dragqueryfile(quint32, quint16, QString&, quint16)
{
    return notImplemented<quint16>(0);
}
// Declarations carried out on Linux -----------------------------------------------

namespace {

// Size in bytes of the oldest ANSI tray record: six 32-bit fields make 24, and a 64-byte tip
// brings it to 88.
constexpr quint32 kShortRecordSize = 88;

bool notify(quint32 dwmessage, quint32 cbsize, quint32 hwnd, quint32 uid, quint32 uflags, quint32 callback,
            quint32 hicon, const QString& tip)
{
    // The range check must come before the cast to TrayCommand below. Size 88 with message 2
    // passes; size 87 or message 3 is refused, and no tray command is issued. Larger records pass
    // too, but only the fields of the short form are used.
    if (cbsize < kShortRecordSize || dwmessage > 2) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    return trayCommand(TrayCommand(dwmessage), hwnd, uid, uflags, callback, hicon, tip);
}

} // namespace

bool qarn_n_cst_shell32::shell_notifyicon(quint32 dwmessage, gstr_notifyicondataa& lpdata)
{
    return notify(dwmessage, lpdata.cbsize, lpdata.hwnd, lpdata.uid, lpdata.uflags, lpdata.ucallbackmessage,
                  lpdata.hicon, arrayText(lpdata.sztip));
}

bool qarn_n_cst_shell32::shell_notifyicon(quint32 dwmessage, gstr_notifyicondata& lpdata)
{
    return notify(dwmessage, lpdata.cbsize, lpdata.hwnd, lpdata.uid, lpdata.uflags, lpdata.ucallbackmessage,
                  lpdata.hicon, arrayText(lpdata.sztip));
}

// Answers 0 when there is no icon to give, 1 when the file is not a readable image, and otherwise
// the handle from addImage. A caller must therefore rule out both 0 and 1 before using the result.
qint32 qarn_n_cst_shell32::extracticona(qint32 hinst, QString lpszexefilename, quint16 niconindex)
{
    Q_UNUSED(hinst);
    QString path = linuxPath(lpszexefilename);
    QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        setLastError(kErrorFileNotFound);
        return 0;
    }
    // The running program's own file: its one icon is the application's
    // window icon, else the platform's standard application icon.
    if (info.canonicalFilePath() == QFileInfo(modulePath()).canonicalFilePath()) {
        // The program counts as holding one icon, at index 0. Without an application object there
        // is no window icon to ask for.
        if (niconindex != 0 || QApplication::instance() == nullptr)
            return 0;
        QIcon icon = QApplication::windowIcon();
        // The style belongs to a widgets application, so the cast confirms that kind before
        // style() is used.
        if (icon.isNull() && qobject_cast<QApplication*>(QApplication::instance()) != nullptr)
            icon = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
        return icon.isNull() ? 0 : qint32(addImage(icon));
    }
    // An image file: the image of that index; any other file holds no icon
    // that can be read here ("not a program, library or icon file").
    QImageReader reader(path);
    // The value 1 is a marker and not a handle; nothing has been stored at this point.
    if (!reader.canRead())
        return 1;
    // Index 0 needs no jump, which lets formats that cannot seek still give their first image.
    // Asking such a format for index 1 ends here with 0.
    if (niconindex > 0 && !reader.jumpToImage(niconindex))
        return 0;
    QImage image = reader.read();
    // canRead looks only at the start of the data, so a damaged file can still fail while
    // decoding.
    if (image.isNull())
        return 0;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image));
    return qint32(addImage(icon));
}
