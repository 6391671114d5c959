// The profit and gross-margin sheets on one frame: the default period from
// the server's date (month and year ends, a leap February), the periods'
// ends to the second, the number-range checks and the range by length and
// text, the totals following a filter, the objects read-only after every
// swap, the buttons as typed, and the layout.
#include "profit_fixture.h"

#include "support/fieldkeys.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/queryplan.h"

#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"
#include "runtime/ui/datawindow_paint.h"
#include "shell/sheets.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using testsupport::columnValues;
using testsupport::giveFocus;
using testsupport::shownText;
using testsupport::keyClicks;

// Runs the profit sheet and the gross-margin sheet through one set of tests, holding either as a
// w_profit so that the shared controls are reached the same way. Most tests store committed rows
// at fixed stamps, open a sheet under the stopped clock, query by period or by number range, and
// read the rows and totals back from dw_1. Opening a sheet already lists the default week, so rows
// and clock must be in place before it. The helpers call the sheet's handlers directly; the test
// of the buttons goes through keys and mouse instead.
class ProfitReports : public profittest::ProfitTest {
protected:
    // Opens the sheet of `className` (w_profit or w_ml_rp).
    w_profit* openFrame(const QString& className)
    {
        // A name other than w_ml_rp opens the profit sheet. Both fit the return type because
        // w_ml_rp derives from w_profit.
        if (className == QLatin1String("w_ml_rp"))
            return openSheet<w_ml_rp>();
        return openSheet<w_profit>();
    }
    // Picks list item `item`, fills the numbers and clicks 票号检索.
    static void queryRange(w_profit* w, int item, const QString& start, const QString& end)
    {
        // The handlers are called by hand, so the helper does not rely on the setters to raise
        // them. Items count from 1 in the fixture's order: 1 is code 999, 2 is code 9'9.
        w->ddlb_1->of_selectitem(item);
        w->ddlb_1_selectionchanged(item);
        w->em_min->setText(start);
        w->em_max->setText(end);
        // Called once both numbers are in, so the sheet judges the finished pair and not a
        // half-filled one.
        w->em_max_qarn_editchanged();
        w->cb_tkt_no_clicked();
    }
    static void queryPeriod(w_profit* w, const char* start, const char* end)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on, so the checks after
        // the call still run.
        ASSERT_EQ(w->em_s->setData(rt::Value(rt::datetime(QString::fromLatin1(start)))), 1);
        ASSERT_EQ(w->em_e->setData(rt::Value(rt::datetime(QString::fromLatin1(end)))), 1);
        // Calls the handler instead of clicking the button, so the query can follow directly on
        // opening, when cb_time is still disabled.
        w->cb_time_clicked();
    }
    QString lastMessage() const
    {
        // Title and text are joined by a bar so that one comparison covers both; the expected
        // messages in the case tables are written in the same form.
        return messages().empty() ? QString() : messages().back().title + QLatin1Char('|') + messages().back().text;
    }
};

// The class names openFrame takes, for the tests that put both sheets through the same steps.
const QStringList kFrames = {QStringLiteral("w_profit"), QStringLiteral("w_ml_rp")};

// The default period runs from midnight seven days before the server's date to the last second of
// that date, so it touches eight calendar days.
TEST_F(ProfitReports, BothSheetsOpenOnTheWeekBeforeTheServersDate)
{
    // The time of day differs from case to case, midnight and 23:59:59 among them, to show that
    // only the date counts. From 2004-03-03, three days back is February 29 and four more give
    // February 25; from 2023-03-05, five days back is February 28 and two more give February 26.
    const struct {
        const char* today;
        const char* start;
        const char* end;
    } cases[] = {
        {"2004-03-03 10:00:00", "2004/02/25 00:00:00", "2004/03/03 23:59:59"},  // back into a leap February
        {"2023-03-05 00:00:00", "2023/02/26 00:00:00", "2023/03/05 23:59:59"},
        {"2024-01-03 23:59:59", "2023/12/27 00:00:00", "2024/01/03 23:59:59"},  // across the year
        {"2004-03-31 12:00:00", "2004/03/24 00:00:00", "2004/03/31 23:59:59"},  // within one month
    };
    const struct {
        const char* cls;
        const char* title;
        const char* object;
    } frames[] = {{"w_profit", "机票利润", "dw_profit_dt"}, {"w_ml_rp", "员工毛利", "dw_ml_dt"}};
    for (const auto& f : frames)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.cls) + " " + c.today);
            // Set before the sheet opens, since the period fields are filled on opening.
            setServerTime(QString::fromLatin1(c.today));
            w_profit* w = openFrame(QString::fromLatin1(f.cls));
            ASSERT_TRUE(w);
            EXPECT_EQ(w->text(), QString::fromUtf8(f.title));
            EXPECT_EQ(w->dw_1->dataObject(), QString::fromLatin1(f.object));
            EXPECT_EQ(w->em_s->text(), QString::fromLatin1(c.start));
            EXPECT_EQ(w->em_e->text(), QString::fromLatin1(c.end));
            // Both buttons start disabled: opening has already listed this period, and no number
            // has been typed yet.
            EXPECT_FALSE(w->cb_time->isEnabled());
            EXPECT_FALSE(w->cb_tkt_no->isEnabled());
            EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
            // Closed inside the loop so that the next case opens a sheet afresh under its own
            // clock.
            rt::ui::close(w);
        }
    EXPECT_TRUE(messages().empty());
}

// Both bounds of the period are inclusive. Tickets 2 and 3 sit exactly on them, while 1 and 4 miss
// them by one second.
TEST_F(ProfitReports, TheProfitPeriodListsTheStockInToTheSecond)
{
    addTicket(1, "999", "10000001", "2004-02-24 23:59:59", "1.00");  // a second early
    addTicket(2, "999", "10000002", "2004-02-25 00:00:00", "2.00");
    addTicket(3, "999", "10000003", "2004-03-03 23:59:59", nullptr);  // no profit stored
    addTicket(4, "999", "10000004", "2004-03-04 00:00:00", "4.00");   // a second late
    // Differs from the others in code, category and back state, and is still listed: the period
    // report limits by stock-in time and by none of these.
    addTicket(5, "9'9", "10000005", "2004-03-01 08:00:00", "5.50", "300.00", "T", "P");
    auto* w = openSheet<w_profit>();
    ASSERT_TRUE(w);
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("tkt_id")), QStringList({"2", "3", "5"}));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("count_tkt_no")), QStringLiteral("3"));
    // 2.00 and 5.50 make 7.50; the null profit of ticket 3 neither counts as an amount nor turns
    // the sum null, though the ticket is in the count of 3.
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_tkt_profit")), QStringLiteral("7.50"))
        << "an empty profit adds nothing";
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_settle_fare")), QStringLiteral("300.00"));
    // Row 2 is ticket 3. A null profit shows as blank, not as 0.00, so it can be told from a
    // stored zero.
    EXPECT_EQ(shownText(w->dw_1, 2, QStringLiteral("tkt_profit")), QString());
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("if_bouns_back")), QStringLiteral("未返"));
    // Row 3 is ticket 5, stored with P. A value without an entry in the column's code table is
    // shown as it is stored.
    EXPECT_EQ(shownText(w->dw_1, 3, QStringLiteral("if_bouns_back")), QStringLiteral("P")) << "outside the table";
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("if_settle_air")), QStringLiteral("已结"));

    // A start after the end lists nothing; the count shows 0.
    queryPeriod(w, "2004-03-03 00:00:00", "2004-03-02 00:00:00");
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    // Read at row 0 because there is no row 1; the count must still show 0 and not go blank.
    EXPECT_EQ(shownText(w->dw_1, 0, QStringLiteral("count_tkt_no")), QStringLiteral("0"));
    EXPECT_TRUE(messages().empty());
}

// A sale is listed when its last operation lies in the week and its stock row exists and is not of
// category T. The stock rows all date from January, so the stock-in time plays no part here.
TEST_F(ProfitReports, TheGrossMarginPeriodListsSalesByTheirLastOperation)
{
    addTicket(11, "999", "12345678", "2004-01-01 08:00:00", "0.00");
    addTicket(12, "999", "123456789", "2004-01-01 08:00:00", "0.00");
    addTicket(13, "999", "20000000", "2004-01-01 08:00:00", "0.00");
    addTicket(14, "999", "20000001", "2004-01-01 08:00:00", "0.00", "0.00", "T");  // released
    addTicket(15, "999", "20000002", "2004-01-01 08:00:00", "0.00");
    // Sales 1 and 2 carry the first and the last second of the week. The sales are stored out of
    // number order, so the order listed must come from the report.
    addSale(1, 13, "999", "20000000", "2004-02-25 00:00:00", "E01", "10.00");
    addSale(2, 12, "999", "123456789", "2004-03-03 23:59:59", "E02", "20.00");
    addSale(3, 11, "999", "12345678", "2004-03-01 09:00:00", "E01", nullptr);
    addSale(4, 14, "999", "20000001", "2004-03-01 09:00:00", "E01", "40.00");
    addSale(5, 99, "999", "20000003", "2004-03-01 09:00:00", "E01", "50.00");  // no stock row
    addSale(6, 15, "999", "20000002", "2004-03-04 00:00:00", "E01", "60.00");  // a second late
    auto* w = openSheet<w_ml_rp>();
    ASSERT_TRUE(w);
    // As text, 12345678 sorts before 123456789 because it is its beginning, and both sort before
    // 20000000. Sorted as numbers, the nine-digit one would come last.
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("tkt_no")), QStringList({"12345678", "123456789", "20000000"}))
        << "by code, then number as text";
    // 10.00 and 20.00; sale 3 has a null margin, which adds nothing.
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_tkt_ml")), QStringLiteral("30.00"));
    // Three listed sales at the default price of 100.00, the one without a margin included.
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("300.00"));
    // Row 2 is the sale by E02. The column holds the operator's number and displays the name.
    EXPECT_EQ(shownText(w->dw_1, 2, QStringLiteral("emp_no")), QStringLiteral("李四"));
    // Here the stored P has a text of its own, unlike on the profit sheet, which shows the bare
    // letter.
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("if_bouns_back")), QStringLiteral("奖部分"));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("tkt_type")), QStringLiteral("BSP  票"));

    // By number: the released ticket and the record without a stock row
    // too; only numbers of the bounds' length.
    queryRange(w, 1, QStringLiteral("12345678"), QStringLiteral("20000003"));
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_ml_tkt"));
    // The flow ids follow the ticket numbers 12345678 and 20000000 to 20000003. 123456789 lies
    // between the bounds as text but has nine digits, so it is left out. Sale 6, too late for the
    // week, is listed: a range ignores the period.
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("flow_id")), QStringList({"3", "1", "4", "6", "5"}));
    EXPECT_TRUE(messages().empty());
}

// The checks run in a fixed order: at least eight digits, then equal lengths, then start not above
// end. The first that fails gives the only message and stops the query before anything on the
// sheet changes.
TEST_F(ProfitReports, BothSheetsCheckTheNumbersInOrderAndKeepTheirRows)
{
    addTicket(1, "999", "12345678", "2004-03-01 08:00:00", "1.00");
    addSale(1, 1, "999", "12345678", "2004-03-01 09:00:00", "E01", "1.00");
    // The second case breaks both the minimum and the equal-length rule, so its message shows
    // which is checked first. The third is in order as text and fails on length alone. The last
    // has leading zeros, which count towards the length: ten digits, with 9 above 8.
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"1234567", "12345678", "错误信息|票号至少八位！！"},
        {"1234567", "123456789", "错误信息|票号至少八位！！"},  // the length check first
        {"12345678", "123456789", "错误信息|开始票号与结束票号位数必须相符！！"},
        {"20000000", "19999999", "错误信息|开始票号必须小于等于结束票号！！"},
        {"0000000009", "0000000008", "错误信息|开始票号必须小于等于结束票号！！"},
    };
    for (const QString& cls : kFrames) {
        SCOPED_TRACE(cls.toStdString());
        w_profit* w = openFrame(cls);
        ASSERT_TRUE(w);
        // The row from the opening week gives the refused queries something they could wrongly
        // clear.
        ASSERT_EQ(w->dw_1->rowCount(), 1);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.start) + " " + c.end);
            clearMessages();
            queryRange(w, 1, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
            // Still the period's object: the numbers are checked before the report is swapped, or
            // a refusal would leave an empty range report behind.
            EXPECT_EQ(w->dw_1->dataObject(), w->periodObject());
            EXPECT_EQ(w->dw_1->rowCount(), 1) << "the rows listed stay";
            // After a refusal the button stays on; only a query that ran turns it off.
            EXPECT_TRUE(w->cb_tkt_no->isEnabled());
        }
        clearMessages();
        // Equal bounds are valid, since start may equal end, and they find the one ticket.
        queryRange(w, 1, QStringLiteral("12345678"), QStringLiteral("12345678"));  // one number
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(w->dw_1->dataObject(), w->rangeObject());
        EXPECT_EQ(w->dw_1->rowCount(), 1);
        EXPECT_FALSE(w->cb_tkt_no->isEnabled());
        rt::ui::close(w);
    }
}

// The range is one stock code's numbers of the bounds' length between them;
// the code reaches the database as a value, quote and all.
TEST_F(ProfitReports, TheProfitRangeTakesNumbersOfTheBoundsLengthOfTheChosenCode)
{
    // All stock-ins are in January, outside the opening week, so the sheet opens empty and rows
    // found later come from the number range alone.
    addTicket(1, "999", "12345678", "2004-01-01 08:00:00", "1.00");
    addTicket(2, "999", "123456789", "2004-01-01 08:00:00", "2.00");  // inside as text, longer
    addTicket(3, "999", "20000000", "2004-01-01 08:00:00", "3.00");
    addTicket(4, "999", "20000001", "2004-01-01 08:00:00", "4.00");
    // Its number lies inside the first range, so only the code keeps it out.
    addTicket(5, "9'9", "15000000", "2004-01-01 08:00:00", "5.00");
    auto* w = openSheet<w_profit>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    queryRange(w, 1, QStringLiteral("12345678"), QStringLiteral("20000000"));
    // Ticket 2 falls out by its length, 4 by the upper bound and 5 by its code. Both bounds
    // themselves are included.
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("tkt_id")), QStringList({"1", "3"}));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_tkt_profit")), QStringLiteral("4.00"));
    // Item 2 is the code 9'9. Its quote would end an SQL literal early if the code were joined
    // into the statement. Tickets 1 and 3 also lie within these bounds, so their absence shows
    // that the code is matched.
    queryRange(w, 2, QStringLiteral("10000000"), QStringLiteral("20000000"));
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("tkt_id")), QStringList({"5"}));
    EXPECT_TRUE(messages().empty());
}

// Filtering the report down to one operator makes the totals his; the
// filter removed, the totals are whole again.
TEST_F(ProfitReports, TheTotalsFollowTheFilter)
{
    // Odd tickets belong to E01 with the larger amounts, even ones to E02 with the smaller, two of
    // each, so that every filter below leaves two of the four rows.
    for (int i = 1; i <= 4; ++i) {
        // Kept in a named variable because constData points into it, and both calls below read
        // through that pointer.
        const QByteArray no = QByteArray::number(30000000 + i);
        addTicket(i, "999", no.constData(), "2004-03-01 08:00:00", i % 2 ? "10.25" : "1.50");
        addSale(i, i, "999", no.constData(), "2004-03-01 09:00:00", i % 2 ? "E01" : "E02", i % 2 ? "5.10" : "0.45",
                i % 2 ? "100.00" : "80.00");
    }
    // Margins: twice 5.10 and twice 0.45 make 11.10, of which E02 has 0.90. Prices: 200.00 and
    // 160.00 make 360.00. Profits: twice 10.25 and twice 1.50 make 23.50, and those above 2 make
    // 20.50.
    const struct {
        const char* cls;
        const char* filter;
        const char* sum;
        const char* all;
        const char* filtered;
    } cases[] = {
        {"w_ml_rp", "emp_no = 'E02'", "sum_tkt_ml", "11.10", "0.90"},
        {"w_ml_rp", "emp_no = 'E02'", "sum_sale_fare", "360.00", "160.00"},
        {"w_profit", "tkt_profit > 2", "sum_tkt_profit", "23.50", "20.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.sum);
        w_profit* w = openFrame(QString::fromLatin1(c.cls));
        ASSERT_TRUE(w);
        ASSERT_EQ(w->dw_1->rowCount(), 4);
        EXPECT_EQ(shownText(w->dw_1, 1, QString::fromLatin1(c.sum)), QString::fromLatin1(c.all));
        // The condition is set first and then applied by filter; the row count is looked at only
        // after both.
        ASSERT_EQ(w->dw_1->setFilter(QString::fromLatin1(c.filter)), 1);
        ASSERT_EQ(w->dw_1->filter(), 1);
        EXPECT_EQ(w->dw_1->rowCount(), 2);
        // The total is worked out over the rows still listed, not kept from the retrieval.
        EXPECT_EQ(shownText(w->dw_1, 1, QString::fromLatin1(c.sum)), QString::fromLatin1(c.filtered));
        EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("count_tkt_no")), QStringLiteral("2"));
        ASSERT_EQ(w->dw_1->setFilter(QString()), 1);
        ASSERT_EQ(w->dw_1->filter(), 1);
        EXPECT_EQ(shownText(w->dw_1, 1, QString::fromLatin1(c.sum)), QString::fromLatin1(c.all));
        rt::ui::close(w);
    }
}

// Driven by keys: each button follows its fields; a query disables it until
// the next edit; each swap of the report object leaves it read-only; a
// period field that is no date-time stops the query silently.
TEST_F(ProfitReports, TheButtonsFollowTheFieldsAndEverySwapStaysReadOnly)
{
    // One ticket and one sale of it, both inside the opening week, so on either sheet the range
    // and the period each find exactly one row.
    addTicket(1, "999", "12345678", "2004-03-01 08:00:00", "1.00");
    addSale(1, 1, "999", "12345678", "2004-03-01 09:00:00", "E01", "1.00");
    for (const QString& cls : kFrames) {
        SCOPED_TRACE(cls.toStdString());
        w_profit* w = openFrame(cls);
        ASSERT_TRUE(w);
        // Asks the object loaded at the moment of the call. A swap brings in a new object with its
        // own settings, so the answer must be fetched again after each one.
        const auto readOnly = [w] {
            return w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower() == QLatin1String("yes");
        };
        QLineEdit* start = w->em_min->lineEdit();
        QLineEdit* end = w->em_max->lineEdit();
        giveFocus(start);
        keyClicks(start, QStringLiteral("12345678"));
        // Return moves on to the end number. The focus may change only once events are processed,
        // hence the wait.
        testsupport::keyClick(start, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return end->hasFocus(); }, 2000));
        keyClicks(end, QStringLiteral("12345678"));
        EXPECT_FALSE(w->cb_tkt_no->isEnabled()) << "no code chosen";
        giveFocus(w->ddlb_1->lineEdit());
        // Two characters are enough to pick the entry: 999 begins with 99, while 9'9 differs at
        // its second character.
        keyClicks(w->ddlb_1->lineEdit(), QStringLiteral("99"));
        EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 1);
        ASSERT_TRUE(w->cb_tkt_no->isEnabled());
        // Clicks the real widget, so unlike in queryRange the enabled state counts.
        testsupport::mouseClick(w->cb_tkt_no->widget());
        EXPECT_EQ(w->dw_1->dataObject(), w->rangeObject());
        EXPECT_EQ(w->dw_1->rowCount(), 1);
        EXPECT_FALSE(w->cb_tkt_no->isEnabled());
        EXPECT_TRUE(readOnly());

        // The period: blanks disable, a full edit enables, a broken date
        // does nothing and keeps the button on.
        QLineEdit* s = w->em_s->lineEdit();
        giveFocus(s);
        // Home and Delete take out the first digit of the year. The field is then not blank, so
        // the button goes on, but it no longer holds a date-time.
        testsupport::keyClick(s, Qt::Key_Home);
        testsupport::keyClick(s, Qt::Key_Delete);
        EXPECT_TRUE(w->cb_time->isEnabled());
        testsupport::mouseClick(w->cb_time->widget());
        // A query that ran would have turned the button off and loaded the period object; neither
        // happened, and no message appears.
        EXPECT_TRUE(w->cb_time->isEnabled());
        EXPECT_EQ(w->dw_1->dataObject(), w->rangeObject());
        // Makes the start a full date-time again. Ticket and sale of March 1 both lie between it
        // and the untouched end of March 3.
        ASSERT_EQ(w->em_s->setData(rt::Value(rt::datetime(QStringLiteral("2004-03-01 00:00:00")))), 1);
        w->em_s_qarn_editchanged();
        testsupport::mouseClick(w->cb_time->widget());
        EXPECT_EQ(w->dw_1->dataObject(), w->periodObject());
        EXPECT_EQ(w->dw_1->rowCount(), 1);
        EXPECT_FALSE(w->cb_time->isEnabled());
        EXPECT_TRUE(readOnly()) << "the period object loaded afresh is read-only too";
        // An edit normally turns the button on; with only blanks in the end field it must stay
        // off, even though the start is complete.
        w->em_e->setText(QStringLiteral("    "));
        w->em_e_qarn_editchanged();
        EXPECT_FALSE(w->cb_time->isEnabled());
        EXPECT_TRUE(messages().empty());
        rt::ui::close(w);
    }
}

// The three rows differ in what the grids must draw: one has no profit, one has another operator,
// one another back state. Stock-ins and sales all lie in the opening week, so each sheet lists
// three rows without a query.
TEST_F(ProfitReports, TheSheetsLayOutCleanly)
{
    const char* numbers[] = {"88000001", "88000002", "88000003"};
    for (int i = 0; i < 3; ++i) {
        addTicket(i + 1, "999", numbers[i], "2004-03-01 08:00:00", i == 1 ? nullptr : "12.50", "1280.00", "S",
                  i == 2 ? "Y" : "N");
        addSale(i + 1, i + 1, "999", numbers[i], "2004-03-02 10:30:00", i == 1 ? "E02" : "E01", "35.20", "1300.00");
    }
    for (const QString& cls : kFrames) {
        SCOPED_TRACE(cls.toStdString());
        w_profit* w = openFrame(cls);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->dw_1->rowCount(), 3);
        // The faults come back as a list of texts, joined in the failure message so that one run
        // names them all.
        const QStringList faults = testsupport::layoutFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
        testsupport::screenshot(w, cls + QStringLiteral(".png"));
    }
}

// The refusal is the message the operator would see, and empty when the sheet may open. The
// fixture's operator starts out holding both items.
TEST_F(ProfitReports, OpenOnlyForAnOperatorHoldingTheirItems)
{
    for (const char* cls : {"w_profit", "w_ml_rp"})
        EXPECT_EQ(shell_sheet_refusal(QString::fromLatin1(cls)), QString());
    // Deletes the grants of these two items for every operator; the items themselves stay in qxb.
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name IN ('w_profit', 'w_ml_rp'))"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_profit")), QStringLiteral("您没有使用《机票利润》的权限！！！"));
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_ml_rp")), QStringLiteral("您没有使用《员工毛利》的权限！！！"));
}

// Each report answers from an index over 50,000 sold tickets, on both
// backends, and reads no table whole: the profit by the stock-in time or the
// stock's code and number, the gross margin by the sale's last operation
// (each sale's stock row by its key) or its code and number.
TEST_F(ProfitReports, EachReportFollowsItsPeriodOrRangeByAnIndex)
{
    for (const QString& sql : testsupport::soldTicketsSql(backend(), 50000))
        exec(sql);
    // The planner chooses by its statistics, so they are gathered after the load; without them it
    // might misjudge the size of the tables. A table name cannot be bound as a value, so it is put
    // into the text.
    for (const char* table : {"ticket", "tick_saled"})
        exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(table)));
    ASSERT_COMMITS(tr());
    // The arguments go by position: start and end for the period reports; code, first and last
    // number for the range reports. Both are narrow beside the 50,000 tickets, 0000001200 to
    // 0000001300 being at most 101 numbers of one code, so an index is worth using.
    const rt::Args week{rt::Value(rt::datetime("2024-03-01 00:00:00")), rt::Value(rt::datetime("2024-03-07 23:59:59"))};
    const rt::Args range{rt::Value(QStringLiteral("999")), rt::Value(QStringLiteral("0000001200")),
                         rt::Value(QStringLiteral("0000001300"))};
    // Only the first pair is spelt out; it fixes the element type that the braced entries after it
    // take.
    for (const auto& [object, args] : {std::pair{"dw_profit_dt", week}, {"dw_profit_tkt", range},
                                       {"dw_ml_dt", week}, {"dw_ml_tkt", range}}) {
        SCOPED_TRACE(object);
        const QStringList plan = testsupport::objectPlan(tr(), QString::fromLatin1(object), args);
        // An empty plan would hold no whole-table read and so pass the first check below for
        // nothing; the SQL error tells why it is empty.
        ASSERT_FALSE(plan.isEmpty()) << qPrintable(tr().sqlErrText());
        const QString text = plan.join(QLatin1Char('\n'));
        // Both checks are needed: in a join one table can be reached by an index while the other
        // is read whole.
        EXPECT_FALSE(testsupport::planReadsATableWhole(backend(), plan)) << qPrintable(text);
        EXPECT_TRUE(testsupport::planUsesAnIndex(backend(), plan)) << qPrintable(text);
    }
    // Ends the transaction the plans were read in before the fixture is taken down.
    tr().rollback();
}

}  // namespace
