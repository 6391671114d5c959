// The structures the system-library wrappers pass by reference. Each has the
// byte layout of the matching structure of the 32-bit desktop API (member
// order, widths and packing), so its size is fixed and checked below.
//
// Member kinds: 32-bit numbers are quint32/qint32, 16-bit ones quint16,
// bytes quint8, a truth value is a 32-bit Win32Bool, a character array is an
// inline char[N] holding GBK bytes that end at the first NUL (read and write
// it with winapi::arrayText / winapi::setArrayText), a nested structure is
// held inline and a bit field is a C++ bit field of a 32-bit word.
//
// Text members (an address of caller-owned text in the original layout) are
// kept as 32-bit slots so the layout holds; no call implemented on this
// platform reads them. A new variable has every member zero.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstring>

namespace winapi {

// A 32-bit truth value: false is 0, true any other value.
struct Win32Bool {
    qint32 value = 0;
    Win32Bool() = default;
    Win32Bool(bool b) : value(b ? 1 : 0) {}
    operator bool() const { return value != 0; }
};

// The text of a character array: its GBK bytes up to the first NUL (or all N).
QString arrayTextBytes(const char* data, int size);
// Stores text into a character array: GBK bytes, cut to N - 1 bytes at a
// character boundary, then NUL; the rest of the array is zeroed.
void setArrayTextBytes(char* data, int size, const QString& text);

template <int N> QString arrayText(const char (&a)[N]) { return arrayTextBytes(a, N); }
template <int N> void setArrayText(char (&a)[N], const QString& text) { setArrayTextBytes(a, N, text); }

} // namespace winapi

// The 32-bit access mask, one member per group of bits.
struct gstr_access_mask {
    quint32 specificrights : 16 = 0;
    quint32 standardrights : 8 = 0;
    quint32 accesssystemacl : 1 = 0;
    quint32 reserved : 3 = 0;
    quint32 genericall : 1 = 0;
    quint32 genericexecute : 1 = 0;
    quint32 genericwrite : 1 = 0;
    quint32 genericread : 1 = 0;
};

struct gstr_browseinfoa {
    quint32 hwndowner = 0;
    quint32 pidlroot = 0;
    quint32 pszdisplayname = 0;   // text slot
    quint32 lpsztitle = 0;        // text slot
    quint32 ulflags = 0;
    quint32 lpfn = 0;
    quint32 lparam = 0;
    qint32 iimage = 0;
};

struct gstr_dcb {
    quint32 dcblength = 0;
    quint32 baudrate = 0;
    quint32 fbinary : 1 = 0;
    quint32 fparity : 1 = 0;
    quint32 foutxctsflow : 1 = 0;
    quint32 foutxdsrflow : 1 = 0;
    quint32 fdtrcontrol : 2 = 0;
    quint32 fdsrsensitivity : 1 = 0;
    quint32 ftxcontinueonxoff : 1 = 0;
    quint32 foutx : 1 = 0;
    quint32 finx : 1 = 0;
    quint32 ferrorchar : 1 = 0;
    quint32 fnull : 1 = 0;
    quint32 frtscontrol : 2 = 0;
    quint32 fabortonerror : 1 = 0;
    quint32 fdummy2 : 17 = 0;
    quint16 wreserved = 0;
    quint16 xonlim = 0;
    quint16 xofflim = 0;
    quint8 bytesize = 0;
    quint8 parity = 0;
    quint8 stopbits = 0;
    char xonchar = 0;
    char xoffchar = 0;
    char errorchar = 0;
    char eofchar = 0;
    char evtchar = 0;
    quint16 wreserved1 = 0;
};

struct gstr_docinfoa {
    qint32 cbsize = 0;
    quint32 lpszdocname = 0;      // text slot
    quint32 lpszoutput = 0;       // text slot
    quint32 lpszdatatype = 0;     // text slot
    quint32 fwtype = 0;
};

// 100-nanosecond intervals since 1601-01-01 00:00 UTC, low and high halves.
struct gstr_filetime {
    quint32 lowdatetime = 0;
    quint32 highdatetime = 0;
};

struct gstr_flashwinfo {
    quint32 cbsize = 0;
    quint32 hwnd = 0;
    quint32 dwflags = 0;
    quint32 ucount = 0;
    quint32 dwtimeout = 0;
};

struct gstr_memorystatus {
    quint32 dwlength = 0;
    quint32 dwmemoryload = 0;
    quint32 dwtotalphys = 0;
    quint32 dwavailphys = 0;
    quint32 dwtotalpagefile = 0;
    quint32 dwavailpagefile = 0;
    quint32 dwtotalvirtual = 0;
    quint32 dwavailvirtual = 0;
};

// The short tray-icon record (cbsize 88).
struct gstr_notifyicondata {
    quint32 cbsize = 0;
    quint32 hwnd = 0;
    quint32 uid = 0;
    quint32 uflags = 0;
    quint32 ucallbackmessage = 0;
    quint32 hicon = 0;
    char sztip[64] = {};
};

// The extended tray-icon record with the balloon fields (cbsize 488).
struct gstr_notifyicondataa {
    quint32 cbsize = 0;
    quint32 hwnd = 0;
    quint32 uid = 0;
    quint32 uflags = 0;
    quint32 ucallbackmessage = 0;
    quint32 hicon = 0;
    char sztip[128] = {};
    quint32 dwstate = 0;
    quint32 dwstatemask = 0;
    char szinfo[256] = {};
    quint32 utimeout = 0;
    char szinfotitle[64] = {};
    quint32 dwinfoflags = 0;
};

struct gstr_ofstruct {
    quint8 cbytes = 0;
    quint8 ffixeddisk = 0;
    quint16 nerrcode = 0;
    quint16 reserved1 = 0;
    quint16 reserved2 = 0;
    char szpathname[128] = {};
};

struct gstr_process_information {
    quint32 hprocess = 0;
    quint32 hthread = 0;
    quint32 dwprocessid = 0;
    quint32 dwthreadid = 0;
};

struct gstr_security_attributes {
    quint32 nlength = 0;
    quint32 lpsecuritydescriptor = 0;
    winapi::Win32Bool binherithandle;
};

struct gstr_service_status_process {
    quint32 dwservicetype = 0;
    quint32 dwcurrentstate = 0;
    quint32 dwcontrolsaccepted = 0;
    quint32 dwwin32exitcode = 0;
    quint32 dwservicespecificexitcode = 0;
    quint32 dwcheckpoint = 0;
    quint32 dwwaithint = 0;
    quint32 dwprocessid = 0;
    quint32 dwserviceflags = 0;
};

// The shell's file-operation record is byte-packed in the 32-bit layout.
#pragma pack(push, 1)
struct gstr_shfileopstruct {
    quint32 hwnd = 0;
    quint32 wfunc = 0;
    quint32 pfrom = 0;            // address of the NUL-separated source list
    quint32 pto = 0;              // text slot
    quint16 fflags = 0;
    winapi::Win32Bool fanyoperationsaborted;
    quint32 hnamemappings = 0;
    quint32 lpszprogresstitle = 0; // text slot
};
#pragma pack(pop)

struct gstr_startupinfoa {
    quint32 cb = 0;
    quint32 lpreserved = 0;       // text slot
    quint32 lpdesktop = 0;        // text slot
    quint32 lptitle = 0;          // text slot
    quint32 dwx = 0;
    quint32 dwy = 0;
    quint32 dwxsize = 0;
    quint32 dwysize = 0;
    quint32 dwxcountchars = 0;
    quint32 dwycountchars = 0;
    quint32 dwfillattribute = 0;
    quint32 dwflags = 0;
    quint16 wshowwindow = 0;
    quint16 cbreserved2 = 0;
    quint32 lpreserved2 = 0;
    quint32 hstdinput = 0;
    quint32 hstdoutput = 0;
    quint32 hstderror = 0;
};

struct gstr_system_info {
    quint16 wprocessorarchitecture = 0;
    quint16 wreserved = 0;
    quint32 dwpagesize = 0;
    quint32 lpminimumapplicationaddress = 0;
    quint32 lpmaximumapplicationaddress = 0;
    quint32 dwactiveprocessormask = 0;
    quint32 dwnumberofprocessors = 0;
    quint32 dwprocessortype = 0;
    quint32 dwallocationgranularity = 0;
    quint16 wprocessorlevel = 0;
    quint16 wprocessorrevision = 0;
};

struct gstr_systemtime {
    quint16 wyear = 0;
    quint16 wmonth = 0;
    quint16 wdayofweek = 0;      // 0 = Sunday
    quint16 wday = 0;
    quint16 whour = 0;
    quint16 wminute = 0;
    quint16 wsecond = 0;
    quint16 wmilliseconds = 0;
};

struct gstr_tagchoosecolora {
    quint32 lstructsize = 0;
    quint32 hwndowner = 0;
    quint32 hinstance = 0;
    quint32 rgbresult = 0;
    quint32 lpcustcolors = 0;
    quint32 flags = 0;
    quint32 lcustdata = 0;
    quint32 lpfnhook = 0;
    quint32 lptemplatename = 0;   // text slot
};

struct gstr_tagpoint {
    qint32 x = 0;
    qint32 y = 0;
};

struct gstr_tagrect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

struct gstr_tagscrollinfo {
    quint32 cbsize = 0;
    quint32 fmask = 0;
    qint32 nmin = 0;
    qint32 nmax = 0;
    quint32 npage = 0;
    qint32 npos = 0;
    qint32 ntrackpos = 0;
};

struct gstr_tagsize {
    qint32 cx = 0;
    qint32 cy = 0;
};

// The two zone names are 64 bytes each: the UTF-16LE bytes of 32 wide
// characters, not ANSI text.
struct gstr_time_zone_information {
    qint32 bias = 0;
    char standardname[64] = {};
    gstr_systemtime standarddate;
    qint32 standardbias = 0;
    char daylightname[64] = {};
    gstr_systemtime daylightdate;
    qint32 daylightbias = 0;
};

struct gstr_universal_name_infoa {
    quint32 universalname = 0;    // text slot
};

// The find-data record under the member names the Internet wrapper uses.
struct gstr_win32_find_data {
    quint32 fileattributes = 0;
    gstr_filetime creationtime;
    gstr_filetime lastaccesstime;
    gstr_filetime lastwritetime;
    quint32 filesizehigh = 0;
    quint32 filesizelow = 0;
    quint32 reserved0 = 0;
    quint32 reserved1 = 0;
    char filename[260] = {};
    char alternatefilename[14] = {};
};

// The same record under the member names the kernel32 wrapper uses.
struct gstr_win32_find_dataa {
    quint32 dwfileattributes = 0;
    gstr_filetime ftcreationtime;
    gstr_filetime ftlastaccesstime;
    gstr_filetime ftlastwritetime;
    quint32 nfilesizehigh = 0;
    quint32 nfilesizelow = 0;
    quint32 dwreserved0 = 0;
    quint32 dwreserved1 = 0;
    char cfilename[260] = {};
    char calternatefilename[14] = {};
};

static_assert(sizeof(gstr_access_mask) == 4);
static_assert(sizeof(gstr_browseinfoa) == 32);
static_assert(sizeof(gstr_dcb) == 28);
static_assert(sizeof(gstr_docinfoa) == 20);
static_assert(sizeof(gstr_filetime) == 8);
static_assert(sizeof(gstr_flashwinfo) == 20);
static_assert(sizeof(gstr_memorystatus) == 32);
static_assert(sizeof(gstr_notifyicondata) == 88);
static_assert(sizeof(gstr_notifyicondataa) == 488);
static_assert(sizeof(gstr_ofstruct) == 136);
static_assert(sizeof(gstr_process_information) == 16);
static_assert(sizeof(gstr_security_attributes) == 12);
static_assert(sizeof(gstr_service_status_process) == 36);
static_assert(sizeof(gstr_shfileopstruct) == 30);
static_assert(sizeof(gstr_startupinfoa) == 68);
static_assert(sizeof(gstr_system_info) == 36);
static_assert(sizeof(gstr_systemtime) == 16);
static_assert(sizeof(gstr_tagchoosecolora) == 36);
static_assert(sizeof(gstr_tagpoint) == 8);
static_assert(sizeof(gstr_tagrect) == 16);
static_assert(sizeof(gstr_tagscrollinfo) == 28);
static_assert(sizeof(gstr_tagsize) == 8);
static_assert(sizeof(gstr_time_zone_information) == 172);
static_assert(sizeof(gstr_universal_name_infoa) == 4);
static_assert(sizeof(gstr_win32_find_data) == 320);
static_assert(sizeof(gstr_win32_find_dataa) == 320);
