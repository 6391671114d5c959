// The booking-display parser: the input is a 5-byte locator and a display,
// both GBK bytes. The parser must answer -1 or 0, leave the records untouched
// when it refuses, store only valid text, and keep one document entry per
// passenger and no more names than the display has marks.
#include "fuzz/fuzz.h"

#include "runtime/strings.h"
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
    FUZZ_CHECK(result == -1 || result == 0, hex);
    if (result == -1) {
        FUZZ_CHECK(rec.agent_rec.isNull() && rec.if_group.isNull() && rec.passenger.isEmpty(), hex);
        return;
    }
    FUZZ_CHECK(rec.if_group == "Y" || rec.if_group == "N", hex);
    FUZZ_CHECK(rec.passenger.size() <= display.count(QLatin1Char('.')), hex);
    for (const QString& name : rec.passenger.list()) {
        FUZZ_CHECK(!name.contains(QChar(0xFFFD)) && !name.contains(QLatin1Char('\n')), hex + " " + name);
        FUZZ_CHECK(rt::trim(name) == name && rt::upper(name) == name, hex + " " + name);
    }
    for (const auto* docs :
         {&rec.cert_kind, &rec.cert_no, &rec.contact_info, &rec.nationality, &rec.birthday, &rec.sex, &rec.hold_flag})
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
}
