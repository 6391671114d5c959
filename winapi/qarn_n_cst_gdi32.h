// The GDI wrapper: drawing, GDI objects and page-by-page printing on device
// contexts. Device contexts have no meaning on this platform: every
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

// Gathers drawing, text, region, bitmap and print job calls behind plain methods, so callers keep
// the GDI call shapes. Handles travel as bare quint32 values and the class shows no owned state
// between calls. Coordinates and sizes are qint16, so a value above 32767 must be scaled before it
// is passed.
class qarn_n_cst_gdi32 : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_gdi32(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Declarations, in the class's order -----------------------------------
    bool arc(quint32 hdc, qint16 r1, qint16 r2, qint16 r3, qint16 r4, qint16 a1, qint16 a2, qint16 a3, qint16 a4);
    bool chord(quint32 hdc, qint16 x1, qint16 y1, qint16 x2, qint16 y2, qint16 r1, qint16 r2, qint16 r3, qint16 r4);
    bool ellipse(quint32 hdc, qint16 x1, qint16 y1, qint16 x2, qint16 y2);
    qint16 enddoc(quint32 hdc);
    qint16 endpage(quint32 hdc);
    // In GDI a failed colour call answers 0xFFFFFFFF, which lies outside the 24-bit colours, while
    // 0 is plain black; a test against 0 would take black for a failure.
    quint32 getbkcolor(quint32 hdc);
    quint32 getpixel(quint32 hdc, qint16 xpos, qint16 ypos);
    bool gettextextentpoint32(quint32 hdc, QString& lpstring, qint16 ncount, gstr_tagsize& size);
    bool lineto(quint32 hdc, qint16 wx, qint16 wy);
    bool pie(quint32 hhdc, qint16 x1, qint16 y1, qint16 x2, qint16 y2, qint16 x3, qint16 y3, qint16 x4, qint16 y4);
    bool rectangle(quint32 hdc, qint16 x1, qint16 y1, qint16 x2, qint16 y2);
    quint32 setpixel(quint32 hdc, qint16 xpos, qint16 ypos, quint32 pcol);
    // In GDI the answer is the object selected before, which callers put back before they delete
    // their own pen, brush or font.
    quint32 selectobject(quint32 hdc, quint32 hwnd);
    // GDI print order is startdoc, then startpage and endpage for each page, then enddoc. A
    // startdoc answer of 0 or less means that no job was opened.
    qint16 startdoc(quint32 hdc, gstr_docinfoa& dinfo);
    qint16 startpage(quint32 hdc);
    // In GDI this call takes pens, brushes, fonts, bitmaps and regions; a context made by
    // createcompatibledc goes to deletedc instead.
    bool deleteobject(quint32 hdc);
    bool movetoex(quint32 hdc, qint16 x, qint16 y, gstr_tagpoint& lppt);
    quint32 setbkcolor(quint32 hdc, quint32 crcolor);
    quint32 settextcolor(quint32 hdc, quint32 crcolor);
    quint32 createsolidbrush(quint32 clrref);
    qint16 getdevicecaps(quint32 hdc, qint16 icapability);
    bool textout(quint32 hdcr, qint16 stx, qint16 sty, QString& lpstring, qint32 ncount);
    qint16 setbkmode(quint32 hdcr, qint16 mode);
    quint32 createfont(qint16 nheight, qint16 nwidth, qint16 nescapement, qint16 norientation, qint16 nweight, quint32 fbitalic, quint32 fbunderline, quint32 fbstrikeout, quint32 fbcharset, quint32 fboutputprecision, quint32 fbclipprecision, quint32 fbquality, quint32 fbpitchandfamily, QString& lpszface);
    qint16 setmapmode(quint32 hdc, qint32 nmode);
    quint32 createpen(quint16 npenstyle, quint16 nwidth, quint32 crcolor);
    // GDI needs hrgndest to be an existing region, which the result overwrites. The answer tells
    // the kind of region, with 0 for an error.
    qint16 combinergn(quint32 hrgndest, quint32 hrgnsrc1, quint32 hrgnsrc2, qint16 fncombinemode);
    quint32 createellipticrgn(qint16 x1, qint16 y1, qint16 x2, qint16 y2);
    // In GDI cpoints says how many entries of lppt are read, so it must not exceed the size of the
    // vector.
    quint32 createpolygonrgn(QVector<gstr_tagpoint>& lppt, qint16 cpoints, qint16 fnpolyfillmode);
    quint32 createrectrgn(qint16 x1, qint16 y1, qint16 x2, qint16 y2);
    quint32 createcompatibledc(quint32 hdc);
    quint32 createcompatiblebitmap(quint32 hdc, qint16 nwidth, qint16 nheight);
    bool deletedc(quint32 hdc);
    bool bitblt(quint32 hdcdest, qint16 nxdest, qint16 nydest, qint16 nwidth, qint16 nheight, quint32 hdcsrc, qint16 nxsrc, qint16 nysrc, quint32 dwrop);
    quint32 createroundrectrgn(qint16 nleftrect, qint16 ntoprect, qint16 nrightrect, qint16 nbottomrect, qint16 nwidthellipse, qint16 nheightellipse);
};
