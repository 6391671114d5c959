// Byte-position text of a booking display, and the display clean-up routines.
//
// A display is encoded to GBK once (rt::toGbk: a character GBK lacks becomes
// one '?'); every position and length after that counts bytes, 1-based, with
// the cut rules of runtime/strings.h: a cut keeps a double-byte character
// only when both its bytes lie inside it, a start on the second byte of a
// character moves to the next character, and a search matches at character
// starts only (an ASCII mark never matches half of a Chinese character).
// upper() changes ASCII letters only; trim() removes blanks (0x20) only.
//
// The character starts of a display are found once (GbkText); its lines and
// fields are views of it (GbkView) that share them, and are decoded only when
// stored, into the few blocks of a TextStore. Positions and lengths are 32-bit; the parser keeps its texts far
// below that. A cut whose start lies past the end, or whose length is not
// above 0, is empty. Nothing here throws or fails.
#pragma once

#include <QArrayData>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pnr {

// The first index in from..n - 1 (0-based) where b holds the byte c; -1 when
// none. Sixteen bytes at a time and without a call: most texts searched are
// a line or a field.
inline int32_t findByte(const char* b, int32_t from, int32_t n, char c)
{
    int32_t i = from < 0 ? 0 : from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    const auto hits = [b, wanted](int32_t at) {
        return unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)), wanted)));
    };
    if (n >= 16) {
        for (; n - i >= 16; i += 16)
            if (const unsigned hit = hits(i))
                return i + std::countr_zero(hit);
        // The rest: the last sixteen bytes, those in front of i left out.
        if (i < n)
            if (const unsigned hit = hits(n - 16) >> (16 - (n - i)))
                return i + std::countr_zero(hit);
        return -1;
    }
#endif
    for (; i < n; ++i)
        if (b[i] == c)
            return i;
    return -1;
}

// A run of whole characters of a GbkText: its bytes and character starts,
// borrowed (valid while the text lives and is not changed). Cuts and
// searches follow the rules above; a cut is a view again, so reading a
// display copies no bytes until a field is stored. The bytes of a view may
// only hold a character split at its ends when the text itself does (never
// for text encoded by rt::toGbk).
class GbkView {
public:
    GbkView() = default;

    int32_t len() const { return n_; }
    bool isEmpty() const { return n_ == 0; }
    QByteArrayView bytes() const { return {b_, n_}; }
    char at(int32_t i0) const { return b_[i0]; }  // byte i0 (0-based, below len())
    // Mid(s, start, n) / Mid(s, start); a start below 1 counts as 1.
    GbkView mid(int32_t start, int32_t n) const
    {
        int32_t first = start < 1 ? 0 : start - 1;  // 0-based
        if (n <= 0 || first >= n_)
            return {b_, lead_, 0};
        const int32_t endExcl = n >= n_ - first ? n_ : first + n;
        if (lead_[first] && startsChar(endExcl))
            return {b_ + first, lead_ + first, endExcl - first};  // the usual cut: whole characters
        while (first < endExcl && !startsChar(first))
            ++first;  // a start inside a character moves to the next one
        int32_t last = endExcl;
        while (last > first && !startsChar(last))
            --last;  // the last character must lie wholly inside
        return {b_ + first, lead_ + first, last - first};
    }
    GbkView mid(int32_t start) const { return mid(start, n_); }
    // First position at or after start (below 1 counts as 1) where t begins
    // at a character start and ends on a character boundary; 0 when none.
    int32_t pos(QByteArrayView t, int32_t start = 1) const;
    // First index (0-based) at or after from0 where the ASCII byte c starts
    // a character; -1 when none.
    int32_t find(char c, int32_t from0 = 0) const
    {
        for (int32_t i = from0;; ++i) {
            i = findByte(b_, i, n_, c);
            if (i < 0 || lead_[i])
                return i;
        }
    }
    GbkView trimmed() const  // blanks (0x20) off both ends
    {
        int32_t a = 0, e = n_;
        while (a < e && b_[a] == ' ')
            ++a;
        while (e > a && b_[e - 1] == ' ')
            --e;
        return {b_ + a, lead_ + a, e - a};
    }
    bool startsChar(int32_t i0) const { return i0 >= n_ || lead_[i0]; }

    // The same characters in other bytes: at copy, len() bytes that differ
    // from these in ASCII letters at most (upperInto's).
    GbkView withBytes(const char* copy) const { return {copy, lead_, n_}; }

    QByteArray toByteArray() const { return QByteArray(b_, n_); }
    QByteArray upper() const;   // a copy, ASCII letters raised at character starts
    void upperInto(char* o) const;  // upper() written to o (room for len() bytes)
    QString text() const;       // decoded as rt::fromGbk does; never null
    QString upperText() const;  // upper() decoded

    bool operator==(QByteArrayView t) const
    {
        if (t.size() != n_)
            return false;
        for (int32_t i = 0; i < n_; ++i)
            if (b_[i] != t[i])
                return false;
        return true;  // views are short here: no call for them
    }

private:
    friend class GbkText;
    GbkView(const char* b, const uint8_t* lead, int32_t n) : b_(b), lead_(lead), n_(n) {}
    const char* b_ = "";
    const uint8_t* lead_ = nullptr;  // 1 where a character starts, for each byte
    int32_t n_ = 0;
};

// rt::fromGbk(bytes), ASCII copied as it is; never null.
QString decode(QByteArrayView bytes);

// The texts that the records of one display keep, made in a few shared
// blocks of storage rather than in one allocation each. Every text is a
// QString of its own: equal to the one decode() or upperText() gives, copied,
// changed (a change copies it out of its block first while other texts share
// it), and kept after the store and the records are gone; a block is freed
// with the last text in it, so a text kept alone holds its block. Each text
// is followed by the terminating 0 that QString keeps. An empty text is the
// shared empty text (never null), a short code (a character, two letters or
// digits, three digits, a common currency) a text of static storage, and a
// long one gets storage of its own.
class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore() { release(); }

    QString decode(QByteArrayView gbk);    // as pnr::decode
    QString latin1(QByteArrayView bytes);  // as QString::fromLatin1
    QString upper(const GbkView& v);       // as v.upperText()
    // to + sep + text into to: a short result made here as above, a longer
    // one appended in place, in room that grows by half or more at a time
    // (joining texts one by one costs time in proportion to the result).
    void join(QString& to, char16_t sep, const QString& text);
    // A text of n characters written by fill(char16_t* into), which writes
    // at most n of them and returns how many it wrote.
    template <class Fill> QString make(qsizetype n, Fill fill)
    {
        if (char16_t* at = room(n))
            return made(at, fill(at));
        if (n <= 0)
            return QString(QLatin1String(""));
        QString alone(n, Qt::Uninitialized);  // long: storage of its own
        alone.truncate(fill(reinterpret_cast<char16_t*>(alone.data())));
        return alone;
    }

private:
    // Characters of a block: with its header, just within the sizes the C
    // library's allocator keeps at hand per thread (glibc: up to 1032
    // bytes), so a block is handed out at once, not after sorting through
    // the memory freed so far.
    static constexpr qsizetype BlockUnits = 500;
    static constexpr qsizetype LongUnits = 256;  // a text longer than this gets storage of its own
    // Room for n characters and the 0; null for an empty or a long text.
    char16_t* room(qsizetype n)
    {
        if (n > 0 && n <= LongUnits && end_ - next_ > n)
            return next_;
        return newBlock(n);
    }
    char16_t* newBlock(qsizetype n);  // room(n) in a new block
    QString made(char16_t* at, qsizetype n)
    {
        if (n <= 0)
            return QString(QLatin1String(""));
        at[n] = 0;
        next_ = at + n + 1;
        --unused_;
        return QString(QString::DataPointer(block_, at, n));
    }
    void release();

    QTypedArrayData<char16_t>* block_ = nullptr;
    char16_t* next_ = nullptr;  // the first free character of the block
    char16_t* end_ = nullptr;
    int32_t unused_ = 0;  // references to the block held for texts not yet made
};

// GBK bytes with a map of where each character starts, made once.
class GbkText {
public:
    GbkText() = default;
    explicit GbkText(QByteArray bytes);
    // rt::toGbk(text): ASCII stretches are copied as they are, the rest
    // goes through rt::toGbk. The second form builds it in spare's storage
    // (what nothing else shares of it), so a caller that reads text after
    // text can keep one for the next. The character starts, the "."s that
    // markPos searches and doubledCarriageReturn() are found in one pass
    // over the bytes, right after they are made.
    static GbkText fromText(const QString& text);
    static GbkText fromText(const QString& text, GbkText&& spare);
    // Bytes of storage held for bytes and map.
    qsizetype capacity() const
    {
        return bytes_.capacity() + qsizetype(lead_.capacity() + dots_.capacity() * sizeof(Dot));
    }

    GbkView view() const { return {bytes_.constData(), lead_.data(), int32_t(bytes_.size())}; }
    int32_t len() const { return int32_t(bytes_.size()); }
    const QByteArray& bytes() const { return bytes_; }
    // Mid(s, start, n) / Mid(s, start) as a copy; view().mid() cuts in place.
    QByteArray mid(int32_t start, int32_t n) const { return view().mid(start, n).toByteArray(); }
    QByteArray mid(int32_t start) const { return view().mid(start).toByteArray(); }
    int32_t pos(QByteArrayView t, int32_t start = 1) const { return view().pos(t, start); }
    // pos(mark, start) for the mark of numbered line `number`, its decimal
    // digits and "." ("12."; "-1." below 0): the "."s of the text are found
    // once (by fromText, else on the first call), and a search goes over
    // them alone.
    int32_t markPos(int32_t number, int32_t start = 1);
    // Some carriage return of a text made by fromText is followed by another.
    bool doubledCarriageReturn() const { return doubledCr_; }

private:
    // A "." that starts a character, with the four bytes in front of it
    // (the nearest in the highest byte; 0 for those in front of the text).
    struct Dot {
        int32_t at;  // 0-based
        uint32_t before;
    };
    // Finds the character starts; with marks also the "."s and the doubled
    // carriage returns.
    void map(bool marks);
    template <bool Marks> bool mapBytes();

    QByteArray bytes_;
    std::vector<uint8_t> lead_;  // 1 where a character starts (0-based); may run past the bytes
    std::vector<Dot> dots_;      // in order, once found
    size_t lastDot_ = 0;         // the "." of the last mark found
    bool dotted_ = false;        // dots_ found
    bool doubledCr_ = false;
};

// delFgf / delMidFgf without the upper-casing, on a view: the same bytes as
// theirs before upper-casing when the separator holds no ASCII letter (the
// parser's line breaks, "+" and "-"), and a view of the text.
GbkView trimFgf(const GbkView& in, QByteArrayView fgf);
GbkView beforeFgf(const GbkView& in, QByteArrayView fgf);
// beforeFgf(in, c) for one ASCII byte c.
inline GbkView beforeByte(const GbkView& in, char c)
{
    GbkView s = in.trimmed();
    int32_t begin = 0;
    while (begin < s.len() && s.at(begin) == c)
        ++begin;
    s = s.mid(begin + 1);
    const int32_t p = s.find(c);
    return (p >= 0 ? s.mid(1, p) : s).trimmed();
}
// checkWeek / checkMonth on a view.
bool isWeek(const GbkView& in);
bool isMonth(const GbkView& in);

// Byte-text helpers with the same rules (the text is whole GBK characters).
QByteArray trim(const QByteArray& s);
QByteArray upper(const QByteArray& s);
int32_t pos(const QByteArray& s, const QByteArray& t, int32_t start = 1);
bool isInteger(QByteArrayView s);       // optional sign, then digits only
int16_t toInteger16(QByteArrayView s);  // 0 when not a number or out of range

// The upper-cased, trimmed text in front of the first separator, leading
// copies of the separator removed first; the text as it is (upper-cased,
// trimmed) when the separator is empty.
QByteArray delMidFgf(const QByteArray& in, const QByteArray& fgf);
// Only the bytes 32..126, in order.
QByteArray delInvisibleEngChar(const QByteArray& in);
// The text trimmed and upper-cased, then freed of every copy of the
// (upper-cased) separator directly at its start, then at its end, and
// trimmed again; copies inside stay. The text as it is (upper-cased,
// trimmed) when the separator is empty.
QByteArray delFgf(const QByteArray& in, const QByteArray& fgf);
// The text, trimmed and upper-cased, is a weekday code MO..SU / a month
// code JAN..DEC.
bool checkWeek(const QByteArray& in);
bool checkMonth(const QByteArray& in);

}  // namespace pnr

// The same two routines on the application's text (encoded to GBK and back).
// A null text gives a null text.
QString uf_del_mid_fgf(const QString& as_in, const QString& as_fgf);
QString uf_del_invisible_eng_char(const QString& as_in);
// delFgf on the application's text; a null text gives a null text.
QString uf_del_fgf(const QString& as_in, const QString& as_fgf);
// checkWeek / checkMonth; false for a null text.
bool uf_pnr_check_week(const QString& as_in);
bool uf_pnr_check_month(const QString& as_in);
