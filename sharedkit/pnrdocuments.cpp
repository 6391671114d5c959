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

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t PnrDocCertColumn = 17;     // data part of an "SSR FOID" / "SSR PSPT" line
constexpr int32_t PnrDocContactColumn = 11;  // contact text of an "OSI .. CTC" line

// The passenger a line names, when a passenger reference or a name was found.
constexpr int32_t PnrDocNobody = 0;       // no reference (or one below 1) and no name found
constexpr int32_t PnrDocOutOfRange = -1;  // "P" + a number above the passengers

struct PnrDocLine {
    QByteArray kept;                            // the printable bytes, when the line holds others
    QByteArrayView line;                        // cleaned: printable ASCII, trimmed, no trailing "+"/"-"
    QByteArrayView text;                        // the data part, trimmed, one leading "/" dropped
    QVarLengthArray<QByteArrayView, 8> pieces;  // text split at "/"; the last one cut at its first blank
    QByteArrayView passengerPiece;              // the last piece, or the one before it when that is blank
};

QByteArrayView pnrDocTrim(QByteArrayView s)
{
    qsizetype a = 0, e = s.size();
    while (a < e && s[a] == ' ')
        ++a;
    while (e > a && s[e - 1] == ' ')
        --e;
    return s.sliced(a, e - a);
}

bool pnrDocBlank(QByteArrayView s)
{
    for (const char c : s)
        if (c != ' ')
            return false;
    return true;
}

// Every byte is printable ASCII (32..126).
bool pnrDocAllPrintable(QByteArrayView s)
{
    const char* b = s.data();
    const qsizetype n = s.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen at a time (a line is a few dozen bytes): as signed bytes, the
    // printable ones lie above 31 and below 127.
    if (n >= 16) {
        const auto outside = [b](qsizetype at) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            return _mm_or_si128(_mm_cmplt_epi8(sixteen, _mm_set1_epi8(32)),
                                _mm_cmpgt_epi8(sixteen, _mm_set1_epi8(126)));
        };
        __m128i any = outside(n - 16);  // the last sixteen, overlapping those before them
        for (; n - i >= 16; i += 16)
            any = _mm_or_si128(any, outside(i));
        return _mm_movemask_epi8(any) == 0;
    }
#endif
    for (; i < n; ++i)
        if (uchar(b[i]) < 32 || uchar(b[i]) > 126)
            return false;
    return true;
}

// The line's printable ASCII bytes (copied into kept when it holds others),
// trimmed, then every trailing "+" and "-" removed, trimming again after
// each.
QByteArrayView pnrDocClean(QByteArrayView in, QByteArray& kept)
{
    QByteArrayView s = in;
    if (!pnrDocAllPrintable(in)) {
        kept.reserve(in.size());
        for (const char c : in)
            if (uchar(c) >= 32 && uchar(c) <= 126)
                kept.append(c);
        s = kept;
    }
    qsizetype a = 0, e = s.size();
    while (a < e && s[a] == ' ')
        ++a;
    while (e > a && (s[e - 1] == ' ' || s[e - 1] == '+' || s[e - 1] == '-'))
        --e;
    return s.sliced(a, e - a);
}

// Reads the line's data part from column into d; false when the data part is
// blank or yields no piece that is not blank. Pieces before the last "/" are
// trimmed when trimPieces; the text after it always is, and is a piece only
// when not empty.
bool pnrDocRead(QByteArrayView in, int32_t column, bool trimPieces, PnrDocLine& d)
{
    d.line = pnrDocClean(in, d.kept);
    if (column - 1 >= d.line.size())
        return false;
    d.text = pnrDocTrim(d.line.sliced(column - 1));
    if (d.text.isEmpty())
        return false;
    if (d.text.front() == '/')
        d.text = d.text.sliced(1);

    // The cleaned line is ASCII: its bytes are its characters.
    // The last piece is kept at hand as well: read back from the array right
    // after it was written there, it would wait for that write.
    const char* const t = d.text.data();
    const int32_t n = int32_t(d.text.size());
    QByteArrayView last;
    for (int32_t from = 0;;) {
        const int32_t slash = pnr::findByte(t, from, n, '/');
        if (slash < 0) {
            if (const QByteArrayView rest = pnrDocTrim(QByteArrayView(t + from, t + n)); !rest.isEmpty()) {
                last = rest;
                d.pieces.append(rest);
            }
            break;
        }
        const QByteArrayView piece(t + from, t + slash);
        last = trimPieces ? pnrDocTrim(piece) : piece;
        d.pieces.append(last);
        from = slash + 1;
    }
    if (d.pieces.isEmpty())
        return false;

    for (qsizetype i = 0; i < last.size(); ++i)
        if (last[i] == ' ') {
            last = last.first(i);
            break;
        }
    d.pieces.last() = last;
    d.passengerPiece = d.pieces.size() > 1 && pnrDocBlank(last) ? d.pieces.at(d.pieces.size() - 2) : last;

    for (const QByteArrayView piece : d.pieces)
        if (!pnrDocBlank(piece))
            return true;
    return false;
}

// The number of a passenger reference "P" + an integer (an optional sign,
// then digits; blanks around it allowed); false when the piece is none.
// A number too large for 32 bits comes back as the largest 32-bit number.
bool pnrDocReference(QByteArrayView piece, int64_t& number)
{
    if (!piece.startsWith('P'))
        return false;
    const QByteArrayView digits = pnrDocTrim(piece.sliced(1));
    qsizetype i = (!digits.isEmpty() && (digits[0] == '+' || digits[0] == '-')) ? 1 : 0;
    if (i >= digits.size())
        return false;
    int64_t v = 0;
    for (; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return false;
        if (v < std::numeric_limits<int32_t>::max())
            v = std::min<int64_t>(v * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
    }
    number = digits[0] == '-' ? -v : v;
    return true;
}

// The passenger the line names: its number (1..passengers),
// PnrDocOutOfRange for a reference past the last passenger, or PnrDocNobody.
// The name search finds the last passenger whose whole name occurs in the
// cleaned line (an empty name matches nothing).
int32_t pnrDocPassenger(const PnrDocLine& d, pnr::PassengerNames& names)
{
    int64_t number = 0;
    if (pnrDocReference(d.passengerPiece, number)) {
        if (number > names.count())
            return PnrDocOutOfRange;
        return number < 1 ? PnrDocNobody : int32_t(number);
    }
    const int32_t who = names.lastIn(d.line);
    return who > 0 ? who : PnrDocNobody;
}

// Each array without elements gets one empty text per passenger (the
// parser's arrays have them from the start).
void pnrDocSize(std::initializer_list<PnrArray<QString>*> arrays, int32_t passengers)
{
    for (PnrArray<QString>* a : arrays)
        if (a->isEmpty())
            a->setRange(1, passengers, [](int32_t) { return QString(QLatin1String("")); });
}

// The identity-document and passport lines: the same reading, a different
// rule for the document kind.
enum class PnrCertLine { IdentityDocument, Passport };

int pnrDocCert(PnrCertLine kind, QByteArrayView in, pnr::PassengerNames& names, pnr::TextStore& texts,
               PnrArray<QString>& certKind, PnrArray<QString>& certNo, PnrArray<QString>& nationality,
               PnrArray<QString>& birthday, PnrArray<QString>& sex, PnrArray<QString>& holdFlag)
{
    const int32_t count = names.count();
    if (count <= 0)
        return -1;

    PnrDocLine d;
    if (!pnrDocRead(in, PnrDocCertColumn, true, d))
        return -2;
    int32_t who = pnrDocPassenger(d, names);
    if (who == PnrDocOutOfRange)
        return -2;
    if (who == PnrDocNobody) {
        if (count != 1)
            return -2;
        who = 1;
    }

    const QByteArrayView first = d.pieces.at(0);
    const int32_t pieces = int32_t(d.pieces.size());
    if (kind == PnrCertLine::IdentityDocument) {
        certKind.set(who, texts.latin1(first.first(std::min<qsizetype>(2, first.size()))));
        // A piece shorter than the kind leaves no number at all (a null text).
        certNo.set(who, first.size() < 2 ? QString() : texts.latin1(pnrDocTrim(first.sliced(2))));
    } else {
        certKind.set(who, QStringLiteral("PP"));
        certNo.set(who, texts.latin1(first));
    }
    if (kind == PnrCertLine::IdentityDocument && first.size() >= 2 && first[0] == 'N' && first[1] == 'I')
        nationality.set(who, QStringLiteral("CN"));  // a national identity card is a Chinese one
    else if (pieces > 2)
        nationality.set(who, texts.latin1(d.pieces.at(1)));
    if (pieces > 3) {
        const QByteArrayView born = d.pieces.at(2);
        birthday.set(who, texts.latin1(pnrDocTrim(born.first(std::min<qsizetype>(7, born.size())))));
    }
    return 0;
}

// The entry holds the text (both printable ASCII as the readers make them;
// any other character of an entry matches no byte).
bool pnrDocHolds(const QString& entry, QLatin1StringView text)
{
    const qsizetype n = text.size(), last = entry.size() - n;
    if (n == 0)
        return true;
    const char16_t* e = reinterpret_cast<const char16_t*>(entry.constData());
    const char* t = text.data();
    const auto at = [e, t, n](qsizetype i) {
        qsizetype k = 1;
        while (k < n && e[i + k] == uchar(t[k]))
            ++k;
        return k == n;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // The text's first character is looked for eight places at a time (an
    // entry grows with every contact line).
    const __m128i first = _mm_set1_epi16(short(uchar(t[0])));
    for (; last - i >= 7; i += 8) {
        auto hits = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e + i)), first)));
        for (; hits; hits &= hits - 1, hits &= hits - 1)  // two bits a place
            if (at(i + std::countr_zero(hits) / 2))
                return true;
    }
#endif
    for (; i <= last; ++i)
        if (e[i] == uchar(t[0]) && at(i))
            return true;
    return false;
}

// Appends "[" text "]" to entry i unless the entry already holds the text,
// or would grow past MaxContactChars (the text is then dropped: an entry
// stays bounded however many lines a display repeats).
void pnrDocAppendContact(PnrArray<QString>& contacts, int32_t i, QLatin1StringView text, pnr::TextStore& texts)
{
    const QString& entry = contacts.list().at(i - 1);
    const qsizetype n = entry.size() + text.size() + 2;
    if (n > MaxContactChars || pnrDocHolds(entry, text))
        return;
    contacts.set(i, texts.make(n, [&entry, text](char16_t* o) {
        std::copy_n(reinterpret_cast<const char16_t*>(entry.constData()), entry.size(), o);
        o += entry.size();
        *o++ = u'[';
        for (const char c : text)
            *o++ = char16_t(uchar(c));
        *o = u']';
        return entry.size() + text.size() + 2;
    }));
}

int pnrDocContact(QByteArrayView in, pnr::PassengerNames& names, pnr::TextStore& texts, PnrArray<QString>& contacts)
{
    const int32_t count = names.count();
    if (count <= 0)
        return -1;

    PnrDocLine d;
    if (!pnrDocRead(in, PnrDocContactColumn, false, d))
        return -2;
    const QLatin1StringView text(d.text.data(), d.text.size());  // printable ASCII
    const int32_t who = pnrDocPassenger(d, names);
    if (who == PnrDocOutOfRange)
        return 0;
    if (who != PnrDocNobody || count == 1) {
        const int32_t one = who != PnrDocNobody ? who : 1;
        if (one <= contacts.size())
            pnrDocAppendContact(contacts, one, text, texts);
        return 0;
    }
    const int32_t last = std::min(count, contacts.size());
    for (int32_t i = 1; i <= last; ++i)
        pnrDocAppendContact(contacts, i, text, texts);
    return 0;
}

// The name a passenger is searched by: its GBK bytes, when they can occur in
// a cleaned line at all (printable ASCII), else empty.
QByteArray pnrDocSearchName(const QString& name)
{
    const QByteArray b = rt::toGbk(name);
    for (const char c : b)
        if (uchar(c) < 32 || uchar(c) > 126)
            return {};
    return b;
}

}  // namespace

namespace pnr {

int32_t PassengerNames::step(int32_t node, char c) const
{
    for (int32_t k = nodes_[size_t(node)].child; k >= 0; k = nodes_[size_t(k)].sibling)
        if (nodes_[size_t(k)].c == c)
            return k;
    return -1;
}

void PassengerNames::build()
{
    built_ = true;
    nodes_.assign(1, Node{});
    const QList<QString>& list = passengers_->list();
    for (int32_t i = 1; i <= int32_t(list.size()); ++i) {
        const QByteArray name = pnrDocSearchName(list.at(i - 1));
        if (name.isEmpty())
            continue;
        int32_t node = 0;
        for (const char c : name) {
            int32_t next = step(node, c);
            if (next < 0) {
                next = int32_t(nodes_.size());
                Node added;
                added.c = c;
                added.sibling = nodes_[size_t(node)].child;
                nodes_.push_back(added);
                nodes_[size_t(node)].child = next;
            }
            node = next;
        }
        nodes_[size_t(node)].best = i;  // a later passenger of the same name wins
    }
    // Failure links breadth first, so a node's suffixes are done before it;
    // best takes the last passenger among the names ending at its suffixes.
    std::vector<int32_t> queue;
    queue.reserve(nodes_.size());
    for (int32_t k = nodes_[0].child; k >= 0; k = nodes_[size_t(k)].sibling)
        queue.push_back(k);
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t node = queue[q];
        for (int32_t k = nodes_[size_t(node)].child; k >= 0; k = nodes_[size_t(k)].sibling) {
            int32_t f = nodes_[size_t(node)].fail;
            int32_t to = step(f, nodes_[size_t(k)].c);
            while (to < 0 && f != 0) {
                f = nodes_[size_t(f)].fail;
                to = step(f, nodes_[size_t(k)].c);
            }
            nodes_[size_t(k)].fail = to < 0 ? 0 : to;
            nodes_[size_t(k)].best = std::max(nodes_[size_t(k)].best, nodes_[size_t(nodes_[size_t(k)].fail)].best);
            queue.push_back(k);
        }
    }
}

int32_t PassengerNames::lastIn(QByteArrayView line)
{
    if (!built_)
        build();
    int32_t node = 0, last = 0;
    for (const char c : line) {
        int32_t to = step(node, c);
        while (to < 0 && node != 0) {
            node = nodes_[size_t(node)].fail;
            to = step(node, c);
        }
        node = to < 0 ? 0 : to;
        last = std::max(last, nodes_[size_t(node)].best);
    }
    return last;
}

int readFoid(QByteArrayView line, PassengerNames& names, TextStore& texts, PnrArray<QString>& kind,
             PnrArray<QString>& no, PnrArray<QString>& nationality, PnrArray<QString>& birthday, PnrArray<QString>& sex,
             PnrArray<QString>& hold)
{
    return pnrDocCert(PnrCertLine::IdentityDocument, line, names, texts, kind, no, nationality, birthday, sex, hold);
}

int readPspt(QByteArrayView line, PassengerNames& names, TextStore& texts, PnrArray<QString>& kind,
             PnrArray<QString>& no, PnrArray<QString>& nationality, PnrArray<QString>& birthday, PnrArray<QString>& sex,
             PnrArray<QString>& hold)
{
    return pnrDocCert(PnrCertLine::Passport, line, names, texts, kind, no, nationality, birthday, sex, hold);
}

int readOsiCtc(QByteArrayView line, PassengerNames& names, TextStore& texts, PnrArray<QString>& contact)
{
    return pnrDocContact(line, names, texts, contact);
}

}  // namespace pnr

int uf_pnr_trans_foid(const QString& as_in, const PnrArray<QString>& as_passenger, PnrArray<QString>& os_cert_kind,
                      PnrArray<QString>& os_cert_no, PnrArray<QString>& os_nationality, PnrArray<QString>& os_birthday,
                      PnrArray<QString>& os_sex, PnrArray<QString>& os_hold_flag)
{
    if (as_in.isNull())
        return 0;
    pnrDocSize({&os_cert_kind, &os_cert_no, &os_nationality, &os_birthday, &os_sex, &os_hold_flag},
               as_passenger.size());
    pnr::PassengerNames names(as_passenger);
    pnr::TextStore texts;
    return pnr::readFoid(rt::toGbk(as_in), names, texts, os_cert_kind, os_cert_no, os_nationality, os_birthday, os_sex,
                         os_hold_flag);
}

int uf_pnr_trans_pspt(const QString& as_in, const PnrArray<QString>& as_passenger, PnrArray<QString>& os_cert_kind,
                      PnrArray<QString>& os_cert_no, PnrArray<QString>& os_nationality, PnrArray<QString>& os_birthday,
                      PnrArray<QString>& os_sex, PnrArray<QString>& os_hold_flag)
{
    if (as_in.isNull())
        return 0;
    pnrDocSize({&os_cert_kind, &os_cert_no, &os_nationality, &os_birthday, &os_sex, &os_hold_flag},
               as_passenger.size());
    pnr::PassengerNames names(as_passenger);
    pnr::TextStore texts;
    return pnr::readPspt(rt::toGbk(as_in), names, texts, os_cert_kind, os_cert_no, os_nationality, os_birthday, os_sex,
                         os_hold_flag);
}

int uf_pnr_trans_osi_ctc(const QString& as_in, const PnrArray<QString>& as_passenger,
                         PnrArray<QString>& os_contact_info)
{
    if (as_in.isNull())
        return 0;
    pnrDocSize({&os_contact_info}, as_passenger.size());
    pnr::PassengerNames names(as_passenger);
    pnr::TextStore texts;
    return pnr::readOsiCtc(rt::toGbk(as_in), names, texts, os_contact_info);
}
