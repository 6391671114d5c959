#include "runtime/sql.h"

#include "runtime/datetime.h"

#include <QDateTime>
#include <QSqlDriver>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstdint>
#include <new>
#include <sqlite3.h>

namespace rt::sql {

namespace {

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString timeText(const QTime& t)
{
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// The wall-clock fields as text (never through a QDateTime that a driver
// might convert).
QString dateTimeText(const QDateTime& dt) { return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time()); }

// Digits of a decimal's coefficient once trailing zeros are gone.
int significantDigits(const Decimal& d)
{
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

// A SQLite REAL read back as the decimal of its 15 significant digits.
Decimal decimalOfReal(double v)
{
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%.15g", v);
    if (auto d = Decimal::parse(std::string_view(buf, size_t(n))))
        return d->normalized();
    return Decimal::fromDouble(v);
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
        return Decimal::fromParts(__int128(v.toULongLong()), 0);
    default:
        return Decimal::parse(v.toString());
    }
}

QDate parseDate(const QString& s)
{
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QTime parseTime(QString s)
{
    s = s.trimmed();
    QTime t = QTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH:mm:ss.zzz"));
    return t;
}

// A date-time as the backends write it, read as wall-clock fields.
QDateTime parseDateTime(QString s)
{
    s = s.trimmed();
    if (s.size() == 10)
        return datetime(parseDate(s));
    if (s.size() > 10 && (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T'))) {
        const QDate d = parseDate(s);
        const QTime t = parseTime(s.mid(11));
        if (d.isValid() && t.isValid())
            return datetime(d, t);
    }
    return {};
}

Value textOrNull(const QVariant& v) { return Value(v.toString()); }

}  // namespace

QVariant parameter(const Value& v, Backend backend, bool* ok)
{
    if (ok)
        *ok = true;
    const bool sqlite = backend == Backend::SQLite;
    if (v.isNull()) {
        switch (v.type()) {
        case Type::Object:
            if (ok)
                *ok = false;
            return {};
        case Type::Any: return {};
        case Type::Integer:
        case Type::UInt:
        case Type::Long:
        case Type::ULong: return QVariant(QMetaType::fromType<qlonglong>());
        case Type::Real:
        case Type::Double: return QVariant(QMetaType::fromType<double>());
        case Type::Boolean: return QVariant(QMetaType::fromType<bool>());
        case Type::Blob: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (v.type()) {
    case Type::Boolean: return QVariant(v.toBool());
    case Type::Integer:
    case Type::Long: return QVariant(qlonglong(v.toLong()));
    case Type::UInt:
    case Type::ULong: return QVariant(qlonglong(v.toULong()));
    case Type::Real:
    case Type::Double: return QVariant(v.toDouble());
    case Type::Decimal: {
        const Decimal d = v.toDecimal();
        if (sqlite) {
            // Integral values bind as integers; others as the binary float
            // whose 15 digits are exactly the decimal (how SQLite stores a
            // NUMERIC column anyway), so comparisons in SQL stay numeric.
            // Longer values fall back to their exact text.
            static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                                                1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
            const __int128 coef = d.coefficient();
            constexpr __int128 kExact = 1000000000000000;   // 10^15: at most 15 digits
            if (d.scale() == 0 && coef > -(__int128(1) << 62) && coef < (__int128(1) << 62))
                return QVariant(qlonglong(coef));
            if (coef > -kExact && coef < kExact && d.scale() >= 0 && d.scale() <= 18)
                // Both operands are exact doubles, so the quotient is the
                // double nearest the decimal.
                return QVariant(double(coef) / kPow10[d.scale()]);
            const int digits = significantDigits(d);
            if (d.normalized().scale() == 0 && digits <= 18)
                return QVariant(qlonglong(d.toLongLong()));
            if (digits <= 15)
                return QVariant(std::strtod(d.toStdString().c_str(), nullptr));
        }
        return QVariant(d.toString());
    }
    case Type::String: return QVariant(v.toString());
    case Type::Date: return QVariant(dateText(v.toDate()));
    case Type::Time: return QVariant(timeText(v.toTime()));
    case Type::DateTime: return QVariant(dateTimeText(v.toDateTime()));
    case Type::Blob: return QVariant(v.toBlob());
    case Type::Object:
        if (ok)
            *ok = false;
        return {};
    case Type::Any: return {};
    }
    return {};
}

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
        if (v.typeId() == QMetaType::Double)
            return Value(decimalOfReal(v.toDouble()).toString());
        return Value(v.toString());
    case Type::Boolean:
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
        const QDate d = parseDate(v.toString());
        return d.isValid() ? Value(d) : textOrNull(v);
    }
    case Type::Time: {
        if (v.typeId() == QMetaType::QTime)
            return Value(v.toTime());
        const QTime t = parseTime(v.toString());
        return t.isValid() ? Value(t) : textOrNull(v);
    }
    case Type::DateTime: {
        // A driver's QDateTime (PostgreSQL's is in local time) is taken by
        // its fields (rt::Value does so).
        if (v.typeId() == QMetaType::QDateTime)
            return Value(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return Value(datetime(v.toDate()));
        const QDateTime dt = parseDateTime(v.toString());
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
    case QMetaType::ULongLong: return fromDriver(v, Type::Decimal, backend);
    case QMetaType::Double:
    case QMetaType::Float:
        return backend == Backend::PostgreSQL ? Value(v.toDouble()) : Value(decimalOfReal(v.toDouble()));
    case QMetaType::QDate: return Value(v.toDate());
    case QMetaType::QTime: return Value(v.toTime());
    case QMetaType::QDateTime: return Value(v.toDateTime());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    default: return Value(v.toString());
    }
}

int countPlaceholders(const QString& sql)
{
    int count = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or name; a doubled quote stays inside.
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')))
                ++i;
            ++i;
        } else if (c == QLatin1Char('?')) {
            ++count;
        }
    }
    return count;
}

// Exact aggregates on SQLite ----------------------------------------------------

namespace {

struct ExactSum {
    bool started;
    bool sawNonInteger;
    bool failed;
    long long count;
    Decimal sum;
};

// SQLite's aggregate memory is 8-byte aligned; Decimal needs 16.
ExactSum* accumulator(sqlite3_context* ctx, bool create)
{
    constexpr size_t align = alignof(ExactSum);
    void* raw = sqlite3_aggregate_context(ctx, create ? int(sizeof(ExactSum) + align) : 0);
    if (!raw)
        return nullptr;
    auto* acc = reinterpret_cast<ExactSum*>((reinterpret_cast<uintptr_t>(raw) + align - 1) & ~(uintptr_t(align) - 1));
    if (!acc->started) {
        new (acc) ExactSum{true, false, false, 0, Decimal()};
    }
    return acc;
}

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
            d = Decimal::parse(text ? text : "").value_or(Decimal());
        }
    }
    try {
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

template <Agg kind> void result(sqlite3_context* ctx)
{
    ExactSum* acc = accumulator(ctx, false);
    if (acc && acc->failed) {
        sqlite3_result_error(ctx, "decimal overflow", -1);
        return;
    }
    if (!acc || acc->count == 0) {
        if (kind == Agg::Total)
            sqlite3_result_double(ctx, 0.0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    try {
        if (kind == Agg::Avg) {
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
// NUMERIC(p,s) (reading a REAL as its 15 significant digits). The schema's
// decimal checks on SQLite use it.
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
        d = decimalOfReal(sqlite3_value_double(argv[0]));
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
    const int whole = std::max(significantDigits(n) - fraction, 0);
    sqlite3_result_int(ctx, fraction <= scale && whole <= precision - scale ? 1 : 0);
}

void stepFn(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], 1); }
void inverseFn(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], -1); }

}  // namespace

bool installSqliteFunctions(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return false;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* conn = *static_cast<sqlite3* const*>(handle.constData());
    if (!conn)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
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
