// The sales charts from the main window, as a clerk goes: "销量图示" from the
// menu draws the week's share as it opens; 历史比较 with 按月 and a period of
// three months draws the history by month; "航段销量" lists a segment typed
// into its city lists.
#include "stats_fixture.h"

#include "support/fieldkeys.h"
#include "support/menubar.h"
#include "support/uidriver.h"

#include "runtime/ui/windows.h"
#include "shell/w_app_main.h"
#include "stats/w_sale_figue.h"
#include "stats/w_sale_seg.h"

#include <QLineEdit>

namespace {

using statstest::Ticket;
using testsupport::click;
using testsupport::settle;

// Keys go in as real key events, so masks and city completion act on them as they do for a clerk.
class StatsRound : public statstest::StatsTest {
protected:
    static void typeInto(QWidget* into, const QString& keys)
    {
        // A failed click returns from typeInto only; the test body then goes on with the field not
        // typed.
        ASSERT_NO_FATAL_FAILURE(testsupport::clickInto(into));
        testsupport::keyClicks(into, keys);
    }
};

TEST_F(StatsRound, TheShareOnOpeningThenTheHistoryByMonthThenASegment)
{
    addCityOften("PEK");
    addCityOften("SHA");
    // Tickets 1 to 3 have both their dates between April 9 and 12, 4 lies in March and 5 in
    // February. The week's share therefore counts three tickets, CA one and MU two, while the
    // history from February on counts all five.
    addTickets({
        {1, QStringLiteral("MU"), "S", "D", "2004-04-10 10:00:00", "2004-04-09 10:00:00", "MU", "SHA-PEK"},
        {2, QStringLiteral("MU"), "S", "D", "2004-04-11 10:00:00", "2004-04-09 11:00:00", "MU", "PEK-CAN"},
        {3, QStringLiteral("CA"), "S", "D", "2004-04-12 10:00:00", "2004-04-09 12:00:00", "CA", "SHA-PEK-SHA"},
        {4, QStringLiteral("CA"), "R", "I", "2004-03-05 10:00:00", "2004-03-01 10:00:00", "CA", "SHA-PEK"},
        {5, QStringLiteral("MU"), "W", "D", "2004-02-20 10:00:00", "2004-02-01 10:00:00", "MU", "SHA-PEK"},
    });
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));

    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("销量图示"));
    auto* f = sheet<w_sale_figue>();
    ASSERT_TRUE(f);
    settle();
    EXPECT_EQ(points(f->dw_1, {}, QStringLiteral("air_code2")), (QStringList{"CA=1", "MU=2"}));
    // One of three tickets is 33.33% and two are 66.67%, in the order of the points above.
    EXPECT_EQ(graphOf(f->dw_1).pieTexts.value(0), (QStringList{"33.33%", "66.67%"}));

    click(f->rb_3);
    ASSERT_TRUE(f->cbx_m->isVisible());
    ASSERT_TRUE(f->cbx_m->isChecked());
    // Twelve digits fill the mask as year, month, day, hour and minute: the first of February 2004
    // at 00:00.
    typeInto(f->em_curr_d_s->lineEdit(), QStringLiteral("200402010000"));
    click(f->cb_ok);
    settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(f->dw_1->dataObject(), QStringLiteral("dw_sale_history"));
    // Only the first category carries the year; the months after it in the same year are given by
    // number alone.
    EXPECT_EQ(graphOf(f->dw_1).spec.categories, (QStringList{"2004年2月", "3月", "4月"}));
    EXPECT_EQ(points(f->dw_1, QStringLiteral("air_code2"), QStringLiteral("dt_string")),
              (QStringList{"MU/2004年2月=1", "CA/3月=1", "CA/4月=1", "MU/4月=2"}));

    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("航段销量"));
    auto* s = sheet<w_sale_seg>();
    ASSERT_TRUE(s);
    settle();
    EXPECT_EQ(s->dw_1->rowCount(), 0);
    // One letter is enough: the field completes it from the cities added at the start, P becoming
    // PEK.
    typeInto(s->ddlb_pfrom->lineEdit(), QStringLiteral("S"));
    typeInto(s->ddlb_pto->lineEdit(), QStringLiteral("P"));
    EXPECT_EQ(s->ddlb_pto->lineEdit()->text(), QStringLiteral("PEK"));
    click(s->cb_ok);
    settle();
    EXPECT_EQ(s->dw_1->dataObject(), QStringLiteral("dw_sale_seg2"));
    ASSERT_EQ(s->dw_1->rowCount(), 2);  // SHA-PEK and SHA-PEK-SHA sold in the week
    // The expression is evaluated at row 1 but counts both rows. Ticket 2 flies another segment,
    // and 4 and 5 lie outside the week.
    EXPECT_EQ(s->dw_1->evaluate(QStringLiteral("count_tkt_no"), 1).toLong(), 2);
    EXPECT_FALSE(s->cb_ok->isEnabled());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(rt::ui::close(s), 1);
    EXPECT_EQ(rt::ui::close(f), 1);
}

}  // namespace
