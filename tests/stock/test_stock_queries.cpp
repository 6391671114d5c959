// The two stock queries: the ticket-number query (stock-in span and number
// range) and the status-history query, read on both backends through the
// sheets as the operator drives them.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "shell/serverclock.h"
#include "stock/w_ticket_no_ask.h"
#include "stock/w_tkt_status_log_ask.h"

#include "runtime/ui/datawindow_paint.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::columnValues;
using testsupport::giveFocus;
using testsupport::shownText;
using testsupport::keyClicks;

// Airlines in the code lists' order: 1 "999-国航", 2 "9'9-引号", 3 "ZZ-无票证".
class StockQueries : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        // The base fixture is set up first; the airlines are then added in the order that gives
        // the item numbers 1 to 3 used by the tests.
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        // The quote in this code would end a text literal early if the code were pasted into a
        // statement, so a query that finds its ticket shows that the value was bound.
        addAirline(QStringLiteral("QQ"), QStringLiteral("引号"), QStringLiteral("9'9"));
        addAirline(QStringLiteral("ZZ"), QStringLiteral("无票证"));
    }
    void addTicket(qint32 id, const QString& code, const QString& no, const QDateTime& input,
                   const QString& status = QStringLiteral("I"), const QString& cplb = QStringLiteral("S"))
    {
        // The stock-in time is set by the caller because the time query selects on it. The
        // two-letter code stays CA for every ticket, also for those under 9'9; the tests select by
        // air_code3.
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, cplb, dt_input, "
                            "emp_no) VALUES (?, 'CA', ?, ?, ?, ?, ?, 'E01')"),
             {id, code, no, status, cplb, input});
        ASSERT_COMMITS(tr());
    }
    void log(qint32 id, const QString& type)
    {
        // The line is written by the program's own function, which also gives it its entry number
        // within the ticket. It is not committed here, so a test can log several lines and then
        // commit them together.
        ASSERT_EQ(pf_tkt_status_log(id, type, QStringLiteral("E01"), QString()), 1);
    }
    QString lastMessage() const
    {
        // Title and text are joined by '|', so one comparison covers both; without a message the
        // result is empty.
        return messages().empty() ? QString() : messages().back().title + QLatin1Char('|') + messages().back().text;
    }
};

TEST_F(StockQueries, TheHistoryCodesAndTheirCaptionsStand)
{
    const QStringList codes = stored(QStringLiteral("tkt_status_log_type"), QStringLiteral("tkt_sub_type"));
    for (const char* code : {"INPUT", "DEL", "UPD", "WKIN", "WKDEL", "NSELF", "FANG", "NBACK", "SALE", "STN", "REFUND",
                             "FW", "BW", "FSET", "ASET"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
    // The loop finds a missing code, the count an additional one. Together they fix the set at
    // exactly these fifteen.
    EXPECT_EQ(codes.size(), 15);
    const QStringList captions = stored(QStringLiteral("tkt_status_log_type"), QStringLiteral("tkt_sub_type_cmt"));
    // A default QString compares equal to an empty one, so a caption without text is caught here.
    EXPECT_FALSE(captions.contains(QString()));
}

// Both sheets refuse a range the same way, in the same order, keep the rows
// listed and leave the button on.
TEST_F(StockQueries, BothSheetsCheckTheNumbersInOrder)
{
    // One ticket with one history line gives either sheet exactly one row to list, and so a row to
    // keep when a later range is refused.
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"), QDateTime(QDate(2004, 4, 10), QTime(9, 0)));
    log(1, QStringLiteral("INPUT"));
    ASSERT_COMMITS(tr());
    // The first case breaks two rules, seven digits and unequal lengths, and must report the
    // minimum length, which fixes the order of the checks. The last shows that leading zeros do
    // not disturb the comparison: 9 is greater than 8 at equal length.
    struct {
        const char* start;
        const char* end;
        const char* message;
    } const cases[] = {
        {"1234567", "12345678", "错误信息|票号至少八位！！"},
        {"12345678", "123456789", "错误信息|开始票号与结束票号位数必须相符！！"},
        {"12345679", "12345678", "错误信息|开始票号必须小于等于结束票号！！"},
        {"0000000009", "0000000008", "错误信息|开始票号必须小于等于结束票号！！"},
    };
    auto* history = openSheet<w_tkt_status_log_ask>();
    auto* numbers = openSheet<w_ticket_no_ask>();
    ASSERT_TRUE(history && numbers);
    // The controls and the click handler have different names on the two sheets; gathered here,
    // they let one loop hold both to the same rules.
    struct Sheet {
        u_ddlb* list;
        u_em* start;
        u_em* end;
        u_cb* button;
        u_dw* grid;
        std::function<void()> click;
    } const sheets[] = {
        {history->ddlb_1, history->em_min, history->em_max, history->cb_check, history->dw_1,
         [&] { history->cb_check_clicked(); }},
        {numbers->ddlb_1, numbers->em_min, numbers->em_max, numbers->cb_tkt_no, numbers->dw_1,
         [&] { numbers->cb_tkt_no_clicked(); }},
    };
    for (const Sheet& s : sheets) {
        s.list->of_selectitem(1);
        // Choosing by code is followed by the list's own handler, so that the sheet takes the code
        // over as it does after a choice by the operator.
        s.list->qarn_u_ddlb::selectionchanged(1);
        s.start->setText(QStringLiteral("12345678"));
        s.end->setText(QStringLiteral("12345678"));
        // A valid query comes first. It fills the grid and switches the button off, the state from
        // which the refusals start.
        s.click();
        ASSERT_EQ(s.grid->rowCount(), 1);
        EXPECT_FALSE(s.button->isEnabled());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.start) + " " + c.end);
            s.start->setText(QString::fromLatin1(c.start));
            s.end->setText(QString::fromLatin1(c.end));
            // Switched on by hand, because the query before left it off and the check below is
            // that a refusal does not switch it off.
            s.button->setEnabled(true);
            // Earlier messages are kept, so the count before the click shows that it adds exactly
            // one.
            const auto before = messages().size();
            s.click();
            ASSERT_EQ(messages().size(), before + 1);
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
            EXPECT_EQ(s.grid->rowCount(), 1) << "the rows listed stay";
            EXPECT_TRUE(s.button->isEnabled());
        }
    }
}

// Driven by keys: the button follows the code and both numbers (blanks
// count as empty), Enter moves on from a filled number and stays in an
// emptied one, and a query leaves the button off until the next edit.
TEST_F(StockQueries, TheHistoryButtonFollowsCodeAndNumbersAsTyped)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"), QDateTime(QDate(2004, 4, 10), QTime(9, 0)));
    log(1, QStringLiteral("INPUT"));
    ASSERT_COMMITS(tr());
    auto* w = openSheet<w_tkt_status_log_ask>();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_EQ(w->dw_1->rowCount(), 0) << "nothing read before the first query";
    QLineEdit* start = w->em_min->lineEdit();
    QLineEdit* end = w->em_max->lineEdit();
    giveFocus(start);
    keyClicks(start, QStringLiteral("12345678"));
    testsupport::keyClick(start, Qt::Key_Return);
    // The focus may move only after the key has been handled, so the test waits for it, two
    // seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return end->hasFocus(); }, 2000));
    keyClicks(end, QStringLiteral("12345678"));
    EXPECT_FALSE(w->cb_check->isEnabled()) << "no code chosen";
    QLineEdit* list = w->ddlb_1->lineEdit();
    ASSERT_NE(list, nullptr);
    giveFocus(list);
    // Both "999-国航" and "9'9-引号" begin with the typed 9; the list completes to the first of them,
    // which is item 1.
    keyClicks(list, QStringLiteral("9"));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 1);
    EXPECT_TRUE(w->cb_check->isEnabled());
    testsupport::keyClick(list, Qt::Key_Return);  // the completed code confirmed: on to the first number
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->hasFocus(); }, 2000));

    giveFocus(end);
    // The whole number is removed with one key, so the button has to go off on the edit that
    // empties the field.
    end->selectAll();
    testsupport::keyClick(end, Qt::Key_Backspace);
    EXPECT_FALSE(w->cb_check->isEnabled());
    testsupport::keyClick(end, Qt::Key_Return);
    EXPECT_TRUE(end->hasFocus()) << "an emptied number keeps the focus";
    // The button comes back from the typing alone, although Enter did not move on: it depends on
    // the contents, not on where the focus is.
    keyClicks(end, QStringLiteral("12345678"));
    ASSERT_TRUE(w->cb_check->isEnabled());
    testsupport::mouseClick(w->cb_check->widget());
    EXPECT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
    // The button went off holding the focus, which went on to the list: a
    // click into the end selects its number, typed over; a click into the
    // start, its last digit retyped.
    testsupport::mouseClick(end);
    keyClicks(end, QStringLiteral("12345679"));
    testsupport::mouseClick(start);
    testsupport::keyClick(start, Qt::Key_End);
    // The digit taken away and typed again gives the same 12345678. What matters is the edit,
    // since the button also comes back for an unchanged number.
    testsupport::keyClick(start, Qt::Key_Backspace);
    keyClicks(start, QStringLiteral("8"));
    EXPECT_TRUE(w->cb_check->isEnabled()) << "the next edit that keeps both filled";
    EXPECT_TRUE(messages().empty());
}

// A range's history: ticket by ticket in number order, each ticket's
// entries in the order written, the operation's caption shown; the code
// goes to the database as a bound value, quote and all.
TEST_F(StockQueries, TheHistoryListsEntriesTicketByTicketInWriteOrder)
{
    // Tickets and entries are written out of order and interleaved, so the expected list cannot
    // result from the order of writing alone. Ticket 3 lies outside the range and ticket 4 has the
    // same number under another code; neither may appear under 999.
    const QDateTime t(QDate(2004, 4, 10), QTime(9, 0));
    addTicket(2, QStringLiteral("999"), QStringLiteral("12345679"), t);
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"), t);
    addTicket(3, QStringLiteral("999"), QStringLiteral("12345680"), t);
    addTicket(4, QStringLiteral("9'9"), QStringLiteral("12345678"), t);
    log(2, QStringLiteral("INPUT"));
    log(1, QStringLiteral("INPUT"));
    // The entries are numbered per ticket: this is the second of ticket 2 although it is the third
    // line written, and SALE below becomes its third.
    log(2, QStringLiteral("FANG"));
    log(1, QStringLiteral("NSELF"));
    log(2, QStringLiteral("SALE"));
    log(3, QStringLiteral("INPUT"));
    log(4, QStringLiteral("INPUT"));
    ASSERT_COMMITS(tr());

    auto* w = openSheet<w_tkt_status_log_ask>();
    ASSERT_TRUE(w);
    w->ddlb_1->of_selectitem(1);
    w->ddlb_1_selectionchanged(1);
    w->em_min->setText(QStringLiteral("12345678"));
    w->em_max->setText(QStringLiteral("12345679"));
    // The numbers were set by code, so the edit handler is called by hand to let the sheet react
    // to them.
    w->em_max_qarn_editchanged();
    w->cb_check_clicked();
    // The entry number is taken as stored but the operation as displayed, so each text checks both
    // the order and the caption belonging to the code.
    QStringList lines;
    for (long r = 1; r <= w->dw_1->rowCount(); ++r)
        lines << w->dw_1->getItemString(r, QStringLiteral("tkt_no")) + QLatin1Char('/')
                     + w->dw_1->getItemString(r, QStringLiteral("tkt_sub_id")) + QLatin1Char(' ')
                     + shownText(w->dw_1, r, QStringLiteral("tkt_sub_type"));
    EXPECT_EQ(lines, QStringList({QStringLiteral("12345678/1 入库"), QStringLiteral("12345678/2 自用领票"),
                                  QStringLiteral("12345679/1 入库"), QStringLiteral("12345679/2 放票"),
                                  QStringLiteral("12345679/3 售出")}));

    w->ddlb_1->of_selectitem(2);
    w->ddlb_1_selectionchanged(2);
    w->cb_check_clicked();
    // The range is still 12345678 to 12345679, which ticket 1 also matches by number; the single
    // row shows that the code separates them.
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("air_code3")), QStringList({QStringLiteral("9'9")}));
    EXPECT_TRUE(messages().empty());

    // A code without a stock code lists nothing, silently.
    w->ddlb_1->of_selectitem(3);
    w->ddlb_1_selectionchanged(3);
    w->cb_check_clicked();
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_TRUE(messages().empty());

    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    // The grid must take up the added size: it keeps 20 units to the width and 140 to the height
    // of the work space. The layout is checked before and after, since a fault may show in only
    // one of the sizes.
    w->setSize(w->width() + 300, w->height() + 200);
    EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
    EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 140);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    // The query before listed nothing, so rows are read again to give the picture some content.
    w->ddlb_1->of_selectitem(1);
    w->ddlb_1_selectionchanged(1);
    w->cb_check_clicked();
    testsupport::screenshot(w, QStringLiteral("w_tkt_status_log_ask.png"));
}

// Opening lists the last eight calendar days of stock-in by the server's
// date to the last instant of it; a typed span ends at the last instant of
// its second; a number search lists a code's range compared as text.
TEST_F(StockQueries, TheNumberQueryOpensOnTheLastWeekAndSearchesBothWays)
{
    // The dates of the test follow the server's date, as the sheet's do, so a different clock on
    // the client does not shift the expected span.
    const QDate today = of_get_dt().date();
    ASSERT_TRUE(today.isValid());
    // The tickets sit on both edges of the span. The first is one second too early, the second on
    // its first instant, the third half a second after the last full second, and the fourth on the
    // first instant of the next day.
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"), QDateTime(today.addDays(-8), QTime(23, 59, 59)));
    addTicket(2, QStringLiteral("999"), QStringLiteral("12345679"), QDateTime(today.addDays(-7), QTime(0, 0, 0)),
              QStringLiteral("K"), QStringLiteral("T"));
    addTicket(3, QStringLiteral("999"), QStringLiteral("1234567900"), QDateTime(today, QTime(23, 59, 59, 500)));
    addTicket(4, QStringLiteral("999"), QStringLiteral("12345681"), QDateTime(today.addDays(1), QTime(0, 0, 0)));

    auto* w = openSheet<w_ticket_no_ask>();
    ASSERT_TRUE(w);
    QStringList ids = columnValues(w->dw_1, QStringLiteral("tkt_id"));
    // Sorted, because the test is about which tickets are listed and not about their order.
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
    // Both end days count, so today less 7 up to today makes eight calendar days.
    EXPECT_EQ(w->em_s->text(), today.addDays(-7).toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(w->em_e->text(), today.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 23:59:59"));
    EXPECT_FALSE(w->cb_time->isEnabled());
    const long k = w->dw_1->find(QStringLiteral("tkt_id = 2"), 1, w->dw_1->rowCount());
    // find() gives a row number from 1 up when it succeeds, so this guards the row access below.
    ASSERT_GT(k, 0);
    // The time query shows captions for the codes K and T. The number query uses another data
    // object and shows the bare codes for the same ticket, as checked further down.
    EXPECT_EQ(shownText(w->dw_1, k, QStringLiteral("tkt_status")), QStringLiteral("空票作废"));
    EXPECT_EQ(shownText(w->dw_1, k, QStringLiteral("cplb")), QStringLiteral("发放"));

    // A start after the end lists nothing, silently; an incomplete time does
    // nothing.
    w->em_s->setText(today.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 23:59:59"));
    w->em_e->setText(today.addDays(-7).toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00:00"));
    // Setting the fields by code is followed by the edit handler, which switches the button on:
    // the reversed span is accepted as input and simply matches nothing.
    w->em_e_qarn_editchanged();
    ASSERT_TRUE(w->cb_time->isEnabled());
    w->cb_time_clicked();
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_FALSE(w->cb_time->isEnabled());
    EXPECT_TRUE(messages().empty());

    // Eight-digit bounds also take a ten-digit number beginning within them.
    w->ddlb_1->of_selectitem(1);
    w->ddlb_1_selectionchanged(1);
    // Compared as text, 1234567900 comes after its own beginning 12345679 and before 12345680, so
    // ticket 3 is found beside ticket 2. Ticket 4 with 12345681 lies above the range.
    w->em_min->setText(QStringLiteral("12345679"));
    w->em_max->setText(QStringLiteral("12345680"));
    w->em_max_qarn_editchanged();
    ASSERT_TRUE(w->cb_tkt_no->isEnabled());
    w->cb_tkt_no_clicked();
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_ticket_ask_no"));
    ids = columnValues(w->dw_1, QStringLiteral("tkt_id"));
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_FALSE(w->cb_tkt_no->isEnabled());
    // The row is looked up again, because its position in the earlier list says nothing about this
    // one.
    const long k2 = w->dw_1->find(QStringLiteral("tkt_id = 2"), 1, w->dw_1->rowCount());
    ASSERT_GT(k2, 0);
    EXPECT_EQ(shownText(w->dw_1, k2, QStringLiteral("tkt_status")), QStringLiteral("K"));
    EXPECT_EQ(shownText(w->dw_1, k2, QStringLiteral("cplb")), QStringLiteral("T"));

    // A span of one second typed by keys: all of it.
    testsupport::showActive(w->widget());
    // Only the digits are typed, fourteen of them; the separators belong to the field. Start and
    // end are the same second, so ticket 3 at 23:59:59.500 is found only if the end reaches to the
    // last instant of that second.
    const QString lastSecond = today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("235959");
    testsupport::retypeKeys(w->em_s->lineEdit(), lastSecond);
    testsupport::retypeKeys(w->em_e->lineEdit(), lastSecond);
    ASSERT_TRUE(w->cb_time->isEnabled());
    testsupport::mouseClick(w->cb_time->widget());
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_ticket_ask_time"));
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("tkt_id")), QStringList({QStringLiteral("3")}));

    // Back to a span: its own object again.
    w->em_s->setText(today.addDays(-8).toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00:00"));
    w->em_e->setText(today.addDays(1).toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00:00"));
    w->em_s_qarn_editchanged();
    w->cb_time_clicked();
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_ticket_ask_time"));
    EXPECT_EQ(w->dw_1->rowCount(), 4);

    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    w->setSize(w->width() + 300, w->height() + 200);
    EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
    // This sheet keeps 240 units above and below its grid, against 140 on the history sheet.
    EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 240);
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    testsupport::screenshot(w, QStringLiteral("w_ticket_no_ask.png"));
}

// The main menu opens each query once.
TEST_F(StockQueries, TheMenuOpensEachQueryOnce)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    struct {
        const char* path;
        const char* title;
    } const items[] = {{"m_ticket.m_ticket_no_ask", "票号查询"}, {"m_ticket.m_ticket_no_log_ask", "票号历史查询"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.path);
        rt::ui::MenuItem* entry = menuItem(QString::fromLatin1(item.path));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->action()->trigger();
        testsupport::settle();
        // The active sheet is remembered as a pointer, so that the second trigger can be checked
        // for the same window and not just for one with the same title.
        rt::ui::Window* first = main->activeSheet();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(), QString::fromUtf8(item.title));
        // Counted with this sheet already open. The second trigger must leave the number unchanged
        // and bring the existing sheet to the front again.
        const auto sheets = main->sheets().size();
        entry->action()->trigger();
        testsupport::settle();
        EXPECT_EQ(main->sheets().size(), sheets);
        EXPECT_EQ(main->activeSheet(), first);
    }
}

}  // namespace
