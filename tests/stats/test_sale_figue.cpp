// The sales chart sheet: the week it opens on and the share drawn once the
// sheet has been painted; the checks of 确定; which tickets count (the
// period's ends, the end's last minute, the statuses, no airline code); the
// three charts through their graph data (slices and labels, series order,
// periods); the history's months and years (a midnight, a year's last
// instant, an empty month, an airline without tickets); the boxes; layout,
// screenshots and the rights check.
#include "stats_fixture.h"

#include "support/chartpoints.h"
#include "support/layoutcheck.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include "runtime/ui/windows.h"
#include "shell/sheets.h"
#include "stats/w_sale_figue.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QValueAxis>
#include <QWidget>

namespace {

using statstest::Ticket;
using testsupport::click;
using testsupport::settle;

class SaleFigue : public statstest::StatsTest {
protected:
    // Opens the sheet and lets the posted share chart run.
    w_sale_figue* openFigue()
    {
        auto* w = openSheet<w_sale_figue>();
        if (w)
            settle();
        return w;
    }
    static void setPeriod(w_sale_figue* w, const char* s, const char* e)
    {
        w->em_curr_d_s->setData(rt::Value(rt::datetime(s)));
        w->em_curr_d_e->setData(rt::Value(rt::datetime(e)));
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.text;
        return out;
    }
};

// Records how many chart rows dw_1 held when the sheet was first painted.
class FirstPaint : public QObject {
public:
    FirstPaint(w_sale_figue* w) : w_(w) { w->widget()->installEventFilter(this); }
    long rowsAtFirstPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && rowsAtFirstPaint < 0)
            rowsAtFirstPaint = w_->dw_1->rowCount();
        return false;
    }

private:
    w_sale_figue* w_;
};

TEST_F(SaleFigue, OpensOnTheWeekPaintsAndThenDrawsTheShareOfTheTicketsThatCount)
{
    addAirline(QStringLiteral("ZH"), QStringLiteral("深航"));  // no tickets: no slice
    addTickets({
        {1, QStringLiteral("MU"), "S", "D", "2004-04-08 00:00:00"},  // the start itself
        {2, QStringLiteral("MU"), "R", "D", "2004-04-15 23:59:30"},  // in the end's last minute
        {3, QStringLiteral("MU"), "W", "I", "2004-04-10 12:00:00"},
        {4, QStringLiteral("CA"), "K", "D", "2004-04-09 08:00:00"},
        {5, QStringLiteral("FM"), "N", "D", "2004-04-10 08:00:00"},  // blank: never
        {6, QStringLiteral("FM"), "I", "D", "2004-04-10 08:00:00"},  // stocked in: never
        {7, rt::Value::null(rt::Type::String), "S", "D", "2004-04-10 08:00:00"},
        {8, QStringLiteral("CA"), "S", "D", "2004-04-07 23:59:59.999"},  // before
        {9, QStringLiteral("CA"), "S", "D", "2004-04-16 00:00:00"},      // after
    });
    testsupport::showActive(frame()->widget());  // the frame on screen, as the office has it
    auto* w = openSheet<w_sale_figue>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->em_curr_d_s->text(), QStringLiteral("2004-04-08 00:00"));
    EXPECT_EQ(w->em_curr_d_e->text(), QStringLiteral("2004-04-15 23:59"));
    EXPECT_EQ(w->dw_1->rowCount(), 0);  // nothing read while opening
    FirstPaint paint(w);
    settle();
    EXPECT_EQ(paint.rowsAtFirstPaint, 0);

    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_bl"));
    EXPECT_EQ(points(w->dw_1, {}, QStringLiteral("air_code2")), (QStringList{"CA=1", "MU=3"}));
    const rt::ui::DwGraphData& g = graphOf(w->dw_1);
    EXPECT_EQ(g.titleText, QStringLiteral("销量比例"));
    EXPECT_EQ(g.spec.categories, (QStringList{"CA", "MU"}));
    ASSERT_EQ(g.pieTexts.size(), 1);
    EXPECT_EQ(g.pieTexts[0], (QStringList{"25.00%", "75.00%"}));
    EXPECT_TRUE(messages().empty());

    EXPECT_TRUE(testsupport::layoutFaults(w).isEmpty()) << testsupport::layoutFaults(w).join(", ").toStdString();
    testsupport::screenshot(w, QStringLiteral("w_sale_figue-share.png"));
    // The chart fills the sheet under the band.
    EXPECT_EQ(w->dw_1->x(), 10);
    EXPECT_EQ(w->dw_1->y(), 230);
    EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
    EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 240);
}

TEST_F(SaleFigue, OkChecksThePeriodFirstAndKeepsTheChartWhenItRefuses)
{
    addTickets({{1, QStringLiteral("MU"), "S", "D", "2004-04-12 10:00:00"}});
    auto* w = openFigue();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    const QString wrongTime = QStringLiteral("时间错？");
    const QString notAfter = QStringLiteral("截止时间须大于开始时间？");
    const QString future = QStringLiteral("开始时间截止时间超出当前时间范围？");
    const struct {
        const char* s;
        const char* e;
        QString message;  // empty: accepted
    } cases[] = {
        {nullptr, "2004-04-15 23:59", wrongTime},
        {"2004-04-10 10:00", "2004-04-10 10:00", notAfter},
        {"2004-04-10 10:00", "2004-04-10 09:00", notAfter},
        {"2004-04-10 10:00", "2004-04-09 23:59", notAfter},
        {"2004-04-10 00:00", "2004-04-16 00:00", future},
        {"2004-04-16 00:00", "2004-04-16 08:00", future},
        {"2004-04-20 00:00", "2004-04-19 00:00", notAfter},  // before the start and in the future
        {"2004-04-10 10:00", "2004-04-10 10:01", {}},
        {"2004-04-10 00:00", "2004-04-15 23:59", {}},  // later today than the server's clock
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s ? c.s : "(none)") + " .. " + c.e);
        if (c.s)
            setPeriod(w, c.s, c.e);
        else {
            w->em_curr_d_s->setText(QString());
            w->em_curr_d_e->setData(rt::Value(rt::datetime(c.e)));
        }
        clearMessages();
        click(w->cb_ok);
        settle();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages().empty() || shownTexts() == QStringList{QStringLiteral("时间段内无数据！")})
                << shownTexts().join(QLatin1Char(' ')).toStdString();
            continue;
        }
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, c.message);
        EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
        EXPECT_EQ(w->dw_1->rowCount(), 1);  // the chart stays
        setPeriod(w, "2004-04-08 00:00", "2004-04-15 23:59");
        click(w->cb_ok);  // back to the chart with the ticket
        settle();
    }
}

TEST_F(SaleFigue, CompareCountsEachKindAndTheShareAfterItCountsEveryTicket)
{
    addTickets({
        {1, QStringLiteral("MU"), "S", "D", "2004-04-10 10:00:00"},
        {2, QStringLiteral("MU"), "R", "D", "2004-04-10 10:00:00"},
        {3, QStringLiteral("MU"), "S", "I", "2004-04-11 10:00:00"},
        {4, QStringLiteral("MU"), "S", nullptr, "2004-04-11 10:00:00"},  // neither kind: in 总计 only
        {5, QStringLiteral("CA"), "W", "D", "2004-04-12 10:00:00"},      // domestic only
    });
    auto* w = openFigue();
    ASSERT_TRUE(w);
    click(w->rb_2);
    EXPECT_FALSE(w->cbx_m->isVisible());
    for (int run = 0; run < 2; ++run) {  // the same chart twice: the same rows
        click(w->cb_ok);
        settle();
        EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_compare"));
        EXPECT_EQ(points(w->dw_1, QStringLiteral("tkt_i_d"), QStringLiteral("air_code2")),
                  (QStringList{"总计/CA=1", "国内/CA=1", "国际/CA=0", "总计/MU=4", "国内/MU=2", "国际/MU=1"}));
    }
    const rt::ui::DwGraphData& g = graphOf(w->dw_1);
    EXPECT_EQ(g.titleText, QStringLiteral("各航空公司销量对比"));
    EXPECT_EQ(g.spec.categories, (QStringList{"CA", "MU"}));
    QStringList series;
    for (const auto& s : g.spec.seriesData)
        series << s.name;
    EXPECT_EQ(series, (QStringList{"总计", "国内", "国际"}));
    EXPECT_EQ(g.spec.category.label, QStringLiteral("航空公司"));
    EXPECT_EQ(g.spec.values.label, QStringLiteral("票量"));
    EXPECT_TRUE(messages().empty());
    testsupport::screenshot(w, QStringLiteral("w_sale_figue-compare.png"));

    click(w->rb_1);
    click(w->cb_ok);
    settle();
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_bl"));
    EXPECT_EQ(points(w->dw_1, {}, QStringLiteral("air_code2")), (QStringList{"CA=1", "MU=4"}));
}

// The compare chart counts tickets: its count axis is ticked in whole
// tickets, its labels without places, and reaches the highest count.
TEST_F(SaleFigue, TheCountAxisIsTickedInWholeTickets)
{
    for (int id = 1; id <= 7; ++id)
        addTickets({{id, QStringLiteral("MU"), "S", "D", "2004-04-10 10:00:00"}});
    addTickets({{8, QStringLiteral("CA"), "S", "I", "2004-04-10 10:00:00"}});
    auto* w = openFigue();
    ASSERT_TRUE(w);
    click(w->rb_2);
    click(w->cb_ok);
    settle();
    ASSERT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_compare"));
    rt::ui::DwGraphPresenter* presenter = rt::ui::DwGraphPresenter::of(w->dw_1);
    presenter->refresh();
    ASSERT_TRUE(presenter->chartView() && presenter->chartView()->chart());
    const QList<QAbstractAxis*> axes = presenter->chartView()->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto* count = qobject_cast<QValueAxis*>(axes.first());
    ASSERT_TRUE(count);
    EXPECT_GE(count->max(), 7.0);
    EXPECT_EQ(count->min(), 0.0);
    ASSERT_GE(count->tickCount(), 2);
    const double step = (count->max() - count->min()) / (count->tickCount() - 1);
    QStringList ticks;
    for (int i = 0; i < count->tickCount(); ++i) {
        const double tick = count->min() + i * step;
        ticks << QString::number(tick);
        EXPECT_EQ(tick, std::round(tick)) << "a tick at a fraction of a ticket: " << tick;
    }
    EXPECT_TRUE(count->labelFormat().contains(QStringLiteral(".0f")) || count->labelFormat().contains(u'd'))
        << "labels with places: " << count->labelFormat().toStdString() << " at " << ticks.join(u' ').toStdString();
    EXPECT_LE(count->tickCount(), 8) << ticks.join(u' ').toStdString();
}

TEST_F(SaleFigue, APeriodWithoutTicketsSaysSoAndEmptiesTheChart)
{
    addTickets({{1, QStringLiteral("MU"), "S", "D", "2004-04-12 10:00:00"}});
    auto* w = openFigue();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    for (auto* kind : {w->rb_1.data(), w->rb_2.data()}) {
        click(kind);
        setPeriod(w, "2004-04-01 00:00", "2004-04-05 00:00");
        clearMessages();
        click(w->cb_ok);
        settle();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("时间段内无数据！"));
        EXPECT_EQ(messages()[0].icon, rt::Icon::Exclamation);
        EXPECT_EQ(w->dw_1->rowCount(), 0);
        setPeriod(w, "2004-04-08 00:00", "2004-04-15 23:59");
        click(w->cb_ok);
        settle();
        EXPECT_GT(w->dw_1->rowCount(), 0);
    }
}

TEST_F(SaleFigue, HistoryByMonthAndByYear)
{
    setServerTime("2004-05-01 09:00:00");
    addTickets({
        {1, QStringLiteral("MU"), "S", "D", "2004-02-10 10:00:00"},
        {2, QStringLiteral("MU"), "S", "D", "2004-02-11 10:00:00"},
        {3, QStringLiteral("MU"), "R", "D", "2004-02-29 23:59:59"},  // a leap day
        {4, QStringLiteral("CA"), "S", "I", "2004-02-12 10:00:00"},
        {5, QStringLiteral("MU"), "S", "D", "2004-04-02 10:00:00"},
        {6, QStringLiteral("MU"), "S", "D", "2004-04-30 23:59:40"},
        {7, QStringLiteral("MU"), "N", "D", "2004-03-10 10:00:00"},  // blank: March stays empty
    });
    auto* w = openFigue();
    ASSERT_TRUE(w);
    // The boxes show with 历史比较 only, keeping their states.
    EXPECT_FALSE(w->cbx_m->isVisible());
    click(w->rb_3);
    EXPECT_TRUE(w->cbx_m->isVisible());
    EXPECT_TRUE(w->cbx_y->isVisible());
    EXPECT_TRUE(w->cbx_m->isChecked());
    EXPECT_FALSE(w->cbx_y->isChecked());
    EXPECT_TRUE(testsupport::layoutFaults(w).isEmpty()) << testsupport::layoutFaults(w).join(", ").toStdString();

    // January has nothing and no category; February CA and MU by code;
    // March nothing: a zero for each airline met; April MU only.
    setPeriod(w, "2004-01-01 00:00", "2004-04-30 23:59");
    click(w->cb_ok);
    settle();
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_sale_history"));
    EXPECT_EQ(points(w->dw_1, QStringLiteral("air_code2"), QStringLiteral("dt_string")),
              (QStringList{"CA/2月=1", "MU/2月=3", "CA/3月=0", "MU/3月=0", "MU/4月=2"}));
    const rt::ui::DwGraphData& g = graphOf(w->dw_1);
    EXPECT_EQ(g.titleText, QStringLiteral("航空公司历史销量对比"));
    EXPECT_EQ(g.spec.categories, (QStringList{"2月", "3月", "4月"}));
    EXPECT_EQ(g.spec.graphType, 12);
    EXPECT_TRUE(messages().empty());
    testsupport::screenshot(w, QStringLiteral("w_sale_figue-history.png"));

    // A ticket at midnight on 1 March counts once, in March (the months add
    // up to the tickets of the period); once in the year. A ticket in a
    // year's last second counts in that year.
    addTickets({{8, QStringLiteral("CA"), "S", "D", "2004-03-01 00:00:00"},
                {9, QStringLiteral("CA"), "S", "D", "2003-12-31 23:59:59.500"}});
    click(w->cb_ok);
    settle();
    EXPECT_EQ(points(w->dw_1, QStringLiteral("air_code2"), QStringLiteral("dt_string")),
              (QStringList{"CA/2月=1", "MU/2月=3", "CA/3月=1", "MU/4月=2"}));

    click(w->cbx_y);
    EXPECT_TRUE(w->cbx_y->isChecked());
    EXPECT_FALSE(w->cbx_m->isChecked());
    setPeriod(w, "2002-06-01 00:00", "2004-04-30 23:59");
    click(w->cb_ok);
    settle();
    EXPECT_EQ(points(w->dw_1, QStringLiteral("air_code2"), QStringLiteral("dt_string")),
              (QStringList{"CA/2003年=1", "CA/2004年=2", "MU/2004年=5"}));
    click(w->cbx_y);  // neither ticked: still by year
    EXPECT_FALSE(w->cbx_y->isChecked());
    EXPECT_FALSE(w->cbx_m->isChecked());
    click(w->cb_ok);
    settle();
    EXPECT_EQ(graphOf(w->dw_1).spec.categories, (QStringList{"2003年", "2004年"}));

    click(w->rb_1);  // hidden, states kept
    EXPECT_FALSE(w->cbx_y->isVisible());
    click(w->rb_3);
    EXPECT_FALSE(w->cbx_y->isChecked());
    EXPECT_FALSE(w->cbx_m->isChecked());
}

// A history of one month: each airline's line is a single point, drawn as
// a marker where the chart places its count.
TEST_F(SaleFigue, AHistoryOfOnePeriodShowsEachAirlinesPoint)
{
    setServerTime("2004-05-01 09:00:00");
    addTickets({
        {1, QStringLiteral("MU"), "S", "D", "2004-04-10 10:00:00"},
        {2, QStringLiteral("MU"), "S", "D", "2004-04-11 10:00:00"},
        {3, QStringLiteral("CA"), "S", "D", "2004-04-12 10:00:00"},
    });
    auto* w = openFigue();
    ASSERT_TRUE(w);
    clearMessages();  // the week it opens on has no tickets
    click(w->rb_3);
    setPeriod(w, "2004-04-01 00:00", "2004-04-30 23:59");
    click(w->cb_ok);
    settle();
    EXPECT_TRUE(messages().empty()) << shownTexts().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(points(w->dw_1, QStringLiteral("air_code2"), QStringLiteral("dt_string")),
              (QStringList{"CA/2004年4月=1", "MU/2004年4月=2"}));
    rt::ui::DwGraphPresenter* graph = rt::ui::DwGraphPresenter::of(w->dw_1);
    QChart* chart = graph->chart();
    ASSERT_TRUE(chart);
    ASSERT_TRUE(graph->chartView() && graph->chartView()->isVisible());
    ASSERT_EQ(chart->series().size(), 2);
    EXPECT_TRUE(testsupport::chartShowsPoint(graph->chartView(), chart->series()[0], QPointF(0, 1)));
    EXPECT_TRUE(testsupport::chartShowsPoint(graph->chartView(), chart->series()[1], QPointF(0, 2)));
}

TEST_F(SaleFigue, TheSampleRowsAndTheRightsCheck)
{
    auto* w = openFigue();  // no tickets: the opening says so
    ASSERT_TRUE(w);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("时间段内无数据！"));
    w->ue_sample();
    EXPECT_EQ(points(w->dw_1, {}, QStringLiteral("air_code2")), (QStringList{"MU=100", "FM=150", "CA=100", "CJ=300"}));

    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_sale_figue")), QString());
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_sale_figue')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_sale_figue")),
              QStringLiteral("您没有使用《销量图示》的权限！！！"));
}

}  // namespace
