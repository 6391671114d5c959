// The numbered-line walk of the booking-display parser, the office line,
// the child scan and the hand-over to the fare and ticket generators.
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"

#include "runtime/strings.h"

#include <algorithm>

namespace pnr {

namespace {

const QByteArray walkCrLf = QByteArrayLiteral("\r\n");

int32_t walkMarkLen(int32_t n) { return int32_t(QByteArray::number(n).size()) + 1; }

// Stored text: decoded, never null (a generator tells a null text from an empty one).
QString walkString(const QByteArray& gbk)
{
    const QString s = rt::fromGbk(gbk);
    return s.isNull() ? QStringLiteral("") : s;
}

bool walkBlank(const QByteArray& s)
{
    for (const char c : s)
        if (c != ' ')
            return false;
    return true;
}

// Left(s, n), Right(s, n), Mid(s, start, n) on whole characters.
QByteArray walkLeft(const QByteArray& s, int32_t n) { return GbkText(s).mid(1, n); }
QByteArray walkRight(const QByteArray& s, int32_t n) { return GbkText(s).mid(int32_t(s.size()) - n + 1, n); }
QByteArray walkMid(const QByteArray& s, int32_t start, int32_t n) { return GbkText(s).mid(start, n); }

// Upper(Mid(text, at, Len(w))) = w for an ASCII word w. Only ASCII letters
// are raised; a cut that holds a double-byte character never equals w.
bool walkIs(const PnrParse& p, int32_t at, QByteArrayView w)
{
    const QByteArray b = p.text.mid(at, int32_t(w.size()));
    if (b.size() != w.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const char c = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 'a' + 'A') : b[i];
        if (c != w[i])
            return false;
    }
    return true;
}

void walkCall(const PnrParse& p, const char* call, const QString& text)
{
    if (p.walkTrace)
        p.walkTrace(call, text);
}

// The first mark of line n at or after from. The last search of each
// parity is kept, so a line number searched again from further on (after a
// mark inside an amount) costs nothing while its answer still lies ahead.
int32_t walkFind(PnrParse& p, int32_t n, int32_t from)
{
    PnrParse::WalkMark& m = p.walkMarks[n & 1];
    if (m.number == n && m.from <= from && (m.found == 0 || m.found >= from))
        return m.found;
    const QByteArray mark = QByteArray::number(n) + '.';
    const int32_t found = p.text.pos(mark, from);
    p.walkScanned += found > 0 ? found - from + mark.size() : p.text.len() - from + 1;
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
// display on the last line.
QByteArray walkCut(const PnrParse& p, int32_t start)
{
    return p.pos2 > 0 ? p.text.mid(start, walkLineEnd(p, p.pos2) - start) : p.text.mid(start);
}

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

// Appends one line's text to a collector, CR LF between texts.
void walkCollect(QByteArray& collector, const QByteArray& cut)
{
    const QByteArray text = delFgf(cut, walkCrLf);
    if (walkBlank(collector))
        collector = text;
    else
        collector += walkCrLf + text;
}

// An "RMK" line naming an airline: its locator joins airlines_rec.
void walkRemark(PnrParse& p, int32_t k)
{
    if (!walkIs(p, k, "RMK"))
        return;
    const QByteArray code = delMidFgf(delMidFgf(p.text.mid(k + 4, 3), "\r"), "\n");
    if (walkRight(code, 1) != "/" || !p.env.isAirline || !p.env.isAirline(rt::fromGbk(walkLeft(code, 2))))
        return;
    // At most 20 bytes after the airline's "/", up to the end of that
    // display line (an empty locator never reads on into the next line).
    QByteArray cut = p.text.mid(k + 7, 20);
    for (qsizetype i = 0; i < cut.size(); ++i) {
        if (cut[i] == '\r' || cut[i] == '\n') {
            cut.truncate(i);
            break;
        }
    }
    const QString locator = walkString(upper(trim(cut)));
    QString& rec = p.rec.airlines_rec;
    if (std::all_of(rec.cbegin(), rec.cend(), [](QChar c) { return c == QLatin1Char(' '); }))
        rec = locator;
    else
        rec += QLatin1Char('/') + locator;
}

bool walkIsCity(const PnrParse& p, const QByteArray& code) { return p.env.isCity && p.env.isCity(rt::fromGbk(code)); }

// The office line: the office code at the end of its first display line (a
// city code in the last six or five bytes), else at its beginning.
void walkOffice(PnrParse& p, int32_t k)
{
    QByteArray last = p.text.mid(k);
    for (const char* sep : {"\r", "\n", "\r", "+", "-"})
        last = delMidFgf(last, sep);
    const int32_t length = int32_t(last.size());
    if (length <= 0)
        return;
    if (length == 5 || length == 6) {
        if (walkIsCity(p, walkLeft(last, 3)))
            p.rec.agent_office = walkString(last);
    } else if (length > 6) {
        QByteArray code = walkRight(last, 6);
        if (code.startsWith('/'))
            code = walkRight(code, 5);
        if (!walkIsCity(p, walkLeft(code, 3))) {
            code = walkLeft(last, 6);
            if (walkMid(code, 6, 1) == "/")
                code = walkLeft(code, 5);
        }
        p.rec.agent_office = walkString(code);
    }
    walkCall(p, "uf_check_agent_code2", p.rec.agent_office);
    p.rec.agent_office = uf_check_agent_code2(p.rec.agent_office);
}

// An "SSR" line: identity document or passport.
void walkService(PnrParse& p, int32_t k)
{
    if (!walkIs(p, k, "SSR"))
        return;
    const QByteArray line = walkCut(p, k);
    // Bytes 5 to 8 of the line, compared exactly.
    const QByteArray code = p.text.mid(k + 4, std::min<int32_t>(4, int32_t(line.size()) - 4));
    str_pnr& r = p.rec;
    if (code == "FOID") {
        const QString text = rt::fromGbk(line);
        walkCall(p, "uf_pnr_trans_foid", text);
        uf_pnr_trans_foid(text, r.passenger, r.cert_kind, r.cert_no, r.nationality, r.birthday, r.sex, r.hold_flag);
    } else if (code == "PSPT") {
        const QString text = rt::fromGbk(line);
        walkCall(p, "uf_pnr_trans_pspt", text);
        uf_pnr_trans_pspt(text, r.passenger, r.cert_kind, r.cert_no, r.nationality, r.birthday, r.sex, r.hold_flag);
    }
}

// An "OSI" line with "CTC" after the airline code: a contact.
void walkContact(PnrParse& p, int32_t k)
{
    if (!walkIs(p, k, "OSI") || !walkIs(p, k + 7, "CTC"))
        return;
    const QString line = rt::fromGbk(walkCut(p, k));
    walkCall(p, "uf_pnr_trans_osi_ctc", line);
    uf_pnr_trans_osi_ctc(line, p.rec.passenger, p.rec.contact_info);
}

}  // namespace

int walkLines(PnrParse& p)
{
    str_pnr& r = p.rec;
    int32_t li_p = 1, li_e = 1, li_baby = 1;
    int32_t tnLength = -1;  // bytes of the ticket text when the last TN line was read
    for (;;) {
        ++p.count;
        p.pos1 = walkFind(p, p.count, p.pos2);
        if (p.pos1 <= 0)
            break;
        p.pos2 = walkFind(p, p.count + 1, p.pos1);
        const int32_t k = p.pos1 + walkMarkLen(p.count);
        QByteArray zm = p.text.mid(k, 2);
        for (char& c : zm)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');  // a double-byte character never equals a keyword either way
        if (zm == "EI") {
            QByteArray t = walkCut(p, k + 3);
            if (p.pos2 > 0)
                t = delFgf(t, walkCrLf);
            r.restriction = walkString(delFgf(t, walkCrLf));
        } else if (zm == "FC" || zm == "FN") {
            QByteArray t;
            if (p.pos2 > 0 && p.text.mid(p.pos2 + walkMarkLen(p.count + 1), 2) == "00") {
                // The mark found is part of an amount: the line runs to its line break.
                p.pos2 = walkLineBreak(p, p.pos2);
                t = p.pos2 > 0 ? p.text.mid(k + 2, p.pos2 - k - 2) : p.text.mid(k + 2);
            } else {
                t = walkCut(p, k + 2);
            }
            walkCollect(p.fareText, t);
        } else if (zm == "FP" || zm == "OI") {
            const int32_t a = walkIs(p, k + 3, "IN") ? 6 : 3;
            const QString t = walkString(delFgf(walkCut(p, k + a), walkCrLf));
            if (zm == "FP")
                r.payment.set(li_p++, t);
            else
                r.exchange_for.set(li_e++, t);
        } else if (zm == "RM") {
            walkRemark(p, k);
        } else if (zm == "TC") {
            r.tour_code = walkString(delFgf(walkCut(p, k + 3), walkCrLf));
        } else if (zm == "TN") {
            walkCollect(p.ticketText, walkCut(p, k + 3));
            tnLength = int32_t(p.ticketText.size());
        } else if (zm == "T/") {
            walkCollect(p.ticketText, walkCut(p, k + 2));
        } else if (zm == "XN") {
            r.baby_nm.set(li_baby++, walkString(delFgf(walkCut(p, k + 6), walkCrLf)));
        } else if (zm == "SS") {
            walkService(p, k);
        } else if (zm == "OS") {
            walkContact(p, k);
        } else if (zm == "00") {
            // A mark inside an amount: the same line number again, further on.
            if (p.pos2 != 0) {
                p.pos2 = p.pos1 + 3;
                --p.count;
            }
        } else if (p.pos2 == 0) {
            if (p.pos1 < p.text.len())
                walkOffice(p, k);
            break;
        }
        if (p.pos2 == 0)
            break;
    }
    if (tnLength >= 0)
        r.tn = walkString(p.ticketText.left(tnLength));

    for (int32_t i = 1; i <= r.passenger.size(); ++i)
        if (r.passenger.at(i).endsWith(QLatin1String("CHD")))
            p.chdPno.append(QStringLiteral("P%1").arg(i));

    const QString fareText = walkString(p.fareText);
    walkCall(p, "uf_pnr_gen_fn", fareText);
    if (const int i = uf_pnr_gen_fn(fareText, p.fn, p.chdPno); i != 0)
        return i;
    const QString ticketText = walkString(p.ticketText);
    walkCall(p, "uf_pnr_gen_tkt_no", ticketText);
    if (const int i = uf_pnr_gen_tkt_no(ticketText, r.air_code3, r.tkt_no, r.tkt_in_chd, p.chdPno); i != 0)
        return i;
    return 0;
}

}  // namespace pnr
