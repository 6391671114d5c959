/*
 * Turns a segment's date and time texts into a QDateTime, and a QDateTime back into display texts.
 * travelDateTime tries the ASCII reading first and falls back to the general one, built on the rt
 * string functions, when the first declines the text. Both readings apply the same weekday and
 * next-year rules, so a change to one belongs in the other too. uf_travel_s_d only adds the
 * server's year, and the wrappers at the end adapt arguments and results for calls by name.
 */
#include "shell/traveldates.h"

#include "runtime/datetime.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/serverclock.h"

#include <array>
#include <optional>

namespace {

// Index 0 is January, so a month's number is its index plus one. Both readings and uf_ch_dt_string
// share this table.
const std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Counts with rt::len, not QString::size, because the two differ for text outside ASCII.
bool acceptedLength(const QString& wdmy)
{
    if (wdmy.isNull())
        return false;
    const qsizetype n = rt::len(wdmy);
    return n == 7 || n == 9;
}

// Only 0 to 9 pass. Signs and blanks, which QString::toInt would accept at the edges of a number,
// are refused here before the conversion.
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The month number of an upper-case abbreviation, 0 for none.
int monthNumber(const QString& abbreviation)
{
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (abbreviation == QLatin1String(kMonths[i]))
            return int(i) + 1;
    }
    return 0;
}

// "hhmm" as a time of day; midnight for anything else.
QTime timeOfText(const QString& t)
{
    // rt::isNumber alone does not prove a time: "2500" passes it, is cut to "25:00" and fails
    // isValid below, which gives midnight.
    if (t.isNull() || rt::len(t) != 4 || !rt::isNumber(t))
        return QTime(0, 0);
    const QTime parsed = rt::time(rt::mid(t, 1, 2) + QLatin1Char(':') + rt::mid(t, 3, 2));
    return parsed.isValid() ? parsed : QTime(0, 0);
}

bool isAscii(QStringView s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// -1 cannot be mistaken for a value, since digits alone never give a negative one. The callers
// pass at most two characters, so v stays below 100.
int digitsValue(QStringView s)  // -1 unless every character is a digit
{
    if (s.isEmpty())
        return -1;
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The narrowing to char keeps the character only below 0x80, so callers must have checked isAscii
// first.
char upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return char(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
}

// The month number of an ASCII abbreviation in either case, 0 for none.
int asciiMonthNumber(QStringView s)
{
    // Reads three characters without a length test; the caller must pass at least three, as the
    // slice of the date text does.
    const char m[3] = {upperAscii(s[0]), upperAscii(s[1]), upperAscii(s[2])};
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (m[0] == kMonths[i][0] && m[1] == kMonths[i][1] && m[2] == kMonths[i][2])
            return int(i) + 1;
    }
    return 0;
}

// "hhmm" of ASCII characters as timeOfText reads it; the general reading
// only for texts of signs, points or blanks other than one leading blank.
QTime asciiTimeOfText(const QString& t)
{
    if (t.isNull() || t.size() != 4)
        return timeOfText(t);
    const QStringView v(t);
    const int hh = digitsValue(v.sliced(0, 2));
    const int mm = digitsValue(v.sliced(2, 2));
    // Two pairs of digits are decided here: "0805" gives 8 and 5, so 08:05, while "2461" is no
    // valid time and gives 00:00.
    if (hh >= 0 && mm >= 0)
        return QTime::isValid(hh, mm, 0) ? QTime(hh, mm) : QTime(0, 0);
    // " hmm": a number, read as "h:mm" (a minute past 59 is no time).
    const int h = digitsValue(v.sliced(1, 1));
    // For " 805" the first pair holds a blank, so hh is -1 above; h is 8 and mm is 5, which gives
    // 08:05.
    if (v[0] == QLatin1Char(' ') && h >= 0 && mm >= 0)
        return QTime::isValid(h, mm, 0) ? QTime(h, mm) : QTime(0, 0);
    return timeOfText(t);  // signs, points, blanks: the general reading
}

// The same rules for an all-ASCII date text, where characters are bytes: no
// encoding and no intermediate texts. Empty when the text is not ASCII.
std::optional<QDateTime> asciiTravelDateTime(const QString& wdmy, const QString& t, int server_year)
{
    // nullopt means that this reading declines the text and the general one must decide. An
    // invalid QDateTime, returned further down, is a final refusal.
    if (wdmy.isNull() || !isAscii(wdmy) || server_year < 0 || server_year > 9999)
        return std::nullopt;
    const qsizetype n = wdmy.size();
    if (n != 7 && n != 9)
        return QDateTime();
    const QStringView v(wdmy);
    const QStringView yearText = n == 9 ? v.sliced(7, 2) : QStringView();
    int year = server_year;
    if (!yearText.trimmed().isEmpty()) {
        const int yy = digitsValue(yearText);
        if (yy < 0)
            return QDateTime();
        // The integer division drops the year within the century: server year 2004 with "05" gives
        // 2000 + 5 = 2005.
        year = server_year / 100 * 100 + yy;
    }
    const int day = digitsValue(v.sliced(2, 2));
    const int month = asciiMonthNumber(v.sliced(4, 3));
    if (day < 0 || month == 0)
        return QDateTime();
    static const char* const kWeekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    const char weekday[2] = {upperAscii(v[0]), upperAscii(v[1])};
    const auto fits = [&](const QDate& d) {
        // Must come before the table lookup: dayOfWeek is 0 for an invalid date, which would index
        // before the first entry.
        if (!d.isValid())
            return false;
        // QDate counts Monday as 1 and Sunday as 7, hence the table's order and the minus one.
        const char* w = kWeekdays[d.dayOfWeek() - 1];
        return weekday[0] == w[0] && weekday[1] == w[1];
    };
    QDate date = rt::date(year, month, day);
    bool fit = fits(date);
    // Only a text without a year may move on. For "SA01JAN" with server year 2004, 1 January 2004
    // is a Thursday and does not fit; 1 January 2005 is a Saturday and does.
    if (!fit && yearText.trimmed().isEmpty()) {
        date = rt::date(year + 1, month, day);  // a date of next year, read late in this one
        fit = fits(date);
    }
    if (!fit)
        return QDateTime();
    // The time text is tested on its own, because an ASCII date may come with a time that is null
    // or not ASCII; timeOfText takes those.
    const QTime time = !t.isNull() && isAscii(t) ? asciiTimeOfText(t) : timeOfText(t);
    return rt::datetime(date, time);
}

}  // namespace

QDateTime travelDateTime(const QString& as_wdmy, const QString& as_t, int server_year)
{
    // A result that is present is returned even when it holds an invalid date-time, since the text
    // has then already been refused.
    if (const std::optional<QDateTime> fast = asciiTravelDateTime(as_wdmy, as_t, server_year))
        return *fast;
    if (!acceptedLength(as_wdmy))
        return {};
    // Upper-cased once here, so the weekday and month comparisons below can be exact.
    const QString text = rt::upper(as_wdmy);
    const QString weekday = rt::mid(text, 1, 2);
    const QString dayText = rt::mid(text, 3, 2);
    const QString monthText = rt::mid(text, 5, 3);
    const QString yearText = rt::len(text) == 9 ? rt::mid(text, 8, 2) : QString();

    // Padded to four digits so that the first two are always the century: 2004 and "05" give "20"
    // + "05".
    const QString serverYear = QStringLiteral("%1").arg(server_year, 4, 10, QLatin1Char('0'));
    const QString year = rt::trim(yearText).isEmpty() ? serverYear : rt::left(serverYear, 2) + yearText;

    const int month = monthNumber(monthText);
    if (!allDigits(year) || !allDigits(dayText) || month == 0)
        return {};
    const auto fits = [&](const QDate& d) { return d.isValid() && rt::left(rt::upper(rt::dayName(d)), 2) == weekday; };
    QDate date = rt::date(year.toInt(), month, dayText.toInt());
    bool fit = fits(date);
    if (!fit && rt::trim(yearText).isEmpty()) {
        date = rt::date(year.toInt() + 1, month, dayText.toInt());
        fit = fits(date);
    }
    if (!fit)
        return {};
    return rt::datetime(date, timeOfText(as_t));
}

QDateTime uf_travel_s_d(const QString& as_wdmy, const QString& as_t)
{
    // Tested here as well as in travelDateTime, so that a text of unusable length costs no call to
    // of_get_dt.
    if (!acceptedLength(as_wdmy))
        return {};
    return travelDateTime(as_wdmy, as_t, of_get_dt().date().year());
}

void uf_ch_dt_string(const QDateTime& dt_in, QString& str_date, QString& str_time, QString& str_year)
{
    // All three texts are set on this path too, so nothing the caller held in them before
    // survives.
    if (!dt_in.isValid()) {
        str_date = str_time = str_year = QString(QLatin1String(""));
        return;
    }
    const QDate d = dt_in.date();
    const QTime t = dt_in.time();
    str_year = QString::number(d.year());
    str_date = QString::number(d.day()) + QLatin1String(kMonths[size_t(d.month() - 1)]);
    str_time = QStringLiteral("%1%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

namespace {

// Missing and null arguments become null strings: a null date is refused by its length, a null
// time reads as 00:00. An invalid result goes back as a null that still has the DateTime type.
rt::Value travelByName(const rt::Args& a)
{
    const QString wdmy = a.size() > 0 && !a[0].isNull() ? a[0].toString() : QString();
    const QString t = a.size() > 1 && !a[1].isNull() ? a[1].toString() : QString();
    const QDateTime result = uf_travel_s_d(wdmy, t);
    return result.isValid() ? rt::Value(result) : rt::Value::null(rt::Type::DateTime);
}

rt::Value textsByName(const rt::Args& a)
{
    QString date;
    QString time;
    QString year;
    // A call without arguments is treated like an invalid date-time.
    uf_ch_dt_string(a.empty() ? QDateTime() : a[0].toDateTime(), date, time, year);
    return rt::Value(date + QLatin1Char(' ') + time + QLatin1Char(' ') + year);
}

}  // namespace

RT_REGISTER_FUNCTION(uf_travel_s_d, travelByName)
RT_REGISTER_FUNCTION(uf_ch_dt_string, textsByName)
