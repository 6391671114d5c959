#include "sharedkit/pnrparser.h"

#include "runtime/strings.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace pnr {

namespace {

constexpr qsizetype SpareDisplayBytes = 64 * 1024;  // storage kept for the next display at most

// A line end of several carriage returns before its line feed (CR CR LF, as
// some terminals and captures send it) made one CR LF, in place. Only for
// bytes that hold a doubled CR (GbkText::doubledCarriageReturn).
void pnrSingleCarriageReturns(QByteArray& bytes)
{
    const char* b = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype at = 0;
    while (at + 1 < n && !(b[at] == '\r' && b[at + 1] == '\r'))
        ++at;
    // The first doubled CR is at `at`: copy from there, dropping every CR
    // that another CR follows within a run that ends in a line feed.
    char* o = bytes.data();  // detaches once, here
    qsizetype w = at;
    for (qsizetype i = at; i < n;) {
        if (o[i] != '\r') {
            o[w++] = o[i++];
            continue;
        }
        qsizetype e = i;
        while (e < n && o[e] == '\r')
            ++e;
        if (e < n && o[e] == '\n')
            i = e - 1;  // one CR of the run stays, before its LF
        while (i < e)
            o[w++] = o[i++];
    }
    bytes.truncate(w);
}

// Inline: a view returned through memory would stall its next reader.
Q_ALWAYS_INLINE GbkView pnrCut(const PnrParse& p, int32_t from, int32_t end)
{
    return p.text.view().mid(from, end - from).trimmed();
}

// The entries of the names, in order; each is stored once all are found.
using PnrNameCuts = QVarLengthArray<GbkView, 64>;

void pnrGroupNames(PnrParse& p, PnrNameCuts& cuts)
{
    p.rec.if_group = QStringLiteral("Y");
    const int32_t nm = p.text.pos("NM");
    const int16_t size = toInteger16(p.text.view().mid(nm + 2, 2).trimmed().bytes());
    p.count = 1;
    p.pos1 = p.text.markPos(1);
    for (int32_t i = 1; i <= size; ++i) {
        ++p.count;
        p.pos2 = p.text.markPos(p.count, p.pos1);
        if (p.pos2 <= 0)
            return;
        const int32_t length = LineMark::lenOf(p.count - 1);
        cuts.append(pnrCut(p, p.pos1 + length, p.pos2));
        p.pos1 = p.pos2;
    }
}

// The element the first name goes to: 1 after a locator, else the one after
// those the records hold.
int32_t pnrIndividualNames(PnrParse& p, PnrNameCuts& cuts)
{
    p.rec.if_group = QStringLiteral("N");
    const int32_t posAgentRec = p.text.pos(p.agentRec);
    p.count = 1;
    p.pos1 = p.text.markPos(1);
    if (posAgentRec != 0) {
        // The locator ends the names: the name that reaches it is the last.
        for (;;) {
            ++p.count;
            p.pos2 = p.text.markPos(p.count, p.pos1);
            if (p.pos2 <= 0)
                return 1;
            const int32_t length = LineMark::lenOf(p.count - 1);
            const int32_t end = p.pos2 < posAgentRec ? p.pos2 : posAgentRec;
            cuts.append(pnrCut(p, p.pos1 + length, end));
            p.pos1 = p.pos2;
            if (p.pos2 > posAgentRec)
                return 1;
        }
    }
    // No locator in the text: short entries are names, the first long one
    // (38 bytes or more to the next mark) is the first segment.
    const int32_t first = p.rec.passenger.size() + 1;
    for (;;) {
        ++p.count;
        p.pos2 = p.text.markPos(p.count, p.pos1);
        if (p.pos2 <= 0)
            return first;
        const int32_t length = LineMark::lenOf(p.count - 1);
        if (p.pos2 - p.pos1 >= 38) {
            --p.count;
            return first;
        }
        cuts.append(pnrCut(p, p.pos1 + length, p.pos2));
        p.pos1 = p.pos2;
    }
}

}  // namespace

void readNames(PnrParse& p)
{
    // A "0." within the first 20 bytes opens a group's header entry.
    const GbkView head = p.text.view().mid(1, 20);
    p.count = 0;
    p.pos1 = head.pos(LineMark(p.count).bytes());
    PnrNameCuts cuts;
    int32_t first = 1;
    if (p.pos1 != 0)
        pnrGroupNames(p, cuts);
    else
        first = pnrIndividualNames(p, cuts);
    // A stored name: the first display line of its entry, upper-cased and
    // trimmed.
    p.rec.passenger.setRange(first, int32_t(cuts.size()), [&](int32_t k) {
        const GbkView cut = cuts[k];
        // Most names end on their line. A control byte other than a line
        // break only takes the longer way to the same name (the cut is
        // trimmed already).
        bool breaks = false;
        for (const char c : cut.bytes())
            breaks |= uchar(c) <= '\r';
        return p.texts.upper(breaks ? beforeByte(beforeByte(cut, '\n'), '\r') : cut);
    });
}

void sizeDocuments(PnrParse& p)
{
    const QString empty(QLatin1String(""));
    str_pnr& r = p.rec;
    const std::initializer_list<PnrArray<QString>*> arrays = {&r.cert_kind, &r.cert_no, &r.contact_info, &r.nationality,
                                                              &r.birthday,  &r.sex,     &r.hold_flag};
    const int32_t n = r.passenger.size();
    if (n > 0 && std::all_of(arrays.begin(), arrays.end(), [](const PnrArray<QString>* a) { return a->isEmpty(); })) {
        // Fresh records: one array of empty texts, shared by all until each
        // is first written; the contact entries are all written next, by
        // the segment phase, into an array of their own.
        r.cert_kind.setRange(1, n, [&empty](int32_t) { return empty; });
        for (PnrArray<QString>* a : arrays)
            if (a != &r.contact_info)
                *a = r.cert_kind;
        return;
    }
    for (PnrArray<QString>* a : arrays)
        a->reserve(n);
    for (int32_t i = 1; i <= n; ++i)
        for (PnrArray<QString>* a : arrays)
            a->set(i, empty);
}

}  // namespace pnr

int uf_pnr_trans(const QString& as_pnr_info, const QString& as_agent_rec, str_pnr& astr_pnr, str_pnr_fn& astr_pnr_fn,
                 const pnr::PnrEnv& env)
{
    // The locator encodes to 5 bytes: at most 10 units (a character of one
    // or two units gives at least one byte), encoded on the stack.
    if (as_agent_rec.size() > 10)
        return -1;
    char agentBytes[2 * 10];
    if (rt::toGbk(QStringView(as_agent_rec), agentBytes) != 5)
        return -1;
    const QByteArray agentRec = QByteArray::fromRawData(agentBytes, 5);
    if (as_pnr_info.size() > 2 * qsizetype(MaxDisplayBytes))
        return -1;  // too long whatever it encodes to: not encoded at all
    // The storage of the last display read on this thread is used again
    // (taken while a display is read, so a nested call makes its own).
    thread_local pnr::GbkText spare;
    pnr::GbkText text = pnr::GbkText::fromText(as_pnr_info, std::move(spare));
    const auto keep = [](pnr::GbkText& t) {
        if (t.capacity() <= pnr::SpareDisplayBytes)
            spare = std::move(t);
    };
    if (text.doubledCarriageReturn()) {
        QByteArray bytes = text.bytes();
        pnr::pnrSingleCarriageReturns(bytes);
        text = pnr::GbkText(std::move(bytes));  // CR CR LF read as CR LF
    }
    if (text.len() > MaxDisplayBytes || (text.len() < 50 && text.pos("NO PNR") > 0)) {
        keep(text);
        return -1;  // too long, or the reservation system's reply for an unknown booking
    }

    pnr::PnrParse p{std::move(text), agentRec, astr_pnr, astr_pnr_fn, env};
    astr_pnr.agent_rec = as_agent_rec;
    pnr::readNames(p);
    pnr::sizeDocuments(p);
    pnr::readSegments(p);
    const int result = pnr::walkLines(p);
    keep(p.text);
    return result;
}
