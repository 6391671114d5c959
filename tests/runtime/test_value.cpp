/*
 * Checks a value type whose nulls carry a type. Operators pick a result type from both operands
 * and turn failures into typed nulls instead of raising errors; comparisons yield a boolean that
 * may itself be null, which then feeds the three-valued logic. Further tests cover conversions,
 * the way through QVariant and back, and sorting. The tests share no state, only small helpers,
 * and often check type and text separately because numbers of equal value can differ in type or
 * scale.
 */
#include "runtime/datetime.h"
#include "runtime/object.h"
#include "runtime/value.h"
#include "support/decimals.h"

#include <gtest/gtest.h>

using rt::Decimal;
using rt::Type;
using rt::Value;

namespace {

using testsupport::decValue;

// Null of the boolean type: the three-valued "unknown".
bool isUnknown(const Value& v) { return v.type() == Type::Boolean && v.isNull(); }

}  // namespace

TEST(Value, NullsAreTypedAndDistinctFromEmpty)
{
    EXPECT_TRUE(Value().isNull());
    EXPECT_EQ(Value().type(), Type::Any);
    const Value ns = Value::null(Type::String);
    EXPECT_EQ(ns.type(), Type::String);
    EXPECT_TRUE(ns.isNull());
    EXPECT_FALSE(Value(QString()).isNull());   // a QString is a value, even empty
    EXPECT_FALSE(Value(0).isNull());
    // A QDate made without arguments is Qt's null date; it becomes a null that still knows it is a
    // date.
    EXPECT_TRUE(Value(QDate()).isNull());
    EXPECT_EQ(Value(QDate()).type(), Type::Date);
    // The cast selects the object constructor, as a bare nullptr does not say which pointer type
    // is meant.
    EXPECT_TRUE(Value(static_cast<rt::Object*>(nullptr)).isNull());
    EXPECT_FALSE(Value::null(Type::Decimal).same(Value(0)));
    EXPECT_FALSE(ns.same(Value(QString())));
    // same() gives a plain bool and finds two nulls of one type alike, whereas eq() on nulls is
    // unknown. Tests that expect a null therefore use same().
    EXPECT_TRUE(ns.same(Value::null(Type::String)));
}

TEST(Value, ConstructorsChooseTypes)
{
    EXPECT_EQ(Value(5).type(), Type::Long);
    // 2147483647 is the largest signed 32-bit number and stays Long; one more no longer fits and
    // becomes Decimal.
    EXPECT_EQ(Value(qint64(2147483647)).type(), Type::Long);
    EXPECT_EQ(Value(qint64(2147483648LL)).type(), Type::Decimal);
    EXPECT_EQ(Value(qint64(5000000000LL)).toDecimal().toStdString(), "5000000000");
    EXPECT_EQ(Value(1.5).type(), Type::Double);
    EXPECT_EQ(Value("文本").type(), Type::String);
    EXPECT_EQ(Value("文本").toString(), QStringLiteral("文本"));
    EXPECT_EQ(Value::integer(-3).type(), Type::Integer);
    EXPECT_EQ(Value::ulong(4000000000u).toDouble(), 4000000000.0);
    // The float nearest 0.1 widens to about 0.10000000149 as a double. Text and decimal have to be
    // formed at float precision to give 0.1.
    EXPECT_EQ(Value::real(0.1f).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Value::real(0.1f).toDecimal().toStdString(), "0.1");
}

TEST(Value, ArithmeticWithNullGivesNull)
{
    const Value nulls[] = {Value::null(Type::Long), Value::null(Type::Decimal), Value::null(Type::Double)};
    // The null stands on the left, on the right and alone, so no operator may look at just one
    // operand.
    for (const Value& n : nulls) {
        EXPECT_TRUE((n + Value(1)).isNull());
        EXPECT_TRUE((Value(1) - n).isNull());
        EXPECT_TRUE((n * decValue("2.5")).isNull());
        EXPECT_TRUE((Value(1) / n).isNull());
        EXPECT_TRUE((-n).isNull());
        EXPECT_TRUE(n.pow(Value(2)).isNull());
    }
    // The null keeps the promoted type.
    EXPECT_EQ((Value::null(Type::Long) + decValue("1.5")).type(), Type::Decimal);
    EXPECT_EQ((Value::null(Type::Long) + Value(1.5)).type(), Type::Double);
    const Value joined = Value("a") + Value::null(Type::String);
    EXPECT_TRUE(joined.isNull());
    EXPECT_EQ(joined.type(), Type::String);
    // An untyped null takes the other side's type.
    EXPECT_TRUE((Value("a") + Value()).same(Value::null(Type::String)));
    EXPECT_TRUE((Value() * decValue("2")).same(Value::null(Type::Decimal)));
    // With no type on either side there is nothing to adopt, and the result stays an untyped null.
    EXPECT_TRUE((Value() + Value()).same(Value()));
}

TEST(Value, ArithmeticPromotion)
{
    struct Case {
        Value result;
        Type type;
        const char* text;
    };
    // Whole-number results stay integral while they fit: ulong 2 - 3 becomes a Long -1, and
    // 2147483647 + 1 moves to Decimal. Division of whole numbers gives Decimal even for 6 / 3. A
    // Double operand wins over Decimal, which brings back the binary error in 0.1 + 0.2. Decimals
    // keep their scale, so -1.50 keeps its last zero.
    const Case cases[] = {
        {Value(2) + Value(3), Type::Long, "5"},
        {Value::integer(2) * Value::integer(3), Type::Long, "6"},
        {Value::ulong(2) + Value::uinteger(3), Type::ULong, "5"},
        {Value::ulong(2) - Value::ulong(3), Type::Long, "-1"},
        {Value(7) / Value(2), Type::Decimal, "3.5"},
        {Value(6) / Value(3), Type::Decimal, "2"},
        {Value(2147483647) + Value(1), Type::Decimal, "2147483648"},  // no 32-bit wrap
        {Value(100000) * Value(100000), Type::Decimal, "10000000000"},
        {decValue("0.1") + decValue("0.2"), Type::Decimal, "0.3"},
        {decValue("19.99") * Value(3), Type::Decimal, "59.97"},
        {decValue("0.1") + Value(0.2), Type::Double, "0.30000000000000004"},
        {Value::real(1.5f) * Value(2), Type::Double, "3"},
        {Value("机票") + Value("ABC"), Type::String, "机票ABC"},
        {-decValue("1.50"), Type::Decimal, "-1.50"},
        {decValue("1.1").pow(Value(2)), Type::Decimal, "1.21"},
        {Value(2).pow(Value(10)), Type::Long, "1024"},
        {Value(2).pow(Value(-1)), Type::Decimal, "0.5"},
        {Value(4.0).pow(Value(0.5)), Type::Double, "2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.type(), c.type) << c.text;
        EXPECT_EQ(c.result.toString().toStdString(), c.text);
    }
}

TEST(Value, DivisionByZeroAndBadOperandsGiveNull)
{
    EXPECT_TRUE((Value(1) / Value(0)).isNull());
    EXPECT_EQ((Value(1) / Value(0)).type(), Type::Decimal);
    // A zero with decimal places is still zero.
    EXPECT_TRUE((decValue("1.5") / decValue("0.00")).isNull());
    // Plain floating-point division would give infinity here; the value type gives null as it does
    // for the other numbers.
    EXPECT_TRUE((Value(1.0) / Value(0.0)).isNull());
    EXPECT_TRUE((Value("a") - Value("b")).isNull());
    // Text is not read as a number in arithmetic, even when it looks like one. Callers have to
    // convert it first.
    EXPECT_TRUE((Value("1") + Value(1)).isNull());
    EXPECT_TRUE((Value(QDate(2024, 1, 1)) + Value(1)).isNull());
}

TEST(Value, ComparisonsWithNullAreUnknown)
{
    const Value n = Value::null(Type::Long);
    // The null is tried on each side and against itself: even n >= n is unknown. A null string is
    // not equal to an empty one either.
    for (const Value& r : {n.eq(Value(1)), Value(1).ne(n), n.lt(n), n.le(Value(1)), Value(1).gt(n), n.ge(n),
                           Value::null(Type::String).eq(Value(""))})
        EXPECT_TRUE(isUnknown(r));
    // A null boolean tests false, and so does its negation.
    EXPECT_FALSE(n.eq(Value(1)).toBool());
    // Negating after toBool() is something else: !n.eq(Value(1)).toBool() would be true, while
    // logicalNot() keeps the unknown.
    EXPECT_FALSE(n.eq(Value(1)).logicalNot().toBool());
    EXPECT_TRUE(isUnknown(n.eq(Value(1)).logicalNot()));
}

TEST(Value, ComparisonsAcrossTypes)
{
    EXPECT_TRUE(decValue("1.50").eq(Value(1.5)).toBool());
    EXPECT_TRUE(decValue("1.50").eq(decValue("1.5")).toBool());
    EXPECT_TRUE(Value::integer(3).eq(decValue("3.000")).toBool());
    // The operands must be compared exactly. As doubles, both would be 2 and the comparison would
    // fail.
    EXPECT_TRUE(Value(2).lt(decValue("2.000000000000000001")).toBool());
    // In unsigned 32-bit arithmetic -1 would turn into 4294967295 and be the larger one.
    EXPECT_TRUE(Value::ulong(4000000000u).gt(Value(-1)).toBool());
    EXPECT_TRUE(Value("B").lt(Value("a")).toBool());     // case-sensitive, by code point
    EXPECT_FALSE(Value("abc").eq(Value("ABC")).toBool());
    // A date compared with a datetime counts as midnight of that day: one second past midnight is
    // later, midnight itself is equal.
    EXPECT_TRUE(Value(QDate(2024, 3, 1)).lt(Value(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)))).toBool());
    EXPECT_TRUE(Value(QDate(2024, 3, 1)).eq(Value(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))).toBool());
    EXPECT_TRUE(Value(QTime(9, 0)).lt(Value(QTime(10, 0))).toBool());
    EXPECT_TRUE(isUnknown(Value("1").eq(Value(1))));      // incomparable
}

TEST(Value, ThreeValuedLogic)
{
    const Value t(true), f(false), u = Value::null(Type::Boolean);
    struct Case {
        Value a, b;
        int andResult, orResult;   // 1 true, 0 false, -1 null
    };
    // A known operand can settle the result alone: false and unknown is false, true or unknown is
    // true. Otherwise the unknown carries through.
    const Case cases[] = {
        {t, t, 1, 1}, {t, f, 0, 1}, {f, f, 0, 0},  {t, u, -1, 1},
        {u, t, -1, 1}, {f, u, 0, -1}, {u, f, 0, -1}, {u, u, -1, -1},
    };
    // The null has to be tested first, because toBool() turns it into false and the code would be
    // 0 instead of -1.
    auto code = [](const Value& v) { return v.isNull() ? -1 : (v.toBool() ? 1 : 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(code(c.a.logicalAnd(c.b)), c.andResult) << code(c.a) << " and " << code(c.b);
        EXPECT_EQ(code(c.a.logicalOr(c.b)), c.orResult) << code(c.a) << " or " << code(c.b);
        EXPECT_EQ(c.a.logicalAnd(c.b).type(), Type::Boolean);
    }
}

TEST(Value, Conversions)
{
    // ok starts as true, so the first check proves that a failed conversion clears it.
    bool ok = true;
    EXPECT_EQ(Value::null(Type::Long).toLong(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value::null(Type::String).toString(), QString());
    EXPECT_FALSE(Value::null(Type::Boolean).toBool());

    EXPECT_EQ(Value(" 42 ").toLong(&ok), 42);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Value("12abc").toLong(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value("3.7").toInteger(), 3);             // text drops the fraction
    EXPECT_EQ(decValue("3.5").toInteger(), 4);          // numbers round half away from zero
    EXPECT_EQ(decValue("-3.5").toLong(), -4);
    EXPECT_EQ(Value(2.5).toLong(), 3);
    // The largest 16-bit integer is 32767. A value beyond it gives 0 with ok cleared, not the
    // wrapped -25536.
    EXPECT_EQ(Value(40000).toInteger(&ok), 0);           // out of 16 bits
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value(-1).toULong(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value("1234.5600").toDecimal().toStdString(), "1234.5600");
    // The double is taken at its short form 0.1, not at its full binary expansion
    // 0.1000000000000000055...
    EXPECT_EQ(Value(0.1).toDecimal().toStdString(), "0.1");
    EXPECT_EQ(Value("2024-03-01").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(Value("2024/03/01 08:30").toDateTime(), rt::datetime(QDate(2024, 3, 1), QTime(8, 30)));
    EXPECT_EQ(Value(QDateTime(QDate(2024, 3, 1), QTime(8, 30))).toTime(), QTime(8, 30));
    EXPECT_EQ(Value(QDate(2024, 3, 1)).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(Value(QDateTime(QDate(2024, 3, 1), QTime(8, 30))).toString(), QStringLiteral("2024-03-01 08:30:00"));
    EXPECT_EQ(Value(true).toString(), QStringLiteral("true"));

    // Where toLong() falls back to 0, convert() gives a null of the target type, so a failure can
    // still be told from a real zero.
    EXPECT_TRUE(Value("x").convert(Type::Long).isNull());
    EXPECT_EQ(Value("x").convert(Type::Long).type(), Type::Long);
    EXPECT_TRUE(Value("12").convert(Type::Decimal).same(decValue("12")));
    EXPECT_TRUE(Value::null(Type::String).convert(Type::Date).same(Value::null(Type::Date)));
    EXPECT_TRUE(decValue("2.50").convert(Type::String).same(Value("2.50")));
    EXPECT_TRUE(Value(1).convert(Type::Boolean).same(Value(true)));
}

TEST(Value, VariantRoundTripKeepsDecimalExact)
{
    // This number has 19 digits, more than a double can hold exactly, so a decimal travels as a
    // string.
    const QVariant v = decValue("1234567890123.456789").toVariant();
    EXPECT_EQ(v.metaType().id(), QMetaType::QString);
    EXPECT_EQ(v.toString(), QStringLiteral("1234567890123.456789"));

    // A null decimal uses the string type too, so the variant's type does not depend on whether
    // there is a value.
    const QVariant n = Value::null(Type::Decimal).toVariant();
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(n.metaType().id(), QMetaType::QString);
    EXPECT_TRUE(Value::null(Type::Date).toVariant().isNull());
    EXPECT_EQ(Value::null(Type::Date).toVariant().metaType().id(), QMetaType::QDate);

    // No decimal is in this list, since it would come back as a String. The byte array needs its
    // explicit length because its first byte is zero, which would otherwise end the text.
    const Value values[] = {Value(5), Value(2.5), Value("文本"), Value(QDate(2024, 2, 29)),
                            Value(QTime(23, 59, 59)), Value(QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3))),
                            Value(true), Value(QByteArray("\x00\xff", 2)), Value::ulong(4000000000u)};
    for (const Value& x : values)
        EXPECT_TRUE(Value::fromVariant(x.toVariant()).same(x)) << x.toString().toStdString();

    EXPECT_TRUE(Value::fromVariant(QVariant(QMetaType::fromType<QString>())).same(Value::null(Type::String)));
    EXPECT_TRUE(Value::fromVariant(QVariant(QMetaType::fromType<int>())).same(Value::null(Type::Long)));
    EXPECT_TRUE(Value::fromVariant(QVariant()).same(Value()));
    // A 64-bit number too large for Long comes back as Decimal, following the same limit as the
    // constructor.
    EXPECT_TRUE(Value::fromVariant(QVariant(qlonglong(5000000000LL))).same(decValue("5000000000")));
}

TEST(Value, DestroyedObjectReadsNull)
{
    auto* o = new rt::Object;
    // The Value does not own the object: the test deletes it below while v still refers to it.
    const Value v(o);
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.toObject(), o);
    EXPECT_TRUE(v.eq(Value(o)).toBool());
    delete o;
    // v is const and nothing assigned to it, yet its answer changes. Whether an object value is
    // null must be asked anew after anything that may destroy the object.
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.toObject(), nullptr);
    EXPECT_EQ(v.type(), Type::Object);
    EXPECT_TRUE(isUnknown(v.eq(v)));
}

TEST(Value, SortOrderPutsNullsFirst)
{
    std::vector<Value> values = {decValue("2.5"), Value::null(Type::Decimal), Value(1), Value(-3.0), decValue("1.00")};
    // 1 and 1.00 compare as equal, so only a stable sort guarantees the expected "1 1.00", the
    // order in which they were put in.
    std::stable_sort(values.begin(), values.end(),
                     [](const Value& a, const Value& b) { return Value::compareForSort(a, b) < 0; });
    QStringList out;
    for (const Value& v : values)
        out << (v.isNull() ? QStringLiteral("null") : v.toString());
    EXPECT_EQ(out.join(QLatin1Char(' ')), QStringLiteral("null -3 1 1.00 2.5"));
    // Nulls rank as equal whatever their types. Sorting needs such a definite answer, which eq()
    // cannot give for nulls.
    EXPECT_EQ(Value::compareForSort(Value::null(Type::String), Value()), 0);
}
