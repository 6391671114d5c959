// Reservation date and time texts: the segment date-time with its weekday
// check and its try of the next year, and the way back to texts.
#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "shell/serverclock.h"
#include "shell/traveldates.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(TravelDates, TheSegmentDateTimeFromItsTextsAndTheServerYear)
{
    const QDateTime null;
    const struct {
        const char* wdmy;
        const char* t;
        int serverYear;
        QDateTime expected;
    } cases[] = {
        {"MO14JUN", "0800", 2004, rt::datetime("2004-06-14 08:00")},
        {"SA12JUN04", "1430", 2004, rt::datetime("2004-06-12 14:30")},
        {"MO14JUN  ", "0800", 2004, rt::datetime("2004-06-14 08:00")},   // a blank year: the server's
        {"mo14jun", "0800", 2004, rt::datetime("2004-06-14 08:00")},
        // A weekday that does not fit the server's year: the next year's date.
        {"FR02JAN", "0730", 2003, rt::datetime("2004-01-02 07:30")},       // 2 Jan 2003 is a Thursday
        {"FR02JAN", "0730", 2004, rt::datetime("2004-01-02 07:30")},
        {"FR07JAN", "0730", 2021, rt::datetime("2022-01-07 07:30")},       // read in late December
        {"fr07jan  ", "0730", 2021, rt::datetime("2022-01-07 07:30")},
        {"TH31DEC", "2330", 2026, rt::datetime("2026-12-31 23:30")},
        {"MO14JUN", "0800", 2003, rt::datetime("2004-06-14 08:00")},
        {"WE14JUN", "0800", 2004, null},                                   // neither 2004 nor 2005
        {"SA12JUN03", "1430", 2004, null},                                 // a year text: no other year
        // Times that are not "hhmm" of a real time: midnight.
        {"MO14JUN", "08", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", "08000", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", "08A0", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", "2500", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", "0860", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", nullptr, 2004, rt::datetime("2004-06-14 00:00")},
        // One leading blank: a number, read as "h:mm".
        {"MO14JUN", " 805", 2004, rt::datetime("2004-06-14 08:05")},
        {"MO14JUN", " 860", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", "  05", 2004, rt::datetime("2004-06-14 00:00")},
        {"MO14JUN", "805 ", 2004, rt::datetime("2004-06-14 00:00")},
        // Days that do not exist, and texts of another shape: null.
        {"SA31APR", "0800", 2004, null},                                   // 1 May 2004 is a Saturday
        {"SU29FEB", "0800", 2004, rt::datetime("2004-02-29 08:00")},
        {"SU29FEB", "0800", 2003, rt::datetime("2004-02-29 08:00")},       // none in 2003
        {"SA29FEB", "0800", 2003, null},                                   // 1 Mar 2003 is a Saturday
        {"MO14JUX", "0800", 2004, null},
        {"MO1AJUN", "0800", 2004, null},
        {"FR 4JUN", "0800", 2004, null},                                   // 4 Jun 2004 is a Friday
        {"FR04JUN 4", "0800", 2004, null},
        {"MO14JUNE", "0800", 2004, null},
        {"MO14JU", "0800", 2004, null},
        {"", "0800", 2004, null},
        {nullptr, "0800", 2004, null},
        {"一14JUN", "0800", 2004, null},                                   // 8 bytes
    };
    for (const auto& c : cases) {
        const QString wdmy = c.wdmy ? QString::fromUtf8(c.wdmy) : QString();
        const QString t = c.t ? QString::fromUtf8(c.t) : QString();
        SCOPED_TRACE(qPrintable(wdmy + QLatin1Char('/') + t));
        EXPECT_EQ(travelDateTime(wdmy, t, c.serverYear), c.expected);
    }
}

TEST(TravelDates, DateTimeToTexts)
{
    const struct {
        QDateTime dt;
        const char *date, *time, *year;
    } cases[] = {
        {rt::datetime("2004-06-05 08:05"), "5JUN", "0805", "2004"},
        {rt::datetime("2004-12-12 23:59"), "12DEC", "2359", "2004"},
        {QDateTime(), "", "", ""},
    };
    for (const auto& c : cases) {
        QString date = QStringLiteral("x"), time = QStringLiteral("x"), year = QStringLiteral("x");
        uf_ch_dt_string(c.dt, date, time, year);
        EXPECT_EQ(date, QString::fromUtf8(c.date));
        EXPECT_EQ(time, QString::fromUtf8(c.time));
        EXPECT_EQ(year, QString::fromUtf8(c.year));
    }
    EXPECT_EQ(rt::callFunction(QStringLiteral("uf_ch_dt_string"), {rt::datetime("2004-06-05 08:05")})->toString(),
              QStringLiteral("5JUN 0805 2004"));
}

// The public function takes its year from the clock of_get_dt reads, and
// reads it once, only for a text of an accepted length: with a transaction
// that is not connected, each read leaves one line in the error log.
class TravelDatesOnServer : public testsupport::ShellTest {
protected:
    int clockReads()
    {
        QFile f(appFolder() + QStringLiteral("error1.log"));
        return f.open(QIODevice::ReadOnly) ? int(rt::fromGbk(f.readAll()).count(QStringLiteral("读取数据库服务器时间失败")))
                                           : 0;
    }
};

TEST_F(TravelDatesOnServer, ReadsTheServerYearOnceAndOnlyForAnAcceptedLength)
{
    const int year = of_get_dt().date().year();
    const QDate day = rt::date(year, 6, 14);
    const QString text = rt::upper(rt::dayName(day)).left(2) + QStringLiteral("14JUN");
    EXPECT_EQ(uf_travel_s_d(text, QStringLiteral("0800")), rt::datetime(day, rt::time(8, 0, 0)));
    EXPECT_TRUE(rt::callFunction(QStringLiteral("uf_travel_s_d"), {text, "0800"})->same(
        rt::Value(rt::datetime(day, rt::time(8, 0, 0)))));

    gnv_app->of_set_errorlogsvr(true);
    n_tr* off = rt::create<n_tr>();
    sqlca = off;
    for (const char* bad : {"MO14JUNE", "MO14J", ""})
        EXPECT_FALSE(uf_travel_s_d(QString::fromLatin1(bad), QStringLiteral("0800")).isValid());
    EXPECT_TRUE(rt::callFunction(QStringLiteral("uf_travel_s_d"), {"MO14JUNE", "0800"})->isNull());
    EXPECT_EQ(clockReads(), 0);
    uf_travel_s_d(QStringLiteral("MO14JUN"), QStringLiteral("0800"));
    EXPECT_EQ(clockReads(), 1);
    uf_travel_s_d(QStringLiteral("MO14JUN04"), QStringLiteral("0800"));
    EXPECT_EQ(clockReads(), 2);
    rt::destroy(off);
}

}  // namespace
