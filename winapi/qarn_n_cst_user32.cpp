/*
 * Describes the user32 calls in a table and gives each one a body. Three do real work: keybd_event
 * posts half a keystroke, findwindow searches this program's open windows, and loadimagea turns an
 * image file into a stored icon. The others read no arguments and return a fixed zero or false
 * through notImplemented, which also sets the last error to 120. No state is kept in the object,
 * so a handle from findwindow or loadimagea means nothing to the fixed-answer methods. Because
 * zero or false is often a valid Windows answer as well, callers may need the last error to tell
 * the two apart.
 */
#include "winapi/qarn_n_cst_user32.h"

#include "runtime/ui/windows.h"
#include "winapi/win32_windows.h"

#include <QFileInfo>
#include <QImageReader>

using namespace winapi;

const DeclarationTable& qarn_n_cst_user32::declarations()
{
    // Created once, on first use, and shared by later callers. Each row gives the method name,
    // return type, arguments, library, system entry point and a flag. The flag is true for
    // findwindow, keybd_event and loadimagea, the three with working bodies; giving another method
    // a body means changing its flag too.
    static const DeclarationTable table = {
        {"clienttoscreen", "", "ulong hwnd, ref gstr_tagpoint lppoint", "USER32.DLL", "ClientToScreen", false},
        {"findwindow", "ulong", "ref string lpclassname, ref string lpwindowname", "USER32.DLL", "FindWindowA", true},
        {"flashwindow", "boolean", "ulong hwnd, boolean binvert", "USER32.DLL", "FlashWindow", false},
        {"getactivewindow", "ulong", "", "USER32.DLL", "GetActiveWindow", false},
        {"getclassname", "integer", "ulong hwnd, ref string lpclassname, integer nmaxcount", "USER32.DLL", "GetClassNameA", false},
        {"getdc", "ulong", "ulong hwnd", "USER32.DLL", "GetDC", false},
        {"getdesktopwindow", "ulong", "", "USER32.DLL", "GetDesktopWindow", false},
        {"getlastactivepopup", "ulong", "ulong hwnd", "USER32.DLL", "GetLastActivePopup", false},
        {"getsyscolor", "ulong", "integer nindex", "USER32.DLL", "GetSysColor", false},
        {"getsystemmetrics", "integer", "integer nindex", "USER32.DLL", "GetSystemMetrics", false},
        {"getwindow", "ulong", "ulong hwnd, uint ucmd", "USER32.DLL", "GetWindow", false},
        {"getwindowtext", "integer", "ulong hwnd, ref string lpstring, integer nmaxcount", "USER32.DLL", "GetWindowTextA", false},
        {"iswindowvisible", "boolean", "ulong hwnd", "USER32.DLL", "IsWindowVisible", false},
        {"killtimer", "boolean", "ulong hwnd, ulong uidevent", "USER32.DLL", "KillTimer", false},
        {"releasedc", "integer", "ulong hwnd, ulong hdc", "USER32.DLL", "ReleaseDC", false},
        {"settimer", "ulong", "ulong hwnd, ulong nidevent, uint uelapse, ulong lptimerfunc", "USER32.DLL", "SetTimer", false},
        {"showwindow", "boolean", "ulong hwnd, integer ncmdshow", "USER32.DLL", "ShowWindow", false},
        {"setcaretblinktime", "boolean", "uint umseconds", "USER32.DLL", "SetCaretBlinkTime", false},
        {"getcaretblinktime", "uint", "", "USER32.DLL", "GetCaretBlinkTime", false},
        {"setcursorpos", "boolean", "integer x, integer y", "USER32.DLL", "SetCursorPos", false},
        {"showcursor", "integer", "boolean bshow", "USER32.DLL", "ShowCursor", false},
        {"getdoubleclicktime", "uint", "", "USER32.DLL", "GetDoubleClickTime", false},
        {"setdoubleclicktime", "boolean", "uint uinterval", "USER32.DLL", "SetDoubleClickTime", false},
        {"iswindow", "boolean", "ulong hwnd", "USER32.DLL", "IsWindow", false},
        {"ismenu", "boolean", "ulong hmenu", "USER32.DLL", "IsMenu", false},
        {"ischild", "boolean", "ulong hwndparent, ulong hwnd", "USER32.DLL", "IsChild", false},
        {"movewindow", "boolean", "ulong hwnd, integer x, integer y, integer nwidth, integer nheight, boolean brepaint", "USER32.DLL", "MoveWindow", false},
        {"swapmousebutton", "boolean", "boolean fswap", "USER32.DLL", "SwapMouseButton", false},
        {"getmessagepos", "ulong", "", "USER32.DLL", "GetMessagePos", false},
        {"getmessagetime", "long", "", "USER32.DLL", "GetMessageTime", false},
        {"bringwindowtotop", "boolean", "ulong hwnd", "USER32.DLL", "BringWindowToTop", false},
        {"isiconic", "boolean", "ulong hwnd", "USER32.DLL", "IsIconic", false},
        {"openicon", "boolean", "ulong hwnd", "USER32.DLL", "OpenIcon", false},
        {"getclipboardviewer", "ulong", "", "USER32.DLL", "GetClipboardViewer", false},
        {"emptyclipboard", "boolean", "", "USER32.DLL", "EmptyClipboard", false},
        {"hidecaret", "boolean", "ulong hwnd", "USER32.DLL", "HideCaret", false},
        {"showcaret", "boolean", "ulong hwnd", "USER32.DLL", "ShowCaret", false},
        {"getwindowword", "long", "ulong hwnd, integer nindex", "USER32.DLL", "GetWindowWord", false},
        {"getwindowlong", "long", "ulong hwnd, integer nindex", "USER32.DLL", "GetWindowLongA", false},
        {"setwindowlong", "long", "ulong hwnd, integer nindex, long dwnewlong", "USER32.DLL", "SetWindowLongA", false},
        {"iszoomed", "boolean", "ulong hwnd", "USER32.DLL", "IsZoomed", false},
        {"getmenu", "ulong", "ulong hwnd", "USER32.DLL", "GetMenu", false},
        {"createmenu", "ulong", "", "USER32.DLL", "CreateMenu", false},
        {"insertmenu", "boolean", "ulong hmenu, uint uposition, uint uflags, ulong uidnewitem, ref string lpnewitem", "USER32.DLL", "InsertMenuA", false},
        {"drawmenubar", "boolean", "ulong hwnd", "USER32.DLL", "DrawMenuBar", false},
        {"destroymenu", "boolean", "ulong hmenu", "USER32.DLL", "DestroyMenu", false},
        {"removemenu", "boolean", "ulong hmenu, uint uposition, uint uflags", "USER32.DLL", "RemoveMenu", false},
        {"closewindow", "boolean", "ulong hwnd", "USER32.DLL", "CloseWindow", false},
        {"deletemenu", "boolean", "ulong hmenu, uint uposition, uint uflags", "USER32.DLL", "DeleteMenu", false},
        {"destroywindow", "boolean", "ulong hwnd", "USER32.DLL", "DestroyWindow", false},
        {"exitwindowsex", "boolean", "uint uflags, ulong dwreason", "USER32.DLL", "ExitWindowsEx", false},
        {"getcapture", "ulong", "", "USER32.DLL", "GetCapture", false},
        {"getcursor", "ulong", "", "USER32.DLL", "GetCursor", false},
        {"getkeyboardstate", "boolean", "ref blob lpkeystate", "USER32.DLL", "GetKeyboardState", false},
        {"setkeyboardstate", "boolean", "ref blob lpkeystate", "USER32.DLL", "SetKeyboardState", false},
        {"getkeystate", "integer", "integer nvirtkey", "USER32.DLL", "GetKeyState", false},
        {"getparent", "ulong", "ulong hwnd", "USER32.DLL", "GetParent", false},
        {"getsystemmenu", "ulong", "ulong hwnd, boolean brevert", "USER32.DLL", "GetSystemMenu", false},
        {"messagebox", "integer", "ulong hwnd, ref string lptext, ref string lpcaption, ulong utype", "USER32.DLL", "MessageBoxA", false},
        {"postmessage", "boolean", "ulong hwnd, uint msg, ulong wparam, ulong lparam", "USER32.DLL", "PostMessageA", false},
        {"sendmessage", "long", "ulong hwnd, uint msg, ulong wparam, ulong lparam", "USER32.DLL", "SendMessageA", false},
        {"setcapture", "ulong", "ulong hwnd", "USER32.DLL", "SetCapture", false},
        {"releasecapture", "boolean", "", "USER32.DLL", "ReleaseCapture", false},
        {"setfocus", "ulong", "long hwnd", "USER32.DLL", "SetFocus", false},
        {"setscrollinfo", "integer", "ulong hwnd, integer nbar, ref gstr_tagscrollinfo lpsi, boolean bredraw", "USER32.DLL", "SetScrollInfo", false},
        {"getscrollinfo", "boolean", "ulong hwnd, integer nbar, ref gstr_tagscrollinfo lpsi", "USER32.DLL", "GetScrollInfo", false},
        {"getforegroundwindow", "ulong", "", "USER32.DLL", "GetForegroundWindow", false},
        {"setforegroundwindow", "boolean", "ulong hwnd", "USER32.DLL", "SetForegroundWindow", false},
        {"getcaretpos", "boolean", "ref gstr_tagpoint lppoint", "USER32.DLL", "GetCaretPos", false},
        {"getclientrect", "boolean", "ulong hwnd, ref gstr_tagrect lprect", "USER32.DLL", "GetClientRect", false},
        {"registerhotkey", "boolean", "ulong hwnd, integer id, uint fsmodifiers, uint vk", "USER32.DLL", "RegisterHotKey", false},
        {"unregisterhotkey", "boolean", "ulong hwnd, integer id", "USER32.DLL", "UnregisterHotKey", false},
        {"redrawwindow", "boolean", "ulong hwnd, ref gstr_tagrect lprcupdate, ulong hrgnupdate, uint flags", "USER32.DLL", "RedrawWindow", false},
        {"enablemenuitem", "boolean", "ulong hmenu, uint uidenableitem, uint uenable", "USER32.DLL", "EnableMenuItem", false},
        {"screentoclient", "boolean", "ulong hwnd, ref gstr_tagpoint lppoint", "USER32.DLL", "ScreenToClient", false},
        {"keybd_event", "", "integer bvk, integer bscan, ulong dwflags, ulong dwextrainfo", "user32.dll", "keybd_event", true},
        {"drawtext", "integer", "ulong hdc, ref string lpchtext, integer cchtext, ref gstr_tagrect lprc, uint uformat", "USER32.DLL", "DrawTextA", false},
        {"fillrect", "integer", "ulong hdc, ref gstr_tagrect lprc, ulong hbr", "USER32.DLL", "FillRect", false},
        {"setsyscolors", "boolean", "integer celements, ref long[] lpaelements, ref ulong[] lpargbvalues", "USER32.DLL", "SetSysColors", false},
        {"setactivewindow", "ulong", "ulong hwnd", "USER32.DLL", "SetActiveWindow", false},
        {"opendesktop", "ulong", "ref string lpszdesktop, ulong dwflags, boolean finherit, gstr_access_mask dwdesiredaccess", "USER32.DLL", "OpenDesktopA", false},
        {"setthreaddesktop", "boolean", "ulong hdesktop", "USER32.DLL", "SetThreadDesktop", false},
        {"getthreaddesktop", "ulong", "ulong dwthreadid", "USER32.DLL", "GetThreadDesktop", false},
        {"closedesktop", "boolean", "ulong hdesktop", "USER32.DLL", "CloseDesktop", false},
        {"getcursorpos", "boolean", "ref gstr_tagpoint lppoint", "USER32.DLL", "GetCursorPos", false},
        {"windowfrompoint", "ulong", "long ptx, long pty", "USER32.DLL", "WindowFromPoint", false},
        {"childwindowfrompoint", "ulong", "ulong hwndparent, long ptx, long pty", "USER32.DLL", "ChildWindowFromPoint", false},
        {"setparent", "ulong", "ulong hwndchild, ulong hwndnewparent", "USER32.DLL", "SetParent", false},
        {"systemparametersinfo", "boolean", "uint uiaction, uint uiparam, ref ulong pvparam, uint fwinini", "USER32.DLL", "SystemParametersInfoA", false},
        {"createwindowex", "ulong", "ulong dwexstyle, ref string lpclassname, ref string lpwindowname, ulong dwstyle, integer x, integer y, integer nwidth, integer nheight, ulong hwndparent, ulong hmenu, ulong hinstance, ulong lpparam", "USER32.DLL", "CreateWindowExA", false},
        {"mapvirtualkey", "uint", "uint ucode, uint umaptype", "USER32.DLL", "MapVirtualKeyA", false},
        {"getwindowrgn", "integer", "ulong hwnd, ulong hrgn", "USER32.DLL", "GetWindowRgn", false},
        {"setwindowrgn", "integer", "ulong hwnd, ulong hrgn, boolean bredraw", "USER32.DLL", "SetWindowRgn", false},
        {"setwindowpos", "boolean", "ulong hwnd, ulong hwndinsertafter, integer x, integer y, integer cx, integer cy, uint uflags", "USER32.DLL", "SetWindowPos", false},
        {"messagebeep", "boolean", "uint utype", "USER32.DLL", "MessageBeep", false},
        {"animatewindow", "boolean", "ulong hwnd, ulong dwtime, ulong dwflags", "USER32.DLL", "AnimateWindow", false},
        {"flashwindowex", "boolean", "ref gstr_flashwinfo pfwi", "USER32.DLL", "FlashWindowEx", false},
        {"loadcursor", "ulong", "ulong hinstance, ulong lpcursorname", "USER32.DLL", "LoadCursorA", false},
        {"setcursor", "ulong", "ulong hcursor", "USER32.DLL", "SetCursor", false},
        {"destroycursor", "boolean", "ulong hcursor", "USER32.DLL", "DestroyCursor", false},
        {"getwindowdc", "ulong", "ulong hwnd", "USER32.DLL", "GetWindowDC", false},
        {"openclipboard", "boolean", "ulong hwndnewowner", "USER32.DLL", "OpenClipboard", false},
        {"setclipboarddata", "ulong", "uint uformat, ulong hmem", "USER32.DLL", "SetClipboardData", false},
        {"closeclipboard", "boolean", "", "USER32.DLL", "CloseClipboard", false},
        {"clipcursor", "boolean", "ref gstr_tagrect lprect", "USER32.DLL", "ClipCursor", false},
        {"loadimagea", "long", "long hinstance, string lpszname, uint utype, integer a, integer b, uint l", "user32.dll", "LoadImageA", true},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

void qarn_n_cst_user32::clienttoscreen(quint32, gstr_tagpoint&)
{
    // The point keeps its client coordinates. With no return value, the last error is the only
    // sign that no conversion took place.
    notImplemented();
}

bool qarn_n_cst_user32::flashwindow(quint32, bool)
{
    // On Windows, false also describes a window that was not active before the flash, so it does
    // not prove a failure by itself.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getactivewindow()
{
    // Reads as this thread having no active window, a case that Windows callers already have to
    // expect.
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_user32::getclassname(quint32, QString&, qint16)
{
    // Zero characters copied; the caller's string keeps its former content and is not cleared.
    return notImplemented<qint16>(0);
}

quint32 qarn_n_cst_user32::getdc(quint32)
{
    // No device context is handed out, so there is nothing for releasedc to give back and nothing
    // for drawtext or fillrect to draw on.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::getdesktopwindow()
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::getlastactivepopup(quint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::getsyscolor(qint16)
{
    // Zero is also the colour value of pure black, so a caller that paints with the result gets
    // black instead of an error.
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_user32::getsystemmetrics(qint16)
{
    // A metric of 0 flows straight into layout sums. Callers that divide by a metric or size a
    // window from it need their own guard.
    return notImplemented<qint16>(0);
}

quint32 qarn_n_cst_user32::getwindow(quint32, quint16)
{
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_user32::getwindowtext(quint32, QString&, qint16)
{
    // Zero is also the length of an empty title, and the string passed in is not changed.
    return notImplemented<qint16>(0);
}

bool qarn_n_cst_user32::iswindowvisible(quint32)
{
    // False even for a handle that findwindow has just returned, since the handle is not looked
    // up.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::killtimer(quint32, quint32)
{
    return notImplemented<bool>(false);
}

qint16 qarn_n_cst_user32::releasedc(quint32, quint32)
{
    return notImplemented<qint16>(0);
}

quint32 qarn_n_cst_user32::settimer(quint32, quint32, quint16, quint32)
{
    // Zero means that no timer was made, so no timer message or callback follows and killtimer has
    // nothing to stop.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::showwindow(quint32, qint16)
{
    // On Windows the result tells whether the window was visible before, not whether the call
    // worked. Here the window's state does not change.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::setcaretblinktime(quint16)
{
    return notImplemented<bool>(false);
}

quint16 qarn_n_cst_user32::getcaretblinktime()
{
    // Code that derives a blink rate from this value must allow for an interval of 0.
    return notImplemented<quint16>(0);
}

bool qarn_n_cst_user32::setcursorpos(qint16, qint16)
{
    return notImplemented<bool>(false);
}

qint16 qarn_n_cst_user32::showcursor(bool)
{
    // Windows returns a display counter that moves by one with each call. Here it stays at 0, so a
    // loop that hides the cursor until the counter drops below 0 would not end.
    return notImplemented<qint16>(0);
}

quint16 qarn_n_cst_user32::getdoubleclicktime()
{
    // An interval of 0 means that no two clicks can fall within it; callers that time clicks
    // themselves need their own default.
    return notImplemented<quint16>(0);
}

bool qarn_n_cst_user32::setdoubleclicktime(quint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::iswindow(quint32)
{
    // This cannot be used to check a handle: the answer is false for live windows too.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::ismenu(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::ischild(quint32, quint32)
{
    // No parent chain is walked, so false says nothing about how the two windows are related.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::movewindow(quint32, qint16, qint16, qint16, qint16, bool)
{
    // The window keeps its place and size, and no repaint is requested.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::swapmousebutton(bool)
{
    // On Windows, false means that the buttons were not swapped before the call, which is also the
    // usual setting.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getmessagepos()
{
    // Windows packs x into the low 16 bits and y into the high 16 bits, so 0 unpacks to the point
    // (0, 0).
    return notImplemented<quint32>(0);
}

qint32 qarn_n_cst_user32::getmessagetime()
{
    // The time does not advance: subtracting two results gives 0, and a wait based on that
    // difference would not finish.
    return notImplemented<qint32>(0);
}

bool qarn_n_cst_user32::bringwindowtotop(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::isiconic(quint32)
{
    // Together with the false from iszoomed, this makes a window look neither minimized nor
    // maximized, whatever its real state.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::openicon(quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getclipboardviewer()
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::emptyclipboard()
{
    // The clipboard keeps its content. Windows code calls openclipboard first, and that also
    // answers false, so a caller that checks it does not get this far.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::hidecaret(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::showcaret(quint32)
{
    return notImplemented<bool>(false);
}

qint32 qarn_n_cst_user32::getwindowword(quint32, qint16)
{
    return notImplemented<qint32>(0);
}

qint32 qarn_n_cst_user32::getwindowlong(quint32, qint16)
{
    // Zero can be a genuine stored value on Windows, so only the last error separates it from a
    // failure.
    return notImplemented<qint32>(0);
}

qint32 qarn_n_cst_user32::setwindowlong(quint32, qint16, qint32)
{
    // Windows would return the previous value, which may be 0. The usual way to tell is to clear
    // the last error before the call and read it afterwards; here it then reads 120 and nothing
    // has been stored.
    return notImplemented<qint32>(0);
}

bool qarn_n_cst_user32::iszoomed(quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getmenu(quint32)
{
    // Reads as a window without a menu.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::createmenu()
{
    // No menu exists after this call. The 0 it returns should stop the caller before insertmenu,
    // which would fail in the same way.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::insertmenu(quint32, quint16, quint16, quint32, QString&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::drawmenubar(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::destroymenu(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::removemenu(quint32, quint16, quint16)
{
    // On Windows this detaches an item but keeps its submenu alive, while deletemenu destroys the
    // submenu as well. Here both leave the menu as it is.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::closewindow(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::deletemenu(quint32, quint16, quint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::destroywindow(quint32)
{
    // The window stays open, so a caller must not drop its own references as if it were gone.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::exitwindowsex(quint16, quint32)
{
    // No logoff, restart or shutdown begins, and the program goes on running after the call.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getcapture()
{
    // Reads as no window holding the mouse. This agrees with setcapture, which does not take the
    // mouse either.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::getcursor()
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::getkeyboardstate(QByteArray&)
{
    // The byte array is neither filled nor resized. Indexing it by key code is valid only if the
    // caller had already given it enough bytes.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::setkeyboardstate(QByteArray&)
{
    return notImplemented<bool>(false);
}

qint16 qarn_n_cst_user32::getkeystate(qint16)
{
    // Windows marks a pressed key in the high bit and a toggled key in the low bit, so 0 reads as
    // released and switched off, even just after keybd_event has posted a press.
    return notImplemented<qint16>(0);
}

quint32 qarn_n_cst_user32::getparent(quint32)
{
    // Zero is also the Windows answer for a top-level window, so child windows look like top-level
    // ones here.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::getsystemmenu(quint32, bool)
{
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_user32::messagebox(quint32, QString&, QString&, quint32)
{
    // No box is shown and the user is asked nothing. Windows button codes start at 1 for OK, so 0
    // matches no button; code that tests only for No or Cancel would carry on as if the user had
    // agreed.
    return notImplemented<qint16>(0);
}

bool qarn_n_cst_user32::postmessage(quint32, quint16, quint32, quint32)
{
    // Nothing is queued. To send keys, use keybd_event, which takes its own route through
    // postKeyStroke.
    return notImplemented<bool>(false);
}

qint32 qarn_n_cst_user32::sendmessage(quint32, quint16, quint32, quint32)
{
    // Many messages answer 0 when they are handled, so this value alone does not show that the
    // message was not delivered.
    return notImplemented<qint32>(0);
}

quint32 qarn_n_cst_user32::setcapture(quint32)
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::releasecapture()
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::setfocus(qint32)
{
    // The handle arrives as a signed long here, unlike the unsigned handles elsewhere in this
    // class. Focus does not move, and 0 reads as no window having had it before.
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_user32::setscrollinfo(quint32, qint16, gstr_tagscrollinfo&, bool)
{
    // Windows returns the current scroll position, for which 0 is an ordinary value. The record is
    // not read and the bar does not move.
    return notImplemented<qint16>(0);
}

bool qarn_n_cst_user32::getscrollinfo(quint32, qint16, gstr_tagscrollinfo&)
{
    // The record keeps what the caller put in it, so its position and range are not those of a
    // real scroll bar.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getforegroundwindow()
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::setforegroundwindow(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::getcaretpos(gstr_tagpoint&)
{
    // The point is left as it was; use it only when the result is true.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::getclientrect(quint32, gstr_tagrect&)
{
    // The rectangle is not written, so a width or height worked out from it reflects the caller's
    // earlier values.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::registerhotkey(quint32, qint16, quint16, quint16)
{
    // No key combination is reserved and no hotkey message will come, so unregisterhotkey has
    // nothing to undo.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::unregisterhotkey(quint32, qint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::redrawwindow(quint32, gstr_tagrect&, quint32, quint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::enablemenuitem(quint32, quint16, quint16)
{
    // Windows gives back the item's earlier state, where 0 means enabled, so false can be mistaken
    // for that.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::screentoclient(quint32, gstr_tagpoint&)
{
    // The point stays in screen coordinates. Unlike clienttoscreen, this call has a result that
    // can be checked.
    return notImplemented<bool>(false);
}

qint16 qarn_n_cst_user32::drawtext(quint32, QString&, qint16, gstr_tagrect&, quint16)
{
    // The result is the height of the drawn text, so 0 means that nothing was drawn. The rectangle
    // is not widened either, even when the format only asks for a measurement.
    return notImplemented<qint16>(0);
}

qint16 qarn_n_cst_user32::fillrect(quint32, gstr_tagrect&, quint32)
{
    return notImplemented<qint16>(0);
}

bool qarn_n_cst_user32::setsyscolors(qint16, QVector<qint32>&, QVector<quint32>&)
{
    // Neither list is read, so their lengths need not agree with the count.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::setactivewindow(quint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::opendesktop(QString&, quint32, bool, gstr_access_mask)
{
    // With no desktop handle given out, setthreaddesktop has nothing to switch to and closedesktop
    // nothing to close.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::setthreaddesktop(quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getthreaddesktop(quint32)
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::closedesktop(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::getcursorpos(gstr_tagpoint&)
{
    // The point is not filled in, so passing it on to windowfrompoint would use stale coordinates.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::windowfrompoint(qint32, qint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::childwindowfrompoint(quint32, qint32, qint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::setparent(quint32, quint32)
{
    // Windows returns the former parent, so 0 can also belong to a window that had none. The child
    // stays where it is.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::systemparametersinfo(quint16, quint16, quint32&, quint16)
{
    // The value in pvparam is not overwritten. A caller that sets its own default there before the
    // call keeps that default.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::createwindowex(quint32, QString&, QString&, quint32, qint16, qint16, qint16, qint16, quint32, quint32, quint32, quint32)
{
    // No window is created and neither string is changed; later calls that take the handle would
    // receive 0.
    return notImplemented<quint32>(0);
}

quint16 qarn_n_cst_user32::mapvirtualkey(quint16, quint16)
{
    // Windows also uses 0 for a code that has no translation, so callers normally handle it
    // already.
    return notImplemented<quint16>(0);
}

qint16 qarn_n_cst_user32::getwindowrgn(quint32, quint32)
{
    // Zero is the Windows code for an error or a window without a region; the region passed in is
    // not changed.
    return notImplemented<qint16>(0);
}

qint16 qarn_n_cst_user32::setwindowrgn(quint32, quint32, bool)
{
    // On Windows a successful call hands the region over to the system. The 0 here means that this
    // did not happen, so the caller still owns the region.
    return notImplemented<qint16>(0);
}

bool qarn_n_cst_user32::setwindowpos(quint32, quint32, qint16, qint16, qint16, qint16, quint16)
{
    // Position, size and stacking order all stay the same, whichever flags are given.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::messagebeep(quint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::animatewindow(quint32, quint32, quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::flashwindowex(gstr_flashwinfo&)
{
    // The record is not read, so its size field is not checked and no flashing starts.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::loadcursor(quint32, quint32)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_user32::setcursor(quint32)
{
    // The pointer shape does not change. Zero reads as no earlier cursor, so there is none to
    // restore later.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::destroycursor(quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::getwindowdc(quint32)
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::openclipboard(quint32)
{
    // This is the gate for the clipboard calls: on false, a caller should skip emptyclipboard,
    // setclipboarddata and closeclipboard.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_user32::setclipboarddata(quint16, quint32)
{
    // Windows takes over the memory only when this call succeeds. With 0 returned, the memory
    // still belongs to the caller, who has to free it.
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_user32::closeclipboard()
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_user32::clipcursor(gstr_tagrect&)
{
    // The pointer stays free to move over the whole screen.
    return notImplemented<bool>(false);
}
// Declarations carried out on Linux -----------------------------------------------

void qarn_n_cst_user32::keybd_event(qint16 bvk, qint16 bscan, quint32 dwflags, quint32 dwextrainfo)
{
    // The virtual key code alone selects the key; the scan code plays no part.
    Q_UNUSED(bscan);
    Q_UNUSED(dwextrainfo);
    // The Windows flag that marks a key release.
    constexpr quint32 kKeyUp = 0x2;
    // One call is half a keystroke. Flags 0 post a press and flags 2 a release; flags 3 also post
    // a release, because only this bit is tested. A full stroke takes two calls with the same key
    // code.
    postKeyStroke(bvk, (dwflags & kKeyUp) != 0);
}

quint32 qarn_n_cst_user32::findwindow(QString& lpclassname, QString& lpwindowname)
{
    // Only this program's own top-level windows: sheets and child windows
    // live inside other windows. Titles and classes compare without regard
    // to case; a null text does not take part in the comparison.
    const QList<rt::ui::Window*> windows = rt::ui::openWindows();
    // The first window that passes both comparisons wins, so with equal titles the order of the
    // list decides.
    for (rt::ui::Window* w : windows) {
        // Validity is tested first, because the calls after it use the window and must not run on
        // one that is no longer usable.
        if (!rt::isValid(w) || w->isSheet() || w->windowType() == rt::ui::WindowType::Child)
            continue;
        // A null title accepts any window, but an empty title that is not null is compared and
        // matches only a window whose text is empty too.
        if (!lpwindowname.isNull() && w->text().compare(lpwindowname, Qt::CaseInsensitive) != 0)
            continue;
        // Here an empty class name is skipped just like a null one, unlike the title above. With a
        // null title and an empty class, the first top-level window in the list is returned.
        if (!lpclassname.isNull() && !lpclassname.isEmpty()
            && w->className().compare(lpclassname, Qt::CaseInsensitive) != 0)
            continue;
        return windowHandle(w);
    }
    // No match is not treated as an error, so the last error keeps its earlier value.
    return 0;
}

// Loads an icon or cursor from a file and returns its handle from addImage, or 0 with the last
// error set. Both kinds are stored as an icon, and a and b give the wanted width and height.
qint32 qarn_n_cst_user32::loadimagea(qint32 hinstance, QString lpszname, quint16 utype, qint16 a, qint16 b,
                                     quint16 l)
{
    constexpr quint16 kImageIcon = 1, kImageCursor = 2;
    // The Windows flag saying that the name is a file path and not a resource name.
    constexpr quint16 kLoadFromFile = 0x10;
    // Images come from files only: the program has no resource section.
    if (hinstance != 0 || !(l & kLoadFromFile) || (utype != kImageIcon && utype != kImageCursor)) {
        // The type decides which error is reported. Type 0 gives an invalid parameter even if the
        // file flag is also missing; type 1 with l equal to 0 gives call not implemented.
        setLastError(utype != kImageIcon && utype != kImageCursor ? kErrorInvalidParameter
                                                                  : kErrorCallNotImplemented);
        return 0;
    }
    QString path = linuxPath(lpszname);
    // The empty path is tested on its own first, and isFile then turns away folders as well as
    // missing files.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        setLastError(kErrorFileNotFound);
        return 0;
    }
    QImageReader reader(path);
    // Decoding here proves that the file is readable before an icon is made from it. For a file
    // with several images, this takes the first.
    QImage image = reader.read();
    if (image.isNull()) {
        setLastError(13);   // ERROR_INVALID_DATA
        return 0;
    }
    QIcon icon;
    // Both sizes must be positive for scaling. With a and b at 16, a 64 by 32 image becomes
    // exactly 16 by 16 and loses its proportions. If either is 0 or negative, the icon is built
    // from the file itself and keeps the sizes found there.
    if (a > 0 && b > 0)
        icon.addPixmap(QPixmap::fromImage(image.scaled(a, b, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    else
        icon.addFile(path);
    // The cast matches the signed long of the declaration. The handle refers to the stored icon,
    // so the local one may go out of scope.
    return qint32(addImage(icon));
}
