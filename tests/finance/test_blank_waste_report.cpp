// The blank-void report: its default period from the server's date (month
// ends, a leap February), the period's ends whole to their last instant,
// only "BW" entries, a typed period, read-only, and its rights check.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"
#include "support/shown.h"

#include "finance/w_tkt_blank_waste_rp.h"
#include "runtime/datetime.h"
#include "runtime/procedures.h"
#include "shell/sheets.h"

#include <QTest>

namespace {

// Drives the report sheet under a server clock the test sets, over history rows it inserts itself,
// and judges it by the field texts, entries and button state it shows. The clock must be set
// before the sheet opens, since opening works out the default period and fills the grid from it.
// After that a changed end enables the button, and a click lists again. The rights test opens no
// sheet and asks only the shell's check.
class BlankWasteReport : public testsupport::BusinessTest {
protected:
    void setServerTime(const QDateTime& at)
    {
        clock_.reset();
        clock_ = std::make_unique<testsupport::ProcedureStandIn>(
            QStringLiteral("get_sysdatetime"), [at](rt::ProcedureCall& call) {
                call.setOutput(QStringLiteral("sysdatetime"), rt::Value(at));
                return true;
            });
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }
    // One history entry of ticket `id`, committed.
    void addEntry(qint32 id, qint32 sub, const char* type, const char* at)
    {
        // The time goes into dt_tkt_waste whatever the type, so rows of other types can fall
        // inside the period too. A one-digit id keeps the number at eight digits: 2 gives
        // 12345672.
        exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, dt_tkt_waste, air_code3, "
                            "tkt_no, emp_no, tkt_waste_fare) VALUES (?, ?, ?, ?, '999', ?, 'E01', 1.5)"),
             {id, sub, QString::fromLatin1(type), rt::Value(rt::datetime(at)), QStringLiteral("1234567%1").arg(id)});
        ASSERT_COMMITS(tr());
    }
    // The listed entries as "id/sub".
    static QStringList listed(w_tkt_blank_waste_rp* w)
    {
        QStringList out;
        for (long r = 1; r <= w->dw_1->rowCount(); ++r)
            out << w->dw_1->getItemString(r, QStringLiteral("tkt_id")) + QLatin1Char('/')
                       + w->dw_1->getItemString(r, QStringLiteral("tkt_sub_id"));
        // Sorted as text, so the expectations don't depend on the grid's own order.
        out.sort();
        return out;
    }

    std::unique_ptr<testsupport::ProcedureStandIn> clock_;
};

TEST_F(BlankWasteReport, TheDefaultPeriodRunsFromTheLastDayOfThePreviousMonthToTheEndOfToday)
{
    // The start is today less its day of the month: 15 April less 15 days is 31 March. The 31
    // March and 31 May rows catch a start made by stepping back one month, since 31 February and
    // 31 April don't exist.
    const struct {
        const char* today;
        const char* start;
        const char* end;
    } cases[] = {
        {"2004-04-15 09:00:00", "2004/03/31 00:00:00", "2004/04/15 23:59:59"},
        {"2004-03-31 23:59:59", "2004/02/29 00:00:00", "2004/03/31 23:59:59"},  // a leap February
        {"2023-03-01 00:00:00", "2023/02/28 00:00:00", "2023/03/01 23:59:59"},
        {"2024-01-31 12:00:00", "2023/12/31 00:00:00", "2024/01/31 23:59:59"},  // across the year
        {"2024-05-31 08:00:00", "2024/04/30 00:00:00", "2024/05/31 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        setServerTime(QDateTime::fromString(QString::fromLatin1(c.today), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        auto* w = openSheet<w_tkt_blank_waste_rp>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->em_s->text(), QString::fromLatin1(c.start));
        EXPECT_EQ(w->em_e->text(), QString::fromLatin1(c.end));
        // Opening has already listed this period, so there is nothing to confirm until an end
        // changes.
        EXPECT_FALSE(w->cb_ok->isEnabled());
        rt::ui::close(w);
    }
}

TEST_F(BlankWasteReport, ListsTheBlankVoidsOfThePeriodToItsLastInstantAndNothingElse)
{
    addEntry(1, 1, "BW", "2004-03-30 23:59:59.999");  // the instant before
    addEntry(2, 1, "BW", "2004-03-31 00:00:00");
    // The end shows 23:59:59 without a fraction, so a plain comparison with that value would lose
    // this row.
    addEntry(3, 1, "BW", "2004-04-15 23:59:59.500");  // within the last second
    addEntry(4, 1, "BW", "2004-04-16 00:00:00");      // the instant after
    // Both rows of ticket 5 lie well inside the period, so only their type can keep them out.
    addEntry(5, 1, "FW", "2004-04-01 10:00:00");
    addEntry(5, 2, "INPUT", "2004-04-01 10:00:00");
    addEntry(6, 1, "BW", "2004-04-02 10:00:00");
    addEntry(6, 2, "BW", "2004-04-03 10:00:00");  // voided twice: listed twice
    setServerTime(QDateTime(QDate(2004, 4, 15), QTime(9, 0), Qt::UTC));
    auto* w = openSheet<w_tkt_blank_waste_rp>();
    ASSERT_TRUE(w);
    EXPECT_EQ(listed(w), (QStringList{"2/1", "3/1", "6/1", "6/2"}));
    EXPECT_TRUE(testsupport::layoutFaults(w).isEmpty()) << testsupport::layoutFaults(w).join(", ").toStdString();
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
    testsupport::screenshot(w, QStringLiteral("w_tkt_blank_waste_rp.png"));

    // A typed period: an edit's change enables 确定, which lists it and
    // disables itself; still only the blank voids.
    testsupport::showActive(w->widget());
    w->em_e->setFocus();
    testsupport::keyClick(w->em_e->lineEdit(), Qt::Key_Home);
    testsupport::keyClick(w->em_e->lineEdit(), Qt::Key_Delete);
    EXPECT_TRUE(w->cb_ok->isEnabled());
    testsupport::mouseClick(w->cb_ok->widget());  // an incomplete end: nothing happens
    EXPECT_TRUE(w->cb_ok->isEnabled());
    EXPECT_EQ(listed(w), (QStringList{"2/1", "3/1", "6/1", "6/2"}));
    ASSERT_EQ(w->em_s->setData(rt::Value(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC))), 1);
    // The end's whole second counts, so midnight of the 16th brings in 4/1 at exactly 00:00:00;
    // ticket 5 still stays out.
    ASSERT_EQ(w->em_e->setData(rt::Value(QDateTime(QDate(2004, 4, 16), QTime(0, 0), Qt::UTC))), 1);
    testsupport::mouseClick(w->cb_ok->widget());
    EXPECT_EQ(listed(w), (QStringList{"1/1", "2/1", "3/1", "4/1", "6/1", "6/2"}));
    EXPECT_FALSE(w->cb_ok->isEnabled());
    // Typed by keys, one second long: the whole of it.
    testsupport::retypeKeys(w->em_s->lineEdit(), QStringLiteral("20040415235959"));
    testsupport::retypeKeys(w->em_e->lineEdit(), QStringLiteral("20040415235959"));
    testsupport::mouseClick(w->cb_ok->widget());
    // Start and end are the same second, and 3/1 at 23:59:59.500 lies inside it; an end taken as
    // exactly 23:59:59.000 would list nothing.
    EXPECT_EQ(listed(w), (QStringList{"3/1"}));
    testsupport::retypeKeys(w->em_s->lineEdit(), QStringLiteral("20040330000000"));
    testsupport::retypeKeys(w->em_e->lineEdit(), QStringLiteral("20040330235959"));
    testsupport::mouseClick(w->cb_ok->widget());
    EXPECT_EQ(listed(w), (QStringList{"1/1"})) << "the day's last millisecond";
    EXPECT_TRUE(messages().empty());
}

TEST_F(BlankWasteReport, OpensOnlyForAnOperatorHoldingItsItem)
{
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_tkt_blank_waste_rp")), QString());
    // Only the operators' links in czyqxb go; the item's own row in qxb stays.
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_tkt_blank_waste_rp')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_tkt_blank_waste_rp")),
              QStringLiteral("您没有使用《空票作废查询》的权限！！！"));
}

}  // namespace
