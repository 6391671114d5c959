// The history chart's periods: calendar months and years with their labels
// and inclusive bounds (month and year ends, within one month or year, a
// leap February, an end before the start).
#include "stats/saleperiods.h"

#include "runtime/datetime.h"

#include <gtest/gtest.h>

namespace {

QString periodsText(const char* s, const char* e, bool byMonth)
{
    QStringList out;
    for (const sale_period& p : sale_split_periods(rt::datetime(s), rt::datetime(e), byMonth))
        out << p.label + QLatin1Char(' ') + p.start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                   + QLatin1Char(' ') + p.end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return out.join(QLatin1String("; "));
}

TEST(SalePeriods, SplitsIntoCalendarMonthsAndYears)
{
    const struct {
        const char* s;
        const char* e;
        bool byMonth;
        const char* periods;
    } cases[] = {
        {"2003-11-15 08:00", "2004-02-10 18:30", true,
         "2003年11月 2003-11-15 08:00:00.000 2003-11-30 23:59:59.999; "
         "12月 2003-12-01 00:00:00.000 2003-12-31 23:59:59.999; "
         "2004年1月 2004-01-01 00:00:00.000 2004-01-31 23:59:59.999; "
         "2月 2004-02-01 00:00:00.000 2004-02-10 18:30:00.000"},
        // Within one month: one period, the chosen bounds.
        {"2004-04-08 00:00", "2004-04-15 23:59:59.999", true,
         "2004年4月 2004-04-08 00:00:00.000 2004-04-15 23:59:59.999"},
        // A leap February ends on the 29th, a common one on the 28th.
        {"2004-02-03 00:00", "2004-03-02 00:00", true,
         "2004年2月 2004-02-03 00:00:00.000 2004-02-29 23:59:59.999; 3月 2004-03-01 00:00:00.000 2004-03-02 "
         "00:00:00.000"},
        {"2005-02-03 00:00", "2005-03-02 00:00", true,
         "2005年2月 2005-02-03 00:00:00.000 2005-02-28 23:59:59.999; 3月 2005-03-01 00:00:00.000 2005-03-02 "
         "00:00:00.000"},
        // December to January: the January period carries its year.
        {"2003-12-20 00:00", "2004-01-05 00:00", true,
         "2003年12月 2003-12-20 00:00:00.000 2003-12-31 23:59:59.999; 2004年1月 2004-01-01 00:00:00.000 2004-01-05 "
         "00:00:00.000"},
        {"2002-06-01 00:00", "2004-03-01 00:00", false,
         "2002年 2002-06-01 00:00:00.000 2002-12-31 23:59:59.999; "
         "2003年 2003-01-01 00:00:00.000 2003-12-31 23:59:59.999; "
         "2004年 2004-01-01 00:00:00.000 2004-03-01 00:00:00.000"},
        {"2004-02-01 00:00", "2004-11-30 12:00", false, "2004年 2004-02-01 00:00:00.000 2004-11-30 12:00:00.000"},
        // An end in an earlier month or year gives nothing; within the same
        // one, a single inverted period.
        {"2004-03-10 00:00", "2004-02-20 00:00", true, ""},
        {"2004-03-10 00:00", "2003-12-20 00:00", false, ""},
        {"2004-03-10 00:00", "2004-03-01 00:00", true, "2004年3月 2004-03-10 00:00:00.000 2004-03-01 00:00:00.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " .. " + c.e);
        EXPECT_EQ(periodsText(c.s, c.e, c.byMonth), QString::fromUtf8(c.periods));
    }
    EXPECT_TRUE(sale_split_periods(QDateTime(), rt::datetime("2004-01-01 00:00"), true).empty());
}

// Each instant of the span lies in exactly one period, by month and by year:
// a ticket at midnight on the 1st counts once, so the periods add up to the
// tickets of the span.
TEST(SalePeriods, EveryInstantLiesInExactlyOnePeriod)
{
    for (const bool byMonth : {true, false}) {
        const auto periods = sale_split_periods(rt::datetime("2003-11-15 08:00"), rt::datetime("2005-02-10 18:30"),
                                                byMonth);
        ASSERT_FALSE(periods.empty());
        for (const char* at : {"2003-12-01 00:00", "2004-01-01 00:00", "2004-02-29 23:59:59.999", "2004-03-01 00:00",
                               "2005-01-01 00:00", "2003-11-15 08:00", "2005-02-10 18:30"}) {
            const QDateTime t = rt::datetime(at);
            int holding = 0;
            for (const sale_period& p : periods)
                holding += p.start <= t && t <= p.end ? 1 : 0;
            EXPECT_EQ(holding, 1) << at << (byMonth ? " by month" : " by year");
        }
    }
}

}  // namespace
