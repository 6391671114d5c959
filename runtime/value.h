// Value: one scalar of the application's type system, or an object reference.
//
// Every value has a type and may be null; a null is typed (a null string is
// still a string) and is distinct from "" and 0. The null rules: arithmetic,
// concatenation and comparison with a null give null; a null boolean tests
// false. Type::Any is the type of a value that was never given one.
//
// Numeric promotion in arithmetic: any Double or Real operand gives Double;
// otherwise any Decimal operand gives Decimal; otherwise integers give Long
// (ULong when both are unsigned). Integer division of whole numbers gives a
// Decimal (so 7 / 2 = 3.5), as the platform does for its decimal arithmetic.
// An integer result that does not fit 32 bits becomes an exact Decimal
// instead of wrapping. A Decimal result beyond 38 digits throws
// rt::DecimalOverflow (the only exception these operators throw).
// Operands that do not go together (a string and a number, a date and a
// number, two strings with - * /) give a null of type Any. An untyped null
// (Value()) takes the other operand's type: "a" + Value() is a null String.
//
// Text forms (toString): integers and decimals as plain digits (a decimal
// keeps its scale: "2.50"), doubles as their shortest round-trip text,
// dates "yyyy-mm-dd", times "hh:mm:ss", datetimes "yyyy-mm-dd hh:mm:ss"
// (".zzz" added when there are milliseconds), booleans "true"/"false",
// objects their class name, blobs read as UTF-8.
//
// Datetimes are wall-clock values (runtime/datetime.h): a DateTime holds a
// QDateTime in Qt::UTC of the wall-clock fields. A QDateTime in local
// time, an offset or a zone (constructor, fromVariant, a date or text converted) is taken by its
// date() and time() fields, never converted through a time zone.
//
// Number conversions: text must read wholly as a number (blanks around
// allowed) and drops its fraction when converted to an integer type;
// doubles and decimals converted to an integer type round half away from
// zero. A result outside the target range gives 0 with ok=false.
//
// SQL binding (toVariant): a Decimal goes out as its exact text in a QString
// ("1234.50"), so no binary floating point is ever involved; the database
// converts the text to its exact numeric type. A null goes out as a null
// QVariant of the matching type (a null Decimal as a null QString).
#pragma once

#include "runtime/decimal.h"
#include "runtime/export.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVariant>
#include <variant>
#include <vector>

namespace rt {

class Object;

enum class Type : quint8 {
    Any,       // untyped: "any" that holds nothing yet
    Integer,   // 16-bit signed
    UInt,      // 16-bit unsigned
    Long,      // 32-bit signed
    ULong,     // 32-bit unsigned
    Real,      // 32-bit float
    Double,    // 64-bit float
    Decimal,   // exact fixed point
    String,
    Date,
    Time,
    DateTime,
    Boolean,
    Blob,
    Object,    // reference to an rt::Object; a destroyed object reads as null
};

RT_EXPORT QString typeName(Type t);    // "integer", "long", "decimal", "string", ...
RT_EXPORT bool isNumericType(Type t);  // Integer..Decimal

class RT_EXPORT Value {
public:
    Value() = default;                        // null Any
    static Value null(Type t);

    Value(bool v);                            // Boolean
    Value(int v);                             // Long
    Value(qint64 v);                          // Decimal (exact) when outside 32 bits, else Long
    Value(long v) : Value(qint64(v)) {}       // qsizetype and friends: as qint64
    Value(unsigned v);                        // ULong
    Value(double v);                          // Double
    Value(const Decimal& v);                  // Decimal
    Value(const QString& v);                  // String
    Value(const char* utf8);                  // String
    Value(const QDate& v);                    // Date (an invalid QDate gives a null Date)
    Value(const QTime& v);                    // Time (likewise)
    Value(const QDateTime& v);                // DateTime (likewise; kept by its fields, in Qt::UTC)
    Value(const QByteArray& v);               // Blob
    Value(Object* v);                         // Object (nullptr gives a null Object)

    static Value integer(qint16 v);
    static Value uinteger(quint16 v);
    static Value ulong(quint32 v);
    static Value real(float v);

    Type type() const { return type_; }
    bool isNull() const;                      // also true for a destroyed object
    bool isNumeric() const;                   // Integer..Decimal
    bool isTemporal() const;                  // Date, Time, DateTime

    // Conversions follow the platform: a null converts to the target's null
    // (these accessors then give 0, "", invalid date ... and ok=false);
    // strings convert to numbers when they read as numbers, else 0.
    bool toBool() const;                      // null -> false; numbers: non-zero; text: "true" in any case
    qint16 toInteger(bool* ok = nullptr) const;
    qint32 toLong(bool* ok = nullptr) const;
    quint32 toULong(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    Decimal toDecimal(bool* ok = nullptr) const;
    QString toString() const;                 // plain text form; null -> ""
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBlob() const;
    Object* toObject() const;

    // The same value converted to another type (nulls stay null of that type).
    Value convert(Type t) const;

    // Exact equality of type, nullness and content (for tests and maps);
    // use the operators below for the platform's comparison.
    bool same(const Value& o) const;

    // For Qt widgets and SQL binding; nulls become null QVariants of the type.
    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);

    // Platform operators with the null rules.
    friend RT_EXPORT Value operator+(const Value& a, const Value& b);  // numbers add, strings join
    friend RT_EXPORT Value operator-(const Value& a, const Value& b);
    friend RT_EXPORT Value operator*(const Value& a, const Value& b);
    friend RT_EXPORT Value operator/(const Value& a, const Value& b);  // division by zero gives null
    Value operator-() const;
    Value pow(const Value& e) const;

    // Comparisons give a Boolean, null when either side is null or when the
    // two values cannot be compared (a string and a number). Strings
    // compare case-sensitively by code point; numbers numerically across
    // types; dates, times and datetimes chronologically.
    Value eq(const Value& o) const;
    Value ne(const Value& o) const;
    Value lt(const Value& o) const;
    Value le(const Value& o) const;
    Value gt(const Value& o) const;
    Value ge(const Value& o) const;
    Value logicalAnd(const Value& o) const;   // three-valued: false and null = false
    Value logicalOr(const Value& o) const;    // true or null = true
    Value logicalNot() const;

    // Total order for sorting: nulls first, then by value; -1, 0, 1.
    static int compareForSort(const Value& a, const Value& b);

private:
    using Data = std::variant<std::monostate, bool, qint64, double, Decimal, QString,
                              QDate, QTime, QDateTime, QByteArray, QPointer<Object>>;
    Type type_ = Type::Any;
    bool null_ = true;
    Data data_;
};

using Args = std::vector<Value>;

}  // namespace rt
