// The numbered-line walk of the booking-display parser, the office line,
// the child scan and the hand-over to the fare and ticket generators.
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"

#include "runtime/strings.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>

namespace pnr {

namespace {

constexpr QByteArrayView walkCrLf("\r\n", 2);

int32_t walkMarkLen(int32_t n) { return LineMark::lenOf(n); }

bool walkBlank(QByteArrayView s)
{
    for (const char c : s)
        if (c != ' ')
            return false;
    return true;
}

// Left(s, n), Right(s, n), Mid(s, start, n) on whole characters.
GbkView walkLeft(const GbkView& s, int32_t n) { return s.mid(1, n); }
GbkView walkRight(const GbkView& s, int32_t n) { return s.mid(s.len() - n + 1, n); }
GbkView walkMid(const GbkView& s, int32_t start, int32_t n) { return s.mid(start, n); }

// Upper(Mid(text, at, Len(w))) = w for an ASCII word w. Only ASCII letters
// are raised; a cut that holds a double-byte character never equals w (its
// first byte is above 0x80), so the cut must hold Len(w) bytes from a
// character start to a character boundary, all of them raising to w's.
bool walkIs(const PnrParse& p, int32_t at, QByteArrayView w)
{
    const GbkView text = p.text.view();
    const int32_t first = at < 1 ? 0 : at - 1, n = int32_t(w.size());
    if (first + n > text.len() || !text.startsChar(first) || !text.startsChar(first + n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const char b = text.at(first + i);
        if ((b >= 'a' && b <= 'z' ? char(b - 'a' + 'A') : b) != w[i])
            return false;
    }
    return true;
}

// A keyword as one number: its two bytes.
constexpr uint16_t walkWord(const char (&w)[3]) { return uint16_t(uchar(w[0]) << 8 | uchar(w[1])); }

// The line's keyword as walkWord gives it: Upper(Mid(text, k, 2)), every
// byte raised (a double-byte character never equals a keyword either way);
// 0, no keyword, when the cut holds fewer than two bytes (it does not start
// a character, or ends inside one, or the text ends first).
uint16_t walkKey(const PnrParse& p, int32_t k)
{
    const GbkView text = p.text.view();
    const int32_t first = k < 1 ? 0 : k - 1;
    if (first + 2 > text.len() || !text.startsChar(first) || !text.startsChar(first + 2))
        return 0;
    const auto raise = [](char b) { return uchar(b - (uchar(b - 'a') < 26) * ('a' - 'A')); };
    return uint16_t(raise(text.at(first)) << 8 | raise(text.at(first + 1)));
}

// Tells the trace of a call and its text, decoded only when traced.
void walkCall(const PnrParse& p, const char* call, QByteArrayView gbk)
{
    if (p.walkTrace)
        p.walkTrace(call, decode(gbk));
}

// The first mark of line n at or after from. The last search of each
// parity is kept, so a line number searched again from further on (after a
// mark inside an amount) costs nothing while its answer still lies ahead.
Q_ALWAYS_INLINE int32_t walkFind(PnrParse& p, int32_t n, int32_t from)
{
    PnrParse::WalkMark& m = p.walkMarks[n & 1];
    if (m.number == n && m.from <= from && (m.found == 0 || m.found >= from))
        return m.found;
    const int32_t found = p.text.markPos(n, from);
    p.walkScanned += found > 0 ? found - from + walkMarkLen(n) : p.text.len() - from + 1;
    m = {n, from, found};
    return found;
}

// The end (exclusive) of the text of a line whose next line's mark is at
// next: in front of the blanks and the line break (CR LF, LF or CR) that lead
// into the mark. Blanks and line breaks are never the second byte of a GBK
// character, so the end is a character boundary.
int32_t walkLineEnd(const PnrParse& p, int32_t next)
{
    const QByteArray& b = p.text.bytes();
    int32_t e = next;  // 1-based position of the first byte left out
    while (e > 1 && b[e - 2] == ' ')
        --e;
    if (e > 1 && b[e - 2] == '\n') {
        --e;
        if (e > 1 && b[e - 2] == '\r')
            --e;
    } else if (e > 1 && b[e - 2] == '\r') {
        --e;
    }
    return e;
}

// The text of the current line from start: up to its end, or the rest of the
// display on the last line. Inline, as the views below: a view returned
// through memory would stall its next reader.
Q_ALWAYS_INLINE GbkView walkCut(const PnrParse& p, int32_t start)
{
    const GbkView text = p.text.view();
    return p.pos2 > 0 ? text.mid(start, walkLineEnd(p, p.pos2) - start) : text.mid(start);
}

// trimFgf(cut, CR LF): the usual line, which neither starts nor ends with a
// line break once trimmed, without a call.
Q_ALWAYS_INLINE GbkView walkTrimLine(const GbkView& cut)
{
    const GbkView s = cut.trimmed();
    const int32_t n = s.len();
    const char* b = s.bytes().data();
    if (n < 2 || ((b[0] != '\r' || b[1] != '\n') && (b[n - 2] != '\r' || b[n - 1] != '\n')))
        return s;
    return trimFgf(s, walkCrLf);
}

// A stored text: the cut freed of line breaks at its ends, upper-cased.
QString walkField(PnrParse& p, const GbkView& cut) { return p.texts.upper(walkTrimLine(cut)); }

// The first line break (CR or LF) at or after from; 0 when none.
int32_t walkLineBreak(PnrParse& p, int32_t from)
{
    const QByteArray& b = p.text.bytes();
    for (int32_t i = from < 1 ? 1 : from; i <= p.text.len(); ++i) {
        if (b[i - 1] == '\r' || b[i - 1] == '\n') {
            p.walkScanned += i - from + 1;
            return i;
        }
    }
    p.walkScanned += p.text.len() - from + 1;
    return 0;
}

// Appends one line's text to a collector, CR LF between texts; the text as
// it stands in the collector (valid until the next append).
Q_ALWAYS_INLINE GbkView walkCollect(QByteArray& collector, const GbkView& cut)
{
    constexpr qsizetype FirstRoom = 1000;  // bytes a collector starts with (a small block), growing by half from there
    const GbkView text = walkTrimLine(cut);
    const qsizetype at = walkBlank(collector) ? 0 : collector.size() + 2;
    if (at + text.len() > collector.capacity())
        collector.reserve(std::max(at + text.len(), std::max(FirstRoom, collector.capacity() * 3 / 2)));
    collector.resize(at + text.len());
    char* o = collector.data();
    if (at > 0) {
        o[at - 2] = '\r';
        o[at - 1] = '\n';
    }
    text.upperInto(o + at);
    return text.withBytes(o + at);
}

// An "RMK" line naming an airline: its locator joins airlines_rec.
void walkRemark(PnrParse& p, int32_t k)
{
    if (!walkIs(p, k, "RMK"))
        return;
    const GbkView text = p.text.view();
    const GbkView code = beforeFgf(beforeFgf(text.mid(k + 4, 3), "\r"), "\n");
    if (walkRight(code, 1) != "/" || !p.env.isAirline || !p.env.isAirline(p.texts.upper(walkLeft(code, 2))))
        return;
    // At most 20 bytes after the airline's "/", up to the end of that
    // display line (an empty locator never reads on into the next line).
    GbkView cut = text.mid(k + 7, 20);
    for (int32_t i = 0; i < cut.len(); ++i) {
        if (cut.at(i) == '\r' || cut.at(i) == '\n') {
            cut = cut.mid(1, i);
            break;
        }
    }
    const QString locator = p.texts.upper(cut.trimmed());
    QString& rec = p.rec.airlines_rec;
    if (std::all_of(rec.cbegin(), rec.cend(), [](QChar c) { return c == QLatin1Char(' '); }))
        rec = locator;
    else
        p.texts.join(rec, u'/', locator);  // appended: a display of many remarks stays linear
}

bool walkIsCity(PnrParse& p, const GbkView& code) { return p.env.isCity && p.env.isCity(p.texts.decode(code.bytes())); }

// The office line: the office code at the end of its first display line (a
// city code in the last six or five bytes), else at its beginning.
void walkOffice(PnrParse& p, int32_t k)
{
    GbkView first = p.text.view().mid(k);
    for (const char* sep : {"\r", "\n", "\r", "+", "-"})
        first = beforeFgf(first, sep);
    QVarLengthArray<char, 256> raised(first.len());
    first.upperInto(raised.data());
    const GbkView last = first.withBytes(raised.data());
    const int32_t length = last.len();
    if (length <= 0)
        return;
    if (length == 5 || length == 6) {
        if (walkIsCity(p, walkLeft(last, 3)))
            p.rec.agent_office = p.texts.decode(last.bytes());
    } else if (length > 6) {
        GbkView code = walkRight(last, 6);
        if (code.bytes().startsWith('/'))
            code = walkRight(code, 5);
        if (!walkIsCity(p, walkLeft(code, 3))) {
            code = walkLeft(last, 6);
            if (walkMid(code, 6, 1) == "/")
                code = walkLeft(code, 5);
        }
        p.rec.agent_office = p.texts.decode(code.bytes());
    }
    if (p.walkTrace)
        p.walkTrace("uf_check_agent_code2", p.rec.agent_office);
    p.rec.agent_office = uf_check_agent_code2(p.rec.agent_office);
}

// An "SSR" line: identity document or passport.
void walkService(PnrParse& p, int32_t k)
{
    if (!walkIs(p, k, "SSR"))
        return;
    const GbkView line = walkCut(p, k);
    // Bytes 5 to 8 of the line, compared exactly.
    const GbkView code = p.text.view().mid(k + 4, std::min<int32_t>(4, line.len() - 4));
    str_pnr& r = p.rec;
    if (code == "FOID") {
        walkCall(p, "uf_pnr_trans_foid", line.bytes());
        readFoid(line.bytes(), p.names, p.texts, r.cert_kind, r.cert_no, r.nationality, r.birthday, r.sex, r.hold_flag);
    } else if (code == "PSPT") {
        walkCall(p, "uf_pnr_trans_pspt", line.bytes());
        readPspt(line.bytes(), p.names, p.texts, r.cert_kind, r.cert_no, r.nationality, r.birthday, r.sex, r.hold_flag);
    }
}

// An "OSI" line with "CTC" after the airline code: a contact.
void walkContact(PnrParse& p, int32_t k)
{
    if (!walkIs(p, k, "OSI") || !walkIs(p, k + 7, "CTC"))
        return;
    const GbkView line = walkCut(p, k);
    walkCall(p, "uf_pnr_trans_osi_ctc", line.bytes());
    readOsiCtc(line.bytes(), p.names, p.texts, p.rec.contact_info);
}

}  // namespace

int walkLines(PnrParse& p)
{
    str_pnr& r = p.rec;
    int32_t li_p = 1, li_e = 1, li_baby = 1;
    int32_t tnLength = -1;  // bytes of the ticket text when the last TN line was read
    for (int32_t i = 1; i <= r.passenger.size(); ++i) {
        const QString& name = r.passenger.list().at(i - 1);
        const qsizetype n = name.size();
        if (n >= 3 && name[n - 3] == u'C' && name[n - 2] == u'H' && name[n - 1] == u'D') {
            char pno[12] = {'P'};
            const char* end = std::to_chars(pno + 1, pno + sizeof pno, i).ptr;
            p.chdPno.append(p.texts.latin1(QByteArrayView(pno, end - pno)));
        }
    }
    TicketReader tickets(p.chdPno);  // each TN and T/ text read as it is collected
    for (;;) {
        ++p.count;
        p.pos1 = walkFind(p, p.count, p.pos2);
        if (p.pos1 <= 0)
            break;
        p.pos2 = walkFind(p, p.count + 1, p.pos1);
        const int32_t k = p.pos1 + walkMarkLen(p.count);
        const uint16_t key = walkKey(p, k);
        switch (key) {
        case walkWord("EI"): {
            GbkView t = walkCut(p, k + 3);
            if (p.pos2 > 0)
                t = walkTrimLine(t);
            r.restriction = walkField(p, t);
            break;
        }
        case walkWord("FC"):
        case walkWord("FN"): {
            GbkView t;
            if (p.pos2 > 0 && p.text.view().mid(p.pos2 + walkMarkLen(p.count + 1), 2) == "00") {
                // The mark found is part of an amount: the line runs to its line break.
                p.pos2 = walkLineBreak(p, p.pos2);
                t = p.pos2 > 0 ? p.text.view().mid(k + 2, p.pos2 - k - 2) : p.text.view().mid(k + 2);
            } else {
                t = walkCut(p, k + 2);
            }
            walkCollect(p.fareText, t);
            break;
        }
        case walkWord("FP"):
        case walkWord("OI"): {
            const int32_t a = walkIs(p, k + 3, "IN") ? 6 : 3;
            QString t = walkField(p, walkCut(p, k + a));
            if (key == walkWord("FP"))
                r.payment.set(li_p++, std::move(t));
            else
                r.exchange_for.set(li_e++, std::move(t));
            break;
        }
        case walkWord("RM"): walkRemark(p, k); break;
        case walkWord("TC"): r.tour_code = walkField(p, walkCut(p, k + 3)); break;
        case walkWord("TN"):
            tickets.read(walkCollect(p.ticketText, walkCut(p, k + 3)));
            tnLength = int32_t(p.ticketText.size());
            break;
        case walkWord("T/"): tickets.read(walkCollect(p.ticketText, walkCut(p, k + 2))); break;
        case walkWord("XN"): r.baby_nm.set(li_baby++, walkField(p, walkCut(p, k + 6))); break;
        case walkWord("SS"): walkService(p, k); break;
        case walkWord("OS"): walkContact(p, k); break;
        case walkWord("00"):
            // A mark inside an amount: the same line number again, further on.
            if (p.pos2 != 0) {
                p.pos2 = p.pos1 + 3;
                --p.count;
            }
            break;
        default:
            // Any other keyword on the last line: the office line.
            if (p.pos2 == 0 && p.pos1 < p.text.len())
                walkOffice(p, k);
            break;
        }
        if (p.pos2 == 0)
            break;
    }
    if (tnLength >= 0)
        r.tn = p.texts.decode(QByteArrayView(p.ticketText).first(tnLength));

    // The generators read the collected texts as they were encoded.
    walkCall(p, "uf_pnr_gen_fn", p.fareText);
    const GbkText fares(p.fareText);
    if (const int i = genFn(fares.view(), p.fn, p.chdPno, p.texts); i != 0)
        return i;
    walkCall(p, "uf_pnr_gen_tkt_no", p.ticketText);
    tickets.store(r.air_code3, r.tkt_no, r.tkt_in_chd, p.texts);
    return 0;
}

}  // namespace pnr
