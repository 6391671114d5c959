/*
 * Implements a dynamically typed value: a type tag, a null flag and a variant payload, with
 * conversions, exchange with QVariant, arithmetic, comparison and three-valued logic. The tag
 * decides which variant alternative is read, so constructors and factories must keep tag and
 * payload in step. A null made for a type carries no payload, which is why the conversions test
 * for null before they unpack. Operators first sort the operand types into a kind, propagate nulls
 * as nulls of the result type, then compute through the conversions. Conversions report failure
 * through an optional flag, and convert() turns that failure into a null of the requested type.
 */
#include "runtime/value.h"

#include "runtime/datetime.h"
#include "runtime/object.h"

#include <QMetaType>
#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// These four types share one payload, a qint64, whatever their declared width. Code that finds one
// of them may therefore read the variant as qint64 without a further check.
bool isIntegral(Type t)
{
    return t == Type::Integer || t == Type::UInt || t == Type::Long || t == Type::ULong;
}

// Both types keep their payload as a double; a Real is marked only by its tag and is narrowed to
// float again when its digits matter.
bool isFloat(Type t) { return t == Type::Real || t == Type::Double; }

// Shortest text that reads back as the same double, without an exponent for
// ordinary magnitudes ("0.1", "123.45", "1e+20" only for huge values).
QString doubleText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // The shortest form of a double takes far fewer than 64 characters, so the error code of
    // to_chars is not examined. The buffer is not null-terminated, hence the explicit length
    // below.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// Reads a whole text as a number; blanks around are allowed.
std::optional<Decimal> textNumber(const QString& s)
{
    return Decimal::parse(s);
}

// Whole number nearest to a decimal, half away from zero; nothing when it
// does not fit 64 bits.
std::optional<qint64> roundedInt(const Decimal& d)
{
    const Decimal r = d.rounded(0);
    // toLongLong reports a value outside 64 bits by throwing; the exception becomes an empty
    // result so that callers can treat it as an ordinary range failure.
    try {
        return r.toLongLong();
    } catch (const DecimalOverflow&) {
        return std::nullopt;
    }
}

std::optional<qint64> roundedInt(double v)
{
    // This test has to come first: NaN compares false with both bounds below, so it would pass
    // them and reach the integer cast.
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::round(v);  // half away from zero
    // The bounds lie just inside the 64-bit limit of about 9.223e18, because casting an
    // out-of-range double to qint64 is undefined behaviour. A double between 9.2e18 and that limit
    // is refused too.
    if (r < -9.2e18 || r > 9.2e18)
        return std::nullopt;
    return qint64(r);
}

}  // namespace

// The switch has no default label, so a compiler can warn when a new enumerator lacks a name. The
// return after it answers for values outside the enumeration.
QString typeName(Type t)
{
    switch (t) {
    case Type::Any: return QStringLiteral("any");
    case Type::Integer: return QStringLiteral("integer");
    case Type::UInt: return QStringLiteral("uint");
    case Type::Long: return QStringLiteral("long");
    case Type::ULong: return QStringLiteral("ulong");
    case Type::Real: return QStringLiteral("real");
    case Type::Double: return QStringLiteral("double");
    case Type::Decimal: return QStringLiteral("decimal");
    case Type::String: return QStringLiteral("string");
    case Type::Date: return QStringLiteral("date");
    case Type::Time: return QStringLiteral("time");
    case Type::DateTime: return QStringLiteral("datetime");
    case Type::Boolean: return QStringLiteral("boolean");
    case Type::Blob: return QStringLiteral("blob");
    case Type::Object: return QStringLiteral("object");
    }
    return QStringLiteral("any");
}

// Construction -----------------------------------------------------------------

Value Value::null(Type t)
{
    // Relies on a default-constructed value being null already; only the tag changes and no
    // payload is stored, so std::get for the type's usual alternative would throw on the result.
    Value v;
    v.type_ = t;
    return v;
}

Value::Value(bool v) : type_(Type::Boolean), null_(false), data_(v) {}
// The int is widened on purpose: integral payloads are read back with std::get<qint64>, so that
// alternative must be the active one.
Value::Value(int v) : type_(Type::Long), null_(false), data_(qint64(v)) {}

// The type depends on the magnitude: 2147483647 becomes a Long, while 2147483648 becomes a
// Decimal, so that no digit is lost. Callers must not assume that a 64-bit input gives a Long.
Value::Value(qint64 v) : null_(false)
{
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        type_ = Type::Long;
        data_ = v;
    } else {
        type_ = Type::Decimal;
        data_ = Decimal(static_cast<long long>(v));
    }
}

Value::Value(unsigned v) : type_(Type::ULong), null_(false), data_(qint64(v)) {}
Value::Value(double v) : type_(Type::Double), null_(false), data_(v) {}
Value::Value(const Decimal& v) : type_(Type::Decimal), null_(false), data_(v) {}
Value::Value(const QString& v) : type_(Type::String), null_(false), data_(v) {}
// Without this overload a string literal would choose the bool constructor, since pointer to bool
// is a standard conversion and outranks a user-defined one to QString. A null pointer gives a null
// String, an empty text a non-null one.
Value::Value(const char* utf8) : type_(Type::String), null_(utf8 == nullptr), data_(QString::fromUtf8(utf8)) {}
// An invalid date becomes a null that still has type Date. Conversions rely on this: a text that
// yields no valid date ends as a null Date without a separate check.
Value::Value(const QDate& v) : type_(Type::Date), null_(!v.isValid()), data_(v) {}
Value::Value(const QTime& v) : type_(Type::Time), null_(!v.isValid()), data_(v) {}
Value::Value(const QDateTime& v) : type_(Type::DateTime)
{
    // Validity is judged on the result of wallClock, not on the argument, because that result is
    // what gets stored.
    const QDateTime wall = wallClock(v);
    null_ = !wall.isValid();
    data_ = wall;
}
Value::Value(const QByteArray& v) : type_(Type::Blob), null_(false), data_(v) {}
Value::Value(Object* v) : type_(Type::Object), null_(v == nullptr), data_(QPointer<Object>(v)) {}

// Builds a Long and then changes the tag, which works because the integral types share the qint64
// payload. The parameter type keeps the value within 16 bits; nothing checks the range later.
Value Value::integer(qint16 v)
{
    Value r{int(v)};
    r.type_ = Type::Integer;
    return r;
}

Value Value::uinteger(quint16 v)
{
    Value r{int(v)};
    r.type_ = Type::UInt;
    return r;
}

// Sets the fields directly instead of going through int as the 16-bit factories do, since values
// above 2147483647 would not fit an int.
Value Value::ulong(quint32 v)
{
    Value r;
    r.type_ = Type::ULong;
    r.null_ = false;
    r.data_ = qint64(v);
    return r;
}

// Widening a float to double is exact, so toString and toDecimal can narrow it again and recover
// the same float.
Value Value::real(float v)
{
    Value r{double(v)};
    r.type_ = Type::Real;
    return r;
}

// The answer can change during the life of a value: a QPointer clears itself when its object is
// destroyed, so an Object value turns null then. The flag is tested first because a null made by
// null(Type::Object) holds no QPointer to read.
bool Value::isNull() const
{
    if (null_)
        return true;
    if (type_ == Type::Object)
        return std::get<QPointer<Object>>(data_).isNull();
    return false;
}

bool isNumericType(Type t) { return isIntegral(t) || isFloat(t) || t == Type::Decimal; }

bool Value::isNumeric() const { return isNumericType(type_); }

bool Value::isTemporal() const
{
    return type_ == Type::Date || type_ == Type::Time || type_ == Type::DateTime;
}

// Conversions ------------------------------------------------------------------

bool Value::toBool() const
{
    // Null counts as false here. Code that must tell unknown from false asks isNull() first, as
    // truth() does.
    if (isNull())
        return false;
    switch (type_) {
    case Type::Boolean: return std::get<bool>(data_);
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
        return std::get<qint64>(data_) != 0;
    case Type::Real: case Type::Double: return std::get<double>(data_) != 0.0;
    case Type::Decimal: return !std::get<Decimal>(data_).isZero();
    case Type::String:
        // Only the word true counts, in whatever letter case and with blanks around it. Texts such
        // as "1" or "yes" give false, although the number 1 gives true.
        return std::get<QString>(data_).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case Type::Object: return true;
    default: return false;
    }
}

// The flag is optional, and a failure returns a default Decimal, so a caller that passes no flag
// cannot tell failure from that value. Nulls, non-finite doubles, unreadable texts, dates, times,
// blobs and objects fail.
Decimal Value::toDecimal(bool* ok) const
{
    auto done = [ok](bool good, Decimal d) {
        if (ok)
            *ok = good;
        return good ? d : Decimal();
    };
    if (isNull())
        return done(false, {});
    switch (type_) {
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
        return done(true, Decimal(static_cast<long long>(std::get<qint64>(data_))));
    case Type::Real: case Type::Double: {
        const double v = std::get<double>(data_);
        // NaN and the infinities have no decimal form, so they are refused before the conversion
        // is tried.
        if (!std::isfinite(v))
            return done(false, {});
        try {
            // A real converts from its own shortest text, so 0.1f gives 0.1.
            if (type_ == Type::Real) {
                char buf[32];
                auto res = std::to_chars(buf, buf + sizeof buf, float(v));
                // If the parser does not accept the float's text, control drops to the general
                // double conversion below, which works from the widened value.
                if (auto d = Decimal::parse(std::string_view(buf, size_t(res.ptr - buf))))
                    return done(true, *d);
            }
            return done(true, Decimal::fromDouble(v));
        } catch (const DecimalOverflow&) {
            return done(false, {});
        }
    }
    case Type::Decimal: return done(true, std::get<Decimal>(data_));
    case Type::String: {
        auto d = textNumber(std::get<QString>(data_));
        return done(d.has_value(), d.value_or(Decimal()));
    }
    case Type::Boolean: return done(true, Decimal(std::get<bool>(data_) ? 1 : 0));
    default: return done(false, {});
    }
}

// Numeric payloads convert directly, other types by way of toDecimal. The flag is set early for
// the direct cases and overwritten in the default branch, where success is known only after the
// attempt.
double Value::toDouble(bool* ok) const
{
    if (ok)
        *ok = !isNull();
    if (isNull())
        return 0.0;
    switch (type_) {
    case Type::Real: case Type::Double: return std::get<double>(data_);
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
        return double(std::get<qint64>(data_));
    case Type::Decimal: return std::get<Decimal>(data_).toDouble();
    default: {
        bool good = false;
        const Decimal d = toDecimal(&good);
        if (ok)
            *ok = good;
        if (!good && type_ == Type::String) {
            // Beyond the decimal range: read as a plain double.
            bool dok = false;
            const double v = std::get<QString>(data_).trimmed().toDouble(&dok);
            if (ok)
                *ok = dok;
            return dok ? v : 0.0;
        }
        return good ? d.toDouble() : 0.0;
    }
    }
}

namespace {

// Common body of toInteger, toLong and toULong: it first gets a 64-bit whole number, then checks
// it against the range of T. The payload and type are passed in because a free function cannot
// reach the private members. The parameter spells out the variant type of data_, so the two must
// change together.
template <class T>
T toIntegral(const Value& v, const std::variant<std::monostate, bool, qint64, double, Decimal, QString, QDate, QTime,
                                                QDateTime, QByteArray, QPointer<Object>>& data,
             Type type, bool* ok)
{
    std::optional<qint64> n;
    if (!v.isNull()) {
        switch (type) {
        case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
            n = std::get<qint64>(data);
            break;
        case Type::Real: case Type::Double:
            n = roundedInt(std::get<double>(data));
            break;
        case Type::Boolean:
            n = std::get<bool>(data) ? 1 : 0;
            break;
        default: {
            bool good = false;
            const Decimal d = v.toDecimal(&good);
            // Text drops its fraction, like the text-to-number functions;
            // decimals round half away from zero.
            if (good)
                n = roundedInt(type == Type::String ? d.truncated(0) : d);
        }
        }
    }
    // An empty n covers null, unreadable and too large input alike. The limits are compared as
    // qint64, which holds the range of the three types used here, so the final cast cannot wrap:
    // 40000 fails for qint16 instead of turning negative.
    const bool fits = n && *n >= qint64(std::numeric_limits<T>::min()) && *n <= qint64(std::numeric_limits<T>::max());
    if (ok)
        *ok = fits;
    return fits ? T(*n) : T(0);
}

}  // namespace

qint16 Value::toInteger(bool* ok) const { return toIntegral<qint16>(*this, data_, type_, ok); }
qint32 Value::toLong(bool* ok) const { return toIntegral<qint32>(*this, data_, type_, ok); }
quint32 Value::toULong(bool* ok) const { return toIntegral<quint32>(*this, data_, type_, ok); }

// Null gives a null QString, so a caller that must tell it from empty text has to ask isNull().
QString Value::toString() const
{
    if (isNull())
        return QString();
    switch (type_) {
    case Type::Any: return QString();
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
        return QString::number(std::get<qint64>(data_));
    case Type::Real: {
        char buf[32];
        // Narrowing to float first makes the shortest text that of the float: 0.1f prints as 0.1,
        // not with the extra digits of its double form.
        auto res = std::to_chars(buf, buf + sizeof buf, float(std::get<double>(data_)));
        return QString::fromLatin1(buf, int(res.ptr - buf));
    }
    case Type::Double: return doubleText(std::get<double>(data_));
    case Type::Decimal: return std::get<Decimal>(data_).toString();
    case Type::String: return std::get<QString>(data_);
    case Type::Date: return std::get<QDate>(data_).toString(QStringLiteral("yyyy-MM-dd"));
    case Type::Time: {
        const QTime t = std::get<QTime>(data_);
        // Milliseconds are written only when they are not zero, so 10:15:00 has no trailing .000.
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case Type::DateTime: {
        const QDateTime dt = std::get<QDateTime>(data_);
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Type::Boolean: return std::get<bool>(data_) ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Blob: return QString::fromUtf8(std::get<QByteArray>(data_));
    // The pointer can be used without a test because isNull() above has already ruled out a
    // cleared one.
    case Type::Object: return toObject()->className();
    }
    return QString();
}

// Types with no date part give an invalid QDate, which the Value constructor turns into a null
// Date. toTime and toDateTime follow the same pattern.
QDate Value::toDate() const
{
    if (isNull())
        return QDate();
    switch (type_) {
    case Type::Date: return std::get<QDate>(data_);
    case Type::DateTime: return std::get<QDateTime>(data_).date();
    case Type::String: return date(std::get<QString>(data_));
    default: return QDate();
    }
}

QTime Value::toTime() const
{
    if (isNull())
        return QTime();
    switch (type_) {
    case Type::Time: return std::get<QTime>(data_);
    case Type::DateTime: return std::get<QDateTime>(data_).time();
    case Type::String: return time(std::get<QString>(data_));
    default: return QTime();
    }
}

QDateTime Value::toDateTime() const
{
    if (isNull())
        return QDateTime();
    switch (type_) {
    case Type::DateTime: return std::get<QDateTime>(data_);
    case Type::Date: return datetime(std::get<QDate>(data_));
    case Type::String: return datetime(std::get<QString>(data_));
    default: return QDateTime();
    }
}

QByteArray Value::toBlob() const
{
    if (isNull())
        return QByteArray();
    if (type_ == Type::Blob)
        return std::get<QByteArray>(data_);
    if (type_ == Type::String)
        return std::get<QString>(data_).toUtf8();
    return QByteArray();
}

// The flag must be checked before std::get, since a typed null has no QPointer stored. The result
// is also null when the object has been destroyed since, so do not keep the raw pointer beyond the
// object's life.
Object* Value::toObject() const
{
    if (type_ != Type::Object || null_)
        return nullptr;
    return std::get<QPointer<Object>>(data_).data();
}

// Never reports an error: what cannot be converted becomes a null of type t. Asking for Any
// returns the value unchanged with its own type, and a null changes only its type.
Value Value::convert(Type t) const
{
    if (t == type_ || t == Type::Any)
        return *this;
    if (isNull())
        return null(t);
    bool ok = true;
    switch (t) {
    case Type::Integer: { auto n = toInteger(&ok); return ok ? integer(n) : null(t); }
    case Type::UInt: {
        // Goes through the 32-bit conversion and checks the 16-bit unsigned range by hand, so
        // 65535 passes while 65536 and -1 give null.
        auto n = toLong(&ok);
        return ok && n >= 0 && n <= 65535 ? uinteger(quint16(n)) : null(t);
    }
    case Type::Long: { auto n = toLong(&ok); return ok ? Value(int(n)) : null(t); }
    case Type::ULong: { auto n = toULong(&ok); return ok ? ulong(n) : null(t); }
    case Type::Real: { auto d = toDouble(&ok); return ok ? real(float(d)) : null(t); }
    case Type::Double: { auto d = toDouble(&ok); return ok ? Value(d) : null(t); }
    case Type::Decimal: { auto d = toDecimal(&ok); return ok ? Value(d) : null(t); }
    case Type::String: return Value(toString());
    case Type::Date: return Value(toDate());
    case Type::Time: return Value(toTime());
    case Type::DateTime: return Value(toDateTime());
    case Type::Boolean:
        // Stricter than toBool(): text that is neither true nor false becomes null here, where
        // toBool() would answer false.
        if (type_ == Type::String) {
            const QString s = std::get<QString>(data_).trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return Value(true);
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return Value(false);
            return null(t);
        }
        if (isNumeric())
            return Value(toBool());
        return null(t);
    case Type::Blob:
        return type_ == Type::String ? Value(toBlob()) : null(t);
    case Type::Object:
    case Type::Any:
        return null(t);
    }
    return null(t);
}

// Tests identity of representation, not equality as eq() does. The types must match, so Integer 1
// and Long 1 differ, and two nulls of one type are the same.
bool Value::same(const Value& o) const
{
    if (type_ != o.type_ || isNull() != o.isNull())
        return false;
    if (isNull())
        return true;
    switch (type_) {
    case Type::Decimal: {
        const Decimal& a = std::get<Decimal>(data_);
        const Decimal& b = std::get<Decimal>(o.data_);
        // Coefficient and scale are compared separately, so 1.0 and 1.00 are different here even
        // though they have equal numeric value.
        return a.coefficient() == b.coefficient() && a.scale() == b.scale();
    }
    case Type::Object: return toObject() == o.toObject();
    case Type::Real: case Type::Double: {
        const double a = std::get<double>(data_), b = std::get<double>(o.data_);
        // NaN never equals itself, so without the second test a value holding NaN would always
        // look changed when compared with its own copy.
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    default: return data_ == o.data_;
    }
}

// Variants -----------------------------------------------------------------------

QVariant Value::toVariant() const
{
    const bool nul = isNull();
    switch (type_) {
    case Type::Any: return QVariant();
    case Type::Integer: return nul ? QVariant(QMetaType::fromType<int>()) : QVariant(int(std::get<qint64>(data_)));
    case Type::UInt: return nul ? QVariant(QMetaType::fromType<uint>()) : QVariant(uint(std::get<qint64>(data_)));
    case Type::Long: return nul ? QVariant(QMetaType::fromType<int>()) : QVariant(int(std::get<qint64>(data_)));
    case Type::ULong: return nul ? QVariant(QMetaType::fromType<uint>()) : QVariant(uint(std::get<qint64>(data_)));
    case Type::Real:
    case Type::Double: return nul ? QVariant(QMetaType::fromType<double>()) : QVariant(std::get<double>(data_));
    case Type::Decimal:
        return nul ? QVariant(QMetaType::fromType<QString>()) : QVariant(std::get<Decimal>(data_).toString());
    case Type::String: return nul ? QVariant(QMetaType::fromType<QString>()) : QVariant(std::get<QString>(data_));
    case Type::Date: return nul ? QVariant(QMetaType::fromType<QDate>()) : QVariant(std::get<QDate>(data_));
    case Type::Time: return nul ? QVariant(QMetaType::fromType<QTime>()) : QVariant(std::get<QTime>(data_));
    case Type::DateTime:
        return nul ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(std::get<QDateTime>(data_));
    case Type::Boolean: return nul ? QVariant(QMetaType::fromType<bool>()) : QVariant(std::get<bool>(data_));
    case Type::Blob:
        return nul ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(std::get<QByteArray>(data_));
    case Type::Object:
        return QVariant::fromValue<QObject*>(nul ? nullptr : static_cast<QObject*>(toObject()));
    }
    return QVariant();
}

// Maps by the variant's metatype and keeps nulls typed. Signed types of up to 16 bits become
// Integer and unsigned ones UInt; a type without a case of its own is taken as text if it
// converts, otherwise as an untyped null.
Value Value::fromVariant(const QVariant& v)
{
    const QMetaType mt = v.metaType();
    const bool nul = v.isNull();
    switch (mt.id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Value();
    case QMetaType::Bool: return nul ? null(Type::Boolean) : Value(v.toBool());
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return nul ? null(Type::Integer) : integer(qint16(v.toInt()));
    case QMetaType::UShort:
    case QMetaType::UChar:
        return nul ? null(Type::UInt) : uinteger(quint16(v.toUInt()));
    case QMetaType::Int: return nul ? null(Type::Long) : Value(v.toInt());
    case QMetaType::UInt: return nul ? null(Type::ULong) : ulong(v.toUInt());
    case QMetaType::Long:
    case QMetaType::LongLong:
        return nul ? null(Type::Long) : Value(qint64(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        if (nul)
            return null(Type::ULong);
        const qulonglong u = v.toULongLong();
        if (u <= std::numeric_limits<quint32>::max())
            return ulong(quint32(u));
        // An unsigned 64-bit number can exceed qint64, so it goes through __int128 into a Decimal
        // of scale 0; 4294967296 is the first value to take this path.
        return Value(Decimal::fromParts(__int128(u), 0));
    }
    case QMetaType::Float: return nul ? null(Type::Real) : real(v.toFloat());
    case QMetaType::Double: return nul ? null(Type::Double) : Value(v.toDouble());
    case QMetaType::QString: return nul ? null(Type::String) : Value(v.toString());
    case QMetaType::QByteArray: return nul ? null(Type::Blob) : Value(v.toByteArray());
    case QMetaType::QDate: return nul ? null(Type::Date) : Value(v.toDate());
    case QMetaType::QTime: return nul ? null(Type::Time) : Value(v.toTime());
    case QMetaType::QDateTime: return nul ? null(Type::DateTime) : Value(v.toDateTime());
    case QMetaType::QObjectStar: return Value(qobject_cast<Object*>(v.value<QObject*>()));
    default:
        break;
    }
    // Pointers to QObject subclasses have metatype ids of their own and miss the case above, so
    // they are recognised by flag. An object that is not a runtime Object fails the cast and gives
    // a null Object value.
    if (mt.flags() & QMetaType::PointerToQObject)
        return Value(qobject_cast<Object*>(v.value<QObject*>()));
    if (v.canConvert<QString>())
        return nul ? null(Type::String) : Value(v.toString());
    return Value();
}

// Operators ----------------------------------------------------------------------

namespace {

enum class Kind { Int, UInt, Dec, Dbl, Str, Bad };

// Picks the domain in which two operands are computed. The order of the tests is the promotion
// rule: a floating operand outranks Decimal, and Decimal outranks integers. Two untyped nulls, or
// text with a number, give Bad.
Kind arithmeticKind(const Value& a, const Value& b)
{
    // An untyped null takes the other operand's type, so it gives that
    // type's null.
    Type x = a.type(), y = b.type();
    if (x == Type::Any)
        x = y;
    if (y == Type::Any)
        y = x;
    if (x == Type::String && y == Type::String)
        return Kind::Str;
    if (!isNumericType(x) || !isNumericType(y))
        return Kind::Bad;
    if (isFloat(x) || isFloat(y))
        return Kind::Dbl;
    if (x == Type::Decimal || y == Type::Decimal)
        return Kind::Dec;
    const bool ux = x == Type::UInt || x == Type::ULong;
    const bool uy = y == Type::UInt || y == Type::ULong;
    // Unsigned arithmetic needs both sides unsigned; ULong with Long is computed as Int, so a
    // result of 3000000000 is then a Decimal rather than a ULong.
    return ux && uy ? Kind::UInt : Kind::Int;
}

Type kindType(Kind k)
{
    switch (k) {
    case Kind::Int: return Type::Long;
    case Kind::UInt: return Type::ULong;
    case Kind::Dec: return Type::Decimal;
    case Kind::Dbl: return Type::Double;
    case Kind::Str: return Type::String;
    case Kind::Bad: return Type::Any;
    }
    return Type::Any;
}

// An integral result: Long (or ULong for two unsigned operands) when it fits
// 32 bits, otherwise an exact Decimal.
Value integralResult(__int128 r, Kind k)
{
    // An unsigned result may be negative, as 3 - 5 is; it then falls through to the signed test
    // and becomes Long -2 instead of wrapping.
    if (k == Kind::UInt && r >= 0 && r <= std::numeric_limits<quint32>::max())
        return Value::ulong(quint32(r));
    if (r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())
        return Value(int(r));
    return Value(Decimal::fromParts(r, 0));
}

// Frame shared by +, - and *: the caller supplies one operation for each domain. The null test
// must precede the conversions, which would read a null as zero. Text operands give a null String
// here, so operator+ handles concatenation before calling it.
template <class IntOp, class DecOp, class DblOp>
Value arithmetic(const Value& a, const Value& b, IntOp intOp, DecOp decOp, DblOp dblOp)
{
    const Kind k = arithmeticKind(a, b);
    if (k == Kind::Bad || k == Kind::Str)
        return Value::null(kindType(k));
    if (a.isNull() || b.isNull())
        return Value::null(kindType(k));
    switch (k) {
    case Kind::Int:
    case Kind::UInt:
        // Integral operands have at most 32 bits, so sums and products are exact in __int128, and
        // integralResult picks the type that holds them.
        return integralResult(intOp(__int128(a.toDecimal().toLongLong()), __int128(b.toDecimal().toLongLong())), k);
    case Kind::Dec: return Value(decOp(a.toDecimal(), b.toDecimal()));
    case Kind::Dbl: return Value(dblOp(a.toDouble(), b.toDouble()));
    default: return Value();
    }
}

}  // namespace

Value operator+(const Value& a, const Value& b)
{
    if (arithmeticKind(a, b) == Kind::Str) {
        if (a.isNull() || b.isNull())
            return Value::null(Type::String);
        return Value(a.toString() + b.toString());
    }
    return arithmetic(
        a, b, [](__int128 x, __int128 y) { return x + y; }, [](const Decimal& x, const Decimal& y) { return x + y; },
        [](double x, double y) { return x + y; });
}

Value operator-(const Value& a, const Value& b)
{
    return arithmetic(
        a, b, [](__int128 x, __int128 y) { return x - y; }, [](const Decimal& x, const Decimal& y) { return x - y; },
        [](double x, double y) { return x - y; });
}

Value operator*(const Value& a, const Value& b)
{
    return arithmetic(
        a, b, [](__int128 x, __int128 y) { return x * y; }, [](const Decimal& x, const Decimal& y) { return x * y; },
        [](double x, double y) { return x * y; });
}

Value operator/(const Value& a, const Value& b)
{
    Kind k = arithmeticKind(a, b);
    if (k == Kind::Bad || k == Kind::Str)
        return Value::null(kindType(k));
    // Integers are divided as decimals, so 7 / 2 is not cut to 3. The change comes before the null
    // test so that a null operand gives the same type, Decimal, as a real quotient.
    if (k == Kind::Int || k == Kind::UInt)
        k = Kind::Dec;
    if (a.isNull() || b.isNull())
        return Value::null(kindType(k));
    if (k == Kind::Dbl) {
        const double d = b.toDouble();
        // A zero divisor gives null in both domains, not an infinity or an exception.
        if (d == 0.0)
            return Value::null(Type::Double);
        return Value(a.toDouble() / d);
    }
    const Decimal d = b.toDecimal();
    if (d.isZero())
        return Value::null(Type::Decimal);
    return Value(a.toDecimal() / d);
}

Value Value::operator-() const
{
    if (!isNumeric())
        return null(Type::Any);
    // The null takes the type a negated value would normally have: Integer and the unsigned types
    // give Long.
    if (isNull())
        return null(type_ == Type::UInt || type_ == Type::ULong || type_ == Type::Integer ? Type::Long : type_);
    switch (type_) {
    case Type::Real: return real(float(-std::get<double>(data_)));
    case Type::Double: return Value(-std::get<double>(data_));
    case Type::Decimal: return Value(-std::get<Decimal>(data_));
    // Negating in __int128 avoids overflow at the edge: -2147483648 becomes 2147483648, which no
    // longer fits a Long and is returned as a Decimal.
    default: return integralResult(-__int128(std::get<qint64>(data_)), Kind::Int);
    }
}

// Tries exact repeated multiplication first and falls back to std::pow. The result type therefore
// depends on the values: integers 2 and 10 give Long 1024, 2 and 40 a Decimal, and an overflow of
// the decimal range a Double.
Value Value::pow(const Value& e) const
{
    const Kind k = arithmeticKind(*this, e);
    if (k == Kind::Bad || k == Kind::Str)
        return null(Type::Any);
    if (isNull() || e.isNull())
        return null(k == Kind::Dbl ? Type::Double : Type::Decimal);
    // Exact for a non-double base and a whole exponent of modest size.
    if (k != Kind::Dbl) {
        const Decimal ed = e.toDecimal();
        // The scale is tested after normalizing, so an exponent of 2.00 counts as whole. The limit
        // of 64 also bounds the loop below.
        if (ed.normalized().scale() == 0 && ed.abs() <= Decimal(64)) {
            const long long n = ed.toLongLong();
            try {
                Decimal r(1);
                const Decimal base = toDecimal();
                for (long long i = 0; i < (n < 0 ? -n : n); ++i)
                    r *= base;
                if (n < 0) {
                    // A negative exponent takes the reciprocal, so 2 to the -1 is 0.5; a zero base
                    // has none and gives null.
                    if (r.isZero())
                        return null(Type::Decimal);
                    r = Decimal(1) / r;
                }
                if (k == Kind::Dec)
                    return Value(r);
                return r.scale() == 0 ? integralResult(r.coefficient(), k) : Value(r);
            } catch (const DecimalOverflow&) {
                // fall through to the double result
            }
        }
    }
    const double r = std::pow(toDouble(), e.toDouble());
    // Results without a finite value, such as -8 to the power 0.5, become a null Double even when
    // both operands were decimals.
    if (!std::isfinite(r))
        return null(Type::Double);
    return Value(r);
}

// Comparison ---------------------------------------------------------------------

namespace {

// -1/0/1, or nothing when the two values cannot be compared.
std::optional<int> compareValues(const Value& a, const Value& b)
{
    // Works for both the int from a text comparison and the ordering object from <=>, since each
    // can be compared with a literal 0.
    auto sgn = [](auto o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); };
    const Type x = a.type(), y = b.type();
    if (isNumericType(x) && isNumericType(y)) {
        // One floating operand moves the comparison to double, using the stored payload. A Real
        // 0.1 therefore does not equal a Double 0.1, because the widened float is slightly larger.
        if (isFloat(x) || isFloat(y)) {
            const double p = a.toDouble(), q = b.toDouble();
            if (std::isnan(p) || std::isnan(q))
                return std::nullopt;
            return p < q ? -1 : (p > q ? 1 : 0);
        }
        return sgn(a.toDecimal() <=> b.toDecimal());
    }
    if (x == Type::String && y == Type::String)
        return sgn(a.toString().compare(b.toString()));
    const bool dx = x == Type::Date || x == Type::DateTime;
    const bool dy = y == Type::Date || y == Type::DateTime;
    // A Date can be compared with a DateTime because both are turned into a QDateTime; a Time
    // compares only with another Time.
    if (dx && dy) {
        const QDateTime p = a.toDateTime(), q = b.toDateTime();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    if (x == Type::Time && y == Type::Time) {
        const QTime p = a.toTime(), q = b.toTime();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    if (x == Type::Boolean && y == Type::Boolean)
        return int(a.toBool()) - int(b.toBool());
    if (x == Type::Blob && y == Type::Blob) {
        const QByteArray p = a.toBlob(), q = b.toBlob();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    if (x == Type::Object && y == Type::Object) {
        // Addresses give a usable equality and some consistent order, but the order says nothing
        // about the objects themselves.
        const auto p = reinterpret_cast<quintptr>(a.toObject()), q = reinterpret_cast<quintptr>(b.toObject());
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    return std::nullopt;
}

// The six relational methods differ only in their predicate on -1, 0 or 1. A null operand or an
// incomparable pair gives a null Boolean, so ne() is not true for such a pair either.
template <class Pred>
Value comparison(const Value& a, const Value& b, Pred pred)
{
    if (a.isNull() || b.isNull())
        return Value::null(Type::Boolean);
    const auto c = compareValues(a, b);
    if (!c)
        return Value::null(Type::Boolean);
    return Value(bool(pred(*c)));
}

// Three-valued truth: 1 true, 0 false, -1 unknown (null).
int truth(const Value& v)
{
    if (v.isNull())
        return -1;
    return v.toBool() ? 1 : 0;
}

}  // namespace

Value Value::eq(const Value& o) const { return comparison(*this, o, [](int c) { return c == 0; }); }
Value Value::ne(const Value& o) const { return comparison(*this, o, [](int c) { return c != 0; }); }
Value Value::lt(const Value& o) const { return comparison(*this, o, [](int c) { return c < 0; }); }
Value Value::le(const Value& o) const { return comparison(*this, o, [](int c) { return c <= 0; }); }
Value Value::gt(const Value& o) const { return comparison(*this, o, [](int c) { return c > 0; }); }
Value Value::ge(const Value& o) const { return comparison(*this, o, [](int c) { return c >= 0; }); }

Value Value::logicalAnd(const Value& o) const
{
    const int a = truth(*this), b = truth(o);
    // A false operand settles the result even if the other is null; only then does null matter. So
    // false and null is false, while true and null is null.
    if (a == 0 || b == 0)
        return Value(false);
    if (a < 0 || b < 0)
        return null(Type::Boolean);
    return Value(true);
}

Value Value::logicalOr(const Value& o) const
{
    const int a = truth(*this), b = truth(o);
    // Mirror image of logicalAnd: true wins over null, so true or null is true and false or null
    // is null.
    if (a == 1 || b == 1)
        return Value(true);
    if (a < 0 || b < 0)
        return null(Type::Boolean);
    return Value(false);
}

Value Value::logicalNot() const
{
    const int a = truth(*this);
    if (a < 0)
        return null(Type::Boolean);
    return Value(a == 0);
}

// Unlike the relational methods this always gives an answer, as sorting needs one: nulls come
// first and equal each other, whatever their types.
int Value::compareForSort(const Value& a, const Value& b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (const auto c = compareValues(a, b))
        return *c;
    // Values of unrelated types: by type, then by text.
    if (a.type() != b.type())
        return a.type() < b.type() ? -1 : 1;
    // NaN also arrives here when both types match, and its text sorts after digits and the minus
    // sign, so it follows the ordinary numbers.
    const int c = a.toString().compare(b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace rt
