/*
 * Implements text functions that measure positions in GBK bytes while the text itself stays
 * UTF-16. A pair of tables, filled from iconv on first use, gives each code unit its width; one
 * character walker adds these widths up, and the cuts, searches and lengths are built on it.
 * Searches run on code units, and their results are turned back into byte positions afterwards.
 * Number parsing goes through Decimal first, and the double results and isNumber() fall back to a
 * double for larger values. The tables are the one shared state and are not changed once built.
 */
#include "runtime/strings.h"

#include "runtime/datetime.h"

#include <QRegularExpression>
#include <cmath>
#include <iconv.h>
#include <limits>
#include <new>
#include <vector>

namespace rt {

namespace {

// GBK code of every BMP code unit, built once from the system's iconv:
// 0 = not encodable, below 0x100 = single byte, else lead << 8 | trail.
// The decode table is the inverse for the double-byte codes.
struct GbkTables {
    // A 0 in encode means "not encodable", but U+0000 also has 0 there, so toGbk() tests for NUL
    // before it reads the code.
    std::vector<quint16> encode = std::vector<quint16>(0x10000, 0);
    // Indexed by the whole code, so a single byte from 0x80 up and a lead << 8 | trail pair share
    // the table without clashing. ASCII is not filled in here; fromGbk() and charOf() handle it
    // themselves.
    std::vector<char16_t> decode = std::vector<char16_t>(0x10000, 0);

    GbkTables()
    {
        // ASCII is set without iconv, so it still converts when no converter can be opened.
        for (int c = 0; c < 0x80; ++c)
            encode[size_t(c)] = quint16(c);
        iconv_t cd = iconv_open("GBK", "UTF-16LE");
        if (cd == iconv_t(-1))
            cd = iconv_open("CP936", "UTF-16LE");
        if (cd == iconv_t(-1))
            return;   // no converter: every non-ASCII character counts as '?'
        for (int c = 0x80; c < 0x10000; ++c) {
            // A surrogate is half a character and has no code of its own; its entry stays 0, which
            // gives a lone one width 1 and '?'.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            // Low byte first, matching the UTF-16LE the converter was opened with.
            char in[2] = {char(c & 0xFF), char(c >> 8)};
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            // Puts the converter back in its initial state, so a failed conversion cannot affect
            // the next character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1))
                continue;
            const size_t n = size_t(op - out);
            // Two bytes out make a double-byte code: U+4E2D gives D6 D0, stored as 0xD6D0.
            if (n == 2) {
                const quint16 code = quint16((quint8(out[0]) << 8) | quint8(out[1]));
                encode[size_t(c)] = code;
                // Several characters may encode to one code; the lowest code unit keeps the decode
                // entry because the loop runs upwards.
                if (!decode[code])
                    decode[code] = char16_t(c);
            } else if (n == 1 && quint8(out[0]) >= 0x80) {
                encode[size_t(c)] = quint8(out[0]);
                if (!decode[quint8(out[0])])
                    decode[quint8(out[0])] = char16_t(c);
            }
        }
        iconv_close(cd);
    }
};

const GbkTables& gbk()
{
    // A function-local static: the first call builds the tables, and C++ makes that initialization
    // happen once even when threads arrive together.
    static const GbkTables tables;
    return tables;
}

// One character of a QString: its index, its length in code units (2 for a
// surrogate pair) and its GBK width.
struct Char {
    qsizetype index;
    qsizetype units;
    int width;
};

// Calls f for the characters from left to right until f returns false. A surrogate pair is handed
// over as one character of width 1, the width of the single '?' toGbk() writes for it.
template <class F>
void forEachChar(QStringView s, F f)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            if (!f(Char{i, 2, 1}))
                return;
            i += 2;
        } else {
            if (!f(Char{i, 1, gbkWidth(c)}))
                return;
            i += 1;
        }
    }
}

// The characters lying wholly within bytes [from, to) (0-based offsets).
QString sliceBytes(const QString& s, qsizetype from, qsizetype to)
{
    if (s.isNull())
        return QString();
    // The kept characters are contiguous, so remembering the first start and the last end is
    // enough. For "a机b" with from = 2, 'a' starts at byte 0 and 机 at 1, both too early; 'b' at
    // byte 3 is kept.
    qsizetype begin = -1, end = -1;
    qsizetype byte = 0;
    forEachChar(s, [&](const Char& c) {
        if (byte >= to)
            return false;
        if (byte >= from && byte + c.width <= to) {
            if (begin < 0)
                begin = c.index;
            end = c.index + c.units;
        }
        byte += c.width;
        return true;
    });
    // Nothing fitted: the result is empty but not null, since null is reserved for a null input.
    if (begin < 0)
        return QString(QLatin1String(""));
    return s.mid(begin, end - begin);
}

// Index of the first whole character starting at byte offset >= from, with
// that character's byte offset; s.size() when there is none.
std::pair<qsizetype, qsizetype> indexAtByte(const QString& s, qsizetype from)
{
    qsizetype byte = 0;
    qsizetype index = s.size();
    qsizetype at = 0;
    forEachChar(s, [&](const Char& c) {
        if (byte >= from) {
            index = c.index;
            at = byte;
            return false;
        }
        byte += c.width;
        return true;
    });
    // No character starts that late, so the offset reported is the full byte length.
    if (index == s.size())
        at = byte;
    return {index, at};
}

// Byte offset of a code-unit index.
qsizetype byteOffset(const QString& s, qsizetype index)
{
    qsizetype byte = 0;
    forEachChar(s, [&](const Char& c) {
        if (c.index >= index)
            return false;
        byte += c.width;
        return true;
    });
    return byte;
}

// Turns a platform pattern into a QRegularExpression one. The shared operators pass through and
// the rest is escaped, so "a(b)*" becomes "a\(b\)*" and the parentheses are plain text. *ok is
// false for a backslash at the end or a set that is not closed.
QString translatePattern(const QString& pattern, bool* ok)
{
    QString rx;
    *ok = true;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n) {
                *ok = false;
                return {};
            }
            rx += QRegularExpression::escape(QString(pattern[++i]));
        } else if (c == QLatin1Char('[')) {
            QString set = QStringLiteral("[");
            qsizetype j = i + 1;
            if (j < n && pattern[j] == QLatin1Char('^'))
                set += pattern[j++];
            // A ']' directly after "[" or "[^" is a member of the set and does not close it:
            // "[]a]" becomes "[\]a]".
            bool first = true;
            for (; j < n && (first || pattern[j] != QLatin1Char(']')); ++j) {
                const QChar d = pattern[j];
                // Inside a set a backslash is an ordinary member, and '[' is escaped so that the
                // regex engine does not read "[:" as the start of a character class. A '-' passes
                // unchanged, so ranges work.
                if (d == QLatin1Char('\\') || d == QLatin1Char('[') || (d == QLatin1Char(']') && first))
                    set += QLatin1Char('\\');
                set += d;
                first = false;
            }
            if (j >= n) {
                *ok = false;
                return {};
            }
            rx += set + QLatin1Char(']');
            // Leaves i on the closing ']'; the loop's own ++i then steps past it.
            i = j;
        } else if (c == QLatin1Char('^') || c == QLatin1Char('$') || c == QLatin1Char('.') ||
                   c == QLatin1Char('*') || c == QLatin1Char('+') || c == QLatin1Char('?')) {
            rx += c;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    return rx;
}

std::optional<Decimal> number(const QString& s)
{
    // Only blanks around: a tab or line break makes the text no number.
    const QString t = trim(s);
    if (t.isEmpty() || t.front().isSpace() || t.back().isSpace())
        return std::nullopt;
    return Decimal::parse(t);
}

// A number too large for a decimal still reads as a double.
std::optional<double> bigNumber(const QString& s)
{
    static const QRegularExpression rx(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString t = trim(s);
    if (!rx.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A value beyond the range of double, such as "1e400", is no number either.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A text built by f, or null when the memory cannot hold it.
template <class F>
QString built(F f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return QString();
    }
}

// Every t replaced by r, left to right.
QString replaceEach(const QString& s, const QString& t, const QString& r)
{
    // t must not be empty: the search would find it at the same place again and the loop would not
    // end. replaceAll() returns before that case.
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = s.indexOf(t, from);
        if (found < 0)
            break;
        out += QStringView(s).mid(from, found - from);
        out += r;
        from = found + t.size();
    }
    out += QStringView(s).mid(from);
    return out;
}

// Reads the text as a Decimal, drops the fraction and checks the range of T before narrowing.
// "-3.9" gives -3; "40000" gives 0 for a 16-bit T, not a wrapped value.
template <class T>
T integral(const QString& s)
{
    const auto d = number(s);
    if (!d)
        return 0;
    try {
        const long long v = d->truncated(0).toLongLong();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return 0;
        return T(v);
    } catch (const DecimalOverflow&) {
        return 0;
    }
}

}  // namespace

// GBK -----------------------------------------------------------------------------

int gbkWidth(QChar c)
{
    // ASCII is answered without touching the tables, so such text does not trigger building them.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    // An unencodable character has code 0 and so counts 1. This must agree with what toGbk()
    // writes, or byte positions would not match the converted text.
    return gbk().encode[u] > 0xFF ? 2 : 1;
}

// Writes no terminator and does not check the room in out; two bytes a code unit is the most it
// needs.
qsizetype toGbk(QStringView text, char* out)
{
    const auto& t = gbk();
    char* o = out;
    forEachChar(text, [&](const Char& c) {
        // A surrogate pair gets code 0 and becomes one '?', not two.
        const quint16 code = c.units == 1 ? t.encode[text[c.index].unicode()] : 0;
        if (c.units == 1 && text[c.index].unicode() == 0) {
            *o++ = '\0';
        } else if (code == 0) {
            *o++ = '?';
        } else if (code > 0xFF) {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        } else {
            *o++ = char(code);
        }
        return true;
    });
    return o - out;
}

QByteArray toGbk(const QString& text)
{
    // Allocates the worst case of two bytes a unit, then cuts to the bytes written.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    out.truncate(toGbk(QStringView(text), out.data()));
    return out;
}

qsizetype fromGbk(QByteArrayView bytes, char16_t* out)
{
    const auto& t = gbk();
    char16_t* o = out;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 b = quint8(bytes[i]);
        if (b < 0x80) {
            *o++ = b;
        } else if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const quint16 code = quint16((b << 8) | quint8(bytes[i + 1]));
            if (const char16_t u = t.decode[code]) {
                *o++ = u;
                // The trail byte is consumed only when the pair decodes. For D6 20 the lead alone
                // becomes U+FFFD and 20 is read again as a blank, so a broken character does not
                // swallow the ASCII after it.
                ++i;
            } else {
                *o++ = QChar::ReplacementCharacter;
            }
        } else if (const char16_t u = t.decode[b]) {
            *o++ = u;
        } else {
            *o++ = QChar::ReplacementCharacter;
        }
    }
    return o - out;
}

QString fromGbk(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    out.truncate(fromGbk(QByteArrayView(bytes), reinterpret_cast<char16_t*>(out.data())));
    return out;
}

qsizetype characterCount(QStringView text)
{
    // Starts from the code units and takes one off for each complete pair: 'a' plus an emoji is 3
    // units and 2 characters.
    qsizetype n = text.size();
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --n;
    return n;
}

qsizetype gbkLength(const QString& text)
{
    qsizetype n = 0;
    forEachChar(text, [&](const Char& c) {
        n += c.width;
        return true;
    });
    return n;
}

// Cuts and search ---------------------------------------------------------------------

qsizetype len(const QString& s) { return gbkLength(s); }

QString left(const QString& s, qsizetype n)
{
    if (s.isNull())
        return QString();
    return sliceBytes(s, 0, std::max<qsizetype>(n, 0));
}

QString right(const QString& s, qsizetype n)
{
    if (s.isNull())
        return QString();
    const qsizetype total = gbkLength(s);
    // Clamping keeps total - n from going below 0. For "机票" and n = 3 the cut is bytes 1 to 4: 机
    // starts before it, so the result is "票".
    n = std::clamp<qsizetype>(n, 0, total);
    return sliceBytes(s, total - n, total);
}

QString mid(const QString& s, qsizetype start)
{
    if (s.isNull())
        return QString();
    if (start < 1)
        return QString(QLatin1String(""));
    return sliceBytes(s, start - 1, std::numeric_limits<qsizetype>::max());
}

QString mid(const QString& s, qsizetype start, qsizetype n)
{
    if (s.isNull())
        return QString();
    if (start < 1 || n <= 0)
        return QString(QLatin1String(""));
    // start + n could overflow for a huge n, so the end is capped first. Otherwise start 3 and n 2
    // give the 0-based range [2, 4).
    const qsizetype to = n > std::numeric_limits<qsizetype>::max() - start ? std::numeric_limits<qsizetype>::max()
                                                                          : start - 1 + n;
    return sliceBytes(s, start - 1, to);
}

qsizetype pos(const QString& s, const QString& t, qsizetype start)
{
    if (s.isEmpty() || t.isEmpty())
        return 0;
    // Goes from a 1-based byte position to a code-unit index. In "机票" start 2 is the second half
    // of 机, so the search begins at 票; finding it there gives 3.
    const qsizetype index = indexAtByte(s, std::max<qsizetype>(start, 1) - 1).first;
    if (index >= s.size())
        return 0;
    const qsizetype found = s.indexOf(t, index);
    return found < 0 ? 0 : byteOffset(s, found) + 1;
}

qsizetype lastPos(const QString& s, const QString& t, qsizetype searchLength)
{
    if (s.isEmpty() || t.isEmpty() || searchLength < 0)
        return 0;
    const qsizetype total = gbkLength(s);
    // Cutting the text first keeps a match from running past the limit: "abab" searched for "ab"
    // within 3 bytes looks at "aba" and gives 1. The scope is a prefix, so its offsets are also
    // those of s.
    const QString scope = (searchLength == 0 || searchLength >= total) ? s : left(s, searchLength);
    const qsizetype found = scope.lastIndexOf(t);
    if (found < 0)
        return 0;
    return byteOffset(scope, found) + 1;
}

QString replace(const QString& s, qsizetype start, qsizetype n, const QString& r)
{
    if (s.isNull() || r.isNull())
        return QString();
    if (start < 1 || n < 0)
        return s;
    // The 1-based position of the first byte kept after the gap, capped against overflow. "abcd"
    // with start 2 and n 2 keeps "a" and continues at 4, giving "a" + r + "d"; n = 0 inserts
    // without removing.
    const qsizetype after = n > std::numeric_limits<qsizetype>::max() - start ? std::numeric_limits<qsizetype>::max()
                                                                             : start + n;
    return left(s, start - 1) + r + mid(s, after);
}

QString replaceAll(const QString& s, const QString& t, const QString& r)
{
    if (s.isNull())
        return QString();
    if (t.isEmpty())
        return s;
    // Bytes gained by one replacement; when it is not positive the result cannot outgrow s and
    // counting is skipped. A null r has length 0, so it deletes the matches.
    const qsizetype growth = gbkLength(r) - gbkLength(t);
    if (growth > 0) {
        const qsizetype room = MaxTextBytes - gbkLength(s);
        // Dividing avoids multiplying a count by growth, which could overflow. With 5 bytes of
        // room and a growth of 2, 2 replacements fit and a third gives null.
        const qsizetype fits = room < 0 ? 0 : room / growth;   // replacements that fit
        qsizetype count = 0;
        // Steps past each match as replaceEach() does, so both see the same occurrences, and stops
        // at the first one too many.
        for (qsizetype at = s.indexOf(t); at >= 0 && count <= fits; at = s.indexOf(t, at + t.size()))
            ++count;
        if (count > fits)
            return QString();
    }
    return built([&] { return replaceEach(s, t, r); });
}

// Blanks and case ------------------------------------------------------------------------

QString leftTrim(const QString& s)
{
    if (s.isNull())
        return QString();
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    // This is QString's own mid(), which counts code units from 0, as i does; the byte-based mid()
    // of this namespace would not fit.
    return s.mid(i);
}

QString rightTrim(const QString& s)
{
    if (s.isNull())
        return QString();
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString trim(const QString& s) { return rightTrim(leftTrim(s)); }

QString upper(const QString& s)
{
    if (s.isNull())
        return s;
    QString out = s;
    // Works on a copy and compares with ASCII ranges, so the result does not depend on a locale
    // and letters beyond ASCII stay as they are.
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString lower(const QString& s)
{
    if (s.isNull())
        return s;
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

QString fill(const QString& chars, qsizetype n)
{
    if (chars.isNull())
        return QString();
    const qsizetype w = gbkLength(chars);
    if (w == 0 || n <= 0)
        return QString(QLatin1String(""));
    if (n > MaxTextBytes)
        return QString();
    // n / w + 1 copies always cover n bytes, and left() cuts the surplus at a whole character.
    // "ab" to 5 bytes repeats 3 times and gives "ababa"; "机" to 3 bytes gives one 机, so the result
    // can be shorter than n.
    return built([&] { return left(chars.repeated(n / w + 1), n); });
}

QString space(qsizetype n)
{
    if (n <= 0)
        return QString(QLatin1String(""));
    if (n > MaxTextBytes)
        return QString();
    return built([n] { return QString(n, QLatin1Char(' ')); });
}

bool match(const QString& s, const QString& pattern)
{
    // An empty pattern matches nothing, while an empty but non-null text is still tried, so "^$"
    // matches "".
    if (s.isNull() || pattern.isEmpty())
        return false;
    bool ok = false;
    const QString rx = translatePattern(pattern, &ok);
    if (!ok)
        return false;
    const QRegularExpression re(rx);
    // Translation checks only quoting and sets; a pattern such as "*a", with nothing to repeat, is
    // caught here.
    if (!re.isValid())
        return false;
    return re.match(s).hasMatch();
}

// Characters and codes ------------------------------------------------------------------------

QString charOf(int code)
{
    if (code >= 0 && code < 0x80)
        return QString(QChar(char16_t(code)));
    // The range also holds codes that GBK does not assign; their table entry is 0 and they give
    // "".
    if (code >= 0x8140 && code <= 0xFEFE) {
        if (const char16_t u = gbk().decode[size_t(code)])
            return QString(QChar(u));
    }
    return QString(QLatin1String(""));
}

int asc(const QString& s)
{
    if (s.isEmpty())
        return 0;
    // Takes both halves of a leading surrogate pair so that they convert together. For 中 the first
    // byte is 0xD6, so the result is 214.
    const QByteArray b = toGbk(s.left(s[0].isHighSurrogate() ? 2 : 1));
    return b.isEmpty() ? 0 : quint8(b[0]);
}

// Numbers ----------------------------------------------------------------------------------

qint16 toInteger(const QString& s) { return integral<qint16>(s); }
qint32 toLong(const QString& s) { return integral<qint32>(s); }
Decimal toDec(const QString& s) { return number(s).value_or(Decimal()); }

double toDouble(const QString& s)
{
    // number() only decides whether the text qualifies; the value is read from the text itself,
    // not converted from the Decimal.
    if (number(s)) {
        bool ok = false;
        const double v = trim(s).toDouble(&ok);
        return ok ? v : 0.0;
    }
    return bigNumber(s).value_or(0.0);
}

float toReal(const QString& s) { return float(toDouble(s)); }

// True does not mean that every conversion keeps the value: "3000000000" is a number, yet toLong()
// gives 0 because it is out of range.
bool isNumber(const QString& s) { return number(s).has_value() || bigNumber(s).has_value(); }

}  // namespace rt
