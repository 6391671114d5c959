#include "sharedkit/pnrtext.h"

#include "runtime/strings.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pnr {

namespace {

bool pnrIsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

constexpr uint64_t PnrHighBits = 0x8080808080808080ULL;  // the top bit of 8 bytes

bool pnrIsAscii(const char* b, qsizetype n)
{
    qsizetype i = 0;
    for (uint64_t eight; n - i >= 8; i += 8) {
        std::memcpy(&eight, b + i, 8);
        if (eight & PnrHighBits)
            return false;
    }
    for (; i < n; ++i)
        if (uchar(b[i]) >= 0x80)
            return false;
    return true;
}

bool pnrIsLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

int32_t GbkView::pos(QByteArrayView t, int32_t start) const
{
    const int64_t first = start < 1 ? 0 : int64_t(start) - 1;
    const int32_t m = int32_t(std::min<qsizetype>(t.size(), n_ + 1));
    if (m == 0 || first + m > n_)
        return 0;
    // Candidates by their last byte (a mark's "." is rarer than its digits),
    // so they come in order of their start.
    const char last = t[m - 1];
    for (int32_t end = int32_t(first) + m - 1; end < n_; ++end) {
        const void* hit = std::memchr(b_ + end, last, size_t(n_ - end));
        if (!hit)
            return 0;
        end = int32_t(static_cast<const char*>(hit) - b_);
        const int32_t at = end - m + 1;
        int32_t k = 0;
        while (k < m - 1 && b_[at + k] == t[k])
            ++k;  // marks and separators are a few bytes: no call for them
        if (k == m - 1 && startsChar(at) && startsChar(end + 1))
            return at + 1;
    }
    return 0;
}

namespace {

// Raises the ASCII letters that start a character among the n bytes at b
// into o (which may be b). Without branches, so that the compiler raises
// many bytes at a time.
void pnrRaise(const char* b, const uint8_t* lead, int32_t n, char* o)
{
    for (int32_t i = 0; i < n; ++i) {
        const auto c = uint8_t(b[i]);
        o[i] = char(c - ((uint8_t(c - 'a') < 26) & lead[i]) * ('a' - 'A'));
    }
}

}  // namespace

QByteArray GbkView::upper() const
{
    QByteArray out(n_, Qt::Uninitialized);
    pnrRaise(b_, lead_, n_, out.data());
    return out;
}

void GbkView::upperInto(char* o) const { pnrRaise(b_, lead_, n_, o); }

namespace {

// Decodes n GBK bytes into o (room for n characters); the characters
// written.
qsizetype pnrDecodeInto(const char* b, qsizetype n, char16_t* o) { return rt::fromGbk(QByteArrayView(b, n), o); }

qsizetype pnrWiden(const char* b, qsizetype n, char16_t* o)
{
    for (qsizetype i = 0; i < n; ++i)
        o[i] = char16_t(uchar(b[i]));
    return n;
}

// Decodes n GBK bytes into o: ASCII (what a display mostly holds) widened
// as it is copied, anything else through pnrDecodeInto.
qsizetype pnrDecodeAsciiFirst(const char* b, qsizetype n, char16_t* o)
{
    uchar any = 0;
    for (qsizetype i = 0; i < n; ++i) {
        o[i] = char16_t(uchar(b[i]));
        any |= uchar(b[i]);
    }
    return any < 0x80 ? n : pnrDecodeInto(b, n, o);
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return QString(QLatin1String(""));
    if (pnrIsAscii(bytes.data(), n))
        return QString::fromLatin1(bytes.data(), n);  // what rt::fromGbk makes of ASCII
    QString out(n, Qt::Uninitialized);
    out.truncate(pnrDecodeInto(bytes.data(), n, reinterpret_cast<char16_t*>(out.data())));
    return out;
}

char16_t* TextStore::newBlock(qsizetype n)
{
    if (n <= 0 || n > LongUnits)
        return nullptr;
    release();
    auto [block, data] = QTypedArrayData<char16_t>::allocate(BlockUnits);
    if (!block)
        return nullptr;
    // Every text takes at least two characters (one and its 0): the
    // block's references for all the texts it can hold are taken at once,
    // the unused ones given back when the store moves on.
    unused_ = int32_t(BlockUnits / 2);
    block->ref_.storeRelaxed(unused_ + 1);
    block_ = block;
    next_ = data;
    end_ = data + BlockUnits;
    return next_;
}

void TextStore::release()
{
    if (!block_)
        return;
    const int32_t held = unused_ + 1;  // the texts not made, and the store's own
    if (block_->ref_.fetchAndSubOrdered(held) == held)
        QTypedArrayData<char16_t>::deallocate(block_);
    block_ = nullptr;
    next_ = end_ = nullptr;
    unused_ = 0;
}

namespace {

// The codes a display repeats most, as texts of static storage (each
// followed by a 0): every printable ASCII character, two letters or digits,
// three digits and the common currencies. A text made from one of them holds
// no storage and no count of its users.
constexpr int32_t PnrAlnums = 36;  // 0-9, A-Z

constexpr char16_t pnrAlnum(int32_t k) { return char16_t(k < 10 ? '0' + k : 'A' + k - 10); }

int32_t pnrAlnumIndex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

template <size_t N> struct PnrCodes {
    char16_t units[N] = {};
};

constexpr auto PnrOneChar = [] {
    PnrCodes<95 * 2> t;
    for (int32_t c = 0; c < 95; ++c)
        t.units[2 * c] = char16_t(0x20 + c);
    return t;
}();

constexpr auto PnrTwoChars = [] {
    PnrCodes<PnrAlnums * PnrAlnums * 3> t;
    for (int32_t a = 0; a < PnrAlnums; ++a)
        for (int32_t b = 0; b < PnrAlnums; ++b) {
            t.units[3 * (a * PnrAlnums + b)] = pnrAlnum(a);
            t.units[3 * (a * PnrAlnums + b) + 1] = pnrAlnum(b);
        }
    return t;
}();

constexpr auto PnrThreeDigits = [] {
    PnrCodes<1000 * 4> t;
    for (int32_t k = 0; k < 1000; ++k) {
        t.units[4 * k] = char16_t('0' + k / 100);
        t.units[4 * k + 1] = char16_t('0' + k / 10 % 10);
        t.units[4 * k + 2] = char16_t('0' + k % 10);
    }
    return t;
}();

constexpr const char PnrCurrencies[][4] = {"AUD", "CAD", "CHF", "CNY", "EUR", "GBP", "HKD", "JPY",
                                           "KRW", "MOP", "MYR", "NZD", "SGD", "THB", "TWD", "USD"};  // sorted
constexpr size_t PnrCurrencyCount = sizeof PnrCurrencies / sizeof *PnrCurrencies;

constexpr auto PnrCurrencyTexts = [] {
    PnrCodes<PnrCurrencyCount * 4> t;
    for (size_t k = 0; k < PnrCurrencyCount; ++k)
        for (size_t i = 0; i < 3; ++i)
            t.units[4 * k + i] = char16_t(PnrCurrencies[k][i]);
    return t;
}();

// The bytes (ASCII) as one of the codes above, its b.size() characters of
// static storage; null when they are none of them (a pointer, not a text:
// the answer stays in a register).
Q_ALWAYS_INLINE const char16_t* pnrCode(QByteArrayView b)
{
    switch (b.size()) {
    case 1:
        if (b[0] >= 0x20 && b[0] <= 0x7E)
            return PnrOneChar.units + 2 * (b[0] - 0x20);
        break;
    case 2:
        if (const int32_t x = pnrAlnumIndex(b[0]), y = pnrAlnumIndex(b[1]); x >= 0 && y >= 0)
            return PnrTwoChars.units + 3 * (x * PnrAlnums + y);
        break;
    case 3:
        if (b[0] >= '0' && b[0] <= '9' && b[1] >= '0' && b[1] <= '9' && b[2] >= '0' && b[2] <= '9')
            return PnrThreeDigits.units + 4 * ((b[0] - '0') * 100 + (b[1] - '0') * 10 + (b[2] - '0'));
        if (const auto* c = std::lower_bound(
                std::begin(PnrCurrencies), std::end(PnrCurrencies), b,
                [](const char* code, QByteArrayView v) { return std::memcmp(code, v.data(), 3) < 0; });
            c != std::end(PnrCurrencies) && std::memcmp(*c, b.data(), 3) == 0)
            return PnrCurrencyTexts.units + 4 * (c - std::begin(PnrCurrencies));
        break;
    default: break;
    }
    return nullptr;
}

// QString::fromRawData(units, n), made here: the codes are made often.
QString pnrStatic(const char16_t* units, qsizetype n)
{
    return QString(QString::DataPointer(nullptr, const_cast<char16_t*>(units), n));
}

}  // namespace

QString TextStore::decode(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n <= 3)
        if (const char16_t* code = pnrCode(bytes))
            return pnrStatic(code, n);
    return make(n, [bytes, n](char16_t* o) { return pnrDecodeAsciiFirst(bytes.data(), n, o); });
}

QString TextStore::latin1(QByteArrayView bytes)
{
    if (bytes.size() <= 3)
        if (const char16_t* code = pnrCode(bytes))
            return pnrStatic(code, bytes.size());
    return make(bytes.size(), [bytes](char16_t* o) { return pnrWiden(bytes.data(), bytes.size(), o); });
}

void TextStore::join(QString& to, char16_t sep, const QString& text)
{
    const qsizetype n = to.size() + 1 + text.size();
    if (n > LongUnits) {
        to.append(QChar(sep));
        to.append(text);
        return;
    }
    to = make(n, [&to, sep, &text, n](char16_t* o) {
        o = std::copy_n(reinterpret_cast<const char16_t*>(to.constData()), to.size(), o);
        *o++ = sep;
        std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), o);
        return n;
    });
}

QString TextStore::upper(const GbkView& v)
{
    const int32_t n = v.len();
    if (n > 3 && n <= LongUnits) {
        // Raised and widened in one pass while the text is ASCII (each
        // byte then starts a character); else raised, then decoded.
        return make(n, [v, n](char16_t* o) {
            const char* b = v.bytes().data();
            uchar any = 0;
            for (int32_t i = 0; i < n; ++i) {
                const auto c = uchar(b[i]);
                any |= c;
                o[i] = char16_t(c - (uchar(c - 'a') < 26) * ('a' - 'A'));
            }
            if (any < 0x80)
                return qsizetype(n);
            char raised[LongUnits];
            v.upperInto(raised);
            return pnrDecodeInto(raised, n, o);
        });
    }
    if (n > LongUnits)
        return decode(v.upper());
    char raised[3];
    v.upperInto(raised);
    return decode(QByteArrayView(raised, n));
}

QString GbkView::text() const { return decode(bytes()); }

QString GbkView::upperText() const
{
    if (n_ == 0)
        return QString(QLatin1String(""));
    if (!pnrIsAscii(b_, n_))
        return decode(upper());
    QString out(n_, Qt::Uninitialized);
    QChar* o = out.data();
    for (int32_t i = 0; i < n_; ++i)
        o[i] = QLatin1Char(pnrIsLower(b_[i]) ? char(b_[i] - 'a' + 'A') : b_[i]);
    return out;
}

GbkText::GbkText(QByteArray bytes) : bytes_(std::move(bytes)) { map(false); }

namespace {

// The four bytes in front of byte at (0-based), the nearest in the highest
// byte; 0 for those in front of the text.
uint32_t pnrFourBefore(const uchar* b, int32_t at)
{
    if (at >= 4) {
        const uchar* four = b + (at - 4);  // one load, where the machine's byte order allows
        return uint32_t(four[0]) | uint32_t(four[1]) << 8 | uint32_t(four[2]) << 16 | uint32_t(four[3]) << 24;
    }
    uint32_t before = 0;
    for (int32_t k = 0; k < at; ++k)
        before |= uint32_t(b[k]) << (8 * (4 - at + k));
    return before;
}

// Maps the bytes of a text as they are made, in order: where each character
// starts (a lead byte with a byte after it starts a pair, anything else is
// one byte), and with Marks every "." that starts a character (it is never a
// lead byte) with the four bytes in front of it, and whether some CR byte
// follows another (bytes as they are, whatever characters they belong to).
// The bytes come in runs; a pair may run across two of them.
template <bool Marks, class Dots> class PnrMapper {
public:
    PnrMapper(const char* bytes, uint8_t* lead, Dots& dots)
        : b_(reinterpret_cast<const uchar*>(bytes)), lead_(lead), dots_(dots)
    {
    }
    // Bytes from..to (0-based, to exclusive), a character at a time.
    void bytes(int32_t from, int32_t to)
    {
        int32_t i = from;
        if (trail_ && i < to) {
            lead_[i] = 0;  // the second byte of the pair of the last run's last byte
            crBefore_ = b_[i] == '\r';
            trail_ = false;
            ++i;
        }
        while (i < to) {
            const uchar c = b_[i];
            lead_[i] = 1;
            if (pnrIsLeadByte(c)) {
                crBefore_ = 0;  // a lead byte is no CR
                if (i + 1 == to) {
                    trail_ = true;  // its pair ends in the next run, if one comes
                    return;
                }
                lead_[i + 1] = 0;
                crBefore_ = b_[i + 1] == '\r';
                i += 2;
                continue;
            }
            if constexpr (Marks) {
                if (c == '.')
                    dots_.push_back({i, pnrFourBefore(b_, i)});
                crPairs_ |= crBefore_ & (c == '\r');
            }
            crBefore_ = c == '\r';
            ++i;
        }
    }
#if defined(__SSE2__)
    // The first count (1 to 16) of the sixteen bytes at from, all ASCII:
    // each a character of its own, mapped at once (in the caller's loop: a
    // call would cost as much as the work).
    Q_ALWAYS_INLINE void ascii(__m128i sixteen, int32_t from, int32_t count)
    {
        if (trail_) {
            bytes(from, from + count);
            return;
        }
        // Ones for all sixteen: bytes after the count are mapped again later.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lead_ + from), _mm_set1_epi8(1));
        if constexpr (Marks) {
            const unsigned in = 0xFFFFu >> (16 - count);
            const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\r')))) & in;
            crPairs_ |= crs & (crs << 1 | crBefore_);
            crBefore_ = crs >> (count - 1);
            if (const unsigned dots = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8('.')))) & in)
                addDots(from, dots);
        }
    }
#endif
    bool doubledCr() const { return crPairs_ != 0; }

private:
    // The "."s of a run of ASCII bytes at from, one bit each.
    Q_NEVER_INLINE void addDots(int32_t from, unsigned hits)
    {
        for (; hits; hits &= hits - 1) {
            const int32_t at = from + std::countr_zero(hits);
            dots_.push_back({at, pnrFourBefore(b_, at)});
        }
    }

    const uchar* b_;
    uint8_t* lead_;
    Dots& dots_;
    bool trail_ = false;     // the last byte mapped was a lead byte at the end of its run
    unsigned crBefore_ = 0;  // 1 when the last byte mapped is a CR
    unsigned crPairs_ = 0;   // not 0 once a CR followed a CR
};

}  // namespace

void GbkText::map(bool marks)
{
    lead_.resize(size_t(len()));
    dots_.clear();
    lastDot_ = 0;
    dotted_ = marks;
    doubledCr_ = marks ? mapBytes<true>() : mapBytes<false>();
}

template <bool Marks> bool GbkText::mapBytes()
{
    PnrMapper<Marks, std::vector<Dot>> mapper(bytes_.constData(), lead_.data(), dots_);
    const int32_t n = len();
#if defined(__SSE2__)
    // A display is mostly ASCII: the ASCII bytes in front of any other byte
    // are mapped sixteen at a time, the others a character at a time.
    const char* b = bytes_.constData();
    for (int32_t i = 0; i < n;) {
        if (n - i < 16) {
            mapper.bytes(i, n);
            break;
        }
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto high = unsigned(_mm_movemask_epi8(sixteen));
        const int32_t ascii = high ? std::countr_zero(high) : 16;
        if (ascii > 0) {
            mapper.ascii(sixteen, i, ascii);
            i += ascii;
        } else {
            const int32_t to = std::min(n, i + 2);  // a character: a pair may end in the next run
            mapper.bytes(i, to);
            i = to;
        }
    }
#else
    mapper.bytes(0, n);
#endif
    return mapper.doubledCr();
}

int32_t GbkText::markPos(int32_t number, int32_t start)
{
    // The mark's digits: the last (up to) four of them as a Dot's before
    // holds them (want, under mask), made directly for the numbers a display
    // holds; longer ones (and a sign) written out, those in front of the
    // last four compared as bytes.
    int32_t digits = 0;
    uint32_t want = 0, mask = 0;
    char buf[12];
    const auto digit = [](int32_t d) { return uint32_t('0' + d); };
    if (number >= 0 && number < 10) {
        digits = 1, want = digit(number) << 24, mask = 0xFF000000u;
    } else if (number >= 0 && number < 100) {
        digits = 2, want = digit(number / 10) << 16 | digit(number % 10) << 24, mask = 0xFFFF0000u;
    } else if (number >= 0 && number < 1000) {
        digits = 3, mask = 0xFFFFFF00u;
        want = digit(number / 100) << 8 | digit(number / 10 % 10) << 16 | digit(number % 10) << 24;
    } else {
        digits = int32_t(std::to_chars(buf, buf + sizeof buf, number).ptr - buf);
        const auto at = [&buf, digits](int32_t k) { return digits + k < 0 ? 0u : uint32_t(uchar(buf[digits + k])); };
        want = at(-4) | at(-3) << 8 | at(-2) << 16 | at(-1) << 24;
        mask = digits >= 4 ? ~0u : ~0u << (8 * (4 - digits));
    }
    const int64_t first = start < 1 ? 0 : int64_t(start) - 1;
    if (first + digits + 1 > len())
        return 0;
    if (!dotted_)
        map(true);
    // The mark's "." lies at or after from; its other bytes are ASCII, so a
    // mark that starts a character ends on a character boundary. A search
    // mostly starts at or just after the last mark found.
    const auto from = int32_t(first) + digits;
    const size_t count = dots_.size();
    size_t i = std::min(lastDot_, count);
    if (i < count && dots_[i].at < from)
        ++i;
    if ((i < count && dots_[i].at < from) || (i > 0 && dots_[i - 1].at >= from))
        i = size_t(
            std::lower_bound(dots_.begin(), dots_.end(), from, [](const Dot& d, int32_t at) { return d.at < at; })
            - dots_.begin());
    const auto* b = reinterpret_cast<const uchar*>(bytes_.constData());
    for (; i < count; ++i) {
        const Dot& d = dots_[i];
        if ((d.before & mask) != want)
            continue;
        const int32_t begin = d.at - digits;
        if (digits > 4 && std::memcmp(b + begin, buf, size_t(digits - 4)) != 0)
            continue;
        if (lead_[size_t(begin)]) {
            lastDot_ = i;
            return begin + 1;
        }
    }
    return 0;
}

GbkText GbkText::fromText(const QString& text) { return fromText(text, GbkText()); }

GbkText GbkText::fromText(const QString& text, GbkText&& spare)
{
    const qsizetype n = text.size();
    if (n == 0)
        return GbkText(rt::toGbk(text));
    GbkText made(std::move(spare));
    QByteArray& out = made.bytes_;
    out.resize(n * 2);  // a unit gives at most two bytes
    // The map of every byte made is written below: the map only grows (it
    // may stay longer than the bytes), so that no part of it is cleared
    // for nothing.
    if (made.lead_.size() < size_t(n * 2))
        made.lead_.resize(size_t(n * 2));
    made.dots_.clear();
    made.lastDot_ = 0;
    char* const begin = out.data();
    char* o = begin;
    // The bytes are mapped as they are made, while they are at hand: the
    // pass over the text's units waits on memory more than on work.
    PnrMapper<true, std::vector<Dot>> mapper(begin, made.lead_.data(), made.dots_);
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    constexpr qsizetype Block = 16;
    // The pass waits on the text's units more than it works on them: the
    // first of them are asked for at once, the rest a stretch ahead of the
    // pass, so that memory serves them together rather than one by one.
    constexpr qsizetype Ahead = 512;  // units (1 KB)
    for (qsizetype k = 0; k < std::min(n, Ahead); k += 32)
        __builtin_prefetch(u + k);
    for (qsizetype i = 0; i < n;) {
        if (i + Ahead < n)
            __builtin_prefetch(u + i + Ahead);
#if defined(__SSE2__)
        if (n - i >= Block) {
            // Sixteen units at a time: all below 0x80, packed to their bytes.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i + 8));
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                const __m128i packed = _mm_packus_epi16(a, b);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), packed);
                mapper.ascii(packed, int32_t(o - begin), Block);
                o += Block;
                i += Block;
                continue;
            }
        }
#endif
        char* const from = o;
        if (n - i >= Block) {
            char16_t any = 0;
            for (qsizetype k = 0; k < Block; ++k)
                any |= u[i + k];
            if (any < 0x80) {
                for (qsizetype k = 0; k < Block; ++k)
                    o[k] = char(u[i + k]);  // ASCII is its own GBK
                o += Block;
                i += Block;
                mapper.bytes(int32_t(from - begin), int32_t(o - begin));
                continue;
            }
        }
        // Some unit of the next block is not ASCII (or the text ends within
        // it): ASCII up to that unit, one by one.
        const qsizetype stop = std::min(n, i + Block);
        while (i < stop && u[i] < 0x80)
            *o++ = char(u[i++]);
        if (i < stop) {
            // A stretch without ASCII (a surrogate pair never splits at its
            // ends) through the runtime's own encoder.
            qsizetype e = i + 1;
            while (e < n && u[e] >= 0x80)
                ++e;
            o += rt::toGbk(QStringView(text).sliced(i, e - i), o);
            i = e;
        }
        mapper.bytes(int32_t(from - begin), int32_t(o - begin));
    }
    out.truncate(o - begin);
    made.dotted_ = true;
    made.doubledCr_ = mapper.doubledCr();
    return made;
}

namespace {

// The separator stands at b (its bytes are there to compare).
bool pnrSeparatorAt(const char* b, QByteArrayView fgf)
{
    for (qsizetype k = 0; k < fgf.size(); ++k)
        if (b[k] != fgf[k])
            return false;
    return true;
}

}  // namespace

GbkView trimFgf(const GbkView& in, QByteArrayView fgf)
{
    const GbkView s = in.trimmed();
    if (fgf.isEmpty())
        return s;
    // Indices only, so a long run of separators costs one pass; a copy at
    // the end counts only where it starts a character.
    const char* b = s.bytes().data();
    const int32_t n = int32_t(fgf.size());
    int32_t begin = 0, end = s.len();
    while (end - begin >= n && pnrSeparatorAt(b + begin, fgf))
        begin += n;
    while (end - begin >= n && s.startsChar(end - n) && pnrSeparatorAt(b + end - n, fgf))
        end -= n;
    return s.mid(begin + 1, end - begin).trimmed();
}

GbkView beforeFgf(const GbkView& in, QByteArrayView fgf)
{
    if (fgf.size() == 1 && uchar(fgf[0]) < 0x80)
        return beforeByte(in, fgf[0]);  // a character of its own where it starts one
    GbkView s = in.trimmed();
    if (fgf.isEmpty())
        return s;
    const int32_t n = int32_t(fgf.size());
    int32_t begin = 0;
    while (s.len() - begin >= n && pnrSeparatorAt(s.bytes().data() + begin, fgf))
        begin += n;
    s = s.mid(begin + 1);
    const int32_t p = s.pos(fgf);
    return (p > 0 ? s.mid(1, p - 1) : s).trimmed();
}

namespace {

// The trimmed view is one of the codes, ASCII letters compared in either case.
// The trimmed view, ASCII letters compared in either case, is one of the
// codes (all of length n).
template <size_t N> bool pnrIsCode(const GbkView& in, const char (&codes)[N][4], int32_t n)
{
    const GbkView t = in.trimmed();
    if (t.len() != n)
        return false;
    char raised[3];
    for (int32_t i = 0; i < n; ++i)
        raised[i] = pnrIsLower(t.at(i)) ? char(t.at(i) - 'a' + 'A') : t.at(i);
    for (const char* code : codes)
        if (std::memcmp(code, raised, size_t(n)) == 0)
            return true;
    return false;
}

}  // namespace

bool isWeek(const GbkView& in)
{
    static constexpr char days[][4] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    return pnrIsCode(in, days, 2);
}

bool isMonth(const GbkView& in)
{
    static constexpr char months[][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return pnrIsCode(in, months, 3);
}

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
    char* o = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n;) {
        if (pnrIsLeadByte(uchar(o[i])) && i + 1 < n) {
            i += 2;  // a double-byte character stays as it is
            continue;
        }
        if (pnrIsLower(o[i]))
            o[i] = char(o[i] - 'a' + 'A');
        ++i;
    }
    return out;
}

int32_t pos(const QByteArray& s, const QByteArray& t, int32_t start) { return GbkText(s).pos(t, start); }

bool isInteger(QByteArrayView s)
{
    qsizetype i = (!s.isEmpty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int16_t toInteger16(QByteArrayView s)
{
    if (!isInteger(s) || s.size() > 6)
        return 0;
    int v = 0;
    for (qsizetype i = s[0] == '+' || s[0] == '-' ? 1 : 0; i < s.size(); ++i)
        v = v * 10 + (s[i] - '0');
    if (s[0] == '-')
        v = -v;
    return (v < -32768 || v > 32767) ? int16_t(0) : int16_t(v);
}

QByteArray delMidFgf(const QByteArray& in, const QByteArray& fgf)
{
    const QByteArray f = upper(fgf);
    const QByteArray s = upper(trim(in));
    if (f.isEmpty())
        return s;
    qsizetype begin = 0;
    while (QByteArrayView(s).sliced(begin).startsWith(f))
        begin += f.size();
    const GbkText rest(s.mid(begin));  // its characters counted from its own start
    const int32_t p = rest.pos(f);
    return trim(p > 0 ? rest.bytes().left(p - 1) : rest.bytes());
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
    const GbkText s(upper(trim(in)));
    if (f.isEmpty())
        return s.bytes();
    // Indices only, so a long run of separators costs one pass; a copy at
    // the end counts only where it starts a character.
    const GbkView v = s.view();
    const qsizetype n = f.size();
    qsizetype begin = 0, end = v.len();
    while (end - begin >= n && v.bytes().sliced(begin, n) == f)
        begin += n;
    while (end - begin >= n && v.startsChar(int32_t(end - n)) && v.bytes().sliced(end - n, n) == f)
        end -= n;
    return trim(s.bytes().mid(begin, end - begin));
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
