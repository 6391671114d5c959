#include "sharedkit/pnrtext.h"

#include "runtime/strings.h"

#include <utility>

namespace pnr {

namespace {

bool pnrIsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Character starts of GBK bytes: a lead byte with a byte after it starts a
// pair; anything else is one byte.
std::vector<bool> pnrCharStarts(const QByteArray& b)
{
    std::vector<bool> lead(size_t(b.size()), false);
    for (qsizetype i = 0; i < b.size();) {
        lead[size_t(i)] = true;
        i += (pnrIsLeadByte(uchar(b[i])) && i + 1 < b.size()) ? 2 : 1;
    }
    return lead;
}

int32_t pnrFind(const QByteArray& b, const std::vector<bool>& lead, const QByteArray& t, int32_t start)
{
    if (t.isEmpty())
        return 0;
    const int32_t n = int32_t(b.size());
    int32_t from = start < 1 ? 0 : start - 1;
    while (from < n) {
        const qsizetype at = b.indexOf(t, from);
        if (at < 0)
            return 0;
        const int32_t end = int32_t(at + t.size());
        if (lead[size_t(at)] && (end >= n || lead[size_t(end)]))
            return int32_t(at) + 1;
        from = int32_t(at) + 1;
    }
    return 0;
}

}  // namespace

GbkText::GbkText(QByteArray bytes) : bytes_(std::move(bytes)), lead_(pnrCharStarts(bytes_)) {}

GbkText GbkText::fromText(const QString& text) { return GbkText(rt::toGbk(text)); }

QByteArray GbkText::mid(int32_t start, int32_t n) const
{
    const int32_t size = len();
    if (n <= 0)
        return {};
    int32_t first = start < 1 ? 0 : start - 1;  // 0-based
    if (first >= size)
        return {};
    const int64_t endExcl = std::min<int64_t>(int64_t(first) + n, size);
    while (first < endExcl && !startsChar(first))
        ++first;  // a start inside a character moves to the next one
    int32_t last = int32_t(endExcl);
    while (last > first && !startsChar(last))
        --last;  // the last character must lie wholly inside
    return bytes_.mid(first, last - first);
}

QByteArray GbkText::mid(int32_t start) const { return mid(start, len()); }

int32_t GbkText::pos(const QByteArray& t, int32_t start) const { return pnrFind(bytes_, lead_, t, start); }

QByteArray trim(const QByteArray& s)
{
    qsizetype a = 0, e = s.size();
    while (a < e && s[a] == ' ')
        ++a;
    while (e > a && s[e - 1] == ' ')
        --e;
    return s.mid(a, e - a);
}

QByteArray upper(const QByteArray& s)
{
    QByteArray out = s;
    const std::vector<bool> lead = pnrCharStarts(s);
    for (qsizetype i = 0; i < out.size(); ++i)
        if (lead[size_t(i)] && out[i] >= 'a' && out[i] <= 'z')
            out[i] = char(out[i] - 'a' + 'A');
    return out;
}

int32_t pos(const QByteArray& s, const QByteArray& t, int32_t start) { return pnrFind(s, pnrCharStarts(s), t, start); }

bool isInteger(const QByteArray& s)
{
    qsizetype i = (!s.isEmpty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int16_t toInteger16(const QByteArray& s)
{
    if (!isInteger(s) || s.size() > 6)
        return 0;
    const int v = s.toInt();
    return (v < -32768 || v > 32767) ? int16_t(0) : int16_t(v);
}

QByteArray delMidFgf(const QByteArray& in, const QByteArray& fgf)
{
    const QByteArray f = upper(fgf);
    QByteArray s = upper(trim(in));
    if (f.isEmpty())
        return s;
    while (s.startsWith(f))
        s = s.mid(f.size());
    const int32_t p = pos(s, f, 1);
    if (p > 0)
        s = s.left(p - 1);
    return trim(s);
}

QByteArray delInvisibleEngChar(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (const char c : in)
        if (uchar(c) >= 32 && uchar(c) <= 126)
            out.append(c);
    return out;
}

QByteArray delFgf(const QByteArray& in, const QByteArray& fgf)
{
    const QByteArray f = upper(fgf);
    QByteArray s = upper(trim(in));
    if (f.isEmpty())
        return s;
    // Indices only, so a long run of separators costs one pass; a copy at
    // the end counts only where it starts a character.
    const std::vector<bool> lead = pnrCharStarts(s);
    const qsizetype n = f.size();
    qsizetype begin = 0, end = s.size();
    while (end - begin >= n && QByteArrayView(s).sliced(begin, n) == f)
        begin += n;
    while (end - begin >= n && lead[size_t(end - n)] && QByteArrayView(s).sliced(end - n, n) == f)
        end -= n;
    return trim(s.mid(begin, end - begin));
}

bool checkWeek(const QByteArray& in)
{
    static const QByteArrayList days{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    return days.contains(upper(trim(in)));
}

bool checkMonth(const QByteArray& in)
{
    static const QByteArrayList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return months.contains(upper(trim(in)));
}

}  // namespace pnr

QString uf_del_mid_fgf(const QString& as_in, const QString& as_fgf)
{
    if (as_in.isNull())
        return {};
    return rt::fromGbk(pnr::delMidFgf(rt::toGbk(as_in), rt::toGbk(as_fgf)));
}

QString uf_del_invisible_eng_char(const QString& as_in)
{
    if (as_in.isNull())
        return {};
    return rt::fromGbk(pnr::delInvisibleEngChar(rt::toGbk(as_in)));
}

QString uf_del_fgf(const QString& as_in, const QString& as_fgf)
{
    if (as_in.isNull())
        return {};
    return rt::fromGbk(pnr::delFgf(rt::toGbk(as_in), rt::toGbk(as_fgf)));
}

bool uf_pnr_check_week(const QString& as_in) { return !as_in.isNull() && pnr::checkWeek(rt::toGbk(as_in)); }

bool uf_pnr_check_month(const QString& as_in) { return !as_in.isNull() && pnr::checkMonth(rt::toGbk(as_in)); }
