// The fare and ticket generators of the booking-display parser.
//
// Both cut their text into lines at CR LF (each line trimmed of blanks; an
// empty stretch between two CR LF pairs makes no line, a stretch of blanks
// an empty one), then read each line's "/"-separated items forward, so the
// work is linear in the text. Positions are GBK bytes (sharedkit/pnrtext.h).
//
// Numbers are read strictly: an amount is an optional sign, digits and at
// most one decimal point (no exponent, no separators), at most 18 digits in
// front of the point; any other text reads as zero. A ticket number is
// ten ASCII digits; last digits are one to ten ASCII digits.
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"

#include "runtime/strings.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pnr {

namespace {

// Calls f with each line of the text: cut at CR LF (a CR that starts a
// character, the LF after it), trimmed.
template <class F> void faresEachLine(const GbkView& text, F f)
{
    const char* const b = text.bytes().data();
    const int32_t n = text.len();
    int32_t start = 0;  // 0-based, as every position below
    for (int32_t from = 0;;) {
        const int32_t cr = findByte(b, from, n, '\r');
        if (cr < 0) {
            f(text.mid(start + 1).trimmed());
            return;
        }
        from = cr + 1;
        if (!text.startsChar(cr) || cr + 1 >= n || b[cr + 1] != '\n')
            continue;
        if (cr > start)
            f(text.mid(start + 1, cr - start).trimmed());
        start = from = cr + 2;
    }
}

bool faresDigits(QByteArrayView s)
{
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.isEmpty();
}

// The value of at most 18 ASCII digits.
int64_t faresNumber(QByteArrayView digits)
{
    int64_t v = 0;
    for (const char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

int64_t faresPower(qsizetype n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QByteArrayView faresTrim(QByteArrayView s)
{
    qsizetype a = 0, e = s.size();
    while (a < e && s[a] == ' ')
        ++a;
    while (e > a && s[e - 1] == ' ')
        --e;
    return s.sliced(a, e - a);
}

// The figure as an amount (see the file's head), rounded to places.
rt::Decimal faresAmount(QByteArrayView figure, int places, int shift = 0)
{
    const QByteArrayView s = faresTrim(figure);
    const qsizetype i = (!s.isEmpty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const bool negative = i == 1 && s[0] == '-';
    const qsizetype dot = s.indexOf('.', i);
    const QByteArrayView whole = s.sliced(i, (dot < 0 ? s.size() : dot) - i);
    const QByteArrayView fraction = dot < 0 ? QByteArrayView() : s.sliced(dot + 1);
    if (whole.size() > 18 || (whole.isEmpty() && fraction.isEmpty()))
        return rt::Decimal(0);
    if ((!whole.isEmpty() && !faresDigits(whole)) || (!fraction.isEmpty() && !faresDigits(fraction)))
        return rt::Decimal(0);
    // Only the first dropped digit decides a half-away rounding, so twelve
    // places of fraction read as many as the places kept ever need.
    const QByteArrayView kept = fraction.first(std::min<qsizetype>(12, fraction.size()));
    __int128 coef = 0;
    for (const QByteArrayView part : {whole, kept})
        for (const char c : part)
            coef = coef * 10 + (c - '0');
    const rt::Decimal value = rt::Decimal::fromParts(negative ? -coef : coef, int(kept.size()) + shift);
    return value.rounded(places);
}

// Child numbers in order: shorter first, then by their bytes (for plain
// numbers: by value).
bool faresShorterFirst(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i)  // a few digits: no call for them
        if (a[i] != b[i])
            return uchar(a[i]) < uchar(b[i]);
    return false;
}

// The same bytes (a few: no call for them).
bool faresSame(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The item from byte p up to, not including, byte end (a "/" or the end of
// the line).
void faresItem(const GbkView& line, int32_t p, int32_t end, int32_t i, str_pnr_fn& fn, int32_t& taxSlot,
               TextStore& texts)
{
    const char letter = line.at(p - 1);
    const int32_t n = end - p;  // bytes of the item, letter included
    const auto currency = [&] { return texts.decode(line.mid(p + 1, std::min(n - 1, 3)).bytes()); };
    const auto amount = [&] { return line.mid(p + 4, n - 4).bytes(); };
    switch (letter) {
    case 'F':
    case 'f':
        fn.kind_fare.set(i, currency());
        fn.fare.set(i, faresAmount(amount(), 4));
        break;
    case 'E':
    case 'e':
        fn.kind_equiv.set(i, currency());
        fn.equiv.set(i, faresAmount(amount(), 4));
        break;
    case 'S':
    case 's':
        fn.kind_cash_collection.set(i, currency());
        fn.cash_collection.set(i, faresAmount(amount(), 4));
        break;
    case 'X':
    case 'x':
        fn.kind_tax.set(i, currency());
        fn.tax.set(i, faresAmount(amount(), 4));
        break;
    case 'A':
    case 'a':
        fn.kind_total.set(i, currency());
        fn.total.set(i, faresAmount(amount(), 4));
        break;
    case 'C':
    case 'c':
        fn.comm_rate.set(i, faresAmount(line.mid(p + 1, n - 1).bytes(), 6, 2));  // percent
        break;
    case 'T':
    case 't': {
        const QString tax = texts.decode(line.mid(p + 1, n - 1).bytes());
        if (taxSlot == 1)
            fn.tax1.set(i, tax);
        else if (taxSlot == 2)
            fn.tax2.set(i, tax);
        else
            fn.tax3.set(i, tax);
        taxSlot = taxSlot < 3 ? taxSlot + 1 : 3;
        break;
    }
    default: break;
    }
}

// The "/"-separated segments of a line, empty ones skipped; the last one
// (after the last "/") is kept even when empty. A segment in front of a "/"
// that starts with "IN" is the infant marker: dropped, and infant set. child
// is set when a "/" starts a token of one of the children.
void faresTicketSegments(const GbkView& line, const ChildNumbers& children, bool& child, bool& infant,
                         QVarLengthArray<GbkView, 8>& segments)
{
    int32_t p = 0;  // 0-based
    for (;;) {
        const int32_t q = line.find('/', p);
        if (q < 0) {
            segments.append(line.mid(p + 1));
            return;
        }
        if (!child && !children.none())
            child = children.namesAt(line, q);
        if (q > p) {
            // From one "/" (or the start) to the next: whole characters.
            const GbkView seg = line.mid(p + 1, q - p);
            if (seg.len() >= 2 && seg.at(0) == 'I' && seg.at(1) == 'N')
                infant = true;
            else
                segments.append(seg);
        }
        p = q + 1;
    }
}

// The last digits after a range's "-": line breaks and blanks off its ends.
QByteArrayView faresSuffix(const GbkView& s)
{
    return trimFgf(trimFgf(trimFgf(s, "\n"), "\r"), "\n").trimmed().bytes();
}

constexpr int64_t FaresMaxTicketNumber = 9999999999LL;

// The ticket number of the ten digits with their end replaced by last.
int64_t faresReplaceEnd(QByteArrayView ten, QByteArrayView last)
{
    return faresNumber(ten.first(10 - last.size())) * faresPower(last.size()) + faresNumber(last);
}

// The first index of byte c in s, -1 when none (a segment is a few bytes:
// no call for it).
qsizetype faresIndexOf(QByteArrayView s, char c)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == c)
            return i;
    return -1;
}

// "00" .. "99", two characters each.
constexpr auto FaresTwoDigits = [] {
    std::array<char16_t, 200> t{};
    for (int k = 0; k < 100; ++k) {
        t[size_t(2 * k)] = char16_t('0' + k / 10);
        t[size_t(2 * k + 1)] = char16_t('0' + k % 10);
    }
    return t;
}();

// A ticket number as its ten digits.
QString faresTicketNumber(int64_t number, TextStore& texts)
{
    return texts.make(10, [number](char16_t* o) {
        uint64_t v = uint64_t(number);
        for (int k = 8; k >= 0; k -= 2, v /= 100)  // two digits a step
            std::copy_n(FaresTwoDigits.data() + 2 * (v % 100), 2, o + k);
        return 10;
    });
}

}  // namespace

int genFn(const GbkView& fares, str_pnr_fn& fn, const QStringList& chdPno, TextStore& texts)
{
    const ChildNumbers children(chdPno);
    const QString infant = QStringLiteral("B"), child = QStringLiteral("C"), adult = QStringLiteral("A");
    int32_t i = 0;
    faresEachLine(fares, [&](GbkView line) {
        ++i;
        const int32_t in = line.pos("IN/");
        fn.fn_type.set(i, in >= 1 && in <= 9 ? infant : children.names(line) ? child : adult);

        int32_t taxSlot = 1;
        int32_t p = 1;
        for (;;) {
            const int32_t q = line.find('/', p - 1) + 1;
            if (q == 0) {
                if (p <= line.len())
                    faresItem(line, p, line.len() + 1, i, fn, taxSlot, texts);
                break;
            }
            if (q > p)
                faresItem(line, p, q, i, fn, taxSlot, texts);
            p = q + 1;
        }
    });
    return 0;
}

ChildNumbers::ChildNumbers(const QStringList& chdPno)
{
    QVarLengthArray<qsizetype, 16> ends;  // of each number's digits
    for (const QString& c : chdPno) {
        const QStringView number = QStringView(c).sliced(std::min<qsizetype>(1, c.size()));
        if (c.size() > 1 && c[0] == QLatin1Char('P')
            && std::all_of(number.begin(), number.end(), [](QChar d) { return d >= u'0' && d <= u'9'; })) {
            for (const QChar d : number)
                digits_.append(char(d.unicode()));
            ends.append(digits_.size());
        }
    }
    for (qsizetype k = 0, at = 0; k < ends.size(); at = ends[k++])
        numbers_.append(QByteArrayView(digits_.data() + at, ends[k] - at));
    std::sort(numbers_.begin(), numbers_.end(), faresShorterFirst);
}

bool ChildNumbers::names(const GbkView& line) const
{
    if (none())
        return false;
    for (int32_t at = line.find('/'); at >= 0; at = line.find('/', at + 1))
        if (namesAt(line, at))
            return true;
    return false;
}

bool ChildNumbers::namesAt(const GbkView& line, int32_t slash) const
{
    if (slash + 1 >= line.len() || line.at(slash + 1) != 'P')
        return false;
    int32_t end = slash + 2;  // the first digit
    while (end < line.len() && line.at(end) >= '0' && line.at(end) <= '9')
        ++end;
    const QByteArrayView number = line.bytes().sliced(slash + 2, end - slash - 2);
    return !number.isEmpty() && std::binary_search(numbers_.begin(), numbers_.end(), number, faresShorterFirst);
}

void TicketReader::add(int32_t code, int64_t number, char type)
{
    if (!full() && number >= 0 && number <= FaresMaxTicketNumber)
        tickets_.append({number, code, type});
}

int32_t TicketReader::code(QByteArrayView bytes)
{
    if (codes_.isEmpty() || !faresSame(bytes, codes_.last().view())) {
        Code c{{}, int32_t(bytes.size())};
        std::copy_n(bytes.data(), bytes.size(), c.bytes);
        codes_.append(c);
    }
    return int32_t(codes_.size()) - 1;
}

void TicketReader::read(const GbkView& text)
{
    faresEachLine(text, [this](GbkView line) {
        if (!full())
            readLine(line);
    });
}

// Expands the tickets of one line.
void TicketReader::readLine(const GbkView& line)
{
    bool child = false, infant = false;
    QVarLengthArray<GbkView, 8> segments;
    faresTicketSegments(line, children_, child, infant, segments);
    const char type = infant ? 'B' : child ? 'C' : 'A';

    const GbkView first = segments.first();
    const bool dashed = first.mid(4, 1) == "-";
    const QByteArrayView candidate = first.mid(dashed ? 5 : 4, 10).bytes();
    if (candidate.size() != 10 || !faresDigits(candidate))
        return;
    const int32_t airline = code(first.mid(1, 3).bytes());
    const int64_t n = faresNumber(candidate);
    add(airline, n, type);

    const int32_t suffixAt = dashed ? 15 : 14;
    if (first.mid(suffixAt, 1) == "-") {
        // The range suffix: the last digits of the line's last ticket.
        const QByteArrayView s = faresSuffix(first.mid(suffixAt + 1));
        if (s.size() <= 10 && faresDigits(s)) {
            const int64_t k = faresNumber(s) - faresNumber(candidate.last(s.size()));
            if (k > 0 && k < MaxDisplayTickets)
                for (int64_t t = 1; t <= k && !full(); ++t)
                    add(airline, n + t, type);
        }
    }

    for (qsizetype i = 1; i < segments.size() && !full(); ++i) {
        const GbkView seg = segments[i].trimmed();
        const qsizetype dash = faresIndexOf(seg.bytes(), '-');
        if (dash < 0) {
            // Last digits: the first ticket's number with its end replaced.
            if (seg.len() <= 10 && faresDigits(seg.bytes()))
                add(airline, faresReplaceEnd(candidate, seg.bytes()), type);
            continue;
        }
        // A range of last digits, both ends of the same length, included.
        const QByteArrayView from = seg.bytes().first(dash);
        const QByteArrayView to = faresSuffix(seg.mid(int32_t(dash) + 2));
        if (from.size() > 10 || to.size() != from.size() || !faresDigits(from) || !faresDigits(to))
            continue;
        const int64_t k = faresNumber(to) - faresNumber(from);
        if (k <= 0 || k >= MaxDisplayTickets)
            continue;
        const int64_t start = faresReplaceEnd(candidate, from);
        for (int64_t t = 0; t <= k && !full(); ++t)
            add(airline, start + t, type);
    }
}

void TicketReader::store(PnrArray<QString>& airCode3, PnrArray<QString>& tktNo, PnrArray<QString>& tktInChd,
                         TextStore& texts) const
{
    QVarLengthArray<const Ticket*, 64> order;
    for (const bool infants : {false, true})
        for (const Ticket& t : tickets_)
            if ((t.type == 'B') == infants)
                order.append(&t);
    const int32_t total = int32_t(order.size());
    QVarLengthArray<QString, 2> codes;  // each made once
    for (const Code& c : codes_)
        codes.append(texts.decode(c.view()));
    airCode3.setRange(1, total, [&](int32_t k) { return codes[order[k]->code]; });
    tktNo.setRange(1, total, [&](int32_t k) { return faresTicketNumber(order[k]->number, texts); });
    const QString types[] = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")};
    tktInChd.setRange(1, total, [&](int32_t k) {
        return types[order[k]->type == 'A' ? 0 : order[k]->type == 'C' ? 1 : 2];
    });
}

int genTktNo(const GbkView& tickets, PnrArray<QString>& airCode3, PnrArray<QString>& tktNo, PnrArray<QString>& tktInChd,
             const QStringList& chdPno, TextStore& texts)
{
    TicketReader reader(chdPno);
    reader.read(tickets);
    reader.store(airCode3, tktNo, tktInChd, texts);
    return 0;
}

}  // namespace pnr

int uf_pnr_gen_fn(const QString& as_fn, str_pnr_fn& astr_pnr_fn, const QStringList& as_chd_pno)
{
    if (as_fn.isNull())
        return -1;
    const pnr::GbkText text = pnr::GbkText::fromText(as_fn);
    pnr::TextStore texts;
    return pnr::genFn(text.view(), astr_pnr_fn, as_chd_pno, texts);
}

int uf_pnr_gen_tkt_no(const QString& as_temp_tkt, PnrArray<QString>& os_air_code3, PnrArray<QString>& os_tkt_no,
                      PnrArray<QString>& os_tkt_in_chd, const QStringList& as_chd_pno)
{
    if (as_temp_tkt.isNull())
        return 0;
    const pnr::GbkText text = pnr::GbkText::fromText(as_temp_tkt);
    pnr::TextStore texts;
    return pnr::genTktNo(text.view(), os_air_code3, os_tkt_no, os_tkt_in_chd, as_chd_pno, texts);
}
