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

#include <QSet>

#include <vector>

namespace pnr {

namespace {

QList<GbkText> faresLines(const GbkText& text)
{
    QList<GbkText> lines;
    int32_t start = 1;
    for (;;) {
        const int32_t crlf = text.pos("\r\n", start);
        if (crlf == 0) {
            lines.append(GbkText(trim(text.mid(start))));
            return lines;
        }
        if (crlf > start)
            lines.append(GbkText(trim(text.mid(start, crlf - start))));
        start = crlf + 2;
    }
}

bool faresDigits(const QByteArray& s)
{
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.isEmpty();
}

// The figure as an amount (see the file's head), rounded to places.
rt::Decimal faresAmount(const QByteArray& figure, int places, int shift = 0)
{
    const QByteArray s = trim(figure);
    qsizetype i = (!s.isEmpty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const bool negative = i == 1 && s[0] == '-';
    const qsizetype dot = s.indexOf('.', i);
    const QByteArray whole = s.mid(i, (dot < 0 ? s.size() : dot) - i);
    const QByteArray fraction = dot < 0 ? QByteArray() : s.mid(dot + 1);
    if (whole.size() > 18 || (whole.isEmpty() && fraction.isEmpty()))
        return rt::Decimal(0);
    if ((!whole.isEmpty() && !faresDigits(whole)) || (!fraction.isEmpty() && !faresDigits(fraction)))
        return rt::Decimal(0);
    // Only the first dropped digit decides a half-away rounding, so twelve
    // places of fraction read as many as the places kept ever need.
    const QByteArray kept = fraction.left(12);
    __int128 coef = 0;
    for (const char c : whole + kept)
        coef = coef * 10 + (c - '0');
    const rt::Decimal value = rt::Decimal::fromParts(negative ? -coef : coef, int(kept.size()) + shift);
    return value.rounded(places);
}

// The numbers of the child tokens ("/P" and digits, not followed by a
// further digit) and whether the line names one of the children.
class FaresChildren {
public:
    explicit FaresChildren(const QStringList& chdPno)
    {
        for (const QString& c : chdPno) {
            const QByteArray b = rt::toGbk(c);
            if (b.size() > 1 && b[0] == 'P' && faresDigits(b.mid(1)))
                numbers_.insert(b.mid(1));
        }
    }
    bool names(const GbkText& line) const
    {
        if (numbers_.isEmpty())
            return false;
        const QByteArray& b = line.bytes();
        for (int32_t at = line.pos("/P"); at > 0; at = line.pos("/P", at + 1)) {
            int32_t end = at + 1;  // 0-based index of the first digit
            while (end < b.size() && b[end] >= '0' && b[end] <= '9')
                ++end;
            if (end > at + 1 && numbers_.contains(b.mid(at + 1, end - at - 1)))
                return true;
        }
        return false;
    }

private:
    QSet<QByteArray> numbers_;
};

// The item from byte p up to, not including, byte end (a "/" or the end of
// the line).
void faresItem(const GbkText& line, int32_t p, int32_t end, int32_t i, str_pnr_fn& fn, int32_t& taxSlot)
{
    const char letter = line.bytes()[p - 1];
    const int32_t n = end - p;  // bytes of the item, letter included
    const auto currency = [&] { return rt::fromGbk(line.mid(p + 1, std::min(n - 1, 3))); };
    const auto amount = [&] { return line.mid(p + 4, n - 4); };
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
        fn.comm_rate.set(i, faresAmount(line.mid(p + 1, n - 1), 6, 2));  // percent
        break;
    case 'T':
    case 't': {
        const QString tax = rt::fromGbk(line.mid(p + 1, n - 1));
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
// that starts with "IN" is the infant marker: dropped, and infant set.
QList<QByteArray> faresTicketSegments(const GbkText& line, bool& infant)
{
    QList<QByteArray> segments;
    int32_t p = 1;
    for (;;) {
        const int32_t q = line.pos("/", p);
        if (q == 0) {
            segments.append(line.mid(p));
            return segments;
        }
        if (q > p) {
            QByteArray seg = line.mid(p, q - p);
            if (seg.startsWith("IN"))
                infant = true;
            else
                segments.append(std::move(seg));
        }
        p = q + 1;
    }
}

QByteArray faresSuffix(const QByteArray& s) { return trim(upper(delFgf(delFgf(delFgf(s, "\n"), "\r"), "\n"))); }

struct FaresTicket {
    QByteArray code;
    int64_t number;
    char type;  // 'A', 'C' or 'B'
};

constexpr int64_t FaresMaxTicketNumber = 9999999999LL;

class FaresTicketList {
public:
    bool full() const { return int32_t(tickets_.size()) >= MaxDisplayTickets; }
    void add(const QByteArray& code, int64_t number, char type)
    {
        if (!full() && number >= 0 && number <= FaresMaxTicketNumber)
            tickets_.push_back({code, number, type});
    }
    const std::vector<FaresTicket>& tickets() const { return tickets_; }

private:
    std::vector<FaresTicket> tickets_;
};

// Expands the tickets of one line into the list.
void faresTicketLine(const GbkText& line, const FaresChildren& children, FaresTicketList& list)
{
    char type = children.names(line) ? 'C' : 'A';
    bool infant = false;
    const QList<QByteArray> segments = faresTicketSegments(line, infant);
    if (infant)
        type = 'B';

    const GbkText first(segments.first());
    const bool dashed = first.mid(4, 1) == "-";
    const QByteArray candidate = first.mid(dashed ? 5 : 4, 10);
    if (candidate.size() != 10 || !faresDigits(candidate))
        return;
    const QByteArray code = first.mid(1, 3);
    const int64_t n = candidate.toLongLong();
    list.add(code, n, type);

    const int32_t suffixAt = dashed ? 15 : 14;
    if (first.mid(suffixAt, 1) == "-") {
        // The range suffix: the last digits of the line's last ticket.
        const QByteArray s = faresSuffix(first.mid(suffixAt + 1));
        if (s.size() <= 10 && faresDigits(s)) {
            const int64_t k = s.toLongLong() - candidate.right(s.size()).toLongLong();
            if (k > 0 && k < MaxDisplayTickets)
                for (int64_t t = 1; t <= k && !list.full(); ++t)
                    list.add(code, n + t, type);
        }
    }

    for (qsizetype i = 1; i < segments.size() && !list.full(); ++i) {
        const QByteArray seg = trim(segments[i]);
        const qsizetype dash = seg.indexOf('-');
        if (dash < 0) {
            // Last digits: the first ticket's number with its end replaced.
            if (seg.size() <= 10 && faresDigits(seg))
                list.add(code, (candidate.left(10 - seg.size()) + seg).toLongLong(), type);
            continue;
        }
        // A range of last digits, both ends of the same length, included.
        const QByteArray from = seg.left(dash);
        const QByteArray to = faresSuffix(seg.mid(dash + 1));
        if (from.size() > 10 || to.size() != from.size() || !faresDigits(from) || !faresDigits(to))
            continue;
        const int64_t k = to.toLongLong() - from.toLongLong();
        if (k <= 0 || k >= MaxDisplayTickets)
            continue;
        const int64_t start = (candidate.left(10 - from.size()) + from).toLongLong();
        for (int64_t t = 0; t <= k && !list.full(); ++t)
            list.add(code, start + t, type);
    }
}

}  // namespace

}  // namespace pnr

int uf_pnr_gen_fn(const QString& as_fn, str_pnr_fn& astr_pnr_fn, const QStringList& as_chd_pno)
{
    if (as_fn.isNull())
        return -1;
    const pnr::FaresChildren children(as_chd_pno);
    const QList<pnr::GbkText> lines = pnr::faresLines(pnr::GbkText::fromText(as_fn));
    int32_t i = 0;
    for (const pnr::GbkText& line : lines) {
        ++i;
        const int32_t in = line.pos("IN/");
        if (in >= 1 && in <= 9)
            astr_pnr_fn.fn_type.set(i, QStringLiteral("B"));
        else
            astr_pnr_fn.fn_type.set(i, children.names(line) ? QStringLiteral("C") : QStringLiteral("A"));

        int32_t taxSlot = 1;
        int32_t p = 1;
        for (;;) {
            const int32_t q = line.pos("/", p);
            if (q == 0) {
                if (p <= line.len())
                    pnr::faresItem(line, p, line.len() + 1, i, astr_pnr_fn, taxSlot);
                break;
            }
            if (q > p)
                pnr::faresItem(line, p, q, i, astr_pnr_fn, taxSlot);
            p = q + 1;
        }
    }
    return 0;
}

int uf_pnr_gen_tkt_no(const QString& as_temp_tkt, PnrArray<QString>& os_air_code3, PnrArray<QString>& os_tkt_no,
                      PnrArray<QString>& os_tkt_in_chd, const QStringList& as_chd_pno)
{
    if (as_temp_tkt.isNull())
        return 0;
    const pnr::FaresChildren children(as_chd_pno);
    pnr::FaresTicketList list;
    for (const pnr::GbkText& line : pnr::faresLines(pnr::GbkText::fromText(as_temp_tkt))) {
        if (list.full())
            break;
        pnr::faresTicketLine(line, children, list);
    }
    // Adult and child tickets first, then the infants', each in the order made.
    int32_t n = 0;
    for (const bool infants : {false, true})
        for (const pnr::FaresTicket& t : list.tickets()) {
            if ((t.type == 'B') != infants)
                continue;
            ++n;
            os_air_code3.set(n, rt::fromGbk(t.code));
            os_tkt_no.set(n, QStringLiteral("%1").arg(t.number, 10, 10, QLatin1Char('0')));
            os_tkt_in_chd.set(n, QString(QLatin1Char(t.type)));
        }
    return 0;
}
