// Text functions of the application's platform, on QString.
//
// The application's text type is QString, but every position and length
// these functions take or give counts BYTES OF THE TEXT IN GBK (the system
// code page): an ASCII character counts 1, a Chinese character 2. Positions
// are 1-based; 0 means "not found". Matching is case-sensitive.
//
// Rules for cuts that fall inside a double-byte character:
//  - a character is kept only when all its bytes lie inside the cut, so
//    left("机票", 3) is "机" and mid("机票", 2, 2) is "" (byte 2 is the
//    second half of 机, byte 3 the first half of 票);
//  - a start position on the second byte of a character moves to the next
//    whole character, for mid(), pos() and replace() alike.
// Searching compares whole characters: an ASCII needle never matches half of
// a Chinese character.
//
// Characters that GBK cannot encode (emoji and other rare characters) count
// as one byte and become '?' in toGbk(), the way the code-page conversion
// of the system writes them.
//
// A null QString argument gives a null QString from the functions that
// return text, and 0 from those that return a number. Names follow the
// platform's function names in camelCase; charOf() is the platform's Char.
//
// The longest text the functions build is MaxTextBytes bytes (the platform's
// string limit: its lengths are 32-bit). fill(), space() and replaceAll()
// give a null QString for a longer result, or for one the memory cannot
// hold; no function here throws.
#pragma once

#include "runtime/decimal.h"
#include "runtime/export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rt {

constexpr qsizetype MaxTextBytes = 0x7FFFFFFF;

// GBK conversion -------------------------------------------------------------
RT_EXPORT QByteArray toGbk(const QString& text);     // unencodable characters -> '?'
RT_EXPORT QString fromGbk(const QByteArray& bytes);  // malformed bytes -> U+FFFD
// The same into the caller's storage (room for two bytes a unit / one unit a
// byte); the bytes / units written.
RT_EXPORT qsizetype toGbk(QStringView text, char* out);
RT_EXPORT qsizetype fromGbk(QByteArrayView bytes, char16_t* out);
RT_EXPORT qsizetype gbkLength(const QString& text);  // bytes in GBK
RT_EXPORT int gbkWidth(QChar c);                     // 1 or 2 (a lone surrogate counts 1)

// The characters a database column counts in a text (char(n) and varchar(n)
// hold n of them on both backends): code points, a surrogate pair one,
// whatever their bytes in GBK; half a pair one too, the "?" it is stored as.
RT_EXPORT qsizetype characterCount(QStringView text);
// A control character: C0 (below 0x20), DEL or C1 (0x80..0x9F).
constexpr bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

// Length, cuts and search (byte positions, see above) --------------------------
RT_EXPORT qsizetype len(const QString& s);
RT_EXPORT QString left(const QString& s, qsizetype n);                  // the first n bytes
RT_EXPORT QString right(const QString& s, qsizetype n);                 // the last n bytes
RT_EXPORT QString mid(const QString& s, qsizetype start);               // from start to the end; "" when start < 1
RT_EXPORT QString mid(const QString& s, qsizetype start, qsizetype n);  // n bytes from start; "" when n <= 0
// First occurrence at or after start (a start below 1 counts as 1); 0 when
// none, when t is empty or when start lies past the end.
RT_EXPORT qsizetype pos(const QString& s, const QString& t, qsizetype start = 1);
// Last occurrence lying entirely within the first searchLength bytes (0, or
// more than the length, searches everything); 0 when none or t is empty.
RT_EXPORT qsizetype lastPos(const QString& s, const QString& t, qsizetype searchLength = 0);
// The n bytes at start replaced by r (a start past the end appends; n past
// the end replaces to the end); s itself when start < 1 or n < 0.
RT_EXPORT QString replace(const QString& s, qsizetype start, qsizetype n, const QString& r);
// Every occurrence of t replaced by r, left to right; the inserted text is
// never searched again. s itself when t is empty; null when the result
// would pass MaxTextBytes.
RT_EXPORT QString replaceAll(const QString& s, const QString& t, const QString& r);

// Blanks and case ----------------------------------------------------------------
RT_EXPORT QString trim(const QString& s);  // removes spaces (0x20) only: tabs and line breaks stay
RT_EXPORT QString leftTrim(const QString& s);
RT_EXPORT QString rightTrim(const QString& s);
RT_EXPORT QString upper(const QString& s);  // changes ASCII letters only
RT_EXPORT QString lower(const QString& s);
// chars repeated to n bytes (whole characters only); null past MaxTextBytes
RT_EXPORT QString fill(const QString& chars, qsizetype n);
RT_EXPORT QString space(qsizetype n);  // n blanks; null past MaxTextBytes

// Pattern match with the platform's patterns: ^ $ . * + ? [set] [^set] and
// \ to quote the next character; every other character stands for itself.
// Unanchored unless ^ / $ are used. '.' matches one character. An invalid
// pattern matches nothing.
RT_EXPORT bool match(const QString& s, const QString& pattern);

// Characters and codes -------------------------------------------------------------
// code < 128: that ASCII character; a GBK double-byte code (0x8140..0xFEFE): that character; else ""
RT_EXPORT QString charOf(int code);
RT_EXPORT int asc(const QString& s);  // first byte of s in GBK (0..255); 0 for ""

// Numbers from text: the whole text, blanks around allowed, must read as a
// number ("-12", "3.50", "+.5", "1e3"); otherwise the result is 0. Integer
// results drop a fraction (toward zero) and give 0 when out of their range.
RT_EXPORT qint16 toInteger(const QString& s);
RT_EXPORT qint32 toLong(const QString& s);
RT_EXPORT Decimal toDec(const QString& s);
RT_EXPORT float toReal(const QString& s);
RT_EXPORT double toDouble(const QString& s);
RT_EXPORT bool isNumber(const QString& s);  // false for ""
RT_EXPORT bool isDate(const QString& s);    // see runtime/datetime.h for the accepted forms
RT_EXPORT bool isTime(const QString& s);

}  // namespace rt
