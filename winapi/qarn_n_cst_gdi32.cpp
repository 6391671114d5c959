/*
 * Describes the GDI32 functions in a table of text rows and gives each a method that draws
 * nothing: it ignores its arguments and passes one fixed value through notImplemented. The value
 * is chosen per function to read as failure by that function's Win32 convention: false for
 * booleans, -1 for print job calls, 0xFFFFFFFF for colours, and 0 for handles, modes, region
 * results and device capabilities. The methods read no state, so an earlier call does not change
 * what a later one returns.
 */
#include "winapi/qarn_n_cst_gdi32.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_gdi32::declarations()
{
    // Each row gives the method's name, return type, parameters, library and exported name; a
    // change to a method's signature has to be made in its row too. The types map by width:
    // "integer" is qint16, "uint" quint16, "long" qint32 and "ulong" quint32. Two rows spell the
    // library "GDI32.dll" and the rest "GDI32.DLL", so a comparison of that text must ignore case.
    // The exported names ending in "A" are the ANSI variants of functions that take text.
    static const DeclarationTable table = {
        {"arc", "boolean", "ulong hdc, integer r1, integer r2, integer r3, integer r4, integer a1, integer a2, integer a3, integer a4", "GDI32.DLL", "Arc", false},
        {"chord", "boolean", "ulong hdc, integer x1, integer y1, integer x2, integer y2, integer r1, integer r2, integer r3, integer r4", "GDI32.DLL", "Chord", false},
        {"ellipse", "boolean", "ulong hdc, integer x1, integer y1, integer x2, integer y2", "GDI32.DLL", "Ellipse", false},
        {"enddoc", "integer", "ulong hdc", "GDI32.DLL", "EndDoc", false},
        {"endpage", "integer", "ulong hdc", "GDI32.DLL", "EndPage", false},
        {"getbkcolor", "ulong", "ulong hdc", "GDI32.DLL", "GetBkColor", false},
        {"getpixel", "ulong", "ulong hdc, integer xpos, integer ypos", "GDI32.DLL", "GetPixel", false},
        {"gettextextentpoint32", "boolean", "ulong hdc, ref string lpstring, integer ncount, ref gstr_tagsize size", "GDI32.dll", "GetTextExtentPoint32A", false},
        {"lineto", "boolean", "ulong hdc, integer wx, integer wy", "GDI32.DLL", "LineTo", false},
        {"pie", "boolean", "ulong hhdc, integer x1, integer y1, integer x2, integer y2, integer x3, integer y3, integer x4, integer y4", "GDI32.DLL", "Pie", false},
        {"rectangle", "boolean", "ulong hdc, integer x1, integer y1, integer x2, integer y2", "GDI32.DLL", "Rectangle", false},
        {"setpixel", "ulong", "ulong hdc, integer xpos, integer ypos, ulong pcol", "GDI32.DLL", "SetPixel", false},
        {"selectobject", "ulong", "ulong hdc, ulong hwnd", "GDI32.dll", "SelectObject", false},
        {"startdoc", "integer", "ulong hdc, ref gstr_docinfoa dinfo", "GDI32.DLL", "StartDocA", false},
        {"startpage", "integer", "ulong hdc", "GDI32.DLL", "StartPage", false},
        {"deleteobject", "boolean", "ulong hdc", "GDI32.DLL", "DeleteObject", false},
        {"movetoex", "boolean", "ulong hdc, integer x, integer y, ref gstr_tagpoint lppt", "GDI32.DLL", "MoveToEx", false},
        {"setbkcolor", "ulong", "ulong hdc, ulong crcolor", "GDI32.DLL", "SetBkColor", false},
        {"settextcolor", "ulong", "ulong hdc, ulong crcolor", "GDI32.DLL", "SetTextColor", false},
        {"createsolidbrush", "ulong", "ulong clrref", "GDI32.DLL", "CreateSolidBrush", false},
        {"getdevicecaps", "integer", "ulong hdc, integer icapability", "GDI32.DLL", "GetDeviceCaps", false},
        {"textout", "boolean", "ulong hdcr, integer stx, integer sty, ref string lpstring, long ncount", "GDI32.DLL", "TextOutA", false},
        {"setbkmode", "integer", "ulong hdcr, integer mode", "GDI32.DLL", "SetBkMode", false},
        {"createfont", "ulong", "integer nheight, integer nwidth, integer nescapement, integer norientation, integer nweight, ulong fbitalic, ulong fbunderline, ulong fbstrikeout, ulong fbcharset, ulong fboutputprecision, ulong fbclipprecision, ulong fbquality, ulong fbpitchandfamily, ref string lpszface", "GDI32.DLL", "CreateFontA", false},
        {"setmapmode", "integer", "ulong hdc, long nmode", "GDI32.DLL", "SetMapMode", false},
        {"createpen", "ulong", "uint npenstyle, uint nwidth, ulong crcolor", "GDI32.DLL", "CreatePen", false},
        {"combinergn", "integer", "ulong hrgndest, ulong hrgnsrc1, ulong hrgnsrc2, integer fncombinemode", "GDI32.DLL", "CombineRgn", false},
        {"createellipticrgn", "ulong", "integer x1, integer y1, integer x2, integer y2", "GDI32.DLL", "CreateEllipticRgn", false},
        {"createpolygonrgn", "ulong", "ref gstr_tagpoint[] lppt, integer cpoints, integer fnpolyfillmode", "GDI32.DLL", "CreatePolygonRgn", false},
        {"createrectrgn", "ulong", "integer x1, integer y1, integer x2, integer y2", "GDI32.DLL", "CreateRectRgn", false},
        {"createcompatibledc", "ulong", "ulong hdc", "GDI32.DLL", "CreateCompatibleDC", false},
        {"createcompatiblebitmap", "ulong", "ulong hdc, integer nwidth, integer nheight", "GDI32.DLL", "CreateCompatibleBitmap", false},
        {"deletedc", "boolean", "ulong hdc", "GDI32.DLL", "DeleteDC", false},
        {"bitblt", "boolean", "ulong hdcdest, integer nxdest, integer nydest, integer nwidth, integer nheight, ulong hdcsrc, integer nxsrc, integer nysrc, ulong dwrop", "GDI32.DLL", "BitBlt", false},
        {"createroundrectrgn", "ulong", "integer nleftrect, integer ntoprect, integer nrightrect, integer nbottomrect, integer nwidthellipse, integer nheightellipse", "GDI32.DLL", "CreateRoundRectRgn", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

bool qarn_n_cst_gdi32::arc(quint32, qint16, qint16, qint16, qint16, qint16, qint16, qint16, qint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::chord(quint32, qint16, qint16, qint16, qint16, qint16, qint16, qint16, qint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::ellipse(quint32, qint16, qint16, qint16, qint16)
{
    return notImplemented<bool>(false);
}

qint16 qarn_n_cst_gdi32::enddoc(quint32)
{
    // Win32 reports success here with a value above 0, so a caller testing for "<= 0" sees the
    // failure.
    return notImplemented<qint16>(-1);
}

qint16 qarn_n_cst_gdi32::endpage(quint32)
{
    return notImplemented<qint16>(-1);
}

quint32 qarn_n_cst_gdi32::getbkcolor(quint32)
{
    // 0 would be a valid answer, the colour black, so failure needs a value outside the 24-bit
    // colours 0x000000 to 0xFFFFFF.
    return notImplemented<quint32>(0xFFFFFFFFu);
}

quint32 qarn_n_cst_gdi32::getpixel(quint32, qint16, qint16)
{
    return notImplemented<quint32>(0xFFFFFFFFu);
}

// The size structure is not filled in; a caller that lays out text must test the result before it
// uses the measurements.
bool qarn_n_cst_gdi32::gettextextentpoint32(quint32, QString&, qint16, gstr_tagsize&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::lineto(quint32, qint16, qint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::pie(quint32, qint16, qint16, qint16, qint16, qint16, qint16, qint16, qint16)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::rectangle(quint32, qint16, qint16, qint16, qint16)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_gdi32::setpixel(quint32, qint16, qint16, quint32)
{
    // Win32 SetPixel returns the colour actually set, so 0 would read as a black pixel drawn.
    return notImplemented<quint32>(0xFFFFFFFFu);
}

quint32 qarn_n_cst_gdi32::selectobject(quint32, quint32)
{
    // On success Win32 returns the object selected before, which callers keep to select it again
    // later. Here they get the null handle and have nothing to restore.
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_gdi32::startdoc(quint32, gstr_docinfoa&)
{
    // A print job fails at this first step: a caller that stops on a result of 0 or less never
    // goes on to startpage.
    return notImplemented<qint16>(-1);
}

qint16 qarn_n_cst_gdi32::startpage(quint32)
{
    return notImplemented<qint16>(-1);
}

bool qarn_n_cst_gdi32::deleteobject(quint32)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::movetoex(quint32, qint16, qint16, gstr_tagpoint&)
{
    // The point that would receive the previous position keeps the caller's values.
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_gdi32::setbkcolor(quint32, quint32)
{
    // The answer stands for the previous colour, so it must be tested before it is passed back to
    // restore that colour; settextcolor works the same way.
    return notImplemented<quint32>(0xFFFFFFFFu);
}

quint32 qarn_n_cst_gdi32::settextcolor(quint32, quint32)
{
    return notImplemented<quint32>(0xFFFFFFFFu);
}

quint32 qarn_n_cst_gdi32::createsolidbrush(quint32)
{
    // The null handle: no brush exists, so there is nothing for the caller to release with
    // deleteobject.
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_gdi32::getdevicecaps(quint32, qint16)
{
    // 0 can also be a real answer for some capabilities. A caller that scales by a resolution must
    // test for 0 before dividing by it.
    return notImplemented<qint16>(0);
}

// The character count is 32 bits wide here but 16 bits in gettextextentpoint32, so a count above
// 32767 fits only this method.
bool qarn_n_cst_gdi32::textout(quint32, qint16, qint16, QString&, qint32)
{
    return notImplemented<bool>(false);
}

qint16 qarn_n_cst_gdi32::setbkmode(quint32, qint16)
{
    // Win32 returns the previous mode, which is not 0, so 0 is free to mean failure; the same
    // holds for setmapmode.
    return notImplemented<qint16>(0);
}

// The five 16-bit sizes and angles come first, then eight 32-bit flags, then the face name.
// Neighbours of one type can be swapped without a compile error, so keep to the order in the table
// row.
quint32 qarn_n_cst_gdi32::createfont(qint16, qint16, qint16, qint16, qint16, quint32, quint32, quint32, quint32, quint32, quint32, quint32, quint32, QString&)
{
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_gdi32::setmapmode(quint32, qint32)
{
    return notImplemented<qint16>(0);
}

quint32 qarn_n_cst_gdi32::createpen(quint16, quint16, quint32)
{
    return notImplemented<quint32>(0);
}

qint16 qarn_n_cst_gdi32::combinergn(quint32, quint32, quint32, qint16)
{
    // 0 is the Win32 error result; an empty combined region would be 1, so the two stay distinct.
    return notImplemented<qint16>(0);
}

quint32 qarn_n_cst_gdi32::createellipticrgn(qint16, qint16, qint16, qint16)
{
    return notImplemented<quint32>(0);
}

// The "gstr_tagpoint[]" of the table row is a QVector passed by reference. The point count comes
// separately and is not compared with the vector's size.
quint32 qarn_n_cst_gdi32::createpolygonrgn(QVector<gstr_tagpoint>&, qint16, qint16)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_gdi32::createrectrgn(qint16, qint16, qint16, qint16)
{
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_gdi32::createcompatibledc(quint32)
{
    // Drawing off screen starts here and goes on through createcompatiblebitmap, selectobject and
    // bitblt. Each of them reports failure as well, so a caller that checks this first handle can
    // skip the rest.
    return notImplemented<quint32>(0);
}

quint32 qarn_n_cst_gdi32::createcompatiblebitmap(quint32, qint16, qint16)
{
    return notImplemented<quint32>(0);
}

bool qarn_n_cst_gdi32::deletedc(quint32)
{
    // The answer is false for whatever handle is given, so cleanup code must not repeat the call
    // until it succeeds.
    return notImplemented<bool>(false);
}

bool qarn_n_cst_gdi32::bitblt(quint32, qint16, qint16, qint16, qint16, quint32, qint16, qint16, quint32)
{
    return notImplemented<bool>(false);
}

quint32 qarn_n_cst_gdi32::createroundrectrgn(qint16, qint16, qint16, qint16, qint16, qint16)
{
    // As with the other region makers, 0 means no region was made and the caller owns nothing.
    return notImplemented<quint32>(0);
}
