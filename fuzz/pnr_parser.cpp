// The booking-display parser: the input is a 5-byte locator and a display,
// both GBK bytes. The parser must answer -1 or 0, leave the records untouched
// when it refuses, store only valid text and never a null one, and keep one document entry per
// passenger and no more names than the display has marks; the segments and
// the contact line as fuzzPnrSegments says; the line walk's fields whole,
// upper-case text, at most MaxDisplayTickets tickets. The locator finder runs
// on the same display.
#include "fuzz/fuzz.h"

#include "runtime/strings.h"
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"

#include <QByteArray>

#include <algorithm>

namespace {

// Lookups without a database: a few known codes, any 7-byte date text.
const pnr::PnrEnv& fuzzPnrEnv()
{
    static const pnr::PnrEnv env{
        [](const QString& c) { return c == "CA" || c == "MU" || c == "CZ"; },
        [](const QString& c) { return c == "PEK" || c == "SHA" || c == "CAN"; },
        [](const QString& d, const QString&) {
            return d.size() == 7 ? QDateTime(QDate(2026, 1, 1), QTime(0, 0)) : QDateTime();
        },
    };
    return env;
}

// The segment arrays share one size, at most one segment more than marks
// (the first line read needs no mark of its own), each
// field within its columns; the contact line is printable ASCII, and every
// passenger's (at least one) contact entry begins with it.
void fuzzPnrSegments(const str_pnr& rec, const QString& display, const QString& hex)
{
    const int32_t n = rec.router.size();
    FUZZ_CHECK(n <= display.count(QLatin1Char('.')) + 1, hex);
    for (const auto* a : {&rec.seg_type, &rec.flight, &rec.carrier, &rec.class_, &rec.travel_d, &rec.travel_t,
                          &rec.arrtime, &rec.fare_basis, &rec.status, &rec.not_valid_bef, &rec.not_valid_af})
        FUZZ_CHECK(a->size() == n, hex);
    FUZZ_CHECK(rec.dt_travel.size() == n && rec.dt_arrive.size() == n, hex);
    struct Width {
        const PnrArray<QString>* field;
        qsizetype bytes;
    } widths[] = {{&rec.carrier, 2}, {&rec.flight, 5}, {&rec.class_, 1},   {&rec.travel_d, 9},
                  {&rec.router, 6},  {&rec.status, 2}, {&rec.travel_t, 4}, {&rec.arrtime, 4}};
    for (const Width& w : widths)
        for (const QString& v : w.field->list())
            FUZZ_CHECK(!v.contains(QChar(0xFFFD)) && rt::gbkLength(v) <= w.bytes, hex + " " + v);
    for (int32_t i = 1; i <= n; ++i) {
        const QString type = rec.seg_type.at(i);
        FUZZ_CHECK(type.isEmpty() || type == "OPEN" || type == "ARNK", hex);
        FUZZ_CHECK((type == "ARNK") == (rec.flight.at(i) == "VOID" && rec.carrier.at(i).isEmpty()), hex);
    }
    for (const QChar c : rec.agent_info)
        FUZZ_CHECK(c.unicode() >= 32 && c.unicode() <= 126, hex + " " + rec.agent_info);
    FUZZ_CHECK(rt::trim(rec.agent_info) == rec.agent_info, hex);
    FUZZ_CHECK(rec.contact_info.size() == std::max(rec.passenger.size(), 1), hex);
    for (const QString& entry : rec.contact_info.list())
        FUZZ_CHECK(entry.startsWith("[" + rec.agent_info + "]"), hex + " " + entry);
}

// The locator read before parsing: at most 5 ASCII letters and digits; the
// group flag set exactly when the display has a "1.".
void fuzzPnrLocator(const QString& display, const QString& hex)
{
    for (const bool start : {false, true}) {
        bool group = start;
        const QString locator = uf_get_agent_rec_from_pnr_info(display, group);
        FUZZ_CHECK(locator.size() <= 5 && uf_check_agent_record(locator) == locator, hex + " " + locator);
        if (!rt::toGbk(display).contains("1."))
            FUZZ_CHECK(group == start, hex);
    }
}

}  // namespace

FUZZ_TARGET(data, size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString locator = rt::fromGbk(bytes.left(5));
    const QString display = rt::fromGbk(bytes.mid(5));
    str_pnr rec;
    str_pnr_fn fn;
    const int result = uf_pnr_trans(display, locator, rec, fn, fuzzPnrEnv());
    const QString hex = QString::fromLatin1(bytes.toHex());
    fuzzPnrLocator(display, hex);
    FUZZ_CHECK(result == -1 || result == 0, hex);
    if (result == -1) {
        FUZZ_CHECK(rec.agent_rec.isEmpty() && rec.if_group.isEmpty() && rec.passenger.isEmpty(), hex);
        return;
    }
    // No text field comes back null: a field no step fills is empty.
    for (const QString* s : {&rec.agent_rec, &rec.airlines_rec, &rec.if_group, &rec.restriction, &rec.tour_code,
                             &rec.agent_office, &rec.agent_info, &rec.tn})
        FUZZ_CHECK(!s->isNull(), hex);
    for (const auto* a : {&fn.kind_fare, &fn.kind_total, &fn.kind_equiv, &fn.kind_tax, &fn.tax1, &fn.tax2, &fn.tax3,
                          &fn.kind_cash_collection, &fn.fn_type, &rec.payment, &rec.tkt_no, &rec.contact_info})
        for (const QString& s : a->list())
            FUZZ_CHECK(!s.isNull(), hex);
    FUZZ_CHECK(rec.if_group == "Y" || rec.if_group == "N", hex);
    FUZZ_CHECK(rec.passenger.size() <= display.count(QLatin1Char('.')), hex);
    for (const QString& name : rec.passenger.list()) {
        FUZZ_CHECK(!name.contains(QChar(0xFFFD)) && !name.contains(QLatin1Char('\n')), hex + " " + name);
        FUZZ_CHECK(rt::trim(name) == name && rt::upper(name) == name, hex + " " + name);
    }
    for (const auto* docs : {&rec.cert_kind, &rec.cert_no, &rec.nationality, &rec.birthday, &rec.sex, &rec.hold_flag})
        FUZZ_CHECK(docs->size() == rec.passenger.size(), hex);

    // What the line walk fills: whole text, upper case, trimmed; one element
    // per numbered line at most; at most MaxDisplayTickets tickets.
    const auto stored = [&hex](const QString& s) {
        FUZZ_CHECK(!s.contains(QChar(0xFFFD)), hex + " " + s);
        FUZZ_CHECK(rt::upper(s) == s && rt::trim(s) == s, hex + " " + s);
    };
    for (const auto* lines : {&rec.payment, &rec.exchange_for, &rec.baby_nm}) {
        FUZZ_CHECK(lines->size() <= display.count(QLatin1Char('.')), hex);
        for (const QString& s : lines->list())
            stored(s);
    }
    for (const QString& s : {rec.restriction, rec.tour_code, rec.airlines_rec, rec.agent_office})
        stored(s);
    FUZZ_CHECK(!rec.tn.contains(QChar(0xFFFD)) && rt::upper(rec.tn) == rec.tn, hex);
    FUZZ_CHECK(!rec.airlines_rec.contains(QLatin1Char('\r')) && !rec.airlines_rec.contains(QLatin1Char('\n')), hex);
    const bool officeCode = std::all_of(rec.agent_office.cbegin(), rec.agent_office.cend(),
                                        [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
    FUZZ_CHECK(rec.agent_office.isEmpty()
                   || ((rec.agent_office.size() == 5 || rec.agent_office.size() == 6) && officeCode),
               hex + " " + rec.agent_office);
    FUZZ_CHECK(rec.tkt_no.size() <= MaxDisplayTickets && rec.air_code3.size() == rec.tkt_no.size()
                   && rec.tkt_in_chd.size() == rec.tkt_no.size(),
               hex);
    fuzzPnrSegments(rec, display, hex);
}
