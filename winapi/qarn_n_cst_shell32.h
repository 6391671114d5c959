// The shell32 wrapper: tray icons, icon extraction, folder browsing and shell
// file operations. On Linux the tray-icon function (both record forms) and
// extracticona are carried out (see winapi/win32_windows.h); every other
// declaration answers what its system call answers on failure and sets the
// last error to 120.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Holds no data of its own: the constants are fixed at compile time and the methods keep nothing
// in the object between calls. Callers can use the constants to build arguments even for calls
// that only report failure, so code written for Windows still compiles and then takes its error
// path.
class qarn_n_cst_shell32 : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_shell32(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Constants -------------------------------------------------------------
    static constexpr quint32 bif_returnonlyfsdirs = winapi::constant<quint32>("shell32", "bif_returnonlyfsdirs");
    // Each constant is looked up by group and name while compiling, so the numbers live in one
    // shared place and not here. The bif_ values are options for the folder browser and can be
    // combined with a bitwise or; shbrowseforfolder does not read them.
    static constexpr quint32 bif_dontgobelowdomain = winapi::constant<quint32>("shell32", "bif_dontgobelowdomain");
    static constexpr quint32 bif_statustext = winapi::constant<quint32>("shell32", "bif_statustext");
    static constexpr quint32 bif_returnfsancestors = winapi::constant<quint32>("shell32", "bif_returnfsancestors");
    static constexpr quint32 bif_editbox = winapi::constant<quint32>("shell32", "bif_editbox");
    static constexpr quint32 bif_browseforcomputer = winapi::constant<quint32>("shell32", "bif_browseforcomputer");
    static constexpr quint32 bif_browseforprinter = winapi::constant<quint32>("shell32", "bif_browseforprinter");
    static constexpr quint32 bif_browseincludefiles = winapi::constant<quint32>("shell32", "bif_browseincludefiles");
    // The shard_ values tell Windows what kind of data the second argument of shaddtorecentdocs
    // holds, an item list or a path. Here that argument is a string in either case.
    static constexpr quint32 shard_pidl = winapi::constant<quint32>("shell32", "shard_pidl");
    static constexpr quint32 shard_patha = winapi::constant<quint32>("shell32", "shard_patha");
    static constexpr quint32 shard_pathw = winapi::constant<quint32>("shell32", "shard_pathw");
    static constexpr quint32 shard_path = winapi::constant<quint32>("shell32", "shard_path");
    // The fo_ values select one operation for a shfileoperation record. They are alternatives, so
    // exactly one belongs in a record.
    static constexpr quint32 fo_move = winapi::constant<quint32>("shell32", "fo_move");
    static constexpr quint32 fo_copy = winapi::constant<quint32>("shell32", "fo_copy");
    static constexpr quint32 fo_delete = winapi::constant<quint32>("shell32", "fo_delete");
    static constexpr quint32 fo_rename = winapi::constant<quint32>("shell32", "fo_rename");
    // The fof_ values are single bits that modify the chosen fo_ operation and may be joined with
    // a bitwise or.
    static constexpr quint32 fof_multidestfiles = winapi::constant<quint32>("shell32", "fof_multidestfiles");
    static constexpr quint32 fof_confirmmouse = winapi::constant<quint32>("shell32", "fof_confirmmouse");
    static constexpr quint32 fof_silent = winapi::constant<quint32>("shell32", "fof_silent");
    static constexpr quint32 fof_renameoncollision = winapi::constant<quint32>("shell32", "fof_renameoncollision");
    static constexpr quint32 fof_noconfirmation = winapi::constant<quint32>("shell32", "fof_noconfirmation");
    static constexpr quint32 fof_wantmappinghandle = winapi::constant<quint32>("shell32", "fof_wantmappinghandle");
    static constexpr quint32 fof_allowundo = winapi::constant<quint32>("shell32", "fof_allowundo");
    static constexpr quint32 fof_filesonly = winapi::constant<quint32>("shell32", "fof_filesonly");
    static constexpr quint32 fof_simpleprogress = winapi::constant<quint32>("shell32", "fof_simpleprogress");
    static constexpr quint32 fof_noconfirmmkdir = winapi::constant<quint32>("shell32", "fof_noconfirmmkdir");
    static constexpr quint32 fof_noerrorui = winapi::constant<quint32>("shell32", "fof_noerrorui");
    // The csidl_ values number special folders for shgetspecialfolderlocation. They are
    // identifiers and not bits, so joining two of them would name some other folder or none.
    static constexpr quint32 csidl_desktop = winapi::constant<quint32>("shell32", "csidl_desktop");
    static constexpr quint32 csidl_programs = winapi::constant<quint32>("shell32", "csidl_programs");
    static constexpr quint32 csidl_controls = winapi::constant<quint32>("shell32", "csidl_controls");
    static constexpr quint32 csidl_printers = winapi::constant<quint32>("shell32", "csidl_printers");
    static constexpr quint32 csidl_personal = winapi::constant<quint32>("shell32", "csidl_personal");
    static constexpr quint32 csidl_favorites = winapi::constant<quint32>("shell32", "csidl_favorites");
    static constexpr quint32 csidl_startup = winapi::constant<quint32>("shell32", "csidl_startup");
    static constexpr quint32 csidl_recent = winapi::constant<quint32>("shell32", "csidl_recent");
    static constexpr quint32 csidl_sendto = winapi::constant<quint32>("shell32", "csidl_sendto");
    static constexpr quint32 csidl_bitbucket = winapi::constant<quint32>("shell32", "csidl_bitbucket");
    static constexpr quint32 csidl_startmenu = winapi::constant<quint32>("shell32", "csidl_startmenu");
    static constexpr quint32 csidl_desktopdirectory = winapi::constant<quint32>("shell32", "csidl_desktopdirectory");
    static constexpr quint32 csidl_drives = winapi::constant<quint32>("shell32", "csidl_drives");
    static constexpr quint32 csidl_network = winapi::constant<quint32>("shell32", "csidl_network");
    static constexpr quint32 csidl_nethood = winapi::constant<quint32>("shell32", "csidl_nethood");
    static constexpr quint32 csidl_fonts = winapi::constant<quint32>("shell32", "csidl_fonts");
    static constexpr quint32 csidl_templates = winapi::constant<quint32>("shell32", "csidl_templates");
    static constexpr quint32 csidl_common_startmenu = winapi::constant<quint32>("shell32", "csidl_common_startmenu");
    static constexpr quint32 csidl_common_programs = winapi::constant<quint32>("shell32", "csidl_common_programs");
    static constexpr quint32 csidl_common_startup = winapi::constant<quint32>("shell32", "csidl_common_startup");
    static constexpr quint32 csidl_common_desktopdirectory = winapi::constant<quint32>("shell32", "csidl_common_desktopdirectory");
    static constexpr quint32 csidl_appdata = winapi::constant<quint32>("shell32", "csidl_appdata");
    static constexpr quint32 csidl_printhood = winapi::constant<quint32>("shell32", "csidl_printhood");
    // The se_err_ values are failure codes that shellexecute can return on Windows. They are
    // 16-bit signed while the method returns 32-bit unsigned; being small positive numbers, they
    // compare correctly after the usual conversion.
    static constexpr qint16 se_err_fnf = winapi::constant<qint16>("shell32", "se_err_fnf");
    static constexpr qint16 se_err_pnf = winapi::constant<qint16>("shell32", "se_err_pnf");
    static constexpr qint16 se_err_accessdenied = winapi::constant<qint16>("shell32", "se_err_accessdenied");
    static constexpr qint16 se_err_oom = winapi::constant<qint16>("shell32", "se_err_oom");
    static constexpr qint16 se_err_dllnotfound = winapi::constant<qint16>("shell32", "se_err_dllnotfound");
    static constexpr qint16 se_err_share = winapi::constant<qint16>("shell32", "se_err_share");
    static constexpr qint16 se_err_associncomplete = winapi::constant<qint16>("shell32", "se_err_associncomplete");
    static constexpr qint16 se_err_ddetimeout = winapi::constant<qint16>("shell32", "se_err_ddetimeout");
    static constexpr qint16 se_err_ddefail = winapi::constant<qint16>("shell32", "se_err_ddefail");
    static constexpr qint16 se_err_ddebusy = winapi::constant<qint16>("shell32", "se_err_ddebusy");
    // Windows gives this code the value 31, the same number that shellexecute and findexecutable
    // return here, so callers testing for it take their branch for a missing file association.
    static constexpr qint16 se_err_noassoc = winapi::constant<qint16>("shell32", "se_err_noassoc");

    // Declarations, in the class's order -----------------------------------
    void shaddtorecentdocs(quint16 uflags, QString& pv);
    // Returns 0, which a Windows caller reads as the user having cancelled the dialog. No dialog
    // appears and the record is left as it was.
    qint32 shbrowseforfolder(gstr_browseinfoa& lpbi);
    // Returns false and leaves pszpath alone, so a caller must not take old text in it for a
    // result.
    bool shgetpathfromidlist(qint32 pidl, QString& pszpath);
    // Starts nothing. Test the result against 32 and not against 0, because the failure value is
    // itself nonzero.
    quint32 shellexecute(quint32 hwnd, QString& lpoperation, QString& lpfile, QString& lpparameters, QString& lpdirectory, qint16 nshowcmd);
    // No file is moved, copied, deleted or renamed, and the record is not updated.
    qint32 shfileoperation(gstr_shfileopstruct& lpfileop);
    // A caller should look at ppidl only when the result is 0, which does not happen here.
    qint32 shgetspecialfolderlocation(qint32 hwndowner, qint32 nfolder, qint32& ppidl);
    qint32 shformatdrive(quint32 hwnd, quint32 idrive, quint32 icapacity, quint32 itype);
    // The text in lpresult stays as the caller passed it; only the return value tells that nothing
    // was found.
    quint32 findexecutable(QString& lpfile, QString& lpdirectory, QString& lpresult);
    // Returns 0 and changes neither the path nor the index. Use extracticona to get a working icon
    // handle.
    quint32 extractassociatedicon(quint32 hinst, QString& lpiconpath, quint16& lpiicon);
    void dragacceptfiles(quint32 hwnd, bool faccept);
    void dragfinish(quint32 hdrop);
    // Zero reads as no dropped files, so a loop that runs up to the returned count does not run at
    // all.
    quint16 dragqueryfile(quint32 hdrop, quint16 ifile, QString& szfilename, quint16 cb);
    // The two overloads differ only in the record type and follow the same path. False can come
    // from a record that is too short, an unknown message or the tray command itself.
    bool shell_notifyicon(quint32 dwmessage, gstr_notifyicondataa& lpdata);
    bool shell_notifyicon(quint32 dwmessage, gstr_notifyicondata& lpdata);
    // The file name is taken by value, so converting it to a Linux path does not affect the
    // caller's string. The instance handle has no influence on the result.
    qint32 extracticona(qint32 hinst, QString lpszexefilename, quint16 niconindex);
};
