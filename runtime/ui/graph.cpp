/*
 * Keeps a graph's description (kind, titles, series, categories, values) in one GraphSpec and
 * draws it by building a new Qt chart from it. Graph's data methods and most of its setters edit
 * the spec and call markDirty(), which lets a zero-delay timer run rebuild() once for a burst of
 * changes; chart() and setRedraw(true) bring a pending rebuild forward. buildChart() works on the
 * sorted copy that drawingOrder() makes, so sorting never renumbers what callers address. Series
 * and categories are numbered from 1 for callers, with 0 for not found. A value's index in its
 * series is its category's index, and NaN marks a category without a value.
 */
#include "runtime/ui/graph.h"

#include "runtime/dw/expression.h"
#include "runtime/ui/appearance.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

namespace rt::ui {

namespace {

QFont fontOf(const GraphTextAttr& a)
{
    return platformFont(a.faceName, a.textSize, a.weight, a.italic, a.underline);
}

QString axisTitle(const GraphAxis& axis)
{
    return axis.label;
}

// Gives both axes of a chart their title, fonts and grid lines; grid line code 5 hides the lines.
// A text colour that does not translate to a valid colour leaves the chart's default label colour.
void styleAxis(QAbstractAxis* axis, const GraphAxis& spec)
{
    axis->setTitleText(axisTitle(spec));
    axis->setTitleFont(fontOf(spec.labelDispAttr));
    axis->setLabelsFont(fontOf(spec.dispAttr));
    axis->setGridLineVisible(spec.majorGridLine != 5);
    axis->setMinorGridLineVisible(spec.minorGridLine != 5);
    const QColor c = colorFromNumber(spec.dispAttr.textColor);
    if (c.isValid())
        axis->setLabelsColor(c);
}

// These ranges decide how a graph type code is drawn. Besides them buildChart() knows 14 as
// scattered points; a code that none of them claims, such as 12, is drawn as lines.
bool isPie(int t) { return t == 13 || t == 17; }
bool isColumn(int t) { return t >= 7 && t <= 11; }
bool isBar(int t) { return t >= 2 && t <= 6; }
bool isStacked(int t) { return t == 5 || t == 6 || t == 10 || t == 11; }
bool isArea(int t) { return t == 1 || t == 15; }

// The marker of a line's lone point, in pixels across.
constexpr qreal kLonePointMarker = 6;

// One line per series through its values (a category without a value is
// stepped over). A line needs two points: a series of one point shows it
// as a marker, so a lone period is read like the others (an area's one
// point already shows as its edge down to the axis).
QList<QLineSeries*> lineSeriesOf(const GraphSpec& spec)
{
    QList<QLineSeries*> out;
    for (const GraphSeriesData& s : spec.seriesData) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        for (int i = 0; i < s.values.size(); ++i) {
            // The x value is the category's index, not a running count, so the values 3, NaN, 5
            // give the points (0, 3) and (2, 5), joined by a straight line across the gap.
            if (!std::isnan(s.values[i]))
                line->append(i, s.values[i]);
        }
        if (line->count() == 1) {
            line->setPointsVisible(true);
            line->setMarkerSize(kLonePointMarker);
        }
        out.append(line);
    }
    return out;
}

// The value range an autoscaled axis must cover: every value (a stack's
// sums, above and below 0, for stacked kinds), and 0.
std::pair<double, double> valueRange(const GraphSpec& spec, bool stacked)
{
    // Starting both ends at 0 is what keeps 0 inside the range; without values the answer is {0,
    // 0}, which tickWhole() can still draw.
    double lo = 0, hi = 0;
    if (stacked) {
        for (int c = 0; c < spec.categories.size(); ++c) {
            // Positive and negative parts stack away from 0 on their own sides: 4, -1 and 3 in one
            // category reach up to 7 and down to -1, not to their sum of 6.
            double up = 0, down = 0;
            for (const GraphSeriesData& s : spec.seriesData) {
                const double v = s.values.value(c, std::numeric_limits<double>::quiet_NaN());
                if (!std::isnan(v))
                    (v > 0 ? up : down) += v;
            }
            lo = std::min(lo, down);
            hi = std::max(hi, up);
        }
        return {lo, hi};
    }
    for (const GraphSeriesData& s : spec.seriesData)
        for (double v : s.values)
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    return {lo, hi};
}

// Whether every value of the chart is a whole number (counts: tickets,
// sales): its axis is then ticked in whole steps.
bool wholeValues(const GraphSpec& spec)
{
    // Missing values do not count against whole numbers, so a graph without data also passes and
    // gets a whole-step axis.
    for (const GraphSeriesData& s : spec.seriesData)
        for (double v : s.values)
            if (!std::isnan(v) && v != std::floor(v))
                return false;
    return true;
}

// An axis of whole values ticked at a whole step (1, 2 or 5 times a power
// of ten) from a multiple of the step at or below `lo` to one at or above
// `hi`, in at most kWholeTicks steps, its labels without places.
constexpr int kWholeTicks = 5;
void tickWhole(QValueAxis* axis, double lo, double hi)
{
    // The span is at least 1, so a graph of zeros, or of nothing, still gets an axis from 0 to 1.
    const double span = std::max(1.0, hi - lo);
    double step = 1;
    for (double power = 1;; power *= 10) {
        bool found = false;
        for (double f : {1.0, 2.0, 5.0}) {
            // Takes the smallest step that needs few enough ticks. From 0 to 23, steps of 1 and 2
            // need 23 and 12, while 5 needs 5 and is taken, giving 0 to 25. Below 0 one more step
            // is allowed for, because both ends are then rounded outwards: -3 to 23 would need 6 +
            // 1 steps of 5, so it takes 10 and runs from -10 to 30.
            if (std::ceil(span / (f * power)) + (lo < 0 ? 1 : 0) <= kWholeTicks) {
                step = f * power;
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    const double from = std::floor(lo / step) * step;
    double to = std::ceil(hi / step) * step;
    // A range with equal ends has no length to tick, so it is widened by one step.
    if (to <= from)
        to = from + step;
    axis->setRange(from, to);
    axis->setTickType(QValueAxis::TicksFixed);
    // There is one tick more than there are steps: 0 to 25 by 5 has 6. Rounding the quotient keeps
    // a small floating-point error from losing a tick.
    axis->setTickCount(int(std::llround((to - from) / step)) + 1);
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

}  // namespace

// `seriesIndex` counts from 0 here, unlike Graph's own numbering, and `share` is a fraction: with
// a single series 0.1234 reads "12.34%". With several series the label is the series' name
// instead.
QString pieSliceLabel(const GraphSpec& spec, int seriesIndex, double share)
{
    if (spec.seriesData.size() > 1)
        return spec.seriesData.value(seriesIndex).name;
    return QString::number(share * 100, 'f', 2) + QLatin1Char('%');
}

namespace {

// The positions 0..count-1 ordered by name under a sort code.
QList<int> sortedPositions(qsizetype count, int code, const std::function<QString(int)>& nameAt)
{
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (code == 1 || code == 2) {
        // Equal names keep the order they were added in, because the sort is stable. The
        // comparison must stay strict (c < 0, not c <= 0), as the standard sort requires. Codes
        // other than 1 (ascending) and 2 (descending) leave the order untouched.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = dw::compareText(nameAt(a), nameAt(b));
            return code == 1 ? c < 0 : c > 0;
        });
    }
    return order;
}

}  // namespace

// Works on a copy and moves values together with their categories: B, A with the values 4, 7 under
// ascending order becomes A, B with 7, 4.
GraphSpec drawingOrder(const GraphSpec& spec)
{
    GraphSpec out = spec;
    const QList<int> categories = sortedPositions(spec.categories.size(), spec.categorySort,
                                                  [&](int i) { return spec.categories[i]; });
    const QList<int> series = sortedPositions(spec.seriesData.size(), spec.seriesSort,
                                              [&](int i) { return spec.seriesData[i].name; });
    out.seriesData.clear();
    for (int s : series) {
        GraphSeriesData data = spec.seriesData[s];
        QList<double> values;
        // A series may hold fewer values than there are categories, so missing ones are filled
        // with NaN. Afterwards every series has exactly one entry per category, which the drawing
        // code can index by category.
        for (int c : categories)
            values.append(data.values.value(c, std::numeric_limits<double>::quiet_NaN()));
        data.values = values;
        out.seriesData.append(data);
    }
    out.categories.clear();
    for (int c : categories)
        out.categories.append(spec.categories[c]);
    return out;
}

// Builds a complete chart that shares nothing with an earlier one; the caller takes ownership of
// it. The pie kinds return early since they have no axes; the other kinds get both axes first,
// then their series, and last the value range, which depends on what the series turned out to
// hold.
QChart* buildChart(const GraphSpec& unordered)
{
    const GraphSpec spec = drawingOrder(unordered);
    auto* chart = new QChart;
    chart->setTitle(spec.title);
    chart->setTitleFont(fontOf(spec.titleDispAttr));
    const QColor back = colorFromNumber(spec.backColor);
    if (back.isValid())
        chart->setBackgroundBrush(back);
    QLegend* legend = chart->legend();
    legend->setFont(fontOf(spec.legendDispAttr));
    switch (spec.legend) {
    case 0: legend->hide(); break;
    case 1: legend->setAlignment(Qt::AlignLeft); break;
    case 2: legend->setAlignment(Qt::AlignRight); break;
    case 3: legend->setAlignment(Qt::AlignTop); break;
    default: legend->setAlignment(Qt::AlignBottom); break;
    }

    const int type = spec.graphType;
    if (isPie(type)) {
        auto* pie = new QPieSeries;
        QStringList sliceCategories;
        // A pie shows the first series in drawing order, so the series sort can change which one
        // that is.
        if (!spec.seriesData.isEmpty()) {
            const GraphSeriesData& s = spec.seriesData.first();
            pie->setName(s.name);
            for (int i = 0; i < s.values.size() && i < spec.categories.size(); ++i) {
                if (!std::isnan(s.values[i])) {
                    pie->append(spec.categories[i], s.values[i]);
                    // Kept in step with the slices: a category without a value has no slice and so
                    // no entry here.
                    sliceCategories.append(spec.categories[i]);
                }
            }
        }
        chart->addSeries(pie);
        const QFont labelFont = fontOf(spec.pieDispAttr);
        for (QPieSlice* slice : pie->slices()) {
            // A slice's percentage depends on the sum of the pie, so labels are set once the
            // slices are all in.
            slice->setLabel(pieSliceLabel(spec, 0, slice->percentage()));
            slice->setLabelFont(labelFont);
            slice->setLabelVisible(true);
        }
        // The legend names the categories.
        const QList<QLegendMarker*> markers = legend->markers(pie);
        // A marker would otherwise show its slice's label, the percentage. With the values 5, NaN,
        // 2 the second marker belongs to the third category, which is why names come from
        // sliceCategories and not from the full category list.
        for (int i = 0; i < markers.size() && i < sliceCategories.size(); ++i)
            markers[i]->setLabel(sliceCategories[i]);
        return chart;
    }

    auto* categoryAxis = new QBarCategoryAxis;
    // Without categories the axis gets a single blank one, so it is not left empty.
    categoryAxis->append(spec.categories.isEmpty() ? QStringList{QString()} : spec.categories);
    auto* valueAxis = new QValueAxis;
    styleAxis(categoryAxis, spec.category);
    styleAxis(valueAxis, spec.values);
    // A fixed range is taken when its maximum lies above its minimum; otherwise the axis keeps the
    // range it gets from its series.
    if (!spec.values.autoScale && spec.values.maximumValue > spec.values.minimumValue)
        valueAxis->setRange(spec.values.minimumValue, spec.values.maximumValue);

    const bool horizontal = isBar(type);
    // The axes must belong to the chart before a series can be attached to them below. Bars lie on
    // their side, so their categories go to the left edge and their values to the bottom.
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);

    QList<QAbstractSeries*> series;
    if (isColumn(type) || isBar(type)) {
        QAbstractBarSeries* bars = nullptr;
        if (horizontal)
            bars = isStacked(type) ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                   : new QHorizontalBarSeries;
        else
            bars = isStacked(type) ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries) : new QBarSeries;
        for (const GraphSeriesData& s : spec.seriesData) {
            auto* set = new QBarSet(s.name);
            for (int i = 0; i < spec.categories.size(); ++i) {
                const double v = s.values.value(i, std::numeric_limits<double>::quiet_NaN());
                // A bar set is read by position, so a missing value has to fill its place with 0;
                // skipping it would shift later bars to the wrong category.
                set->append(std::isnan(v) ? 0.0 : v);
            }
            bars->append(set);
        }
        series.append(bars);
    } else if (isArea(type)) {
        for (QLineSeries* line : lineSeriesOf(spec)) {
            auto* area = new QAreaSeries(line);
            // The chart knows the area and not the line under it, so the name for the legend has
            // to be carried over.
            area->setName(line->name());
            series.append(area);
        }
    } else if (type == 14) {
        for (const GraphSeriesData& s : spec.seriesData) {
            auto* scatter = new QScatterSeries;
            scatter->setName(s.name);
            for (int i = 0; i < s.values.size(); ++i) {
                if (!std::isnan(s.values[i]))
                    scatter->append(i, s.values[i]);
            }
            series.append(scatter);
        }
    } else {
        for (QLineSeries* line : lineSeriesOf(spec))
            series.append(line);
    }
    bool lonePoint = false;
    for (QAbstractSeries* s : series) {
        // A series has to be in the chart before its axes can be attached, so this order matters.
        chart->addSeries(s);
        s->attachAxis(categoryAxis);
        s->attachAxis(valueAxis);
        // Visible points are set by lineSeriesOf() for a line of one point, so they serve here as
        // the sign of one. Areas are a different class and do not count.
        if (auto* line = qobject_cast<QLineSeries*>(s))
            lonePoint = lonePoint || line->pointsVisible();
    }
    // Lines, areas and points: the value axis takes the range of the first
    // series attached to it, so with autoscale it is set to cover every
    // series' values (and 0), then rounded to whole steps. The plot clips
    // what reaches beyond it: a lone point's marker at the highest value
    // (or the lowest below 0) gets room, so it shows whole.
    // Whole values (a count of tickets) are ticked in whole steps, columns
    // and bars too: never a fraction of a ticket on the axis.
    const bool bars = isColumn(type) || isBar(type);
    // Bars with fractions are left to the range the chart gives them, and a fixed axis is not
    // touched here.
    if (spec.values.autoScale && (!bars || wholeValues(spec))) {
        const auto [lo, hi] = valueRange(spec, bars && isStacked(type));
        if (wholeValues(spec)) {
            // The room is a tenth of the range, added on a side that reaches away from 0: a range
            // of 0 to 20 becomes 0 to 22, which tickWhole() rounds to 0 to 25.
            const double room = lonePoint && hi > lo ? (hi - lo) / 10 : 0;
            tickWhole(valueAxis, lo < 0 ? lo - room : lo, hi > 0 ? hi + room : hi);
        } else if (hi > lo) {
            const double room = lonePoint ? (hi - lo) / 10 : 0;
            valueAxis->setRange(lo < 0 ? lo - room : lo, hi > 0 ? hi + room : hi);
            valueAxis->applyNiceNumbers();
        }
    }
    return chart;
}

// Graph ------------------------------------------------------------------------------

Graph::Graph(QObject* parent) : Control(parent)
{
    auto* view = new QChartView;
    view->setRenderHint(QPainter::Antialiasing);
    // The view has to be the control's peer before the steps below, since rebuild() finds it
    // through chartView().
    setPeer(view, Qt::NoFocus);
    setSize(987, 720);
    applyBorder(view, borderStyle_, border_);
    rebuild();
}

// Null when the control's widget is not a chart view or is gone, so callers check before using it.
QChartView* Graph::chartView() const
{
    return qobject_cast<QChartView*>(widget());
}

// Carries out a pending rebuild first, even while redrawing is off, so the caller sees the current
// data. The chart stays valid until the next rebuild, which deletes it; don't keep the pointer
// across changes.
QChart* Graph::chart()
{
    if (dirty_)
        rebuild();
    return chartView() ? chartView()->chart() : nullptr;
}

void Graph::setGraphType(int type)
{
    spec_.graphType = type;
    markDirty();
}

void Graph::setTitle(const QString& title)
{
    spec_.title = title;
    markDirty();
}

void Graph::setLegend(int code)
{
    spec_.legend = code;
    markDirty();
}

void Graph::setBorder(bool v)
{
    border_ = v;
    // The border belongs to the view around the chart, so it is applied at once and needs no
    // rebuild.
    applyBorder(chartView(), borderStyle_, border_);
}

void Graph::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(chartView(), borderStyle_, border_);
}

void Graph::setBackColor(qint64 color)
{
    Control::setBackColor(color);
    // The colour is kept in the spec too, because buildChart() sees nothing of the control and
    // paints the chart's background from there.
    spec_.backColor = color;
    markDirty();
}

void Graph::setSeriesSort(int code)
{
    // Changes the drawn order alone; series numbers held by callers stay valid.
    spec_.seriesSort = code;
    markDirty();
}

void Graph::setCategorySort(int code)
{
    spec_.categorySort = code;
    markDirty();
}

void Graph::update()
{
    markDirty();
}

// Names are compared exactly, letter case included, and the answer counts from 1 so that 0 can
// mean not found.
int Graph::findSeries(const QString& name) const
{
    for (int i = 0; i < spec_.seriesData.size(); ++i) {
        if (spec_.seriesData[i].name == name)
            return i + 1;
    }
    return 0;
}

int Graph::findCategory(const QString& name) const
{
    // indexOf() answers -1 for an unknown name, which becomes 0.
    return int(spec_.categories.indexOf(name)) + 1;
}

int Graph::addSeries(const QString& name)
{
    // Adding a known name is harmless: it answers the existing number and keeps that series'
    // values.
    if (const int found = findSeries(name))
        return found;
    GraphSeriesData s;
    s.name = name;
    spec_.seriesData.append(s);
    markDirty();
    return int(spec_.seriesData.size());
}

int Graph::addCategory(const QString& name)
{
    if (const int found = findCategory(name))
        return found;
    spec_.categories.append(name);
    markDirty();
    return int(spec_.categories.size());
}

int Graph::addData(int series, double value, const QString& category)
{
    // Checked before the category is added, so a wrong series number leaves no new category
    // behind.
    if (series < 1 || series > spec_.seriesData.size())
        return -1;
    const int c = addCategory(category);
    QList<double>& values = spec_.seriesData[series - 1].values;
    // A series grows only when it gets a value. With one value stored and c = 4, it is padded to
    // four entries; the last is then set, and the second and third stay NaN. A second value for
    // the same category replaces the first.
    while (values.size() < c)
        values.append(std::numeric_limits<double>::quiet_NaN());
    values[c - 1] = value;
    markDirty();
    return c;
}

int Graph::deleteSeries(const QString& name)
{
    const int i = findSeries(name);
    if (i == 0)
        return -1;
    // Later series move down by one, so numbers obtained earlier for them no longer fit.
    spec_.seriesData.removeAt(i - 1);
    markDirty();
    return 1;
}

int Graph::deleteCategory(const QString& name)
{
    const int i = findCategory(name);
    if (i == 0)
        return -1;
    spec_.categories.removeAt(i - 1);
    for (GraphSeriesData& s : spec_.seriesData) {
        // The same position leaves each series that reaches it, which keeps the values after it
        // under their own categories; shorter series have nothing to remove.
        if (i - 1 < s.values.size())
            s.values.removeAt(i - 1);
    }
    markDirty();
    return 1;
}

int Graph::reset(Reset what)
{
    switch (what) {
    case Reset::All:
        spec_.categories.clear();
        spec_.seriesData.clear();
        break;
    case Reset::Category:
        spec_.categories.clear();
        // Values have no meaning without the categories they are indexed by, so they go too, while
        // the series' names stay.
        for (GraphSeriesData& s : spec_.seriesData)
            s.values.clear();
        break;
    case Reset::Data:
        for (GraphSeriesData& s : spec_.seriesData)
            s.values.clear();
        break;
    case Reset::Series:
        spec_.seriesData.clear();
        break;
    }
    markDirty();
    return 1;
}

int Graph::dataCount(int series) const
{
    if (series < 1 || series > spec_.seriesData.size())
        return -1;
    int n = 0;
    // NaN entries are padding or gaps and are not counted, so this can be less than the number of
    // categories.
    for (double v : spec_.seriesData[series - 1].values)
        n += std::isnan(v) ? 0 : 1;
    return n;
}

double Graph::getData(int series, int category) const
{
    if (series < 1 || series > spec_.seriesData.size())
        return std::numeric_limits<double>::quiet_NaN();
    // A category number out of range, 0 included, falls to the default of value() and answers NaN,
    // the same as a category without a value.
    return spec_.seriesData[series - 1].values.value(category - 1, std::numeric_limits<double>::quiet_NaN());
}

QString Graph::seriesName(int series) const
{
    return series >= 1 && series <= spec_.seriesData.size() ? spec_.seriesData[series - 1].name : QString();
}

QString Graph::categoryName(int category) const
{
    return spec_.categories.value(category - 1);
}

int Graph::setRedraw(bool redraw)
{
    redraw_ = redraw;
    // Changes made while redrawing was off are shown at once here, without waiting for the timer.
    if (redraw && dirty_)
        rebuild();
    return 1;
}

void Graph::markDirty()
{
    dirty_ = true;
    // With redrawing off the change is merely remembered for setRedraw(true) or chart(). With a
    // timer already waiting, that one shot will cover this change as well.
    if (!redraw_ || scheduled_)
        return;
    scheduled_ = true;
    // Runs when control is back in the event loop, so a loop of addData() calls costs one rebuild.
    // With `this` as its context the shot is dropped if the graph is destroyed first.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        // Both are asked again because, since the shot was set, the chart may have been rebuilt
        // already or redrawing turned off.
        if (dirty_ && redraw_)
            rebuild();
    });
}

void Graph::rebuild()
{
    dirty_ = false;
    QChartView* view = chartView();
    if (!view)
        return;
    // setChart() hands the previous chart back to the caller instead of deleting it, so it is
    // remembered here and deleted once the view shows the new one.
    QChart* old = view->chart();
    view->setChart(buildChart(spec_));
    delete old;
}

}  // namespace rt::ui
