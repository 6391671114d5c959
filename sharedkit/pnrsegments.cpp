// The segment phase of the booking-display parser: the itinerary lines after
// the names, the contact line, the segment dates and the hand-over to the
// numbered-line walk.
//
// A segment text is the trimmed text of one numbered line; its columns are
// 1-based bytes of that text (a Chinese character takes two). The walk reads
// lines while they are segments:
//   "OPEN" in columns 3-6        open segment
//   "ARNK" in columns 1-4        surface segment (flight "VOID")
//   weekday code in 12-13 and
//   month code in 16-18          flight segment
// and stops at the first line that holds a "/" or is none of these, or after
// the last numbered line. Marks are searched forward from the last one, so
// the walk is linear in the text.
#include "sharedkit/pnrparser.h"

#include "runtime/strings.h"

#include <QVarLengthArray>

#include <algorithm>

namespace pnr {

namespace {

enum class SegKind { None, Open, Surface, Flight };

SegKind segKindOf(const GbkView& line)
{
    if (line.mid(3, 4) == "OPEN")
        return SegKind::Open;
    if (line.mid(1, 4) == "ARNK")
        return SegKind::Surface;
    if (isWeek(line.mid(12, 2)) && isMonth(line.mid(16, 3)))
        return SegKind::Flight;
    return SegKind::None;
}

struct SegLine {
    SegKind kind;
    GbkView text;
};
using SegLines = QVarLengthArray<SegLine, 8>;

// Elements first .. first + blanks.size() - 1 of a set to empty texts. An
// array without elements takes blanks itself: the columns that hold nothing
// share one storage of empty texts (each gets its own when first changed).
void segBlank(PnrArray<QString>& a, int32_t first, const PnrArray<QString>& blanks)
{
    if (a.isEmpty() && first == 1)
        a = blanks;
    else
        a.setRange(first, blanks.size(), [](int32_t) { return QString(QLatin1String("")); });
}

// Elements first, first + 1, ... of every segment array, from the segment
// texts in turn; each array grows once. blanks: one empty text per segment.
void segWrite(PnrParse& p, int32_t first, const SegLines& segs, const PnrArray<QString>& blanks)
{
    str_pnr& rec = p.rec;
    TextStore& texts = p.texts;
    const int32_t n = int32_t(segs.size());
    const QString empty(QLatin1String(""));
    // A column of each segment text, or the given text for the segments
    // that have none.
    const auto column = [&](PnrArray<QString>& a, auto has, int32_t from, int32_t width, const QString& none) {
        a.setRange(first, n, [&](int32_t k) {
            return has(segs[k].kind) ? texts.decode(segs[k].text.mid(from, width).bytes()) : none;
        });
    };
    const auto flight = [](SegKind kind) { return kind == SegKind::Flight; };
    const auto notSurface = [](SegKind kind) { return kind != SegKind::Surface; };
    if (std::all_of(segs.begin(), segs.end(), [](const SegLine& s) { return s.kind == SegKind::Flight; }))
        segBlank(rec.seg_type, first, blanks);
    else
        rec.seg_type.setRange(first, n, [&](int32_t k) {
            return segs[k].kind == SegKind::Open      ? QStringLiteral("OPEN")
                   : segs[k].kind == SegKind::Surface ? QStringLiteral("ARNK")
                                                      : empty;
        });
    column(rec.carrier, notSurface, 1, 2, empty);
    rec.flight.setRange(first, n, [&](int32_t k) {
        return segs[k].kind == SegKind::Surface ? QStringLiteral("VOID")
                                                : texts.decode(segs[k].text.mid(3, 5).trimmed().bytes());
    });
    column(
        rec.class_, [](SegKind kind) { return kind != SegKind::Open; }, 8, 1, empty);
    column(rec.travel_d, flight, 12, 9, empty);
    rec.router.setRange(first, n, [&](int32_t k) {
        return texts.decode(segs[k].text.mid(segs[k].kind == SegKind::Surface ? 19 : 21, 6).bytes());
    });
    column(rec.status, flight, 28, 2, empty);
    column(rec.travel_t, flight, 34, 4, empty);
    column(rec.arrtime, flight, 39, 4, empty);
    segBlank(rec.fare_basis, first, blanks);
}

// The segment lines from the current entry on, into segs; first: the
// element the first of them goes to.
void segWalk(PnrParse& p, SegLines& segs, int32_t& first)
{
    first = p.fcount + 1;
    for (;;) {
        ++p.count;
        p.pos2 = p.text.markPos(p.count, p.pos1);
        const int32_t from = p.pos1 + LineMark::lenOf(p.count - 1);
        const GbkView text = p.text.view();
        const GbkView line = (p.pos2 > 0 ? text.mid(from, p.pos2 - from) : text.mid(from)).trimmed();
        p.pos1 = p.pos2;
        if (line.find('/') >= 0)
            break;
        const SegKind kind = segKindOf(line);
        if (kind == SegKind::None)
            break;
        ++p.fcount;
        segs.append({kind, line});
        if (p.pos2 == 0)
            break;
    }
}

// The contact line: the numbered line after the last passenger and the last
// segment as the arrays count them, searched from the first byte. Empty when
// its mark or the next one is missing or the next one stands first.
void segContact(PnrParse& p)
{
    const int32_t line = p.rec.passenger.size() + p.rec.router.size() + 1;
    const int32_t at = p.text.markPos(line, 1);
    const int32_t next = p.text.markPos(line + 1, 1);
    // The walk starts with the same searches (from the first byte, or from
    // `at` for the next line): it takes them as they were made here.
    p.walkMarks[line & 1] = {line, 1, at};
    p.walkMarks[(line + 1) & 1] = {line + 1, 1, next};
    const int32_t markLen = LineMark::lenOf(line);
    // Its printable ASCII bytes, trimmed (what delInvisibleEngChar and trim
    // keep, read as GBK), without copies of the line on the way.
    const GbkView cut = at > 0 ? p.text.view().mid(at + markLen, next - at - markLen) : GbkView();
    QVarLengthArray<char, 256> info;
    for (int32_t i = 0; i < cut.len(); ++i)
        if (uchar(cut.at(i)) >= 32 && uchar(cut.at(i)) <= 126)
            info.append(cut.at(i));
    qsizetype a = 0, e = info.size();
    while (a < e && info[a] == ' ')
        ++a;
    while (e > a && info[e - 1] == ' ')
        --e;
    const QByteArrayView kept(info.data() + a, e - a);
    p.rec.agent_info = p.texts.latin1(kept);
    QString entry = p.texts.make(kept.size() + 2, [kept](char16_t* o) {
        o[0] = u'[';
        for (qsizetype i = 0; i < kept.size(); ++i)
            o[i + 1] = char16_t(uchar(kept[i]));
        o[kept.size() + 1] = u']';
        return kept.size() + 2;
    });
    // One entry per passenger, all the same text: its users counted at
    // once, not with one change of its count per copy.
    const int32_t n = std::max(p.rec.passenger.size(), 1);
    QString::DataPointer& shared = entry.data_ptr();
    if (QTypedArrayData<char16_t>* header = shared.d_ptr())
        header->ref_.fetchAndAddRelaxed(n);
    p.rec.contact_info.setRange(
        1, n, [&shared](int32_t) { return QString(QString::DataPointer(shared.d_ptr(), shared.data(), shared.size)); });
}

QDateTime segDate(const PnrEnv& env, const QString& wdmy, const QString& time)
{
    return env.travelDate ? env.travelDate(wdmy, time) : QDateTime();
}

// Departure and arrival from each segment's date field; an arrival whose
// time lies before the departure's is on the next day (a flight past
// midnight). Bounds are those of the arrays as they stand.
void segDates(PnrParse& p, const PnrArray<QString>& blanks)
{
    str_pnr& r = p.rec;
    int32_t n = std::min(r.travel_d.size(), r.travel_t.size());
    r.dt_travel.setRange(1, n,
                         [&](int32_t k) { return segDate(p.env, r.travel_d.list().at(k), r.travel_t.list().at(k)); });
    n = std::min(n, r.arrtime.size());
    r.dt_arrive.setRange(1, n, [&](int32_t k) {
        QDateTime arrive = segDate(p.env, r.travel_d.list().at(k), r.arrtime.list().at(k));
        const QDateTime& depart = r.dt_travel.list().at(k);
        // Both from the same date field: the times decide (no time-zone work).
        if (arrive.isValid() && depart.isValid() && arrive.time() < depart.time() && arrive.date() == depart.date())
            arrive = arrive.addDays(1);
        return arrive;
    });
    if (n == blanks.size()) {
        segBlank(r.not_valid_bef, 1, blanks);
        segBlank(r.not_valid_af, 1, blanks);
        return;
    }
    for (int32_t i = 1; i <= n; ++i) {
        r.not_valid_bef.set(i, QString(QLatin1String("")));
        r.not_valid_af.set(i, QString(QLatin1String("")));
    }
}

}  // namespace

void readSegments(PnrParse& p)
{
    SegLines segs;
    int32_t first = 1;
    segWalk(p, segs, first);
    PnrArray<QString> blanks;
    blanks.setRange(1, int32_t(segs.size()), [](int32_t) { return QString(QLatin1String("")); });
    segWrite(p, first, segs, blanks);
    segContact(p);
    segDates(p, blanks);
    p.pos2 = 1;
    p.count = std::max(p.rec.passenger.size(), 1) + std::max(p.rec.router.size(), 1);
}

}  // namespace pnr
