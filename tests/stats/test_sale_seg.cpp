// The segment sales sheet: its lists and week; the decision table (object
// and patterns) and the status list; the query through the sheet on both
// backends (period ends, statuses, carriers, segments, the return
// direction), the count and total following a filter; typing into the
// lists; the search button's rule; the period checks; layout, screenshot and
// the rights check.
#include "stats_fixture.h"

#include "support/fieldkeys.h"
#include "support/layoutcheck.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "runtime/ui/windows.h"
#include "shell/sheets.h"
#include "stats/segquery.h"
#include "stats/w_sale_seg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using statstest::Ticket;
using testsupport::click;
using testsupport::settle;

// Calls the two helper functions directly, with no sheet or database. The rows show that the
// return flag matters only when both cities are given: SHA, PEK with it adds the reversed pattern
// %PEK-SHA%, while a single city gives the same object and pattern as without it.
TEST(SaleSegQuery, TheDecisionTableChoosesTheObjectAndItsPatterns)
{
    const struct {
        const char* airline;
        const char* from;
        const char* to;
        bool rtn;
        const char* object;
        // Patterns in the order the chosen object takes them: carrier first, then the segment,
        // then its reverse. The lists are compared whole, so a swapped order fails.
        QStringList args;
    } cases[] = {
        {nullptr, nullptr, nullptr, false, "dw_sale_seg1", {}},
        {nullptr, nullptr, nullptr, true, "dw_sale_seg1", {}},
        {"  ", " ", "", true, "dw_sale_seg1", {}},  // blanks are empty
        {nullptr, "SHA", "PEK", true, "dw_sale_seg5", {"%SHA-PEK%", "%PEK-SHA%"}},
        {nullptr, "SHA", "PEK", false, "dw_sale_seg2", {"%SHA-PEK%"}},
        {nullptr, "PEK", nullptr, true, "dw_sale_seg2", {"%PEK-%"}},
        {nullptr, nullptr, "SHA", true, "dw_sale_seg2", {"%-SHA%"}},
        {"MU", nullptr, nullptr, true, "dw_sale_seg3", {"%MU%"}},
        {"MU", "SHA", "PEK", true, "dw_sale_seg6", {"%MU%", "%SHA-PEK%", "%PEK-SHA%"}},
        {"MU", "SHA", "PEK", false, "dw_sale_seg4", {"%MU%", "%SHA-PEK%"}},
        {"MU", "SHA", nullptr, true, "dw_sale_seg4", {"%MU%", "%SHA-%"}},
        {"MU", nullptr, "PEK", false, "dw_sale_seg4", {"%MU%", "%-PEK%"}},
    };
    for (const auto& c : cases) {
        // A std::string must not be built from a null pointer, so absent criteria print as "-" in
        // the trace.
        SCOPED_TRACE(std::string(c.airline ? c.airline : "-") + "/" + (c.from ? c.from : "-") + "/"
                     + (c.to ? c.to : "-") + (c.rtn ? " rtn" : ""));
        // fromLatin1 turns nullptr into a null QString, so the table covers null, empty and blank
        // criteria as three separate inputs with one outcome.
        const sale_seg_query q = sale_seg_choose(QString::fromLatin1(c.airline), QString::fromLatin1(c.from),
                                                 QString::fromLatin1(c.to), c.rtn);
        EXPECT_EQ(q.object, QString::fromLatin1(c.object));
        EXPECT_EQ(q.args, c.args);
    }
    // S is present with both flags off. The first flag adds R and the second adds W and K
    // together. The order is part of the expectation, since QStringList compares element by
    // element.
    EXPECT_EQ(sale_seg_statuses(false, false), (QStringList{"S"}));
    EXPECT_EQ(sale_seg_statuses(true, false), (QStringList{"S", "R"}));
    EXPECT_EQ(sale_seg_statuses(false, true), (QStringList{"S", "W", "K"}));
    EXPECT_EQ(sale_seg_statuses(true, true), (QStringList{"S", "R", "W", "K"}));
}

// Seeds the carriers and cities the sheet's lists are filled from. The rows are chosen so that the
// different ways an item's text is built come up at least once.
class SaleSeg : public statstest::StatsTest {
protected:
    void setUpFixture() override
    {
        StatsTest::setUpFixture();
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"));
        // A carrier without a name: its item is the bare code "FM", with no dash after it.
        addAirline(QStringLiteral("FM"), rt::Value::null(rt::Type::String));
        // The next four cities differ in which name they have: a Chinese airport name, a Chinese
        // city name, an English one, none. The list items expected later are PEK-首都机场, SHA-上海,
        // CAN-GUANGZHOU and plain PVG.
        addCity("PEK", "首都机场", nullptr, "Y");
        addCity("SHA", nullptr, "上海", "Y");
        addCity("CAN", nullptr, nullptr, "Y", "GUANGZHOU");
        addCity("PVG", nullptr, nullptr, "Y");
        addCity("CTU", "双流机场", nullptr, "N");  // not frequent: in neither list
    }
    void addCity(const char* code, const char* airportCh, const char* cityCh, const char* often,
                 const char* cityEn = nullptr)
    {
        // Names passed as nullptr go through textOrNull, so a missing name is told apart from a
        // given one when the row is written.
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, airport_nm_ch, ct_nm_ch, ct_nm_en, if_often) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {QString::fromLatin1(code), textOrNull(airportCh), textOrNull(cityCh), textOrNull(cityEn),
              QString::fromLatin1(often)});
        ASSERT_COMMITS(tr());
    }
    static QStringList items(u_ddlb* list)
    {
        QStringList out;
        // Items are numbered from 1, and index 0 stands for no choice, so the loop runs up to and
        // including totalItems().
        for (int i = 1; i <= list->totalItems(); ++i)
            out << list->itemText(i);
        return out;
    }
    // Chooses the list's item that begins with `text` (none: 0).
    static void choose(u_ddlb* list, const char* text)
    {
        // For a null text the search is given \x01, which begins none of the seeded items, and
        // index 0 is then selected explicitly. This clears what an earlier case chose in the same
        // sheet.
        list->of_selectitem(text ? QString::fromUtf8(text) : QStringLiteral("\x01"), 0);
        if (!text)
            list->of_selectitem(0);
    }
    // The sheet open on two MU tickets of SHA-PEK, the second with its
    // return: SHA-PEK-SHA.
    w_sale_seg* openOnTwoTicketsOfASegment()
    {
        // The times sit at the two edges of the week the sheet opens on, and the fares add up to
        // 2200.50. Only ticket 2 contains PEK-SHA, so a search that wrongly asks for the return,
        // or takes PEK as the origin, loses ticket 1.
        addTickets({
            {1, QStringLiteral("MU"), "S", "D", nullptr, "2004-04-08 00:00:00", "MU", "SHA-PEK", "1000.00"},
            {2, QStringLiteral("MU"), "S", "D", nullptr, "2004-04-15 23:59:30", "MU-FM", "SHA-PEK-SHA", "1200.50"},
        });
        // The frame is made the active window before the sheet opens, because the tests built on
        // this check keyboard focus, which Qt gives only to a widget in an active window.
        testsupport::showActive(frame()->widget());
        auto* w = openSheet<w_sale_seg>();
        settle();
        return w;
    }
    // The listed tickets' ids, sorted, with the summary line's count and total.
    static QString listed(w_sale_seg* w)
    {
        QList<qint64> ids;
        for (long r = 1; r <= w->dw_1->rowCount(); ++r)
            ids << w->dw_1->getItem(r, QStringLiteral("tkt_id")).toLong();
        // Sorted here so that the expected texts do not depend on the row order of the query or
        // the backend.
        std::sort(ids.begin(), ids.end());
        QStringList out;
        for (qint64 id : ids)
            out << QString::number(id);
        // Count and total are read from the sheet's own expressions rather than added up from the
        // rows here, so the text compares the sheet's summary with the ids listed beside it.
        const rt::Value count = w->dw_1->evaluate(QStringLiteral("count_tkt_no"), 1);
        const rt::Value sum = w->dw_1->evaluate(QStringLiteral("sum_face_fare"), 1);
        return out.join(QLatin1Char(',')) + QStringLiteral(" n=%1 sum=%2").arg(count.toString(), sum.toString());
    }
};

TEST_F(SaleSeg, OpensOnTheWeekWithItsListsAndListsNothingYet)
{
    // This ticket lies inside the opening week, so the zero rows checked below show that opening
    // the sheet does not search by itself.
    addTickets({{1, QStringLiteral("MU"), "S", "D", nullptr, "2004-04-10 10:00:00", "MU", "SHA-PEK"}});
    testsupport::showActive(frame()->widget());
    auto* w = openSheet<w_sale_seg>();
    ASSERT_TRUE(w);
    settle();
    EXPECT_EQ(w->em_curr_d_s->text(), QStringLiteral("2004-04-08 00:00"));
    EXPECT_EQ(w->em_curr_d_e->text(), QStringLiteral("2004-04-15 23:59"));
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_TRUE(w->cb_ok->isEnabled());
    QStringList airlines = items(w->ddlb_airlines);
    // The carriers are sorted before comparing, so their order in the list is left open. The
    // cities are compared as they come, so their order by code is checked.
    airlines.sort();
    EXPECT_EQ(airlines, (QStringList{"FM", "MU-东航"}));
    const QStringList cities{"CAN-GUANGZHOU", "PEK-首都机场", "PVG", "SHA-上海"};
    EXPECT_EQ(items(w->ddlb_pfrom), cities);
    EXPECT_EQ(items(w->ddlb_pto), cities);
    // data() unwraps the members to plain pointers, so that the braced list has one element type
    // to loop over.
    for (u_ddlb* list : {w->ddlb_airlines.data(), w->ddlb_pfrom.data(), w->ddlb_pto.data()})
        EXPECT_EQ(list->of_get_currentindex(), 0);
    EXPECT_TRUE(messages().empty());

    // Typing completes to the first item that begins so; a text that begins
    // none leaves the list without a choice.
    testsupport::giveFocus(w->ddlb_pfrom->widget());
    // Both PEK and PVG begin with P; the completion takes the first in list order. The keys go to
    // whichever widget has the focus, so giveFocus must come before them.
    testsupport::keyClicks(QStringLiteral("P"));
    EXPECT_EQ(w->ddlb_pfrom->lineEdit()->text(), QStringLiteral("PEK-首都机场"));
    // listValue gives the named column of the chosen item, here the bare code, not the text shown
    // in the box.
    EXPECT_EQ(w_sale_seg::listValue(w->ddlb_pfrom, QStringLiteral("ct_code3")).toString(), QStringLiteral("PEK"));
    testsupport::keyClick(Qt::Key_Return);  // the completed entry confirmed: on to the destination
    // The focus may move only after further events are processed, so this waits up to two seconds
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->ddlb_pto->widget()->hasFocus(); }, 2000));
    testsupport::giveFocus(w->ddlb_airlines->widget());
    testsupport::keyClicks(QStringLiteral("ZZ"));
    testsupport::keyClick(Qt::Key_Tab);
    EXPECT_EQ(w->ddlb_airlines->of_get_currentindex(), 0);
    // Without a choice the value is null, not an empty string.
    EXPECT_TRUE(w_sale_seg::listValue(w->ddlb_airlines, QStringLiteral("air_code2")).isNull());

    // An empty answer means the sheet may be opened; otherwise the answer is the text of the
    // refusal.
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_sale_seg")), QString());
    // Removes the grants that point to this sheet's entry in qxb through xh. The entry itself
    // stays, so what changes the answer is the missing grant.
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_sale_seg')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_sale_seg")), QStringLiteral("您没有使用《航段销量》的权限！！！"));
}

TEST_F(SaleSeg, ListsByStatusCarrierAndSegmentWithTheirCountAndTotal)
{
    // Ticket 1 at exactly 00:00:00 shows that the start is inclusive, and ticket 6, one second
    // earlier, is left out. Ticket 2 was sold 30 seconds after the 23:59 shown as the end and is
    // still listed, so the whole last minute counts. Ticket 7 has status N, which none of the
    // status choices asks for.
    addTickets({
        {1, QStringLiteral("MU"), "S", "D", nullptr, "2004-04-08 00:00:00", "MU", "SHA-PEK", "1000.00"},
        {2, QStringLiteral("MU"), "S", "D", nullptr, "2004-04-15 23:59:30", "MU-FM", "SHA-PEK-SHA", "1200.50"},
        {3, QStringLiteral("CA"), "R", "D", nullptr, "2004-04-10 10:00:00", "CA", "PEK-CAN", "800.00"},
        {4, QStringLiteral("CA"), "W", "D", nullptr, "2004-04-10 10:00:00", "CA", "CAN-PEK", "500.00"},
        {5, QStringLiteral("CA"), "K", "D", nullptr, "2004-04-11 10:00:00", "CA", "PEK-SHA", "300.00"},
        {6, QStringLiteral("MU"), "S", "D", nullptr, "2004-04-07 23:59:59", "MU", "SHA-PEK", "1000.00"},  // before
        {7, QStringLiteral("MU"), "N", "D", nullptr, "2004-04-10 10:00:00", "MU", "SHA-PEK", "1000.00"},  // blank
    });
    testsupport::showActive(frame()->widget());
    auto* w = openSheet<w_sale_seg>();
    ASSERT_TRUE(w);
    settle();
    // The patterns match anywhere in the text. FM finds ticket 2 through its carriers MU-FM, and
    // PEK as origin finds it through the middle of SHA-PEK-SHA. With all statuses, that origin
    // gives tickets 2, 3 and 5: 1200.50 + 800.00 + 300.00 = 2300.50.
    const struct {
        const char* airline;
        const char* from;
        const char* to;
        bool r, wst, rtn;
        const char* object;
        const char* listed;
    } cases[] = {
        {nullptr, nullptr, nullptr, false, false, false, "dw_sale_seg1", "1,2 n=2 sum=2200.50"},
        {nullptr, nullptr, nullptr, true, false, false, "dw_sale_seg1", "1,2,3 n=3 sum=3000.50"},
        {nullptr, nullptr, nullptr, false, true, false, "dw_sale_seg1", "1,2,4,5 n=4 sum=3000.50"},
        {nullptr, nullptr, nullptr, true, true, false, "dw_sale_seg1", "1,2,3,4,5 n=5 sum=3800.50"},
        {nullptr, "SHA", "PEK", false, false, false, "dw_sale_seg2", "1,2 n=2 sum=2200.50"},
        {nullptr, "SHA", "PEK", false, false, true, "dw_sale_seg5", "2 n=1 sum=1200.50"},
        {nullptr, "PEK", nullptr, true, true, true, "dw_sale_seg2", "2,3,5 n=3 sum=2300.50"},
        {nullptr, nullptr, "PEK", true, true, false, "dw_sale_seg2", "1,2,4 n=3 sum=2700.50"},
        {"MU", nullptr, nullptr, false, false, false, "dw_sale_seg3", "1,2 n=2 sum=2200.50"},
        {"FM", nullptr, nullptr, false, false, false, "dw_sale_seg3", "2 n=1 sum=1200.50"},
        {"CA", "PEK", nullptr, true, true, false, "dw_sale_seg4", "3,5 n=2 sum=1100.00"},
        {"MU", "SHA", "PEK", false, false, true, "dw_sale_seg6", "2 n=1 sum=1200.50"},
        {"CA", "SHA", "PEK", true, true, true, "dw_sale_seg6", " n=0 sum=0.00"},  // nothing: no message
    };
    addAirline(QStringLiteral("CA"), QStringLiteral("国航"));  // after opening: not in the list
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.listed);
        if (c.airline && QString::fromLatin1(c.airline) == QLatin1String("CA"))
            continue;  // CA is no item of the list read at opening
        // The cases share one sheet, so all three lists and all three boxes are set on each
        // searched pass; anything left out would carry over from the case before.
        choose(w->ddlb_airlines, c.airline);
        choose(w->ddlb_pfrom, c.from);
        choose(w->ddlb_pto, c.to);
        w->cbx_r->setChecked(c.r);
        w->cbx_w->setChecked(c.wst);
        w->cbx_rtn->setChecked(c.rtn);
        // The previous search left the button disabled, and a click on a disabled button does
        // nothing. Enabling it directly keeps these cases independent of the rule for which
        // changes enable it.
        w->cb_ok->setEnabled(true);
        click(w->cb_ok);
        settle();
        // A search replaces the list's data object with the one the decision table chose, so the
        // summary is read from that object too.
        EXPECT_EQ(w->dw_1->dataObject(), QString::fromLatin1(c.object));
        EXPECT_EQ(listed(w), QString::fromLatin1(c.listed)) << listed(w).toStdString();
        EXPECT_FALSE(w->cb_ok->isEnabled());
    }
    EXPECT_TRUE(messages().empty());

    // The totals follow a filter on the list; the list is read-only.
    choose(w->ddlb_airlines, nullptr);
    choose(w->ddlb_pfrom, nullptr);
    choose(w->ddlb_pto, nullptr);
    click(w->cbx_r);  // a box enables the search again
    EXPECT_TRUE(w->cb_ok->isEnabled());
    // The click above toggled this box, so it is set outright to make the state known whatever it
    // was before.
    w->cbx_r->setChecked(true);
    w->cbx_w->setChecked(true);
    w->cbx_rtn->setChecked(false);
    click(w->cb_ok);
    settle();
    EXPECT_EQ(listed(w), QStringLiteral("1,2,3,4,5 n=5 sum=3800.50"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
    EXPECT_TRUE(testsupport::layoutFaults(w).isEmpty()) << testsupport::layoutFaults(w).join(", ").toStdString();
    testsupport::screenshot(w, QStringLiteral("w_sale_seg.png"));
    w->dw_1->setFilter(QStringLiteral("tkt_status = 'W' or tkt_status = 'K'"));
    // setFilter only stores the expression; filter() applies it to the rows already retrieved.
    // Tickets 4 and 5 remain, 500.00 + 300.00 = 800.00, without a new search.
    w->dw_1->filter();
    EXPECT_EQ(listed(w), QStringLiteral("4,5 n=2 sum=800.00"));
}

// A city typed after a click into its list lands there, whichever list the
// chain of the list left names: the carrier typed, then a click into the
// destination (the carrier's chain names the origin).
TEST_F(SaleSeg, ACityTypedAfterAClickLandsInTheListClicked)
{
    w_sale_seg* w = openOnTwoTicketsOfASegment();
    ASSERT_TRUE(w);
    // A fatal failure inside a helper returns only from the helper. The wrapper ends the test here
    // as well, so later checks do not run on input that was never typed.
    ASSERT_NO_FATAL_FAILURE(testsupport::clickAndType(w->ddlb_airlines->lineEdit(), QStringLiteral("M")));
    ASSERT_NO_FATAL_FAILURE(testsupport::clickAndType(w->ddlb_pto->lineEdit(), QStringLiteral("P")));
    click(w->cb_ok);
    settle();
    // The origin must stay empty. Had the P landed there, the object would be the same
    // dw_sale_seg4, but its pattern %PEK-% would match only ticket 2, not both.
    EXPECT_EQ(w->ddlb_pfrom->lineEdit()->text(), QString());
    EXPECT_EQ(w->ddlb_pto->lineEdit()->text(), QStringLiteral("PEK-首都机场"));
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_seg4"));
    EXPECT_EQ(listed(w), QStringLiteral("1,2 n=2 sum=2200.50"));
    EXPECT_TRUE(messages().empty());
}

// The route typed with Enter after each list, as a clerk runs the query
// from the keyboard: each Enter moves on along the chain and does nothing
// more. The arrival's Enter leaves 含返程 as it was (the focus on it), and
// the search finds both tickets of the segment.
TEST_F(SaleSeg, EnterAfterEachListMovesOnAndTicksNothing)
{
    w_sale_seg* w = openOnTwoTicketsOfASegment();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(testsupport::giveFocus(w->ddlb_airlines->widget()));
    // The chain as carrier, origin, destination, return box. Each step names the control that must
    // have the focus after Enter, which is also the list the next step types into.
    const struct {
        u_ddlb* list;
        const char* typed;
        rt::ui::Control* next;
    } route[] = {
        {w->ddlb_airlines, "MU", w->ddlb_pfrom},
        {w->ddlb_pfrom, "SHA", w->ddlb_pto},
        {w->ddlb_pto, "PEK", w->cbx_rtn},
    };
    for (const auto& step : route) {
        SCOPED_TRACE(step.typed);
        testsupport::keyClicks(step.list->widget(), QString::fromLatin1(step.typed));
        testsupport::keyClick(step.list->widget(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(step.next->widget()->hasFocus())
            << "the focus is on " << testsupport::controlNameOf(QApplication::focusWidget());
    }
    EXPECT_FALSE(w->cbx_rtn->isChecked()) << "the arrival's Enter ticked 含返程";
    // A check box is no command button: Enter on it ticks nothing either.
    testsupport::keyClick(w->cbx_rtn->widget(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(w->cbx_rtn->isChecked()) << "Enter on 含返程 ticked it";
    click(w->cb_ok);
    settle();
    // This object also shows that the return box was off: ticked, the same three criteria choose
    // dw_sale_seg6, which would list ticket 2 alone.
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_seg4"));
    EXPECT_EQ(listed(w), QStringLiteral("1,2 n=2 sum=2200.50"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(SaleSeg, SearchChecksThePeriodAndTypingEnablesIt)
{
    testsupport::showActive(frame()->widget());
    auto* w = openSheet<w_sale_seg>();
    ASSERT_TRUE(w);
    settle();
    // Each row fails one check. Equal times count as an end that is not later. The last two rows
    // have the end after the start, so they pass that check and fail only on the range; an end of
    // 04-16 00:00 is one minute past the 04-15 23:59 the sheet opened with.
    const struct {
        const char* s;
        const char* e;
        const char* message;
    } cases[] = {
        {nullptr, "2004-04-15 23:59", "时间错？"},
        {"2004-04-10 10:00", "2004-04-10 10:00", "截止时间须大于开始时间？"},
        {"2004-04-10 10:00", "2004-04-09 23:59", "截止时间须大于开始时间？"},
        {"2004-04-16 00:00", "2004-04-16 10:00", "开始时间截止时间超出当前时间范围？"},
        {"2004-04-10 00:00", "2004-04-16 00:00", "开始时间截止时间超出当前时间范围？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.s)
            w->em_curr_d_s->setData(rt::Value(rt::datetime(c.s)));
        else
            w->em_curr_d_s->setText(QString());
        w->em_curr_d_e->setData(rt::Value(rt::datetime(c.e)));
        // Cleared before the click, so that the single message counted below belongs to this case.
        clearMessages();
        w->cb_ok->setEnabled(true);
        click(w->cb_ok);
        // Fatal on purpose: the lines below read messages()[0], which must not happen on an empty
        // list.
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
        // A refused search leaves the button enabled for another try and retrieves nothing; only
        // an accepted one disables it.
        EXPECT_TRUE(w->cb_ok->isEnabled());
        EXPECT_EQ(w->dw_1->rowCount(), 0);
    }
    // The full opening week, set again after the refused periods, is accepted at both bounds. The
    // button is still enabled from the last refusal, so it needs no help here.
    w->em_curr_d_s->setData(rt::Value(rt::datetime("2004-04-08 00:00")));
    w->em_curr_d_e->setData(rt::Value(rt::datetime("2004-04-15 23:59")));
    clearMessages();
    click(w->cb_ok);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(w->cb_ok->isEnabled());
    // One character typed into the end enables it again.
    testsupport::giveFocus(w->em_curr_d_e->lineEdit());
    // The cursor goes to the end first, so that Backspace has a character before it to change.
    testsupport::keyClick(w->em_curr_d_e->lineEdit(), Qt::Key_End);
    testsupport::keyClick(w->em_curr_d_e->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(w->cb_ok->isEnabled());
}

}  // namespace
