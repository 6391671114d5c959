/*
 * Carries values between the program's Value type and SQLite or PostgreSQL. Outgoing values pass
 * through parameterFor, which picks an integer, real, text or bytes parameter for the backend.
 * Incoming columns start in ResultRow::field, which borrows the raw data; fromField then tries
 * fixed-format readers and hands what they cannot read to fromDriver as a QVariant. decimalOfReal
 * ties both directions to the SQLite aggregates: it turns a stored double back into the short
 * decimal it came from, so sums are made in decimal rather than binary. The rest scans SQL text
 * for placeholders, writes SQL fragments and registers the aggregates on a connection.
 */
#include "runtime/sql.h"

#include "runtime/datetime.h"
#include "runtime/pq_p.h"

#include <QDateTime>
#include <QSqlDriver>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sqlite3.h>

namespace rt::sql {

// Declared ahead because decimalOf calls it before its definition. It must stay outside the
// unnamed namespace, where the declaration would name a different function.
Decimal decimalOfReal(double v);

namespace {

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString timeText(const QTime& t)
{
    // Milliseconds are written only when they are not zero, so a whole second has one spelling and
    // texts can be compared byte by byte.
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// The wall-clock fields as text (never through a QDateTime that a driver
// might convert).
QString dateTimeText(const QDateTime& dt) { return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time()); }

// The same texts as bytes, written digit by digit for the common dates
// (years 1 to 9999) and valid times: a stored range binds one per row.
char* putDigits(char* at, int value, int width)
{
    // Digits are filled from the right, so 7 in width 2 becomes "07". A value with more digits
    // than the width would lose its high ones, and a sign is not handled, so callers check the
    // range first.
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

// putDate writes exactly four year digits and no sign, so a year outside this range has to take
// the QDate text path instead.
bool plainDate(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

char* putDate(char* at, const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    at = putDigits(at, y, 4);
    *at++ = '-';
    at = putDigits(at, m, 2);
    *at++ = '-';
    return putDigits(at, day, 2);
}

char* putTime(char* at, const QTime& t)
{
    at = putDigits(at, t.hour(), 2);
    *at++ = ':';
    at = putDigits(at, t.minute(), 2);
    *at++ = ':';
    at = putDigits(at, t.second(), 2);
    // The fraction is left out at zero, the same rule as timeText, so the quick and the slow path
    // give the same bytes for the same time.
    if (const int ms = t.msec()) {
        *at++ = '.';
        at = putDigits(at, ms, 3);
    }
    return at;
}

QByteArray dateBytes(const QDate& d)
{
    if (!plainDate(d))
        return dateText(d).toLatin1();
    // A plain date takes 10 bytes here, and the longest time in timeBytes takes 12 (HH:mm:ss.zzz),
    // so 16 is enough for either. No terminator is written; the length comes from the returned end
    // pointer.
    char buf[16];
    return QByteArray(buf, putDate(buf, d) - buf);
}

QByteArray timeBytes(const QTime& t)
{
    if (!t.isValid())
        return timeText(t).toLatin1();
    char buf[16];
    return QByteArray(buf, putTime(buf, t) - buf);
}

QByteArray dateTimeBytes(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (!plainDate(d) || !t.isValid())
        return dateTimeText(dt).toLatin1();
    char buf[32];
    char* at = putDate(buf, d);
    *at++ = ' ';
    return QByteArray(buf, putTime(at, t) - buf);
}

// Digits of a decimal's coefficient once trailing zeros are gone.
int significantDigits(const Decimal& d)
{
    // Normalizing first makes 12.500 count as 125, three digits. Zero gives 0, because the loop
    // does not run.
    __int128 c = d.normalized().coefficient();
    if (c < 0)
        c = -c;
    int n = 0;
    while (c != 0) {
        c /= 10;
        ++n;
    }
    return n;
}

std::optional<Decimal> decimalOf(const QVariant& v, Backend backend)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalOfReal(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Decimal(static_cast<long long>(v.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // An unsigned 64-bit number may exceed the largest long long, so it goes through the
        // 128-bit coefficient with scale 0.
        return Decimal::fromParts(__int128(v.toULongLong()), 0);
    default:
        return Decimal::parse(v.toString());
    }
}

Value textOrNull(const QVariant& v) { return Value(v.toString()); }

}  // namespace

// Tries scales 0 to 6 and takes the first whose rounded integer divides back to exactly v. For
// 12.35, scale 0 gives 12 and scale 1 gives 12.4, both different; scale 2 gives 1235 / 100, which
// equals v, so the result is 1235 with scale 2.
Decimal decimalOfReal(double v)
{
    // Most values (money) are a short decimal whose nearest double is v:
    // that decimal is what 15 significant digits give, found without text.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (int scale = 0; scale < 7; ++scale) {
        const double scaled = v * kPow10[scale];
        // Written as a negated range test so that a NaN also leaves the loop. The bound keeps the
        // rounded number within 15 digits, where a double holds integers exactly and llround
        // cannot overflow.
        if (!(scaled > -1e15 && scaled < 1e15))
            break;
        const long long c = std::llround(scaled);
        if (double(c) / kPow10[scale] == v)
            return Decimal::fromParts(c, scale).normalized();
    }
    char buf[40];
    // Reached for values with more places or larger size, and for results of binary arithmetic.
    // 0.1 + 0.2 is not the double nearest 0.3, so the loop rejects it, but its 15 digits print as
    // 0.3.
    const int n = std::snprintf(buf, sizeof buf, "%.15g", v);
    if (auto d = Decimal::parse(std::string_view(buf, size_t(n))))
        return d->normalized();
    return Decimal::fromDouble(v);
}

// Fills *out and returns true, or sets *error and returns false. The object test comes before the
// null test, so a null of type Object is refused too. Any other null succeeds and leaves *out as a
// default Parameter.
bool parameterFor(const Value& v, Backend backend, Parameter* out, QString* error)
{
    *out = Parameter();
    if (v.type() == Type::Object) {
        *error = QStringLiteral("an object is not a database value");
        return false;
    }
    if (v.isNull())
        return true;
    auto integer = [&](qint64 n) {
        out->kind = Parameter::Integer;
        out->integer = n;
        return true;
    };
    auto real = [&](double d) {
        out->kind = Parameter::Real;
        out->real = d;
        return true;
    };
    auto text = [&](QByteArray bytes) {
        out->kind = Parameter::Text;
        out->bytes = std::move(bytes);
        return true;
    };
    switch (v.type()) {
    case Type::Boolean:
        // SQLite has no boolean storage class, so 1 and 0 are bound there; PostgreSQL gets the
        // words its boolean input accepts.
        if (backend == Backend::SQLite)
            return integer(v.toBool() ? 1 : 0);
        return text(v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
    case Type::Integer:
    case Type::Long: return integer(qint64(v.toLong()));
    case Type::UInt:
    case Type::ULong: return integer(qint64(v.toULong()));
    case Type::Real:
    case Type::Double: return real(v.toDouble());
    case Type::Decimal: {
        const Decimal d = v.toDecimal();
        if (backend == Backend::SQLite) {
            // Integral values bind as integers; others as the binary float
            // whose 15 digits are exactly the decimal (how SQLite stores a
            // NUMERIC column anyway), so comparisons in SQL stay numeric.
            // Longer values fall back to their exact text.
            static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                                                1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
            const __int128 coef = d.coefficient();
            constexpr __int128 kExact = 1000000000000000;   // 10^15: at most 15 digits
            // The bound of 2^62 in either direction keeps the 128-bit coefficient well inside
            // qint64, so the cast loses nothing.
            if (d.scale() == 0 && coef > -(__int128(1) << 62) && coef < (__int128(1) << 62))
                return integer(qint64(coef));
            if (coef > -kExact && coef < kExact && d.scale() >= 0 && d.scale() <= 18)
                // Both operands are exact doubles, so the quotient is the
                // double nearest the decimal.
                return real(double(coef) / kPow10[d.scale()]);
            // Arrives here when the coefficient has 16 or more digits or the scale is outside 0 to
            // 18. Trailing zeros may be the only cause: coefficient 12345000000000000000 with
            // scale 18 is just 12.345, five digits, and still binds as a real.
            const int digits = significantDigits(d);
            if (d.normalized().scale() == 0 && digits <= 18)
                return integer(d.toLongLong());
            if (digits <= 15)
                return real(std::strtod(d.toStdString().c_str(), nullptr));
        }
        // PostgreSQL gets every decimal this way. On SQLite it is the fallback for values a real
        // would round, such as 1234567890123456.7 with its 17 significant digits.
        return text(QByteArray::fromStdString(d.toStdString()));
    }
    case Type::String: {
        const QString s = v.toString();
        // Checked for both backends, so a text is accepted or refused alike wherever it goes.
        // PostgreSQL text values cannot contain this character.
        if (s.contains(QChar(0))) {
            *error = QStringLiteral("a text holding a NUL character cannot be stored");
            return false;
        }
        return text(s.toUtf8());
    }
    case Type::Date: return text(dateBytes(v.toDate()));
    case Type::Time: return text(timeBytes(v.toTime()));
    case Type::DateTime: return text(dateTimeBytes(v.toDateTime()));
    case Type::Blob:
        out->kind = Parameter::Bytes;
        out->bytes = v.toBlob();
        return true;
    case Type::Object:
    case Type::Any: break;
    }
    return true;
}

QString sqliteCanonicalTime(const QString& fullText)
{
    // In "2024-01-02 10:20:30.000" the fraction starts at character 20, so a zero fraction is cut
    // and the first 19 characters remain. That matches what dateTimeBytes binds; otherwise equal
    // moments would differ as text. The argument is repeated in the expression, so it should give
    // the same value each time it is evaluated.
    return QStringLiteral("(CASE WHEN substr(%1, 20) = '.000' THEN substr(%1, 1, 19) ELSE %1 END)").arg(fullText);
}

QString sqliteClockText()
{
    // Repeating this expression is harmless, since SQLite keeps 'now' fixed during one step of a
    // statement. The strftime letters survive arg(), which replaces only a percent sign followed
    // by a digit.
    return sqliteCanonicalTime(QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"));
}

QString sqliteDecimalCheck(const QString& column, int precision, int scale)
{
    // `limit`: 10^(precision - scale), the first number with too many whole
    // digits, which a REAL must stay below rounded to its places. Its places:
    // from 10^(14 - scale) on, 15 significant digits have no more than
    // `scale` places however they are rounded; below, rounding to the places
    // must give those 15 digits (a number with more places rounds to
    // another).
    const QString limit = QLatin1Char('1') + QString(std::max(precision - scale, 0), QLatin1Char('0'));
    // For precision 10 and scale 2 the limit is 100000000 and the exponent is 12. Then 0.125 is
    // below 1e12 and rounds to 0.13, not its own 15 digits, so it fails, while 0.12 passes. NULL
    // passes through the ELSE branch; text and blobs fail there.
    return QStringLiteral("CASE typeof(%1) WHEN 'integer' THEN %1 > -%2 AND %1 < %2 "
                          "WHEN 'real' THEN abs(round(%1, %3)) < %2 "
                          "AND (abs(%1) >= 1e%4 OR round(%1, %3) = CAST(printf('%.15g', %1) AS REAL)) "
                          "ELSE %1 IS NULL END")
        .arg(column, limit)
        .arg(scale)
        .arg(14 - scale);
}

QString unbindableText(int position, const QString& why)
{
    return QStringLiteral("Parameter %1 cannot be bound: %2.").arg(position).arg(why);
}

// The order of the tests matters. TIMESTAMP also starts with TIME, so it must be caught earlier,
// and DATE is compared whole. Prefix tests let a length or precision follow, as in NUMERIC(10,2).
// A declaration that matches nothing gives Any, and the value then decides its own type.
Type typeOfDeclared(const QString& declaredType)
{
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty())
        return Type::Any;
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Type::DateTime;
    if (t == QLatin1String("DATE"))
        return Type::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return Type::Time;
    if (t.startsWith(QLatin1String("BOOL")))
        return Type::Boolean;
    if (t.contains(QLatin1String("INT")))
        return Type::Long;
    if (t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL")))
        return Type::Decimal;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Type::String;
    if (t.contains(QLatin1String("BLOB")) || t == QLatin1String("BYTEA"))
        return Type::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Type::Double;
    return Type::Any;
}

// Converts by the requested type first and by the variant's own type only for Any. Where a
// decimal, date or time text cannot be read, the text itself is returned, so the caller may
// receive a String for a column of another type.
Value fromDriver(const QVariant& v, Type type, Backend backend)
{
    if (v.isNull() || !v.isValid())
        return type == Type::Any ? Value() : Value::null(type);

    switch (type) {
    case Type::Integer:
    case Type::UInt:
    case Type::Long:
    case Type::ULong: {
        bool ok = false;
        // A text such as "12.5" is no integer, so the conversion reports failure and the value
        // comes back as the decimal 12.5 instead of being cut.
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return Value(qint64(n));
        if (auto d = decimalOf(v, backend))
            return Value(*d);
        return textOrNull(v);
    }
    case Type::Decimal:
        if (auto d = decimalOf(v, backend))
            return Value(*d);
        return textOrNull(v);
    case Type::Real:
    case Type::Double: return Value(v.toDouble());
    case Type::String:
        // Goes through the decimal so that a real stored for 0.1 reads as 0.1 and not as its
        // longer binary expansion.
        if (v.typeId() == QMetaType::Double)
            return Value(decimalOfReal(v.toDouble()).toString());
        return Value(v.toString());
    case Type::Boolean:
        // Text needs its own test because PostgreSQL writes booleans as t and f. Case and outer
        // blanks are ignored, and any text not listed here counts as false.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            return Value(s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("true")
                         || s == QLatin1String("y"));
        }
        return Value(v.toBool());
    case Type::Date: {
        if (v.typeId() == QMetaType::QDate)
            return Value(v.toDate());
        if (v.typeId() == QMetaType::QDateTime)
            return Value(v.toDateTime().date());
        // A date-time text gives its date part.
        const QDate d = rt::date(v.toString().trimmed().left(10));
        return d.isValid() ? Value(d) : textOrNull(v);
    }
    case Type::Time: {
        if (v.typeId() == QMetaType::QTime)
            return Value(v.toTime());
        const QTime t = rt::time(v.toString());
        return t.isValid() ? Value(t) : textOrNull(v);
    }
    case Type::DateTime: {
        // A driver's QDateTime (PostgreSQL's is in local time) is taken by
        // its fields (rt::Value does so).
        if (v.typeId() == QMetaType::QDateTime)
            return Value(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return Value(datetime(v.toDate()));
        const QDateTime dt = rt::datetime(v.toString());
        return dt.isValid() ? Value(dt) : textOrNull(v);
    }
    case Type::Blob: return Value(v.toByteArray());
    case Type::Object: return Value::null(Type::Object);
    case Type::Any: break;
    }

    // Typed by the value itself.
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return Value(qint64(v.toLongLong()));
    // Values above the signed 64-bit maximum would not fit qint64, so the unsigned type takes the
    // decimal route.
    case QMetaType::ULongLong: return fromDriver(v, Type::Decimal, backend);
    case QMetaType::Double:
    case QMetaType::Float:
        // On SQLite, parameterFor stores short decimals as reals, so an untyped real is read back
        // as a decimal. PostgreSQL has its own numeric type, so a double there stays a double.
        return backend == Backend::PostgreSQL ? Value(v.toDouble()) : Value(decimalOfReal(v.toDouble()));
    case QMetaType::QDate: return Value(v.toDate());
    case QMetaType::QTime: return Value(v.toTime());
    case QMetaType::QDateTime: return Value(v.toDateTime());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    default: return Value(v.toString());
    }
}

// Maps PostgreSQL's built-in type OIDs. An OID not listed gives Any, and fromField then goes by
// the kind of the field, which for PostgreSQL is text.
Type typeOfPgOid(unsigned oid)
{
    switch (oid) {
    case 20: case 21: case 23: case 26: return Type::Long;
    case 1700: return Type::Decimal;
    case 700: case 701: return Type::Double;
    case 16: return Type::Boolean;
    case 1082: return Type::Date;
    case 1083: return Type::Time;
    case 1114: case 1184: return Type::DateTime;
    case 17: return Type::Blob;
    case 25: case 1042: case 1043: return Type::String;
    default: return Type::Any;
    }
}

// Fixed-format date and time text -------------------------------------------------

namespace {

// `n` digits at `p` as a number; false when one is no digit.
bool digits(const char* p, int n, int* out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // The unsigned subtraction wraps characters below '0' to large numbers, so one comparison
        // rejects both sides. *out is written only when every character was a digit.
        const unsigned d = unsigned(p[i]) - unsigned('0');
        if (d > 9)
            return false;
        v = v * 10 + int(d);
    }
    *out = v;
    return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

template <class T> bool readNumber(std::string_view text, T* out)
{
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, *out);
    // The whole text must be consumed: "12.5" read as an integer stops at the point and returns
    // false. *out may already hold the 12 by then, so callers must use it only on success.
    return r.ec == std::errc() && r.ptr == end;
}

// Makes copies of text and bytes, so the variant stays usable after the row's buffers are gone.
QVariant variantOf(const Field& f)
{
    switch (f.kind) {
    case Field::Null: return {};
    case Field::Integer: return QVariant(qlonglong(f.integer));
    case Field::Real: return QVariant(f.real);
    case Field::Text: return QVariant(QString::fromUtf8(f.data, f.size));
    case Field::Bytes: return QVariant(QByteArray(f.data, f.size));
    }
    return {};
}

// PostgreSQL's bytea text form (hex or escape, as the session outputs it).
QByteArray byteaOf(const Field& f)
{
    size_t n = 0;
    // libpq expects a zero-terminated string here, which PQgetvalue supplies. The result is memory
    // of libpq's own, so it is copied before PQfreemem releases it. If unescaping fails, the raw
    // text is kept.
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(f.data), &n);
    if (!bytes)
        return QByteArray(f.data, f.size);
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
    PQfreemem(bytes);
    return out;
}

}  // namespace

// Accepts exactly YYYY-MM-DD for years 1 to 9999 and checks the day against the month, including
// leap years. *julianDay stays untouched on failure.
bool readDate(std::string_view text, qint64* julianDay)
{
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text.data(), 4, &y)
        || !digits(text.data() + 5, 2, &m) || !digits(text.data() + 8, 2, &d))
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && isLeap(y) ? 1 : 0))
        return false;
    // The proleptic Gregorian calendar, as QDate counts.
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    *julianDay = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return true;
}

// Reads HH:mm:ss with an optional fraction into milliseconds since midnight; 10:20:30.5 gives
// 37230500. A zone suffix such as +02 is refused, which sends fromField to the slower reader.
bool readTime(std::string_view text, int* msecs)
{
    int h = 0, mi = 0, sec = 0;
    if (text.size() < 8 || text[2] != ':' || text[5] != ':' || !digits(text.data(), 2, &h)
        || !digits(text.data() + 3, 2, &mi) || !digits(text.data() + 6, 2, &sec) || h > 23 || mi > 59 || sec > 59)
        return false;
    int ms = 0;
    if (text.size() > 8) {
        if (text[8] != '.' || text.size() == 9)
            return false;
        for (size_t i = 9; i < text.size(); ++i) {
            const unsigned dgt = unsigned(text[i]) - unsigned('0');
            if (dgt > 9)
                return false;
            // Digits after the third are still checked but dropped, so .123999 gives 123 and not
            // 124. Rounding up could carry into the next second.
            if (i < 12)
                ms = ms * 10 + int(dgt);
        }
        // Short fractions are padded to three places: .5 leaves ms at 5 after the loop above and
        // becomes 500 here.
        for (size_t i = text.size(); i < 12; ++i)
            ms *= 10;
    }
    *msecs = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

// A bare date means midnight. The date is written before the time is checked, so the outputs count
// only when the function returns true.
bool readDateTime(std::string_view text, qint64* julianDay, int* msecs)
{
    if (text.size() == 10) {
        *msecs = 0;
        return readDate(text, julianDay);
    }
    if (text.size() < 19 || (text[10] != ' ' && text[10] != 'T'))
        return false;
    return readDate(text.substr(0, 10), julianDay) && readTime(text.substr(11), msecs);
}

QDateTime dateTimeOf(qint64 julianDay, int msecs)
{
    // The fields are wall-clock values. UTC has no daylight-saving gaps, so no hour is shifted or
    // invalid, as could happen in local time.
    return QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecs), Qt::UTC);
}

// Fields ------------------------------------------------------------------------

Field ResultRow::field(int c) const
{
    Field f;
    if (backend_ == Backend::SQLite) {
        auto* stmt = static_cast<sqlite3_stmt*>(const_cast<void*>(handle_));
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            f.kind = Field::Integer;
            f.integer = sqlite3_column_int64(stmt, c);
            break;
        case SQLITE_FLOAT:
            f.kind = Field::Real;
            f.real = sqlite3_column_double(stmt, c);
            break;
        case SQLITE_TEXT:
            f.kind = Field::Text;
            // The text pointer is fetched before the length, the order SQLite asks for, since the
            // call may convert the value and the byte count must describe the converted form.
            f.data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            f.size = sqlite3_column_bytes(stmt, c);
            break;
        case SQLITE_BLOB:
            f.kind = Field::Bytes;
            f.data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
            f.size = sqlite3_column_bytes(stmt, c);
            break;
        default: break;
        }
        return f;
    }
    const auto* res = static_cast<const PGresult*>(handle_);
    // libpq returns an empty string for a NULL, so only this test tells the two apart. Any other
    // PostgreSQL value is passed on as text.
    if (!PQgetisnull(res, row_, c)) {
        f.kind = Field::Text;
        f.data = PQgetvalue(res, row_, c);
        f.size = PQgetlength(res, row_, c);
    }
    return f;
}

Value ResultRow::value(int c) const { return fromField(field(c), columnType(c), backend_); }

std::vector<Value> ResultRow::values() const
{
    std::vector<Value> out;
    out.reserve(size_t(columnCount()));
    for (int c = 0; c < columnCount(); ++c)
        out.push_back(value(c));
    return out;
}

// Each case returns when it can read the field directly; a break means it could not, and control
// reaches the fromDriver call at the end. Text and bytes are copied into the Value, so the result
// does not depend on the row.
Value fromField(const Field& f, Type type, Backend backend)
{
    if (f.kind == Field::Null)
        return type == Type::Any ? Value() : Value::null(type);
    const bool isText = f.kind == Field::Text;
    switch (type) {
    case Type::Integer:
    case Type::UInt:
    case Type::Long:
    case Type::ULong: {
        qint64 n = 0;
        if (f.kind == Field::Integer)
            return Value(f.integer);
        if (isText && readNumber(f.text(), &n))
            return Value(n);
        break;
    }
    case Type::Decimal:
        if (f.kind == Field::Integer)
            return Value(Decimal(static_cast<long long>(f.integer)));
        if (f.kind == Field::Real)
            return Value(decimalOfReal(f.real));
        if (isText)
            if (auto d = Decimal::parse(f.text()))
                return Value(*d);
        break;
    case Type::Real:
    case Type::Double: {
        double d = 0;
        if (f.kind == Field::Real)
            return Value(f.real);
        if (f.kind == Field::Integer)
            return Value(double(f.integer));
        if (isText && readNumber(f.text(), &d))
            return Value(d);
        break;
    }
    case Type::String:
        if (isText || f.kind == Field::Bytes)
            return Value(QString::fromUtf8(f.data, f.size));
        break;
    case Type::Date: {
        qint64 jd = 0;
        // Only the first ten characters are read, so a date-time text gives its date. A shorter
        // text fails in readDate, since substr cuts to what is there.
        if (isText && readDate(f.text().substr(0, 10), &jd))
            return Value(QDate::fromJulianDay(jd));
        break;
    }
    case Type::Time: {
        int ms = 0;
        if (isText && readTime(f.text(), &ms))
            return Value(QTime::fromMSecsSinceStartOfDay(ms));
        break;
    }
    case Type::DateTime: {
        qint64 jd = 0;
        int ms = 0;
        if (isText && readDateTime(f.text(), &jd, &ms))
            return Value(dateTimeOf(jd, ms));
        break;
    }
    case Type::Blob:
        // PostgreSQL sends binary data in an escaped text form that has to be decoded, while
        // SQLite text in a blob column is taken byte for byte.
        if (backend == Backend::PostgreSQL && isText)
            return Value(byteaOf(f));
        if (isText || f.kind == Field::Bytes)
            return Value(QByteArray(f.data, f.size));
        break;
    case Type::Boolean:
    case Type::Object:
        break;
    case Type::Any:
        switch (f.kind) {
        case Field::Integer: return Value(f.integer);
        case Field::Real: return backend == Backend::PostgreSQL ? Value(f.real) : Value(decimalOfReal(f.real));
        case Field::Text: return Value(QString::fromUtf8(f.data, f.size));
        case Field::Bytes: return Value(QByteArray(f.data, f.size));
        case Field::Null: break;
        }
        break;
    }
    // Everything else, and text the fixed forms do not read, the slow way.
    return fromDriver(variantOf(f), type, backend);
}

// SQL text ----------------------------------------------------------------------

SqlShape scanSql(const QString& sql, bool numbered)
{
    SqlShape shape;
    const qsizetype n = sql.size();
    const QChar* s = sql.constData();
    auto identChar = [&](qsizetype i) {
        // Indexes outside the text answer false, so callers may look one or two characters back
        // from the start.
        return i >= 0 && i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$'));
    };
    bool ended = false;   // a ';' was seen outside quotes and comments
    // Start of the text not yet copied to the numbered form. Everything between two placeholders
    // is appended in one piece, and the tail after the loop.
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or name; a doubled quote stays inside; E'..' takes
            // backslash escapes.
            const bool escapes = c == QLatin1Char('\'') && i > 0
                && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) && !identChar(i - 2);
            for (++i; i < n; ++i) {
                if (escapes && s[i] == QLatin1Char('\\')) {
                    ++i;
                } else if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('$') && !identChar(i - 1)) {
            // A dollar quote: $$ or $tag$ (a tag does not start with a digit).
            qsizetype j = i + 1;
            while (j < n && (s[j].isLetter() || s[j] == QLatin1Char('_') || (j > i + 1 && s[j].isDigit())))
                ++j;
            if (j < n && s[j] == QLatin1Char('$')) {
                // The tag includes both dollar signs, so only the same tag closes the quote.
                // Without a closing tag, the rest of the text is treated as quoted.
                const QStringView tag(s + i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                i = close < 0 ? n - 1 : close + tag.size() - 1;
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i + 1 < n && s[i + 1] != QLatin1Char('\n'))
                ++i;
            continue;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            // Comments nest, as in PostgreSQL, so the scan ends only when every opening has its
            // close.
            int depth = 1;
            for (i += 2; i < n && depth > 0; ++i) {
                if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
                    --depth;
                    ++i;
                } else if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    ++i;
                }
            }
            // The inner loop stops one past the end of the comment; stepping back lets the outer
            // loop's increment land on the next character.
            --i;
            continue;
        } else if (c == QLatin1Char(';')) {
            ended = true;
            continue;
        } else if (c.isSpace()) {
            continue;
        } else if (c == QLatin1Char('?')) {
            // Any '?' outside quotes and comments counts, whatever stands around it.
            ++shape.placeholders;
            if (numbered) {
                shape.numbered += QStringView(s + copied, i - copied);
                shape.numbered += QLatin1Char('$');
                shape.numbered += QString::number(shape.placeholders);
                copied = i + 1;
            }
        }
        // Anything here but blanks, comments and ';' after a ';' begins
        // another statement.
        if (ended)
            shape.severalStatements = true;
    }
    if (numbered)
        shape.numbered += QStringView(s + copied, n - copied);
    return shape;
}

int countPlaceholders(const QString& sql) { return scanSql(sql).placeholders; }

// Exact aggregates on SQLite ----------------------------------------------------

namespace {

// State of one aggregate, held in memory that SQLite owns and frees. No destructor runs on it, so
// a member must not own resources.
struct ExactSum {
    // SQLite hands out the memory zeroed, so false means that the struct has not been constructed
    // yet.
    bool started;
    // Once set it stays set, even if the row that caused it leaves a window, and sum then returns
    // a double rather than an integer.
    bool sawNonInteger;
    // Set when the decimal arithmetic throws. Later rows are ignored, and the result is an error.
    bool failed;
    long long count;
    Decimal sum;
};

// SQLite's aggregate memory is 8-byte aligned; Decimal needs 16.
ExactSum* accumulator(sqlite3_context* ctx, bool create)
{
    constexpr size_t align = alignof(ExactSum);
    // Asking for size 0 does not allocate, so the result functions get null when no row with a
    // value was seen. The extra bytes leave room to move the start up to an aligned address:
    // 0x1008 becomes 0x1010 for an alignment of 16. SQLite returns the same block each time, so
    // the rounded address is the same too.
    void* raw = sqlite3_aggregate_context(ctx, create ? int(sizeof(ExactSum) + align) : 0);
    if (!raw)
        return nullptr;
    auto* acc = reinterpret_cast<ExactSum*>((reinterpret_cast<uintptr_t>(raw) + align - 1) & ~(uintptr_t(align) - 1));
    if (!acc->started) {
        new (acc) ExactSum{true, false, false, 0, Decimal()};
    }
    return acc;
}

// Serves both directions: 1 adds a row, and -1 takes it out again when a window moves on. NULLs
// return before the count changes, so they do not weigh in an average.
void accumulate(sqlite3_context* ctx, sqlite3_value* v, int direction)
{
    const int kind = sqlite3_value_type(v);
    if (kind == SQLITE_NULL)
        return;
    ExactSum* acc = accumulator(ctx, true);
    if (!acc) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (acc->failed)
        return;
    Decimal d;
    if (kind == SQLITE_INTEGER) {
        d = Decimal(static_cast<long long>(sqlite3_value_int64(v)));
    } else {
        acc->sawNonInteger = true;
        if (kind == SQLITE_FLOAT) {
            d = decimalOfReal(sqlite3_value_double(v));
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            // Text that is no number counts as zero, but the row is still counted and so lowers or
            // raises an average.
            d = Decimal::parse(text ? text : "").value_or(Decimal());
        }
    }
    try {
        // If the addition throws, the catch records it, so that exception does not unwind through
        // SQLite's C code.
        acc->sum = direction > 0 ? acc->sum + d : acc->sum - d;
        acc->count += direction;
    } catch (const std::exception&) {
        acc->failed = true;
    }
}

void resultDouble(sqlite3_context* ctx, const Decimal& d)
{
    sqlite3_result_double(ctx, std::strtod(d.toStdString().c_str(), nullptr));
}

enum class Agg { Sum, Total, Avg };

// Registered both as the current value of a window and as the final result, so it must leave the
// accumulator unchanged for the rows that follow.
template <Agg kind> void result(sqlite3_context* ctx)
{
    ExactSum* acc = accumulator(ctx, false);
    if (acc && acc->failed) {
        sqlite3_result_error(ctx, "decimal overflow", -1);
        return;
    }
    // The count also falls back to zero when every row has left the window. As in SQLite's own
    // functions, total then gives 0.0 and the others NULL.
    if (!acc || acc->count == 0) {
        if (kind == Agg::Total)
            sqlite3_result_double(ctx, 0.0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    try {
        if (kind == Agg::Avg) {
            // The exact decimal becomes a double only at this last step, so adding 0.1 and 0.2
            // gives the double nearest 0.3.
            resultDouble(ctx, acc->sum / Decimal(acc->count));
        } else if (kind == Agg::Sum && !acc->sawNonInteger) {
            sqlite3_result_int64(ctx, acc->sum.toLongLong());
        } else {
            resultDouble(ctx, acc->sum);
        }
    } catch (const std::exception&) {
        sqlite3_result_error(ctx, kind == Agg::Sum ? "integer overflow" : "decimal overflow", -1);
    }
}

// rt_decimal_fits(x, p, s): whether x is NULL or a number that fits
// NUMERIC(p,s) (reading a REAL as its 15 significant digits). The decimal
// checks of the tables made before migration 0026 call it;
// sqliteDecimalCheck is the same test in plain SQL.
void decimalFitsFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int kind = sqlite3_value_type(argv[0]);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    std::optional<Decimal> d;
    if (kind == SQLITE_NULL) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    if (kind == SQLITE_INTEGER) {
        d = Decimal(static_cast<long long>(sqlite3_value_int64(argv[0])));
    } else if (kind == SQLITE_FLOAT) {
        // A number beyond a decimal's range (an infinity, 1e300) fits no
        // column, and no exception crosses SQLite.
        const double real = sqlite3_value_double(argv[0]);
        if (std::isfinite(real) && std::fabs(real) < 1e30)
            d = decimalOfReal(real);
    } else if (kind == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        d = Decimal::parse(text ? text : "");
    }
    if (!d) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const Decimal n = d->normalized();
    const int fraction = std::max(n.scale(), 0);
    // For 123.45 against (5,2) there are 5 digits and 2 places, so 3 whole digits, which fits;
    // 1234.5 has 4 and does not. For 0.05 the difference is 1 - 2, hence the lower bound of zero.
    const int whole = std::max(significantDigits(n) - fraction, 0);
    sqlite3_result_int(ctx, fraction <= scale && whole <= precision - scale ? 1 : 0);
}

void stepFn(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], 1); }
void inverseFn(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], -1); }

}  // namespace

// Functions belong to one SQLite connection, so each connection that needs them must be passed in.
// False means the driver gave no SQLite handle or a registration failed; those made before the
// failing one stay in place.
bool installSqliteFunctions(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return false;
    const QVariant handle = driver->handle();
    // The type name is checked before the cast, because each Qt driver puts its own pointer type
    // in the handle.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* conn = *static_cast<sqlite3* const*>(handle.constData());
    if (!conn)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Replaces SQLite's one-argument sum, total and avg on this connection. They are registered as
    // window functions, with value and inverse callbacks, so that they also work with an OVER
    // clause.
    return sqlite3_create_window_function(conn, "sum", 1, flags, nullptr, stepFn, result<Agg::Sum>,
                                          result<Agg::Sum>, inverseFn, nullptr) == SQLITE_OK
        && sqlite3_create_window_function(conn, "total", 1, flags, nullptr, stepFn, result<Agg::Total>,
                                          result<Agg::Total>, inverseFn, nullptr) == SQLITE_OK
        && sqlite3_create_window_function(conn, "avg", 1, flags, nullptr, stepFn, result<Agg::Avg>,
                                          result<Agg::Avg>, inverseFn, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(conn, "rt_decimal_fits", 3, flags | SQLITE_INNOCUOUS, nullptr, decimalFitsFn,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace rt::sql
