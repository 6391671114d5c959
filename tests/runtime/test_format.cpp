/*
 * Checks the text that the runtime formatter gives for numbers, percentages, sectioned formats,
 * dates, times and string masks. Most tests fill a table of Case rows and hand each row to
 * check(), which formats the value and compares the result. The percent test runs its own table,
 * as some of its expected texts are built at run time, and the last test calls the typed overloads
 * directly. The EXPECT macros let a failing row pass on to the next one, so one run reports all
 * mismatches.
 */
#include "runtime/format.h"
#include "support/decimals.h"

#include <gtest/gtest.h>

using rt::Decimal;
using rt::Type;
using rt::Value;

namespace {

using testsupport::decValue;

// Both pointers are borrowed, so a row must point at text that outlives the table, such as a
// string literal.
struct Case {
    Value value;
    const char* format;
    // nullptr and "" are different expectations: nullptr demands isNull(), while "" compares the
    // text alone.
    const char* expected;   // nullptr: a null QString
};

// All rows of a table fail at the same source line, so the messages print the format to show which
// row it was.
void check(const Case& c)
{
    // Formats hold characters such as ¥ and 年, which take several bytes in UTF-8; reading them as
    // Latin-1 would split each into several characters.
    const QString got = rt::formatValue(c.value, QString::fromUtf8(c.format));
    // This branch must come first, because comparing a std::string with a null char pointer is
    // undefined.
    if (!c.expected) {
        EXPECT_TRUE(got.isNull()) << c.format << " gave " << got.toStdString();
        return;
    }
    EXPECT_EQ(got.toStdString(), c.expected) << "value " << c.value.toString().toStdString() << ", format "
                                              << c.format;
}

}  // namespace

TEST(Format, Numbers)
{
    // Grouping has to follow rounding: 999.995 becomes 1000.00 at two places and only then needs
    // its comma. A 0 in the format forces a digit, so 7 under "000" gives 007, while # drops it,
    // so 0 under "###,###.00" gives .00. Percent rounds after the shift: 0.0305 is 3.05, then 3.1.
    const Case cases[] = {
        {decValue("1234.5"), "#,##0.00", "1,234.50"},
        {decValue("1234567.891"), "#,##0.00", "1,234,567.89"},
        {decValue("-1234.5"), "#,##0.00", "-1,234.50"},
        {decValue("0"), "#,##0.00", "0.00"},
        {decValue("0.005"), "#,##0.00", "0.01"},  // half away from zero
        {decValue("-0.005"), "#,##0.00", "-0.01"},
        {decValue("-0.004"), "#,##0.00", "0.00"},  // rounds to zero: no sign
        {decValue("999.995"), "#,##0.00", "1,000.00"},
        {decValue("123"), "#,##0", "123"},
        {decValue("1234.5"), "#,##0", "1,235"},
        {decValue("100"), "#,##0", "100"},
        {decValue("100000"), "#,##0", "100,000"},
        {decValue("0.125"), "0.0%", "12.5%"},
        {decValue("0.0305"), "0.0%", "3.1%"},
        {decValue("1"), "0.00%", "100.00%"},
        {decValue("2.5"), "0", "3"},
        {decValue("-2.5"), "0", "-3"},
        {decValue("3.14159"), "0.000", "3.142"},
        {decValue("7"), "000", "007"},
        {decValue("1234.5"), "###,###.00", "1,234.50"},
        {decValue("0"), "###,###.00", ".00"},
        {decValue("0.5"), "###,###.00", ".50"},
        {decValue("1.5"), "0.##", "1.5"},
        {decValue("1"), "0.##", "1"},
        {decValue("12.30"), "[general]", "12.3"},
        {decValue("5"), "", "5"},
        {decValue("1234.5"), "¥#,##0.00", "¥1,234.50"},
        {decValue("1234.5"), "[red]#,##0.00", "1,234.50"},
        {decValue("5"), "\"共\"0\"张\"", "共5张"},
        {Value(2.675), "0.00", "2.68"},  // the double's shortest text, not 2.67499...
        {Value(1.005), "0.00", "1.01"},
        {Value(-1234.5), "#,##0.00", "-1,234.50"},
        {Value::real(0.125f), "0.00", "0.13"},
        {Value(42), "#,##0.00", "42.00"},
        {Value(1500000), "#,##0", "1,500,000"},
        {Value("1234.5"), "#,##0.00", "1,234.50"},  // a numeric string formats as a number
        {Value("abc"), "#,##0.00", "abc"},
    };
    for (const Case& c : cases)
        check(c);
}

// '%' moves the point instead of multiplying, so the largest numbers format
// like any other and nothing is thrown.
TEST(Format, PercentOfTheLargestNumbers)
{
    // 68 and 38 zeros make 6.8e39, which is beyond the range of a float.
    const std::string big = "68" + std::string(38, '0');   // 6.8e37 times 100
    // The same 40 digits with commas: four here and twelve groups of three from the loop.
    std::string grouped = "6,800";
    for (int i = 0; i < 12; ++i)
        grouped += ",000";
    const struct {
        Value value;
        const char* format;
        // Owns its text, since the concatenated strings in the rows are temporaries.
        std::string expected;
    } cases[] = {
        {Value::real(6.8e37f), "0.0%", big + ".0%"},
        {Value(6.8e37), "#,##0%", grouped + "%"},
        {Value(-6.8e37), "0%;(0%)", "(" + big + "%)"},
        {decValue("99999999999999999999999999999999999999"), "0%", std::string(38, '9') + "00%"},
        {decValue("0.000000000000000005"), "0.00%", "0.00%"},
        {decValue("0.125"), "0.0%", "12.5%"},
        {decValue("-0.00004"), "0.00%;(0.00%);zero", "zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::formatValue(c.value, QString::fromLatin1(c.format)).toStdString(), c.expected) << c.format;
}

TEST(Format, SectionsForNegativeZeroAndNull)
{
    // The sections are, in order, positive, negative, zero and null. The choice depends on the
    // rounded value: -0.001 becomes 0.00 and takes the third section, not the bracketed one. A
    // negative section supplies its own sign, so no minus is added to (1,234.50).
    const char* f = "#,##0.00;(#,##0.00);\"零\";\"无\"";
    // For numbers a null needs the fourth section, otherwise the result is a null QString. For
    // dates and strings the second section already serves as the null text.
    const Case cases[] = {
        {decValue("1234.5"), f, "1,234.50"},
        {decValue("-1234.5"), f, "(1,234.50)"},
        {decValue("0"), f, "零"},
        {decValue("0.001"), f, "零"},  // zero once rounded
        {decValue("-0.001"), f, "零"},
        {Value::null(Type::Decimal), f, "无"},
        {Value::null(Type::Decimal), "#,##0.00", nullptr},
        {Value::null(Type::Long), "#,##0.00;-#,##0.00", nullptr},
        {decValue("-5"), "0;-0.0", "-5.0"},
        {decValue("-5"), "0;", ""},  // empty negative section
        {Value::null(Type::Date), "yyyy-mm-dd;\"(无日期)\"", "(无日期)"},
        {Value::null(Type::String), "@@@;none", "none"},
        {Value::null(Type::String), "@@@", nullptr},
        {Value(), "[general]", nullptr},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Format, DatesAndTimes)
{
    // Month and day have one digit, so padded and unpadded codes give different texts: 03-05
    // against 3-5.
    const QDate d(2024, 3, 5);    // a Tuesday
    // An afternoon hour tells the 12-hour clock from the 24-hour one: 14 becomes 2 with a PM
    // marker, whose case and length follow the format.
    const QDateTime dt(d, QTime(14, 7, 9, 120));
    const Case cases[] = {
        {Value(d), "yyyy-mm-dd", "2024-03-05"},
        {Value(d), "yyyy/mm/dd", "2024/03/05"},
        {Value(d), "yyyy年mm月dd日", "2024年03月05日"},
        {Value(d), "yy-m-d", "24-3-5"},
        {Value(d), "dddd", "Tuesday"},
        {Value(d), "ddd dd mmm yyyy", "Tue 05 Mar 2024"},
        {Value(d), "mmmm", "March"},
        {Value(d), "yyyy", "2024"},
        {Value(d), "[shortdate]", "2024-03-05"},
        {Value(d), "[general]", "2024-03-05"},
        {Value(d), "[longdate]", "2024年3月5日"},
        {Value(d), "yyyy-mm-dd hh:mm", "2024-03-05 00:00"},
        {Value(dt), "yyyy-mm-dd hh:mm", "2024-03-05 14:07"},
        {Value(dt), "yyyy/mm/dd hh:mm:ss", "2024/03/05 14:07:09"},
        {Value(dt), "yyyy/mm/dd  hh:mm:ss", "2024/03/05  14:07:09"},
        {Value(dt), "----- yyyy/mm/dd  hh:mm:ss -----", "----- 2024/03/05  14:07:09 -----"},
        {Value(dt), "[shortdate] [time]", "2024-03-05 14:07:09"},
        {Value(dt), "[general]", "2024-03-05 14:07:09"},
        {Value(dt), "hh:mm:ss.fff", "14:07:09.120"},
        {Value(dt), "h:mm AM/PM", "2:07 PM"},
        {Value(dt), "hh:mm a/p", "02:07 p"},
        {Value(dt), "mm/dd hh:mm", "03/05 14:07"},   // mm before hours is the month
        {Value(dt), "mm:ss", "07:09"},               // mm before seconds is minutes
        {Value(QTime(8, 5, 3)), "hh:mm:ss", "08:05:03"},
        {Value(QTime(8, 5, 3)), "hh:mm", "08:05"},
        {Value(QTime(8, 5, 3)), "[time]", "08:05:03"},
        {Value(QTime(0, 30)), "h:mm am/pm", "12:30 am"},
        {Value("2024/03/05"), "yyyy-mm-dd", "2024-03-05"},   // a date string formats as a date
        {Value("not a date"), "yyyy-mm-dd", "not a date"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Format, StringMasks)
{
    // Each @ takes one character and other characters are copied. A short value is padded with
    // spaces, and characters beyond the last @ are dropped, so ABCDEFG loses FG.
    const Case cases[] = {
        {Value("ABCDE"), "@@@-@@", "ABC-DE"},
        {Value("AB"), "@@@-@@", "AB -  "},
        {Value("ABCDEFG"), "@@@-@@", "ABC-DE"},
        {Value("机票退票"), "@@-@@", "机票-退票"},
        {Value("13800138000"), "@@@ @@@@ @@@@", "138 0013 8000"},
        {Value("text"), "[general]", "text"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Format, PlainTypeOverloads)
{
    EXPECT_EQ(rt::formatNumber(*Decimal::parse("-0.5"), QStringLiteral("0.0%")), QStringLiteral("-50.0%"));
    // A double this large ignores the format and comes out with up to 17 significant digits.
    EXPECT_EQ(rt::formatNumber(1e300, QStringLiteral("0.00")), QString::number(1e300, 'g', 17));
    EXPECT_EQ(rt::formatDate(QDate(2024, 1, 2), QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-01-02"));
    // An invalid date counts as null, and this format has no section for it.
    EXPECT_TRUE(rt::formatDate(QDate(), QStringLiteral("yyyy-mm-dd")).isNull());
    EXPECT_EQ(rt::formatTime(QTime(23, 59, 59), QStringLiteral("hh:mm:ss")), QStringLiteral("23:59:59"));
    EXPECT_EQ(rt::formatDateTime(QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QStringLiteral("yyyy-mm-dd hh:mm")),
              QStringLiteral("2024-01-02 00:00"));
}
