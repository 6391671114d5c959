// The customer consumption sheet: its default period from the server's
// clock, a company's sales of the period to the second, the totals (exact,
// following a filter), the button's rule through choices, dates and keys,
// a quote in a company number, each company whole in the tree, the
// splitter, the layout and its rights.
#include "consume_fixture.h"
#include "support/fieldkeys.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/shown.h"

#include "runtime/ui/windows.h"
#include "runtime/units.h"
#include "shell/sheets.h"

#include <QScrollBar>

namespace {

using consumetest::ConsumeTest;
using testsupport::columnValues;
using testsupport::shownText;

class CustConsume : public ConsumeTest {
protected:
    // C001's sales around the default period (3 to 10 March 2026) and one
    // of C002 inside it.
    void addSales()
    {
        addSale(1, QStringLiteral("C001"), "999", "10000002", "2026-03-02 23:59:59", "1.00");  // a second early
        addSale(2, QStringLiteral("C001"), "999", "10000003", "2026-03-03 00:00:00", "0.10");
        addSale(3, QStringLiteral("C001"), "781", "10000009", "2026-03-05 12:00:00", "0.20");
        addSale(4, QStringLiteral("C001"), "999", "10000001", "2026-03-10 23:59:59", "999999.99");
        addSale(5, QStringLiteral("C001"), "999", "10000004", "2026-03-11 00:00:00", "1.00");      // a second late
        addSale(9, QStringLiteral("C001"), "999", "10000006", "2026-03-10 23:59:59.500", "0.01");  // the last second
        addSale(6, QStringLiteral("C002"), "999", "10000005", "2026-03-06 08:00:00", "7.00");
    }
};

TEST_F(CustConsume, OpensOnTheWeekBeforeTheServersDateWithNothingListed)
{
    const struct {
        const char* now;
        const char* start;
        const char* end;
    } cases[] = {
        {"2026-03-10 15:20:00", "2026-03-03", "2026-03-10"},
        {"2024-03-05 00:00:00", "2024-02-27", "2024-03-05"},  // over a leap day
        {"2026-01-03 23:59:59", "2025-12-27", "2026-01-03"},  // over the year's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        testsupport::ServerClockStandIn clock(c.now);
        auto* w = openConsume();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->text(), QStringLiteral("客户消费记录"));
        EXPECT_EQ(w->em_s->text(), QString::fromLatin1(c.start));
        EXPECT_EQ(w->em_e->text(), QString::fromLatin1(c.end));
        EXPECT_FALSE(w->cb_ok->isEnabled());
        EXPECT_EQ(w->dw_1->rowCount(), 0);
        EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
        EXPECT_TRUE(w->dw_1->of_is_filtersvr() && w->dw_1->of_is_sortsvr() && w->dw_1->of_is_colselectsvr()
                    && w->dw_1->of_is_printpreviewsvr() && w->dw_1->of_is_printsvr());
        EXPECT_FALSE(w->dw_1->of_is_allowupdate() || w->dw_1->of_is_allowinsert() || w->dw_1->of_is_allowdelete());
        EXPECT_EQ(rt::ui::close(w), 1);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustConsume, ListsTheCompanysSalesOfThePeriodWithExactTotals)
{
    addSales();
    auto* w = openConsume();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("C001-东方公司")));
    ASSERT_TRUE(w->cb_ok->isEnabled());
    testsupport::click(w->cb_ok);
    testsupport::settle();
    u_dw* dw = w->dw_1;
    EXPECT_EQ(columnValues(dw, QStringLiteral("flow_id")), QStringList({"3", "4", "2", "9"}))
        << "the period's whole days, by code, then number";
    EXPECT_FALSE(w->cb_ok->isEnabled());

    // The totals line: tickets counted, eight amounts added exactly;
    // 实收款 and 奖励实发额 have none.
    const struct {
        const char* field;
        const char* shown;
    } totals[] = {
        {"count_tkt_no", "4"},
        {"sum_sale_fare", "1,000,000.30"},
        {"sum_face_fare", "1,000,400.30"},
        {"sum_protect_fare", "900,000.27"},
        {"sum_bouns_co", "0.40"},
        {"sum_bouns_psn", "0.80"},
        {"sum_bonus_back", "1.20"},
        {"sum_refund_back", "0.04"},
        {"sum_refund_back_w", "0.08"},
    };
    for (const auto& t : totals)
        EXPECT_EQ(shownText(dw, 1, QString::fromLatin1(t.field)), QString::fromLatin1(t.shown)) << t.field;
    EXPECT_EQ(dw->describe(QStringLiteral("sum_receive_fare.name sum_bouns_tl_fang.name")), QStringLiteral("!\n!"));
    EXPECT_EQ(shownText(dw, 1, QStringLiteral("if_bouns_back")), QStringLiteral("部分返"));
    EXPECT_EQ(shownText(dw, 1, QStringLiteral("tkt_type")), QStringLiteral("BSP  票"));
    EXPECT_EQ(shownText(dw, 1, QStringLiteral("tkt_i_d")), QStringLiteral("国内"));
    EXPECT_EQ(shownText(dw, 1, QStringLiteral("emp_no")), QStringLiteral("张三"));

    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    w->setSize(6400, 1500);  // wide enough for the names and most totals
    testsupport::settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    testsupport::screenshot(w, QStringLiteral("w_cust_consume.png"));

    // A filter moves the totals with the rows shown.
    ASSERT_EQ(dw->setFilter(QStringLiteral("air_code3 = '999'")), 1);
    ASSERT_EQ(dw->filter(), 1);
    EXPECT_EQ(shownText(dw, 1, QStringLiteral("count_tkt_no")), QStringLiteral("3"));
    EXPECT_EQ(shownText(dw, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("1,000,000.10"));
    EXPECT_EQ(dw->getItemDecimal(1, QStringLiteral("sum_sale_fare")), *rt::Decimal::parse("1000000.10"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustConsume, ACompanyNumberWithAQuoteListsItsOwnSales)
{
    addSales();
    addSale(7, QStringLiteral("O'K1"), "999", "10000007", "2026-03-04 09:00:00", "12.34");
    addSale(8, QStringLiteral("O''K1"), "999", "10000008", "2026-03-04 09:00:00", "1.00");
    auto* w = openConsume();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("O'K1-奥克公司")));
    testsupport::click(w->cb_ok);
    testsupport::settle();
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("flow_id")), QStringList({"7"}));
    EXPECT_EQ(shownText(w->dw_1, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("12.34"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustConsume, TheButtonFollowsTheChoiceAndTheDates)
{
    addSales();
    auto* w = openConsume();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());

    // Nothing chosen yet: a date typed enables the button, a press only
    // empties the grid and disables it.
    testsupport::giveFocus(w->em_e->lineEdit());
    testsupport::keyClicks(w->em_e->lineEdit(), QStringLiteral("20260309"));
    EXPECT_EQ(w->em_e->text(), QStringLiteral("2026-03-09"));
    EXPECT_TRUE(w->cb_ok->isEnabled());
    testsupport::click(w->cb_ok);
    EXPECT_FALSE(w->cb_ok->isEnabled());
    EXPECT_EQ(w->dw_1->rowCount(), 0);

    // A company, then Enter on the start date goes to the end date, Enter
    // there to the button, Enter on it lists the sales up to the 11th.
    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("C001-东方公司")));
    testsupport::giveFocus(w->em_s->lineEdit());
    testsupport::keyClicks(w->em_s->lineEdit(), QStringLiteral("20260302"));
    testsupport::keyClick(w->em_s->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(w->em_e->lineEdit()->hasFocus());
    testsupport::keyClicks(w->em_e->lineEdit(), QStringLiteral("20260311"));
    testsupport::keyClick(w->em_e->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(w->cb_ok->widget()->hasFocus());
    testsupport::keyClick(w->cb_ok->widget(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(columnValues(w->dw_1, QStringLiteral("flow_id")), QStringList({"3", "4", "1", "2", "5", "9"}));
    EXPECT_FALSE(w->cb_ok->isEnabled()) << "pressed: off until a date or a company changes";

    // A card: the button off; a date edited turns it on; a press empties
    // the grid and reads nothing.
    const qint64 c001 = child(w->tv_1, root(w->tv_1), QStringLiteral("C001-东方公司"));
    ASSERT_NO_FATAL_FAILURE(clickItem(w->tv_1, child(w->tv_1, c001, QStringLiteral("K001-李四"))));
    EXPECT_FALSE(w->cb_ok->isEnabled());
    w->em_s->setText(QStringLiteral("2026-03-01"));
    w->em_s_qarn_editchanged();
    ASSERT_TRUE(w->cb_ok->isEnabled());
    testsupport::click(w->cb_ok);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_FALSE(w->cb_ok->isEnabled());

    // The root after a company: the press empties the grid and leaves the
    // button on.
    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("C001-东方公司")));
    testsupport::click(w->cb_ok);
    ASSERT_EQ(w->dw_1->rowCount(), 6);
    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("C002")));
    ASSERT_NO_FATAL_FAILURE(clickItem(w->tv_1, root(w->tv_1)));
    testsupport::click(w->cb_ok);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_TRUE(w->cb_ok->isEnabled());

    // An emptied date turns the button off; a start after the end lists
    // nothing, silently.
    w->em_e->setText(QString());
    w->em_e_qarn_editchanged();
    EXPECT_FALSE(w->cb_ok->isEnabled());
    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("C001-东方公司")));
    EXPECT_EQ(w->ue_fill_dw_co(w->is_co_no), -1) << "no end date";
    w->em_s->setText(QStringLiteral("2026-03-10"));
    w->em_e->setText(QStringLiteral("2026-03-03"));
    w->em_e_qarn_editchanged();
    testsupport::click(w->cb_ok);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_EQ(w->ue_fill_dw_co(rt::Value(QStringLiteral("  "))), -1);
    EXPECT_EQ(w->ue_fill_dw_co(rt::Value::null(rt::Type::String)), -1);
    EXPECT_TRUE(messages().empty());
}

// Each company shows whole in the tree, its number and its name, on the
// office's screen: no label cut with an ellipsis, none past the tree's side.
TEST_F(CustConsume, TheTreeShowsEachCompanyWhole)
{
    addCustomer(QStringLiteral("C0000000012"), QStringLiteral("北京东方国际航空服务有限公司"));
    auto* w = openConsume();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    w->setSize(rt::pixelsToUnitsX(1366 - 20), rt::pixelsToUnitsY(768 - 160));
    testsupport::settle();
    u_tv* tv = w->tv_1;
    tv->expandItem(root(tv));
    testsupport::settle();
    ASSERT_TRUE(labels(tv, root(tv)).contains(QStringLiteral("C0000000012-北京东方国际航空服务有限公司")));
    QTreeWidget* tw = tv->treeWidget();
    EXPECT_EQ(tw->textElideMode(), Qt::ElideNone);
    const int labels = static_cast<QAbstractItemView*>(tw)->sizeHintForColumn(0);   // the widest label's room
    EXPECT_LE(labels, tw->viewport()->width()) << "a label is wider than the tree";
    EXPECT_GE(tw->columnWidth(0), labels) << "a label is cut";
    EXPECT_EQ(tw->horizontalScrollBar()->maximum(), 0) << "a label lies past the tree's side";
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
}

// A company whose label is wider than the tree (the sheet at its own
// size), chosen with a click where its label starts, then the keys a clerk
// moves through the tree with: the chosen item shows from its start, its
// number and the root in sight. Right opens a company with cards.
TEST_F(CustConsume, AChosenCompanyShowsFromItsStart)
{
    addCustomer(QStringLiteral("C0000000012"),
                QStringLiteral("北京东方国际航空服务有限公司北京东方国际航空服务有限公司北京东方国际航空服务有限公司"));
    auto* w = openConsume();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    u_tv* tv = w->tv_1;
    tv->expandItem(root(tv));
    testsupport::settle();
    QTreeWidget* tw = tv->treeWidget();
    const auto itemOf = [&](const char* code) {
        const QList<QTreeWidgetItem*> found = tw->findItems(QString::fromLatin1(code),
                                                            Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.size() == 1 ? found.first() : nullptr;
    };
    QTreeWidgetItem* wide = itemOf("C0000000012");
    ASSERT_TRUE(wide);
    const QRect label = tw->visualItemRect(wide);
    ASSERT_GT(label.right(), tw->viewport()->width()) << "the label fits the tree: nothing to scroll";
    QScrollBar* across = tw->horizontalScrollBar();
    ASSERT_EQ(across->value(), 0);
    testsupport::mouseClick(tw->viewport(), QPoint(label.left() + 30, label.center().y()));
    testsupport::settle();
    ASSERT_EQ(tw->currentItem(), wide) << "the click chose another item";
    EXPECT_TRUE(w->cb_ok->isEnabled());
    ASSERT_TRUE(tw->hasFocus());
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
        testsupport::keyClick(tw, key);
        testsupport::settle();
        EXPECT_EQ(across->value(), 0) << "a key scrolled the chosen item's start out of sight: " << int(key);
    }
    EXPECT_EQ(tw->currentItem(), wide);
    EXPECT_GE(tw->visualItemRect(tw->topLevelItem(0)).left(), 0) << "the root scrolled out of sight";
    testsupport::keyClick(tw, Qt::Key_Left);
    testsupport::settle();
    EXPECT_EQ(tw->currentItem(), tw->topLevelItem(0)) << "Left goes up to the root";
    EXPECT_EQ(across->value(), 0);

    QTreeWidgetItem* cards = itemOf("C001-");
    ASSERT_TRUE(cards);
    ASSERT_FALSE(cards->isExpanded());
    tw->setCurrentItem(cards);
    testsupport::keyClick(tw, Qt::Key_Right);
    testsupport::settle();
    EXPECT_TRUE(cards->isExpanded()) << "Right no longer opens a company with cards";
    EXPECT_EQ(across->value(), 0);
}

TEST_F(CustConsume, TheSplitterSharesTheWidthBetweenTreeAndGrid)
{
    auto* w = openConsume();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    w->setSize(2866, 1504);
    testsupport::settle();
    const int W = w->workSpaceWidth();
    const int H = w->workSpaceHeight();
    EXPECT_EQ(w->tv_1->x(), 10);
    EXPECT_EQ(w->tv_1->y(), 160);
    EXPECT_EQ(w->tv_1->height(), H - 160);
    // The tree's share: a fifth, or what shows its companies whole (up to
    // half), as the sheet opened.
    const double share = w->id_bl.toDouble();
    EXPECT_GE(share, 0.2);
    EXPECT_LE(share, 0.5);
    EXPECT_NEAR(w->st_vert->x(), 10 + (W - 36) * share, 1);
    EXPECT_NEAR(w->tv_1->width(), (W - 36) * share, 5) << "to the splitter's pixel";
    EXPECT_EQ(w->dw_1->x(), w->st_vert->x() + 16);
    EXPECT_NEAR(w->dw_1->x() + w->dw_1->width(), W - 10, 1);
    EXPECT_EQ(w->st_vert->of_get_leftlimit(), 200);
    EXPECT_EQ(w->st_vert->of_get_rightlimit(), W - 200);
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    // Released at x the splitter settles at x - 10; the share holds on a
    // resize. Dragged past a limit it stops there.
    w->st_vert->move(1000, w->st_vert->y());
    w->st_vert->triggerEvent(QStringLiteral("qarn_mouseup"), {0, 0, 0});
    EXPECT_EQ(w->st_vert->x(), 990);
    EXPECT_EQ(w->dw_1->x(), 1006);
    w->setSize(2400, 1300);
    testsupport::settle();
    EXPECT_NEAR(w->st_vert->x(), 10 + 980.0 * (w->workSpaceWidth() - 36) / (W - 36), 1);
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    QWidget* bar = w->st_vert->widget();
    const QPoint grip(2, 20);
    testsupport::mousePress(bar, grip);
    testsupport::mouseMove(bar, grip - QPoint(2000, 0));
    testsupport::mouseRelease(bar, grip - QPoint(2000, 0));
    testsupport::settle();
    EXPECT_EQ(w->st_vert->x(), 200 - 10) << "released at the left limit";

    // Placed beyond either side (no limit holds it): the tree's share stays
    // within 0..1, the grid inside the sheet.
    for (const int x : {5, w->workSpaceWidth() + 500}) {
        w->st_vert->move(x, w->st_vert->y());
        w->st_vert->triggerEvent(QStringLiteral("qarn_mouseup"), {0, 0, 0});
        EXPECT_TRUE(w->id_bl >= rt::Decimal(0) && w->id_bl <= rt::Decimal(1)) << x;
        EXPECT_LE(w->dw_1->x() + w->dw_1->width(), w->workSpaceWidth()) << x;
    }
}

TEST_F(CustConsume, OpensOnlyForAnOperatorHoldingItsItem)
{
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_cust_consume")), QString());
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_cust_consume')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_cust_consume")),
              QStringLiteral("您没有使用《客户消费记录》的权限！！！"));
}

}  // namespace
