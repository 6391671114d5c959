// A period typed as a clerk types it ends at its last instant: a sale (by its
// last operation) or a stock-in stamped within the last second or minute of
// a month lies in that month and in its year, on both report sheets; the
// twelve months add up to the year and to the range report of the same
// tickets; the period a sheet opens on takes in the last second of today.
#include "profit_fixture.h"

#include "support/fieldkeys.h"
#include "support/mouse.h"

#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"

#include <QTest>

namespace {

using testsupport::retypeKeys;

// 2025's stamps with the amount stored on each (gross margin and profit
// alike), and two just outside the year. The stamps are stored as the SQL
// text shown: ".5" is one of the forms SQLite may hold a stamp in.
struct PeriodStamp {
    qint32 id;
    const char* number;
    const char* at;
    const char* amount;
};
const PeriodStamp kPeriodStamps[] = {
    {1, "25000001", "2025-01-15 10:00:00", "100.00"},
    {2, "25000002", "2025-02-28 23:59:59", "120.00"},    // the last second, at its start
    {3, "25000003", "2025-03-31 23:59:59.5", "203.32"},  // within the last second of March
    {4, "25000004", "2025-04-30 23:59:30", "150.00"},    // within the last minute of April
    {5, "25000005", "2025-06-30 12:00:00", "250.00"},
    {6, "25000006", "2025-12-31 23:59:59.600", "200.00"},  // within the year's last second
    {7, "25000007", "2024-12-31 23:59:59.999", "7.00"},    // the last instant before the year
    {8, "25000008", "2026-01-01 00:00:00", "9.00"},        // the first instant after it
};
// The month totals of 2025 the stamps above make, January to December.
const char* const kPeriodMonths = "100 120 203.32 150 0 250 0 0 0 0 0 200";

class ProfitPeriods : public profittest::ProfitTest {
protected:
    // Each stamp as a stock row stocked in at it and a sale last operated
    // at it, both carrying its amount.
    void addStamps()
    {
        for (const PeriodStamp& s : kPeriodStamps) {
            addTicket(s.id, "999", s.number, "2025-01-01 00:00:00", s.amount);
            addSale(s.id, s.id, "999", s.number, "2025-01-01 00:00:00", "E01", s.amount);
            const QString at = QString::fromLatin1(s.at);
            exec(QStringLiteral("UPDATE ticket SET dt_input = ? WHERE tkt_id = ?"), {at, s.id});
            exec(QStringLiteral("UPDATE tick_saled SET dt_do = ? WHERE flow_id = ?"), {at, s.id});
        }
        ASSERT_COMMITS(tr());
    }
    // The sheet's total of `sum` as listed (0 when nothing is).
    static rt::Decimal total(w_profit* w, const QString& sum)
    {
        return w->dw_1->rowCount() > 0 ? w->dw_1->getItem(1, sum).toDecimal() : rt::Decimal();
    }
    static std::string text(const rt::Decimal& d) { return d.normalized().toStdString(); }
    // The period typed by keys into both fields ("yyyymmddhhmmss"), then
    // 时段检索 clicked.
    static void typePeriod(w_profit* w, const QString& start, const QString& end)
    {
        retypeKeys(w->em_s->lineEdit(), start);
        retypeKeys(w->em_e->lineEdit(), end);
        ASSERT_TRUE(w->cb_time->isEnabled());
        testsupport::mouseClick(w->cb_time->widget());
        EXPECT_FALSE(w->cb_time->isEnabled());
    }
};

const struct {
    const char* cls;
    const char* sum;
} kPeriodFrames[] = {{"w_ml_rp", "sum_tkt_ml"}, {"w_profit", "sum_tkt_profit"}};

TEST_F(ProfitPeriods, TheMonthsAddUpToTheYearToTheLastInstant)
{
    addStamps();
    for (const auto& f : kPeriodFrames) {
        SCOPED_TRACE(f.cls);
        const QString sum = QString::fromLatin1(f.sum);
        w_profit* w = QLatin1String(f.cls) == QLatin1String("w_ml_rp") ? openSheet<w_ml_rp>() : openSheet<w_profit>();
        ASSERT_TRUE(w);
        testsupport::showActive(w->widget());
        QStringList months;
        rt::Decimal monthsTotal;
        for (int m = 1; m <= 12; ++m) {
            const QDate first(2025, m, 1);
            typePeriod(w, first.toString(QStringLiteral("yyyyMMdd000000")),
                       QDate(2025, m, first.daysInMonth()).toString(QStringLiteral("yyyyMMdd235959")));
            months << QString::fromStdString(text(total(w, sum)));
            monthsTotal += total(w, sum);
        }
        EXPECT_EQ(months.join(QLatin1Char(' ')).toStdString(), kPeriodMonths);
        EXPECT_EQ(text(monthsTotal), "1023.32");

        typePeriod(w, QStringLiteral("20250101000000"), QStringLiteral("20251231235959"));
        EXPECT_EQ(w->em_e->text(), QStringLiteral("2025/12/31 23:59:59"));
        EXPECT_EQ(text(total(w, sum)), "1023.32") << "the year: its twelve months";
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, sum), QStringLiteral("1,023.32"));
        EXPECT_EQ(w->dw_1->rowCount(), 6);

        // The range report of 2025's numbers agrees.
        w->ddlb_1->of_selectitem(1);
        w->ddlb_1_selectionchanged(1);
        w->em_min->setText(QStringLiteral("25000001"));
        w->em_max->setText(QStringLiteral("25000006"));
        w->em_max_qarn_editchanged();
        w->cb_tkt_no_clicked();
        EXPECT_EQ(w->dw_1->dataObject(), w->rangeObject());
        EXPECT_EQ(text(total(w, sum)), "1023.32") << "the range of the same tickets";

        // A period to the second takes in the whole of that second only:
        // 23:59:59.5 is out of a period ending at 23:59:58.
        typePeriod(w, QStringLiteral("20250331000000"), QStringLiteral("20250331235958"));
        EXPECT_EQ(w->dw_1->rowCount(), 0);
        typePeriod(w, QStringLiteral("20250331235959"), QStringLiteral("20250331235959"));
        EXPECT_EQ(text(total(w, sum)), "203.32") << "one second, whole";
        rt::ui::close(w);
    }
    EXPECT_TRUE(messages().empty());
}

// The week a sheet opens on ends at the last instant of the server's date.
TEST_F(ProfitPeriods, TheOpeningWeekTakesInTheLastSecondOfToday)
{
    addStamps();
    setServerTime(QStringLiteral("2025-12-31 08:00:00"));
    for (const auto& f : kPeriodFrames) {
        SCOPED_TRACE(f.cls);
        w_profit* w = QLatin1String(f.cls) == QLatin1String("w_ml_rp") ? openSheet<w_ml_rp>() : openSheet<w_profit>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->em_e->text(), QStringLiteral("2025/12/31 23:59:59"));
        EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_no")).join(QLatin1Char(' ')).toStdString(),
                  "25000006");
        rt::ui::close(w);
    }
}

}  // namespace
