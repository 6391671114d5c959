/*
 * Publishes the WinINet declarations as a table and answers each of the calls with a failure,
 * since none of them is carried out on this platform. A call goes straight to notImplemented,
 * which stores error 120 as the calling thread's last error and hands back the failure value
 * chosen here. No handle is created, no network is touched, and by-reference arguments keep the
 * values the caller put in them. The table and the methods are tied together only by name and
 * argument order, so a change to a signature has to be made in both places.
 */
#include "winapi/qarn_n_cst_wininet.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_wininet::declarations()
{
    // Built once, on the first call, and shared by later callers, so a reference or an entry
    // pointer taken from it stays valid while the program runs normally. The final false in each
    // row says that the call is not carried out; a method that gains a real body needs its flag
    // changed too. Argument and library texts are kept as declared, which is why the library
    // appears in both upper and lower case.
    static const DeclarationTable table = {
        {"internetautodial", "boolean", "ulong dwflags, ulong hwndparent", "WININET.DLL", "InternetAutodial", false},
        {"internetautodialhangup", "boolean", "ulong dwreserved", "WININET.DLL", "InternetAutodialHangup", false},
        {"internetclosehandle", "boolean", "ulong hinternet", "WININET.DLL", "InternetCloseHandle", false},
        {"internetconnect", "ulong", "ulong hinternet, ref string lpszservername, long nserverport, ref string lpszusername, ref string lpszpassword, ulong dwservice, ulong dwflags, ulong dwcontext", "WININET.DLL", "InternetConnectA", false},
        {"internetdial", "ulong", "ulong hwndparent, ref string lpszconnectoid, ulong dwflags, ref ulong lpdwconnection, ulong dwreserved", "WININET.DLL", "InternetDial", false},
        {"internetgetconnectedstate", "ulong", "ref ulong lpdwflags, ulong dwreserved", "WININET.DLL", "InternetGetConnectedState", false},
        {"internetgetlastresponseinfo", "ulong", "ref ulong lpdwerror, ref string lpszbuffer, ref ulong lpdwbufferlength", "WININET.DLL", "InternetGetLastResponseInfoA", false},
        {"internethangup", "ulong", "ulong dwconnection, ulong dwreserved", "WININET.DLL", "InternetHangUp", false},
        {"internetopen", "ulong", "ref string lpszagent, ulong dwaccesstype, ref string lpszproxy, ref string lpszproxybypass, ulong dwflags", "WININET.DLL", "InternetOpenA", false},
        {"internetquerydataavailable", "ulong", "ulong hfile, ref ulong lpdwnumberofbytesavailable, ulong dwflags, ulong dwcontext", "WININET.DLL", "InternetQueryDataAvailable", false},
        {"internetsetoption", "boolean", "ulong hinternet, ulong dwoption, ref string lpbuffer, ulong dwbufferlength", "WININET.DLL", "InternetSetOptionA", false},
        {"internetopenurl", "ulong", "ulong hinternet, ref string lpszurl, ref string lpszheaders, ulong dwheaderslength, ulong dwflags, ulong dwcontext", "WININET.DLL", "InternetOpenUrlA", false},
        {"internetreadfile", "ulong", "ulong hfile, ref string lpbuffer, ulong dwnumberofbytestoread, ref ulong lpdwnumberofbytesread", "WININET.DLL", "InternetReadFile", false},
        {"internetcheckconnection", "boolean", "string lpszurl, ulong dwflags, ulong dwreserved", "WININET.DLL", "InternetCheckConnectionA", false},
        {"ftpfindfirstfile", "ulong", "ulong hconnect, ref string lpszsearchfile, ref gstr_win32_find_data lpfindfiledata, ulong dwflags, ulong dwcontext", "WININET.DLL", "FtpFindFirstFileA", false},
        {"ftpgetfile", "boolean", "ulong hconnect, ref string lpszremotefile, ref string lpsznewfile, boolean ffailifexists, ulong dwflagsandattributes, ulong dwflags, ulong dwcontext", "WININET.DLL", "FtpGetFileA", false},
        {"ftpputfile", "boolean", "ulong hconnect, ref string lpszlocalfile, ref string lpsznewremotefile, ulong dwflags, ulong dwcontext", "WININET.DLL", "FtpPutFileA", false},
        {"ftpdeletefile", "boolean", "ulong hconnect, ref string lpszfilename", "WININET.DLL", "FtpDeleteFileA", false},
        {"ftprenamefile", "boolean", "ulong hconnect, ref string lpszexisting, ref string lpsznew", "WININET.DLL", "FtpRenameFileA", false},
        {"ftpopenfile", "ulong", "ulong hconnect, ref string lpszfilename, ulong dwaccess, ulong dwflags, ulong dwcontext", "WININET.DLL", "FtpOpenFileA", false},
        {"ftpcreatedirectory", "boolean", "ulong hconnect, ref string lpszdirectory", "WININET.DLL", "FtpCreateDirectoryA", false},
        {"ftpremovedirectory", "boolean", "ulong hconnect, ref string lpszdirectory", "WININET.DLL", "FtpRemoveDirectoryA", false},
        {"ftpsetcurrentdirectory", "boolean", "ulong hconnect, ref string lpszdirectory", "WININET.DLL", "FtpSetCurrentDirectoryA", false},
        {"ftpgetcurrentdirectory", "boolean", "ulong hconnect, ref string lpszcurrentdirectory, ref ulong lpdwcurrentdirectory", "WININET.DLL", "FtpGetCurrentDirectoryA", false},
        {"ftpcommand", "boolean", "ulong hconnect, boolean fexpectresponse, ulong dwflags, ref string lpszcommand, ulong dwcontex, ref ulong phftpcommand", "WININET.DLL", "FtpCommandA", false},
        {"internetfindnextfile", "boolean", "ulong hfind, ref gstr_win32_find_data lpvfinddata", "WININET.DLL", "InternetFindNextFileA", false},
        {"httpopenrequest", "ulong", "ulong hconnect, ref string lpszverb, ref string lpszobjectname, ref string lpszversion, ref string lpszreferrer, ref string[] lplpszaccepttypes, ulong dwflags, ulong dwcontext", "WININET.DLL", "HttpOpenRequestA", false},
        {"httpsendrequest", "ulong", "ulong hrequest, ref string lpszheaders, ulong dwheaderslength, ref string lpoptional, ulong dwoptionallength", "WININET.DLL", "HttpSendRequestA", false},
        {"httpqueryinfo", "boolean", "ulong hrequest, ulong dwinfolevel, ref string lpvbuffer, ref ulong lpdwbufferlength, ref ulong lpdwindex", "wininet.dll", "HttpQueryInfoA", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

bool qarn_n_cst_wininet::internetautodial(quint32, quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::internetautodialhangup(quint32)
{
    return notImplemented<bool>(false);
}

// Does not look in the shared handle table, so even a number that addHandle gave out stays open
// after this call.
bool qarn_n_cst_wininet::internetclosehandle(quint32)
{
    return notImplemented<bool>(false);
}

// 0 is the null handle that InternetConnect returns on failure, so callers testing for 0 stop
// here.
quint32 qarn_n_cst_wininet::internetconnect(quint32, QString&, qint32, QString&, QString&, quint32, quint32, quint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_wininet::internetdial(quint32, QString&, quint32, quint32&, quint32)
{
    // InternetDial returns an error code, not a success flag, and 0 would mean ERROR_SUCCESS. The
    // failure value is therefore 120, the same code that goes into the last error. The connection
    // number passed by reference is not written.
    return notImplemented<quint32>(120);
}

quint32 qarn_n_cst_wininet::internetgetconnectedstate(quint32&, quint32)
{
    // The API result is a BOOL declared here as ulong, so 0 reads as "not connected". The flags
    // argument stays as the caller set it and says nothing about the connection.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_wininet::internetgetlastresponseinfo(quint32&, QString&, quint32&)
{
    // 0 means that the query itself failed. Error code, text and length keep their old contents,
    // and the last error becomes 120, replacing whatever an earlier call had left.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_wininet::internethangup(quint32, quint32)
{
    // As with internetdial, the result is an error code, so 0 would report a successful hang-up.
    return notImplemented<quint32>(120);
}

quint32 qarn_n_cst_wininet::internetopen(QString&, quint32, QString&, QString&, quint32)
{
    // A session handle of 0 is the first failure a caller meets, before it has anything to pass to
    // internetconnect or internetopenurl.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_wininet::internetquerydataavailable(quint32, quint32&, quint32, quint32)
{
    // 0 is FALSE here, not a count of bytes; the count would arrive in the by-reference argument,
    // which is left unchanged.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_wininet::internetsetoption(quint32, quint32, QString&, quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_wininet::internetopenurl(quint32, QString&, QString&, quint32, quint32, quint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_wininet::internetreadfile(quint32, QString&, quint32, quint32&)
{
    // WinINet signals the end of a file by a true result with 0 bytes read. This returns 0 (FALSE)
    // and leaves the byte count alone, so a read loop has to test the result: a count still
    // holding 4096 from before would otherwise look like fresh data.
    return notImplemented<quint32>(0);
}

// The address is taken by value, matching its "string" without "ref" in the table, so a caller may
// pass a literal.
bool qarn_n_cst_wininet::internetcheckconnection(QString, quint32, quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_wininet::ftpfindfirstfile(quint32, QString&, gstr_win32_find_data&, quint32, quint32)
{
    // The failure value is 0, unlike the file search of kernel32, whose failure is kInvalidHandle
    // (4294967295). The find data is not filled in.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_wininet::ftpgetfile(quint32, QString&, QString&, bool, quint32, quint32, quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftpputfile(quint32, QString&, QString&, quint32, quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftpdeletefile(quint32, QString&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftprenamefile(quint32, QString&, QString&)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_wininet::ftpopenfile(quint32, QString&, quint32, quint32, quint32)
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_wininet::ftpcreatedirectory(quint32, QString&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftpremovedirectory(quint32, QString&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftpsetcurrentdirectory(quint32, QString&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftpgetcurrentdirectory(quint32, QString&, quint32&)
{
    // Neither the directory text nor its length is written, so the length must not be read as a
    // required size.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::ftpcommand(quint32, bool, quint32, QString&, quint32, quint32&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_wininet::internetfindnextfile(quint32, gstr_win32_find_data&)
{
    // The last error is 120, not kErrorNoMoreFiles (18), so a caller that takes 18 as the normal
    // end of a listing sees a real failure instead.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_wininet::httpopenrequest(quint32, QString&, QString&, QString&, QString&, QStringList&, quint32, quint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_wininet::httpsendrequest(quint32, QString&, quint32, QString&, quint32)
{
    // Another BOOL declared as ulong: 0 means the request was not sent.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_wininet::httpqueryinfo(quint32, quint32, QString&, quint32&, quint32&)
{
    // Fails with 120, not kErrorInsufficientBuffer (122), so code that enlarges its buffer and
    // retries on 122 does not try again.
    return notImplemented<bool>(false);
}
