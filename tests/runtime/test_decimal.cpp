/*
 * Checks the exact decimal type: its arithmetic, its limits, rounding, parsing and conversion from
 * double. Most results are compared as text, because the text shows the scale (the number of
 * decimal places kept), which equality ignores. Two limits run through the tests: 38 digits in all
 * and 18 places after the point. Excess places are rounded half away from zero, while a result too
 * large for the digits throws DecimalOverflow; parse returns no value instead of throwing.
 */
#include "runtime/decimal.h"
#include "support/decimals.h"

#include <gtest/gtest.h>

#include <climits>

using rt::Decimal;

namespace {

using testsupport::dec;

// Compare through this where the scale matters: 1.50 and 1.5 are equal as Decimals but differ as
// text.
std::string str(const Decimal& d) { return d.toStdString(); }

}  // namespace

TEST(Decimal, RepeatedAdditionStaysExact)
{
    // A default Decimal is zero. A double would gather error over a million additions of 0.1; here
    // the sum is exact and keeps the one decimal place of its terms.
    Decimal sum;
    const Decimal tenth = dec("0.1");
    for (int i = 0; i < 1000000; ++i)
        sum += tenth;
    EXPECT_EQ(str(sum), "100000.0");
    EXPECT_EQ(sum, Decimal(100000));
}

TEST(Decimal, DivisionRoundsToEighteenPlaces)
{
    const Decimal third = Decimal(1) / Decimal(3);
    EXPECT_EQ(str(third), "0.333333333333333333");
    // No digits are kept beyond the 18th place, so a third times three falls short of 1 until it
    // is rounded.
    EXPECT_EQ(str(third * Decimal(3)), "0.999999999999999999");
    EXPECT_EQ(str((third * Decimal(3)).rounded(2)), "1.00");
    EXPECT_EQ(str(Decimal(2) / Decimal(3)), "0.666666666666666667");   // last place rounds up
    // Rounding goes away from zero, so a negative quotient has the same digits as the positive
    // one.
    EXPECT_EQ(str(Decimal(-2) / Decimal(3)), "-0.666666666666666667");
    EXPECT_EQ(str(Decimal(7) / Decimal(2)), "3.5");                     // trailing zeros dropped
    EXPECT_EQ(str(Decimal(6) / Decimal(2)), "3");
    EXPECT_EQ(str(dec("1234.56") / dec("0.01")), "123456");
    EXPECT_THROW(Decimal(1) / Decimal(), rt::DecimalDivideByZero);
}

TEST(Decimal, MultiplicationKeepsScaleUpToEighteen)
{
    // The scales add up, 2 + 1 = 3, and the trailing zero stays; division drops such zeros.
    EXPECT_EQ(str(dec("1.10") * dec("2.5")), "2.750");
    EXPECT_EQ(str(dec("-0.5") * dec("0.5")), "-0.25");
    // Scale 20 rounds half away from zero to 18 places.
    EXPECT_EQ(str(dec("0.0000000001") * dec("0.0000000005")), "0.000000000000000000");
    // The exact product is 5e-19, just half of the last place, and so rounds up to 1e-18.
    EXPECT_EQ(str(dec("0.0000000005") * dec("0.000000001")), "0.000000000000000001");
    EXPECT_EQ(str(dec("-0.0000000005") * dec("0.000000001")), "-0.000000000000000001");
    // Intermediate product beyond 128 bits, result in range.
    const Decimal big = dec("12345678901234567890.123456789012345678");
    EXPECT_EQ(str(big * dec("0.000000000000000001")), "12.345678901234567890");
    // Without the point each operand is 10^27 + 1, so the raw product is near 10^54, far past
    // 2^127 (about 1.7 * 10^38). Only after 18 of its 36 places are cut does it fit again.
    EXPECT_EQ(str(dec("1000000000.000000000000000001") * dec("1000000000.000000000000000001")),
              "1000000000000000000.000000002000000000");
}

TEST(Decimal, OverflowThrows)
{
    const Decimal max = dec("99999999999999999999999999999999999999");   // 38 digits
    EXPECT_THROW(max + Decimal(1), rt::DecimalOverflow);
    EXPECT_THROW(max * Decimal(10), rt::DecimalOverflow);
    EXPECT_THROW(-max - Decimal(1), rt::DecimalOverflow);
    // The quotient is 10^39, which needs 40 digits.
    EXPECT_THROW(dec("1e30") / dec("0.000000001"), rt::DecimalOverflow);
    EXPECT_THROW(dec("1e20") + dec("0.000000000000000001"), rt::DecimalOverflow);  // 39 digits needed
    EXPECT_THROW(Decimal::fromDouble(1e300), rt::DecimalOverflow);
    // 10^19 fits a Decimal but not a 64-bit integer, whose largest value is about 9.22 * 10^18.
    EXPECT_THROW(dec("1e19").toLongLong(), rt::DecimalOverflow);
    EXPECT_NO_THROW(max - Decimal(1));
}

// Operands at the edges of the range: each operation gives its value or
// throws DecimalOverflow, with no wrap or out-of-range index on the way.
TEST(Decimal, EdgesOfTheRangeOverflowCleanly)
{
    const Decimal max = dec("99999999999999999999999999999999999999");
    EXPECT_THROW(max + max, rt::DecimalOverflow);   // the sum passes 2^127
    EXPECT_THROW(-max - max, rt::DecimalOverflow);
    EXPECT_THROW(max - -max, rt::DecimalOverflow);
    EXPECT_EQ(str(max + -max), "0");
    EXPECT_THROW(max * max, rt::DecimalOverflow);
    EXPECT_THROW(max / dec("0.000000000000000001"), rt::DecimalOverflow);
    EXPECT_THROW(max.rounded(-1), rt::DecimalOverflow);   // 10^38
    // The rounding unit here is far larger than the value, so the result is 0. The place count
    // cannot simply be negated, because -INT_MIN does not fit an int.
    EXPECT_EQ(str(max.rounded(INT_MIN)), "0");
    EXPECT_EQ(str(max.truncated(INT_MIN)), "0");
    EXPECT_EQ(str(dec("-1.25").rounded(INT_MAX)), "-1.25");
    // Zero stays zero at whatever scale, so it is accepted where a 1 with the same scale
    // overflows.
    EXPECT_EQ(str(Decimal::fromParts(0, INT_MIN)), "0");
    EXPECT_THROW(Decimal::fromParts(1, INT_MIN), rt::DecimalOverflow);
    // A negative scale multiplies: 1 at scale -39 is 10^39.
    EXPECT_THROW(Decimal::fromParts(1, -39), rt::DecimalOverflow);
    // Too many places are a matter of rounding, not an overflow: the value shrinks to zero and
    // keeps 18 places.
    EXPECT_EQ(str(Decimal::fromParts(5, INT_MAX)), "0.000000000000000000");
    EXPECT_EQ(Decimal::parse("1e-99999999999"), Decimal());
    // The exponent itself does not fit an int. A huge positive one is refused without a throw,
    // while the negative one above gives zero.
    EXPECT_FALSE(Decimal::parse("1e99999999999"));
}

TEST(Decimal, RoundingHalfAwayFromZero)
{
    struct Case {
        const char* value;
        int places;
        const char* rounded;
        const char* truncated;
    };
    // Negative places round left of the point: 1250 at -2 gives 1300. Asking for more places than
    // the value has adds no zeros, and a result of zero loses its minus sign. 1.005 is an exact
    // half here, so it gives 1.01.
    const Case cases[] = {
        {"2.5", 0, "3", "2"},        {"-2.5", 0, "-3", "-2"},     {"2.49", 0, "2", "2"},
        {"1.005", 2, "1.01", "1.00"}, {"-1.005", 2, "-1.01", "-1.00"}, {"1.004999", 2, "1.00", "1.00"},
        {"0.125", 2, "0.13", "0.12"}, {"9.995", 2, "10.00", "9.99"},  {"1.5", 3, "1.5", "1.5"},
        {"1250", -2, "1300", "1200"}, {"-1250", -2, "-1300", "-1200"}, {"49", -2, "0", "0"},
        {"0.5", 0, "1", "0"},         {"-0.4", 0, "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(dec(c.value).rounded(c.places)), c.rounded) << c.value << " " << c.places;
        EXPECT_EQ(str(dec(c.value).truncated(c.places)), c.truncated) << c.value << " " << c.places;
    }
}

TEST(Decimal, ParseTable)
{
    struct Case {
        const char* text;
        const char* value;   // nullptr: refused
    };
    // Trailing zeros are kept as scale and leading ones dropped. Blanks may surround a number but
    // not split it, and grouping commas are refused.
    const Case cases[] = {
        {"0", "0"},
        {"-1234.5600", "-1234.5600"},
        {"+.5", "0.5"},
        {"  12  ", "12"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"-0.0", "0.0"},
        {"007.50", "7.50"},
        {"5.", "5"},
        {"0.1234567890123456789", "0.123456789012345679"},   // 19 places round to 18
        {"0.0000000000000000005", "0.000000000000000001"},
        {"0.0000000000000000004", "0.000000000000000000"},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
        {"100000000000000000000000000000000000000", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"1,234.5", nullptr},
        {"12abc", nullptr},
        {"abc", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1e", nullptr},
        {"1.2.3", nullptr},
        {"--1", nullptr},
        {"1 2", nullptr},
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(c.text);
        if (!c.value) {
            EXPECT_FALSE(d.has_value()) << "'" << c.text << "'";
        } else {
            // The value is read on the next line, so a refused text must end the test here.
            ASSERT_TRUE(d.has_value()) << "'" << c.text << "'";
            EXPECT_EQ(str(*d), c.value) << "'" << c.text << "'";
        }
    }
    EXPECT_EQ(str(*Decimal::parse(QStringLiteral(" -3.25 "))), "-3.25");
}

TEST(Decimal, FromDoubleUsesShortestText)
{
    // The double is taken by the shortest text that reads back as the same double: 2.675 stays
    // 2.675 although its binary value lies slightly off. An error already in the double, as in 0.1
    // + 0.2, comes along.
    EXPECT_EQ(str(Decimal::fromDouble(0.1)), "0.1");
    EXPECT_EQ(str(Decimal::fromDouble(2.675)), "2.675");
    EXPECT_EQ(str(Decimal::fromDouble(-1234.5)), "-1234.5");
    EXPECT_EQ(str(Decimal::fromDouble(1e20)), "100000000000000000000");
    EXPECT_EQ(str(Decimal::fromDouble(0.1 + 0.2)), "0.30000000000000004");
    EXPECT_DOUBLE_EQ(dec("1234.56").toDouble(), 1234.56);
    // NaN has no decimal value and is reported with the same exception as a number out of range.
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), rt::DecimalOverflow);
}

TEST(Decimal, ComparisonIgnoresScale)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_LT(dec("-2"), dec("-1.99"));
    EXPECT_GT(dec("0.000000000000000001"), Decimal(0));
    // Aligning scales would overflow: the larger magnitude still wins.
    const Decimal huge = dec("99999999999999999999999999999999999999");
    // At a common scale of one place the large operand would need 39 digits.
    EXPECT_GT(huge, dec("0.5"));
    EXPECT_LT(-huge, dec("-0.5"));
    EXPECT_EQ(str(dec("12.3400").normalized()), "12.34");
    EXPECT_EQ(str(dec("0.000").normalized()), "0");
    // Conversion to an integer cuts toward zero; rounding would give -13.
    EXPECT_EQ(dec("-12.99").toLongLong(), -12);
}
