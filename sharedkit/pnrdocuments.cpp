// Identity-document, passport and contact lines of a booking display.
//
// The three readers share one reading of their line: the text cleaned to
// printable ASCII and freed of trailing "+" and "-", the data part from a
// fixed column split at "/", and the passenger the line names ("P" and a
// number in its last piece, else the last passenger whose whole name occurs
// in the line). Once cleaned, every byte of the line is a character of its
// own, so plain byte cuts are GBK cuts.
//
// A reference to a passenger the booking does not hold writes nothing: the
// per-passenger arrays never grow past the passengers.
#include "sharedkit/pnrlinereaders.h"

#include "runtime/strings.h"
#include "sharedkit/pnrtext.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t PnrDocCertColumn = 17;     // data part of an "SSR FOID" / "SSR PSPT" line
constexpr int32_t PnrDocContactColumn = 11;  // contact text of an "OSI .. CTC" line

// The passenger a line names, when a passenger reference or a name was found.
constexpr int32_t PnrDocNobody = 0;       // no reference (or one below 1) and no name found
constexpr int32_t PnrDocOutOfRange = -1;  // "P" + a number above the passengers

struct PnrDocLine {
    QByteArray line;            // cleaned: printable ASCII, trimmed, no trailing "+"/"-"
    QString lineText;           // line as text, for the name search
    QByteArray text;            // the data part, trimmed, one leading "/" dropped
    QList<QByteArray> pieces;   // text split at "/"; the last one cut at its first blank
    QByteArray passengerPiece;  // the last piece, or the one before it when that is blank
};

// The line's printable ASCII bytes, trimmed, then every trailing "+" and "-"
// removed, trimming again after each.
QByteArray pnrDocClean(const QString& in)
{
    const QByteArray s = pnr::delInvisibleEngChar(rt::toGbk(in));
    qsizetype a = 0, e = s.size();
    while (a < e && s[a] == ' ')
        ++a;
    while (e > a && (s[e - 1] == ' ' || s[e - 1] == '+' || s[e - 1] == '-'))
        --e;
    return s.mid(a, e - a);
}

// Reads the line's data part from column into d; false when the data part is
// blank or yields no piece that is not blank. Pieces before the last "/" are
// trimmed when trimPieces; the text after it always is, and is a piece only
// when not empty.
bool pnrDocRead(const QString& in, int32_t column, bool trimPieces, PnrDocLine& d)
{
    d.line = pnrDocClean(in);
    d.lineText = QString::fromLatin1(d.line);
    d.text = pnr::trim(d.line.mid(column - 1));
    if (d.text.isEmpty())
        return false;
    if (d.text.startsWith('/'))
        d.text.remove(0, 1);

    qsizetype from = 0;
    for (qsizetype slash; (slash = d.text.indexOf('/', from)) >= 0; from = slash + 1) {
        const QByteArray piece = d.text.mid(from, slash - from);
        d.pieces.append(trimPieces ? pnr::trim(piece) : piece);
    }
    const QByteArray rest = pnr::trim(d.text.mid(from));
    if (!rest.isEmpty())
        d.pieces.append(rest);
    if (d.pieces.isEmpty())
        return false;

    QByteArray& last = d.pieces.last();
    const qsizetype blank = last.indexOf(' ');
    if (blank >= 0)
        last.truncate(blank);
    d.passengerPiece = last;
    if (pnr::trim(last).isEmpty() && d.pieces.size() > 1)
        d.passengerPiece = d.pieces.at(d.pieces.size() - 2);

    for (const QByteArray& piece : d.pieces)
        if (!pnr::trim(piece).isEmpty())
            return true;
    return false;
}

// The number of a passenger reference "P" + an integer (an optional sign,
// then digits; blanks around it allowed); false when the piece is none.
// A number too large for 32 bits comes back as the largest 32-bit number.
bool pnrDocReference(const QByteArray& piece, int64_t& number)
{
    if (!piece.startsWith('P'))
        return false;
    const QByteArray digits = pnr::trim(piece.mid(1));
    if (!pnr::isInteger(digits))
        return false;
    const bool negative = digits[0] == '-';
    int64_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            continue;
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<int32_t>::max()) {
            v = std::numeric_limits<int32_t>::max();
            break;
        }
    }
    number = negative ? -v : v;
    return true;
}

// The passenger the line names: its number (1..passengers.size()),
// PnrDocOutOfRange for a reference past the last passenger, or PnrDocNobody. The
// name search tries every passenger; the last whose whole name occurs in the
// cleaned line wins (an empty name matches nothing).
int32_t pnrDocPassenger(const PnrDocLine& d, const PnrArray<QString>& passengers)
{
    const int32_t count = passengers.size();
    int64_t number = 0;
    if (pnrDocReference(d.passengerPiece, number)) {
        if (number > count)
            return PnrDocOutOfRange;
        return number < 1 ? PnrDocNobody : int32_t(number);
    }
    // The cleaned line is printable ASCII, every byte a character: an ASCII
    // name is searched as it is; any other goes through GBK, where a Chinese
    // character never matches (and one GBK lacks is its '?').
    const QList<QString>& names = passengers.list();
    for (int32_t i = count; i >= 1; --i) {
        const QString& name = names.at(i - 1);
        if (name.isEmpty() || name.size() > d.lineText.size())
            continue;
        const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii ? d.lineText.contains(name) : d.line.contains(rt::toGbk(name)))
            return i;
    }
    return PnrDocNobody;
}

// An array without elements gets one empty text per passenger.
void pnrDocSize(PnrArray<QString>& a, int32_t passengers)
{
    if (a.size() > 0)
        return;
    for (int32_t i = 1; i <= passengers; ++i)
        a.set(i, QString(""));
}

QString pnrDocText(const QByteArray& ascii) { return QString::fromLatin1(ascii); }

// The identity-document and passport lines: the same reading, a different
// rule for the document kind.
enum class PnrCertLine { IdentityDocument, Passport };

int pnrDocCert(PnrCertLine kind, const QString& in, const PnrArray<QString>& passengers, PnrArray<QString>& certKind,
               PnrArray<QString>& certNo, PnrArray<QString>& nationality, PnrArray<QString>& birthday,
               PnrArray<QString>& sex, PnrArray<QString>& holdFlag)
{
    if (in.isNull())
        return 0;
    const int32_t count = passengers.size();
    if (count <= 0)
        return -1;
    for (PnrArray<QString>* a : {&certKind, &certNo, &nationality, &birthday, &sex, &holdFlag})
        pnrDocSize(*a, count);

    PnrDocLine d;
    if (!pnrDocRead(in, PnrDocCertColumn, true, d))
        return -2;
    int32_t who = pnrDocPassenger(d, passengers);
    if (who == PnrDocOutOfRange)
        return -2;
    if (who == PnrDocNobody) {
        if (count != 1)
            return -2;
        who = 1;
    }

    const QByteArray& first = d.pieces.at(0);
    const int32_t pieces = int32_t(d.pieces.size());
    if (kind == PnrCertLine::IdentityDocument) {
        certKind.set(who, pnrDocText(first.left(2)));
        certNo.set(who, pnrDocText(pnr::trim(first.mid(2))));
    } else {
        certKind.set(who, QStringLiteral("PP"));
        certNo.set(who, pnrDocText(first));
    }
    if (pieces > 2)
        nationality.set(who, pnrDocText(d.pieces.at(1)));
    if (kind == PnrCertLine::IdentityDocument && certKind.at(who) == "NI")
        nationality.set(who, QStringLiteral("CN"));  // a national identity card is a Chinese one
    if (pieces > 3)
        birthday.set(who, pnrDocText(pnr::trim(d.pieces.at(2).left(7))));
    return 0;
}

// Appends "[" text "]" to entry i unless the entry already holds the text,
// or would grow past MaxContactChars (the text is then dropped: an entry
// stays bounded however many lines a display repeats).
void pnrDocAppendContact(PnrArray<QString>& contacts, int32_t i, const QString& text)
{
    const QString& entry = contacts.list().at(i - 1);
    if (entry.size() + text.size() + 2 > MaxContactChars || entry.contains(text))
        return;
    contacts.set(i, entry + '[' + text + ']');
}

}  // namespace

int uf_pnr_trans_foid(const QString& as_in, const PnrArray<QString>& as_passenger, PnrArray<QString>& os_cert_kind,
                      PnrArray<QString>& os_cert_no, PnrArray<QString>& os_nationality, PnrArray<QString>& os_birthday,
                      PnrArray<QString>& os_sex, PnrArray<QString>& os_hold_flag)
{
    return pnrDocCert(PnrCertLine::IdentityDocument, as_in, as_passenger, os_cert_kind, os_cert_no, os_nationality,
                      os_birthday, os_sex, os_hold_flag);
}

int uf_pnr_trans_pspt(const QString& as_in, const PnrArray<QString>& as_passenger, PnrArray<QString>& os_cert_kind,
                      PnrArray<QString>& os_cert_no, PnrArray<QString>& os_nationality, PnrArray<QString>& os_birthday,
                      PnrArray<QString>& os_sex, PnrArray<QString>& os_hold_flag)
{
    return pnrDocCert(PnrCertLine::Passport, as_in, as_passenger, os_cert_kind, os_cert_no, os_nationality, os_birthday,
                      os_sex, os_hold_flag);
}

int uf_pnr_trans_osi_ctc(const QString& as_in, const PnrArray<QString>& as_passenger,
                         PnrArray<QString>& os_contact_info)
{
    if (as_in.isNull())
        return 0;
    const int32_t count = as_passenger.size();
    if (count <= 0)
        return -1;
    pnrDocSize(os_contact_info, count);

    PnrDocLine d;
    if (!pnrDocRead(as_in, PnrDocContactColumn, false, d))
        return -2;
    const QString text = pnrDocText(d.text);
    const int32_t who = pnrDocPassenger(d, as_passenger);
    if (who == PnrDocOutOfRange)
        return 0;
    if (who != PnrDocNobody || count == 1) {
        const int32_t one = who != PnrDocNobody ? who : 1;
        if (one <= os_contact_info.size())
            pnrDocAppendContact(os_contact_info, one, text);
        return 0;
    }
    const int32_t last = std::min(count, os_contact_info.size());
    for (int32_t i = 1; i <= last; ++i)
        pnrDocAppendContact(os_contact_info, i, text);
    return 0;
}
