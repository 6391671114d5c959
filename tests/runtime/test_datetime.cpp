/*
 * Checks the date and time functions in their two forms, one taking plain Qt types and one taking
 * Value. Texts are parsed first, then the same fields go in by each route and must come out equal,
 * held in Qt::UTC so that no time zone rule can shift them. The later tests cover arithmetic, the
 * parts of a date, nulls passing through the Value forms, and the choice of overload for a
 * literal. In the Qt forms a refused input shows as an invalid date or time, in the Value forms as
 * a null. The tests share no state and can run in any order.
 */
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "support/wallclock.h"

#include <gtest/gtest.h>

using rt::Type;
using rt::Value;

TEST(DateTime, ParsesTheAcceptedForms)
{
    // An invalid QDate as the expected date means that the text must be refused.
    struct Case {
        const char* text;
        QDate date;
    };
    // A date needs a four-digit year and the same separator twice, or exactly eight digits with
    // none. Month and day may have one digit but not three, and blanks around the text are
    // ignored. Full-width digits are refused although Unicode counts them as digits.
    const Case dates[] = {
        {"2024-03-01", QDate(2024, 3, 1)}, {"2024/03/01", QDate(2024, 3, 1)}, {"2024.3.1", QDate(2024, 3, 1)},
        {" 2024-12-31 ", QDate(2024, 12, 31)}, {"20240229", QDate(2024, 2, 29)}, {"2023-02-29", QDate()},
        {"2024-13-01", QDate()}, {"2024-03/01", QDate()}, {"24-03-01", QDate()}, {"", QDate()},
        {"abc", QDate()}, {"2024-03-01 10:00", QDate()}, {"2024-3-1x", QDate()}, {"202403011", QDate()},
        {"2024--1", QDate()}, {"2024-003-01", QDate()}, {"２０２４-03-01", QDate()},
    };
    for (const Case& c : dates)
        EXPECT_EQ(rt::date(QString::fromUtf8(c.text)), c.date) << c.text;

    struct TimeCase {
        const char* text;
        QTime time;
    };
    // Seconds are optional, and a fraction has one to six digits: ".5" is 500 ms, ".250000" is 250
    // ms, and seven digits are refused. A separator with nothing after it fails, as does an hour
    // alone.
    const TimeCase times[] = {
        {"8:05", QTime(8, 5)}, {"23:59:59", QTime(23, 59, 59)}, {"10:00:00.250000", QTime(10, 0, 0, 250)},
        {"1:2:3.5", QTime(1, 2, 3, 500)}, {"24:00", QTime()}, {"10", QTime()}, {"10:30:", QTime()},
        {"10:30:15.", QTime()}, {"10:00:00.1234567", QTime()}, {"123:00", QTime()}, {"１０:３０", QTime()},
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(rt::time(QString::fromUtf8(c.text)), c.time) << c.text;

    // More than one blank may stand between the date and the time.
    EXPECT_EQ(rt::datetime(QStringLiteral("2024/03/01  08:30:15")), rt::datetime(QDate(2024, 3, 1), QTime(8, 30, 15)));
    // A date without a time means midnight.
    EXPECT_EQ(rt::datetime(QStringLiteral("2024-03-01")), rt::datetime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(rt::datetime(QStringLiteral("2024-03-01 00:00:00")), rt::datetime(QDate(2024, 3, 1)));
    // A bad time part makes the whole value invalid; it does not fall back to midnight of a good
    // date.
    EXPECT_FALSE(rt::datetime(QStringLiteral("2024-03-01 25:00")).isValid());
    EXPECT_FALSE(rt::datetime(QStringLiteral("2024-03-01 x")).isValid());
}

// The table of support/wallclock.h: every way in gives a value in Qt::UTC
// holding the same fields, whatever the time kind of a QDateTime handed in; the
// machine's zone (the TZ runs) changes nothing.
TEST(DateTime, WallClockValuesNeverPassThroughTheZone)
{
    for (const auto& c : testsupport::wallClockCases()) {
        SCOPED_TRACE(c.what);
        const QDateTime built = rt::datetime(c.date, c.time);
        // Stops here on an invalid value, since the comparisons below would tell nothing about it.
        ASSERT_TRUE(built.isValid());
        EXPECT_EQ(built.timeSpec(), Qt::UTC);
        EXPECT_EQ(built.date(), c.date);
        EXPECT_EQ(built.time(), c.time);
        EXPECT_EQ(rt::datetime(c.text), built);
        EXPECT_EQ(rt::datetime(c.text).timeSpec(), Qt::UTC);
        const Value v(built);
        EXPECT_EQ(v.toString(), c.text);
        // Local time (invalid where the zone skips the hour), an offset, a
        // variant: all taken by their fields.
        EXPECT_TRUE(Value(QDateTime(c.date, c.time)).same(v));
        // The offset is given in seconds, five hours west of UTC. A true conversion would turn
        // 10:00 into 15:00; the fields must stay as they are.
        EXPECT_TRUE(Value(QDateTime(c.date, c.time, Qt::OffsetFromUTC, -5 * 3600)).same(v));
        EXPECT_TRUE(Value::fromVariant(QVariant(QDateTime(c.date, c.time))).same(v));
        EXPECT_EQ(rt::wallClock(QDateTime(c.date, c.time)), built);
        EXPECT_TRUE(Value(c.text).convert(Type::DateTime).same(v));
        EXPECT_TRUE(rt::datetime(Value(c.date), Value(c.time)).same(v));
        EXPECT_EQ(Value(c.date).toDateTime(), rt::datetime(c.date));
        EXPECT_EQ(rt::formatValue(v, QStringLiteral("[shortdate] [time]")),
                  c.date.toString(QStringLiteral("yyyy-MM-dd ")) + c.time.toString(QStringLiteral("HH:mm:ss")));
    }
    // An invalid QDateTime has no fields to take: it stays invalid, and as a Value it becomes
    // null.
    EXPECT_FALSE(rt::wallClock(QDateTime()).isValid());
    EXPECT_TRUE(Value(QDateTime()).isNull());

    // The clock: the local clock's fields, once, kept in Qt::UTC.
    const QDateTime before = QDateTime::currentDateTime();
    // Read between two readings of the local clock, so neither difference below may be negative.
    // Those readings are in local time and go through wallClock first, to be compared by their
    // fields.
    const QDateTime now = rt::nowDateTime();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_GE(rt::secondsAfter(rt::wallClock(before), now), 0);
    EXPECT_GE(rt::secondsAfter(now, rt::wallClock(after)), 0);

    // Seconds across the New York gap and fold count the wall clock.
    EXPECT_EQ(rt::secondsAfter(rt::datetime("2024-03-10 01:59:59"), rt::datetime("2024-03-10 03:00:00")), 3601);
    // In New York the hour from 1:00 to 2:00 runs twice that night, so 7201 seconds really pass.
    // The fields are 1 h 0 min 1 s apart, which gives 3601.
    EXPECT_EQ(rt::secondsAfter(rt::datetime("2024-11-03 00:59:59"), rt::datetime("2024-11-03 02:00:00")), 3601);
    // New York clocks skip 02:30 on this day, yet the value must exist and sort between its
    // neighbours.
    const Value gap(rt::datetime("2024-03-10 02:30:00"));
    EXPECT_TRUE(gap.gt(Value(rt::datetime("2024-03-10 01:59:59"))).toBool());
    EXPECT_TRUE(gap.lt(Value(rt::datetime("2024-03-10 03:00:00"))).toBool());
    // A datetime also compares with a plain date, and 02:30 comes after the date itself.
    EXPECT_TRUE(gap.gt(Value(QDate(2024, 3, 10))).toBool());
}

TEST(DateTime, Arithmetic)
{
    // 2024 is a leap year, so 29 February must be met going forward and going back.
    EXPECT_EQ(rt::relativeDate(QDate(2024, 2, 28), 1), QDate(2024, 2, 29));
    EXPECT_EQ(rt::relativeDate(QDate(2024, 3, 1), -1), QDate(2024, 2, 29));
    EXPECT_EQ(rt::relativeDate(QDate(2024, 12, 31), 1), QDate(2025, 1, 1));
    EXPECT_FALSE(rt::relativeDate(QDate(), 1).isValid());
    // 3599 seconds after 23:00 is the last second of the day, the furthest a time can go without
    // being cut.
    EXPECT_EQ(rt::relativeTime(QTime(23, 0), 3599), QTime(23, 59, 59));
    EXPECT_EQ(rt::relativeTime(QTime(23, 0), 7200), QTime(23, 59, 59));   // stays in the day
    // Ten seconds past midnight less 60 would be -50, so the result stops at 00:00.
    EXPECT_EQ(rt::relativeTime(QTime(0, 0, 10), -60), QTime(0, 0));
    // The start comes first: 31 days of January and 29 of February make 60, and swapped arguments
    // give the negative.
    EXPECT_EQ(rt::daysAfter(QDate(2024, 1, 1), QDate(2024, 3, 1)), 60);
    EXPECT_EQ(rt::daysAfter(QDate(2024, 3, 1), QDate(2024, 1, 1)), -60);
    EXPECT_EQ(rt::secondsAfter(QTime(8, 0), QTime(9, 0, 30)), 3630);
    EXPECT_EQ(rt::secondsAfter(rt::datetime(QDate(2024, 3, 1), QTime(23, 59, 59)),
                               rt::datetime(QDate(2024, 3, 2), QTime(0, 0, 1))),
              2);
}

TEST(DateTime, Parts)
{
    const QDate d(2024, 3, 3);   // a Sunday
    // Days count from Sunday as 1 to Saturday as 7, whereas QDate::dayOfWeek counts from Monday as
    // 1.
    EXPECT_EQ(rt::dayNumber(d), 1);
    EXPECT_EQ(rt::dayName(d), QStringLiteral("Sunday"));
    EXPECT_EQ(rt::dayNumber(QDate(2024, 3, 9)), 7);
    EXPECT_EQ(rt::dayName(QDate(2024, 3, 9)), QStringLiteral("Saturday"));
    EXPECT_EQ(rt::year(d), 2024);
    EXPECT_EQ(rt::month(d), 3);
    EXPECT_EQ(rt::day(d), 3);
    EXPECT_EQ(rt::hour(QTime(13, 4, 5)), 13);
    EXPECT_EQ(rt::minute(QTime(13, 4, 5)), 4);
    EXPECT_EQ(rt::second(QTime(13, 4, 5)), 5);
    EXPECT_EQ(rt::dayName(QDate()), QString());
    // A day the month lacks gives an invalid date and does not roll over into March.
    EXPECT_FALSE(rt::date(2024, 2, 30).isValid());
    EXPECT_EQ(rt::datetime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(rt::date(QDateTime(QDate(2024, 3, 1), QTime(8, 0))), QDate(2024, 3, 1));
    EXPECT_TRUE(rt::today().isValid());
}

TEST(DateTime, ValueFormsPropagateNulls)
{
    const Value nd = Value::null(Type::Date);
    const Value nl = Value::null(Type::Long);
    // Each call has a null argument or, in the last one, a text that is no date; the result must
    // be null, not an error or a default.
    const Value cases[] = {
        rt::relativeDate(nd, Value(1)),  rt::relativeDate(Value(QDate(2024, 1, 1)), nl),
        rt::daysAfter(nd, Value(QDate(2024, 1, 1))), rt::year(nd), rt::dayName(nd),
        rt::hour(Value::null(Type::Time)), rt::relativeTime(Value(QTime(1, 0)), nl),
        rt::secondsAfter(Value(QTime(1, 0)), Value::null(Type::Time)),
        rt::datetime(nd, Value(QTime(1, 0))), rt::datetime(Value(QDate(2024, 1, 1)), Value::null(Type::Time)),
        rt::date(Value("not a date")),
    };
    for (const Value& v : cases)
        EXPECT_TRUE(v.isNull()) << rt::typeName(v.type()).toStdString();
    // A null result still carries the type the function gives otherwise.
    EXPECT_EQ(rt::year(nd).type(), Type::Integer);
    EXPECT_EQ(rt::daysAfter(nd, nd).type(), Type::Long);
    EXPECT_EQ(rt::dayName(nd).type(), Type::String);

    // Text arguments convert.
    EXPECT_TRUE(rt::relativeDate(Value("2024-02-28"), Value(2)).same(Value(QDate(2024, 3, 1))));
    EXPECT_TRUE(rt::daysAfter(Value("2024-01-01"), Value(QDate(2024, 1, 31))).same(Value(30)));
    EXPECT_TRUE(rt::dayNumber(Value(QDate(2024, 3, 4))).same(Value::integer(2)));
    // Both values are built in local time but taken by their fields, so the day counts 24 hours
    // even where the zone changes its clocks.
    EXPECT_TRUE(rt::secondsAfter(Value(QDateTime(QDate(2024, 1, 1), QTime(0, 0))),
                                 Value(QDateTime(QDate(2024, 1, 2), QTime(0, 0))))
                    .same(Value(86400)));
    EXPECT_TRUE(rt::datetime(Value("2024/03/01 10:20")).same(Value(QDateTime(QDate(2024, 3, 1), QTime(10, 20)))));
    EXPECT_TRUE(rt::datetime(Value(QDate(2024, 3, 1)), Value(QTime(23, 59, 59)))
                    .same(Value(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59)))));
}

// A literal can also build a Value, so these calls must settle on the text overload, whose result
// compares directly with the Qt types.
TEST(DateTime, LiteralTextPicksTheTextForm)
{
    EXPECT_EQ(rt::date("2024-03-01"), QDate(2024, 3, 1));
    EXPECT_EQ(rt::time("10:30"), QTime(10, 30));
    EXPECT_EQ(rt::datetime("2024-03-01 10:30"), rt::datetime(QDate(2024, 3, 1), QTime(10, 30)));
}
