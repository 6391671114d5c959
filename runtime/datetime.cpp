/*
 * Builds, parses, splits and does arithmetic on dates, times and date-times held in Qt types, then
 * offers the same operations on rt::Value. Text is read through Digits, a cursor that parseDate()
 * and parseTime() drive; the numbers found then go through date() and time(), which refuse
 * impossible parts. An invalid Qt value stands for null along the whole path, so validity is
 * tested before anything is computed. The Value forms convert their arguments, run the Qt code and
 * turn an invalid outcome into a null of the result's type.
 */
#include "runtime/datetime.h"


namespace rt {

namespace {

// The texts read as dates and times, by hand (a regular expression would be
// compiled the first time a value is read, and matched for every value):
//   date: yyyy-m-d, yyyy/m/d or yyyy.m.d (one or two digits for month and
//         day, the same separator twice), or yyyymmdd;
//   time: h:m, h:m:s or h:m:s.f (one or two digits each, one to six of
//         fraction).
// Digits are ASCII. As a pattern's "$" does, the end allows one final line
// break.
class Digits {
public:
    explicit Digits(QStringView text) : text_(text) {}

    // Reads `min` to `max` digits into *value; false (nothing read) when
    // fewer than `min` stand here.
    bool number(int min, int max, int* value, int* count = nullptr)
    {
        int n = 0, v = 0;
        // The bound on n leaves surplus digits standing: number(1, 2) on "123" takes 12, and the
        // caller's next take() or atEnd() refuses the 3. Callers ask for six digits at most, so v
        // cannot overflow an int.
        while (n < max && at_ + n < text_.size() && isDigit(text_[at_ + n])) {
            v = v * 10 + (text_[at_ + n].unicode() - '0');
            ++n;
        }
        if (n < min)
            return false;
        at_ += n;
        *value = v;
        if (count)
            *count = n;
        return true;
    }
    // Reads `c` when it stands here.
    bool take(QChar c)
    {
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // At the end this gives a null QChar, which equals none of the separators parseDate() looks
    // for.
    QChar peek() const { return at_ < text_.size() ? text_[at_] : QChar(); }
    bool atEnd() const
    {
        // The line break matters even for trimmed text: in datetime(), "2024-03-01\n 10:00" is cut
        // at the blank, so the break stays at the end of the date part.
        return at_ == text_.size() || (at_ + 1 == text_.size() && text_[at_] == QLatin1Char('\n'));
    }

private:
    static bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

    // A view, not a copy: the characters must outlive the Digits object.
    QStringView text_;
    qsizetype at_ = 0;
};

QTime parseTime(QStringView text)
{
    Digits d(text);
    int hour = 0, minute = 0, second = 0, fraction = 0, places = 0;
    if (!d.number(1, 2, &hour) || !d.take(QLatin1Char(':')) || !d.number(1, 2, &minute))
        return QTime();
    // A colon or dot once taken must be followed by digits, so "10:30:" and "10:30:00." are
    // refused rather than read without their last part.
    if (d.take(QLatin1Char(':'))) {
        if (!d.number(1, 2, &second))
            return QTime();
        if (d.take(QLatin1Char('.')) && !d.number(1, 6, &fraction, &places))
            return QTime();
    }
    if (!d.atEnd())
        return QTime();
    // For "9:05:07.25" fraction is 25 and places is 2, so four rounds give 250000. With no
    // fraction places is 0 and the loop is skipped.
    for (; places > 0 && places < 6; ++places)
        fraction *= 10;   // the fraction's digits as microseconds
    return time(hour, minute, second, fraction);
}

QDate parseDate(QStringView text)
{
    Digits d(text);
    int year = 0, month = 0, day = 0;
    if (!d.number(4, 4, &year))
        return QDate();
    // The character after the year chooses the form. The same one must stand again after the
    // month, so "2024-3/1" is refused.
    const QChar separator = d.peek();
    if (separator == QLatin1Char('-') || separator == QLatin1Char('/') || separator == QLatin1Char('.')) {
        d.take(separator);
        if (!d.number(1, 2, &month) || !d.take(separator) || !d.number(1, 2, &day) || !d.atEnd())
            return QDate();
        return date(year, month, day);
    }
    // Without separators both fields need exactly two digits: "20240301" is 1 March, while
    // "2024301" reads month 30, finds one digit left for the day and is refused.
    if (!d.number(2, 2, &month) || !d.number(2, 2, &day) || !d.atEnd())
        return QDate();
    return date(year, month, day);
}

}  // namespace

QDate today() { return QDate::currentDate(); }
QTime now() { return QTime::currentTime(); }
QDateTime nowDateTime()
{
    // One reading of the clock in local time: its fields are the wall clock.
    const QDateTime local = QDateTime::currentDateTime();
    // Asking for the date and the time separately could straddle midnight and pair the old day
    // with the new time. The fields are relabelled as Qt::UTC, not converted.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDate date(int year, int month, int day)
{
    // QDate itself takes negative years and years past 9999, so the four-digit range has to be
    // kept here.
    if (year < 1 || year > 9999)
        return QDate();
    return QDate(year, month, day);   // invalid when the parts are
}

QTime time(int hour, int minute, int second, int microsecond)
{
    // Tested before the division, because -5 / 1000 is 0 in C++ and would pass as a valid
    // millisecond. Digits below a millisecond are cut, not rounded: 123999 gives 123.
    if (microsecond < 0 || microsecond > 999999)
        return QTime();
    return QTime(hour, minute, second, microsecond / 1000);
}

QDateTime datetime(const QDate& d, const QTime& t)
{
    if (!d.isValid())
        return QDateTime();
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

QDateTime wallClock(const QDateTime& dt)
{
    if (dt.timeSpec() == Qt::UTC)
        return dt;
    // date() and time() are the fields as given, even where the local zone
    // has no such time (Qt then calls the whole value invalid).
    return datetime(dt.date(), dt.time());
}

// Validity is asked of the whole date-time, so a local value that Qt calls invalid gives null
// here; wallClock() is the way to keep its fields.
QDate date(const QDateTime& dt) { return dt.isValid() ? dt.date() : QDate(); }
QTime time(const QDateTime& dt) { return dt.isValid() ? dt.time() : QTime(); }

QDate date(const QString& text) { return parseDate(QStringView(text).trimmed()); }
QTime time(const QString& text) { return parseTime(QStringView(text).trimmed()); }

QDateTime datetime(const QString& text)
{
    const QStringView s = QStringView(text).trimmed();
    qsizetype cut = 0;
    // For "2024-03-01T10:30" the cut falls on the T, which stays at the front of the rest and is
    // dropped below. Blanks may stand before the T but not after it.
    while (cut < s.size() && s[cut] != QLatin1Char(' ') && s[cut] != QLatin1Char('T') && s[cut] != QLatin1Char('\t'))
        ++cut;
    const QDate d = parseDate(s.left(cut));
    if (!d.isValid())
        return QDateTime();
    const QStringView rest = s.mid(cut).trimmed();
    if (rest.isEmpty())
        return datetime(d);
    const QStringView timeText = rest.startsWith(QLatin1Char('T')) ? rest.mid(1) : rest;
    const QTime t = parseTime(timeText);
    // Must be tested here: datetime(d, t) turns an invalid time into midnight, so a misspelt time
    // would pass as 00:00:00.
    if (!t.isValid())
        return QDateTime();
    return datetime(d, t);
}

bool isDate(const QString& text) { return date(text).isValid(); }
bool isTime(const QString& text) { return time(text).isValid(); }

QDate relativeDate(const QDate& d, qint64 days) { return d.isValid() ? d.addDays(days) : QDate(); }

QTime relativeTime(const QTime& t, qint64 seconds)
{
    if (!t.isValid())
        return QTime();
    // The sum is made in whole seconds and the milliseconds are put back at the end: 10:00:00.250
    // plus 90 gives 10:01:30.250. A result held at either end of the day loses them. The two
    // limits also keep the final value within an int.
    const qint64 secs = t.msecsSinceStartOfDay() / 1000 + seconds;
    if (secs >= 86400)
        return QTime(23, 59, 59);
    if (secs < 0)
        return QTime(0, 0, 0);
    return QTime::fromMSecsSinceStartOfDay(int(secs * 1000 + t.msec()));
}

qint64 daysAfter(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return from.daysTo(to);
}

qint64 secondsAfter(const QTime& from, const QTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Both sides are cut to whole seconds before subtracting, so 10:00:00.900 to 10:00:01.100
    // counts as 1.
    return (to.msecsSinceStartOfDay() / 1000) - (from.msecsSinceStartOfDay() / 1000);
}

// The time difference may be negative and then corrects the day count: from 23:59:50 to 00:00:10
// on the next day is 86400 + (10 - 86390) = 20.
qint64 secondsAfter(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Wall-clock difference: a clock change in between does not count.
    return from.date().daysTo(to.date()) * 86400 + secondsAfter(from.time(), to.time());
}

int year(const QDate& d) { return d.isValid() ? d.year() : 0; }
int month(const QDate& d) { return d.isValid() ? d.month() : 0; }
int day(const QDate& d) { return d.isValid() ? d.day() : 0; }
// Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0, so Sunday gives 1 and
// Saturday 7.
int dayNumber(const QDate& d) { return d.isValid() ? d.dayOfWeek() % 7 + 1 : 0; }

QString dayName(const QDate& d)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Validity must be asked first, since dayNumber() is 0 for null and would index before the
    // array.
    return d.isValid() ? QString::fromLatin1(names[dayNumber(d) - 1]) : QString();
}

int hour(const QTime& t) { return t.isValid() ? t.hour() : 0; }
int minute(const QTime& t) { return t.isValid() ? t.minute() : 0; }
int second(const QTime& t) { return t.isValid() ? t.second() : 0; }

// Value forms ----------------------------------------------------------------------

namespace {

QDate asDate(const Value& v) { return v.toDate(); }

QTime asTime(const Value& v) { return v.toTime(); }

Value dateValue(const QDate& d) { return d.isValid() ? Value(d) : Value::null(Type::Date); }
Value timeValue(const QTime& t) { return t.isValid() ? Value(t) : Value::null(Type::Time); }

// f runs on a valid date only and needs no null test of its own; its int is narrowed to qint16 for
// the Integer type.
template <class F>
Value datePart(const Value& v, F f)
{
    const QDate d = asDate(v);
    return d.isValid() ? Value::integer(qint16(f(d))) : Value::null(Type::Integer);
}

template <class F>
Value timePart(const Value& v, F f)
{
    const QTime t = asTime(v);
    return t.isValid() ? Value::integer(qint16(f(t))) : Value::null(Type::Integer);
}

}  // namespace

Value relativeDate(const Value& d, const Value& days)
{
    bool ok = false;
    const qint32 n = days.toLong(&ok);
    if (!ok)
        return Value::null(Type::Date);
    return dateValue(relativeDate(asDate(d), n));
}

Value relativeTime(const Value& t, const Value& seconds)
{
    bool ok = false;
    // n has 32 bits, so the qint64 sum in the Qt form cannot overflow.
    const qint32 n = seconds.toLong(&ok);
    if (!ok)
        return Value::null(Type::Time);
    return timeValue(relativeTime(asTime(t), n));
}

Value daysAfter(const Value& from, const Value& to)
{
    const QDate a = asDate(from), b = asDate(to);
    // Tested here because the Qt form answers 0 for a null, which would look like the same day.
    if (!a.isValid() || !b.isValid())
        return Value::null(Type::Long);
    return Value(qint64(a.daysTo(b)));
}

Value secondsAfter(const Value& from, const Value& to)
{
    // One DateTime argument is enough to have both converted as date-times. Otherwise both are
    // taken as times of day, two strings included.
    if (from.type() == Type::DateTime || to.type() == Type::DateTime) {
        const QDateTime a = from.toDateTime(), b = to.toDateTime();
        if (!a.isValid() || !b.isValid())
            return Value::null(Type::Long);
        return Value(secondsAfter(a, b));
    }
    const QTime a = asTime(from), b = asTime(to);
    if (!a.isValid() || !b.isValid())
        return Value::null(Type::Long);
    return Value(secondsAfter(a, b));
}

Value year(const Value& d) { return datePart(d, [](const QDate& x) { return x.year(); }); }
Value month(const Value& d) { return datePart(d, [](const QDate& x) { return x.month(); }); }
Value day(const Value& d) { return datePart(d, [](const QDate& x) { return x.day(); }); }
Value dayNumber(const Value& d) { return datePart(d, [](const QDate& x) { return dayNumber(x); }); }

Value dayName(const Value& d)
{
    const QDate x = asDate(d);
    return x.isValid() ? Value(dayName(x)) : Value::null(Type::String);
}

Value hour(const Value& t) { return timePart(t, [](const QTime& x) { return x.hour(); }); }
Value minute(const Value& t) { return timePart(t, [](const QTime& x) { return x.minute(); }); }
Value second(const Value& t) { return timePart(t, [](const QTime& x) { return x.second(); }); }

Value date(const Value& v) { return dateValue(asDate(v)); }
Value time(const Value& v) { return timeValue(asTime(v)); }

Value datetime(const Value& d, const Value& t)
{
    // A null of type Any means that no time was given; a null of type Time is a real argument and
    // makes the result null further down.
    const bool timeOmitted = t.type() == Type::Any && t.isNull();
    if (timeOmitted) {
        const QDateTime dt = d.toDateTime();
        return dt.isValid() ? Value(dt) : Value::null(Type::DateTime);
    }
    const QDate dd = asDate(d);
    const QTime tt = asTime(t);
    // Stricter than the Qt form, which fills in midnight for a null time.
    if (!dd.isValid() || !tt.isValid())
        return Value::null(Type::DateTime);
    return Value(datetime(dd, tt));
}

}  // namespace rt
