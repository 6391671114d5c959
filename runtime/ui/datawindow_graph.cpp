/*
 * Turns a graph control's definition and its datastore rows into a chart, and keeps that chart
 * laid over the DataWindow. buildGraphData groups the rows into series and categories, aggregates
 * each cell and evaluates the label texts; buildDataWindowChart draws the result and puts those
 * texts on the chart. DwGraphPresenter ties the two to a control: a datastore change marks it
 * dirty and schedules one refresh on the event loop, while chart() refreshes at once if needed. A
 * cell without a value is NaN throughout, and rows are numbered from 1, so a first row of 0 means
 * no row.
 */
#include "runtime/ui/datawindow_graph.h"

#include "runtime/dw/datastore.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_p.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QPieSeries>
#include <QPieSlice>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <limits>

namespace rt::ui {

using namespace internal;

using rt::dw::Expression;
using rt::dw::ExpressionContext;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With one series the label is the slice's share as a percentage; with several it is the series
// name.
const QString kDefaultPieLabel = QStringLiteral("if(seriescount > 1, series, string(percentofseries,\"0.00%\"))");

// The context of label expressions: the datastore's names, plus the graph
// names answering for one data point.
class GraphLabelContext : public ExpressionContext {
public:
    // Both arguments are kept by reference, so they must outlive the context, and later changes to
    // the graph data are seen by expressions already compiled against it.
    GraphLabelContext(const ExpressionContext& base, const DwGraphData& data) : base_(base), data_(data) {}

    int columnIndex(const QString& name) const override { return base_.columnIndex(name); }
    int columnCount() const override { return base_.columnCount(); }
    rt::Type columnType(int column) const override { return base_.columnType(column); }
    Value itemValue(int column, long row) const override { return base_.itemValue(column, row); }
    long rowCount() const override { return base_.rowCount(); }
    long currentRow() const override { return base_.currentRow(); }
    QString describe(const QString& property) const override { return base_.describe(property); }
    int groupLevels() const override { return base_.groupLevels(); }
    std::pair<long, long> groupRange(int level, long row) const override { return base_.groupRange(level, row); }
    // Graph values differ per data point at one data version: no caching.
    quint64 dataVersion() const override { return 0; }

    bool providesGraphValues() const override { return true; }
    // Answers for the point chosen by the last setPoint(); the arguments and the row passed in are
    // ignored. Names are matched in lower case exactly, and an unknown one gives an empty Value.
    Value graphFunction(const QString& name, const Args&, long) const override
    {
        const GraphSpec& s = data_.spec;
        // An index out of range, including the initial -1, leaves no series and a NaN value, so
        // the branches below return empty results instead of reading past the lists.
        const GraphSeriesData* series = series_ >= 0 && series_ < s.seriesData.size() ? &s.seriesData[series_] : nullptr;
        const double value = series ? series->values.value(category_, kNaN) : kNaN;
        if (name == QLatin1String("title"))
            return Value(s.title);
        if (name == QLatin1String("category"))
            return category_ >= 0 && category_ < s.categories.size() ? Value(s.categories[category_]) : Value(QString());
        if (name == QLatin1String("series"))
            return series ? Value(series->name) : Value(QString());
        if (name == QLatin1String("value"))
            return std::isnan(value) ? Value() : Value(value);
        if (name == QLatin1String("seriescount"))
            return Value(qint64(s.seriesData.size()));
        if (name == QLatin1String("categorycount"))
            return Value(qint64(s.categories.size()));
        if (name == QLatin1String("percentofseries")) {
            if (!series || std::isnan(value))
                return Value();
            // The share is a fraction, not a number out of 100: in a series of 1, NaN and 3 the
            // total is 4, so the first point gives 0.25. A zero total gives 0 to avoid dividing by
            // it.
            double total = 0;
            for (double v : series->values)
                if (!std::isnan(v))
                    total += v;
            return total == 0 ? Value(0.0) : Value(value / total);
        }
        if (name == QLatin1String("categoryaxislabel"))
            return Value(s.category.label);
        if (name == QLatin1String("valuesaxislabel"))
            return Value(s.values.label);
        if (name == QLatin1String("seriesaxislabel"))
            return Value(s.series.label);
        return Value();
    }

    // Call this before each evaluation. The row is the one evalText() passes on, so plain column
    // names in a label read from that row.
    void setPoint(int series, int category, long row)
    {
        series_ = series;
        category_ = category;
        row_ = row;
    }
    long row() const { return row_; }

private:
    const ExpressionContext& base_;
    const DwGraphData& data_;
    int series_ = -1;
    int category_ = -1;
    long row_ = 0;
};

// Font of a place from "<place>.dispattr.font.*".
void readTextAttr(const rt::dw::DwObject& g, const QString& place, GraphTextAttr* attr)
{
    // For the place "title" the font face is looked up as "title.dispattr.font.face". Apart from
    // italic, each lookup passes the current value of attr as its fallback, so defaults have to be
    // set before this call.
    const QString prefix = place + QStringLiteral(".dispattr.");
    attr->faceName = g.prop(prefix + QStringLiteral("font.face"), attr->faceName);
    attr->textSize = describedInt(g.prop(prefix + QStringLiteral("font.height")), attr->textSize);
    attr->weight = describedInt(g.prop(prefix + QStringLiteral("font.weight")), attr->weight);
    attr->italic = rt::dw::isTrueText(g.prop(prefix + QStringLiteral("font.italic")));
    attr->displayExpression = g.prop(prefix + QStringLiteral("displayexpression"), attr->displayExpression);
}

QString axisLabel(const rt::dw::DwObject& g, const QString& axis)
{
    // The literal text "(None)" stands for no label and becomes an empty string.
    const QString l = g.prop(axis + QStringLiteral(".label"));
    return l == QLatin1String("(None)") ? QString() : l;
}

// "sum(x for graph)" and friends: the aggregate and the inner expression.
QString splitGraphAggregate(const QString& text, QString* inner)
{
    // "Sum(amount for graph)" yields "sum" and the inner text "amount". The aggregate must wrap
    // the whole text: "sum(a for graph) + 1" does not match and is handed back unchanged with an
    // empty aggregate name.
    static const QRegularExpression re(QStringLiteral("^\\s*(sum|count|avg|max|min)\\s*\\((.+)\\s+for\\s+graph\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        *inner = text;
        return QString();
    }
    *inner = m.captured(2);
    return m.captured(1).toLower();
}

const rt::dw::DwObject* graphObject(const rt::dw::Definition& def, const QString& name)
{
    // An empty name takes the first graph in the controls. The returned pointer refers into the
    // definition and is good only as long as that list is unchanged.
    for (const auto& o : def.controls)
        if (o.kind == rt::dw::ObjectKind::Graph && (name.isEmpty() || o.name.compare(name, Qt::CaseInsensitive) == 0))
            return &o;
    return nullptr;
}

QString evalText(const std::shared_ptr<Expression>& e, const GraphLabelContext& ctx, const QString& fallback)
{
    // The fallback is used only when there is no expression, because the text was blank or did not
    // compile. An expression that evaluates to null gives an empty text instead.
    if (!e)
        return fallback;
    const Value v = e->evaluate(ctx, ctx.row());
    return v.isNull() ? QString() : rt::dw::valueText(v);
}

}  // namespace

// Clears *out first, so earlier contents are lost even when it returns false. A false result means
// no definition, no matching graph, or a category, series or values expression that is missing or
// does not compile; error may be null.
bool buildGraphData(const rt::dw::DataStore& ds, const QString& name, DwGraphData* out, QString* error)
{
    *out = DwGraphData();
    // Returns false so that callers can report and leave in one statement.
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const rt::dw::Definition* def = ds.definition();
    if (!def)
        return fail(QStringLiteral("no DataWindow object"));
    const rt::dw::DwObject* g = graphObject(*def, name);
    if (!g)
        return fail(name.isEmpty() ? QStringLiteral("the DataWindow object has no graph")
                                   : QStringLiteral("no graph named %1").arg(name));
    const ExpressionContext& base = ds.expressionContext();
    GraphSpec& spec = out->spec;
    out->name = g->name;
    spec.graphType = describedInt(g->prop(QStringLiteral("graphtype")), 7);
    spec.title = g->prop(QStringLiteral("title"));
    if (spec.title == QLatin1String("(None)"))
        spec.title.clear();
    spec.legend = describedInt(g->prop(QStringLiteral("legend")), 2);
    spec.backColor = describedInt(g->prop(QStringLiteral("backcolor")), 16777215);
    spec.category.label = axisLabel(*g, QStringLiteral("category"));
    spec.values.label = axisLabel(*g, QStringLiteral("values"));
    spec.series.label = axisLabel(*g, QStringLiteral("series"));
    // Scaling is automatic unless the property is exactly "no"; a missing property counts as
    // "yes".
    spec.values.autoScale = g->prop(QStringLiteral("values.autoscale"), QStringLiteral("yes")) != QLatin1String("no");
    // Text that is not a number, including an empty one, converts to 0.
    spec.values.minimumValue = g->prop(QStringLiteral("values.minimumvalue")).toDouble();
    spec.values.maximumValue = g->prop(QStringLiteral("values.maximumvalue")).toDouble();
    spec.values.majorGridLine = describedInt(g->prop(QStringLiteral("values.majorgridline")), 1);
    // These defaults must come before the readTextAttr() calls, which replace them only where the
    // definition has its own setting.
    spec.titleDispAttr.weight = 700;
    spec.titleDispAttr.textSize = -12;
    spec.titleDispAttr.displayExpression = QStringLiteral("title");
    spec.legendDispAttr.displayExpression = QStringLiteral("series");
    spec.pieDispAttr.displayExpression = kDefaultPieLabel;
    spec.category.dispAttr.displayExpression = QStringLiteral("category");
    readTextAttr(*g, QStringLiteral("title"), &spec.titleDispAttr);
    readTextAttr(*g, QStringLiteral("legend"), &spec.legendDispAttr);
    readTextAttr(*g, QStringLiteral("pie"), &spec.pieDispAttr);
    readTextAttr(*g, QStringLiteral("category"), &spec.category.dispAttr);
    readTextAttr(*g, QStringLiteral("values"), &spec.values.dispAttr);
    readTextAttr(*g, QStringLiteral("category.label"), &spec.category.labelDispAttr);
    readTextAttr(*g, QStringLiteral("values.label"), &spec.values.labelDispAttr);

    // Data: one point per series and category, rows in order.
    const QString categoryText = g->prop(QStringLiteral("category")).trimmed();
    const QString seriesText = g->prop(QStringLiteral("series")).trimmed();
    QString valuesInner;
    // Only the inner expression is compiled and run per row; the aggregate name is applied once
    // all rows are collected.
    const QString aggregate = splitGraphAggregate(g->prop(QStringLiteral("values")).trimmed(), &valuesInner);
    if (categoryText.isEmpty() || valuesInner.trimmed().isEmpty())
        return fail(QStringLiteral("graph %1 needs a category and a values expression").arg(g->name));
    QString err;
    // Failures are reported here but do not stop the other compiles, so with several bad
    // expressions error holds the message of the last one.
    auto compile = [&](const QString& text) {
        auto e = Expression::compile(text, base, &err);
        if (!e)
            fail(QStringLiteral("graph %1: %2").arg(g->name, err));
        return e;
    };
    const auto categoryExpr = compile(categoryText);
    const auto valuesExpr = compile(valuesInner);
    std::shared_ptr<Expression> seriesExpr;
    if (!seriesText.isEmpty())
        seriesExpr = compile(seriesText);
    if (!categoryExpr || !valuesExpr || (!seriesText.isEmpty() && !seriesExpr))
        return false;

    // Running totals for one cell: count includes rows whose value is null, nonNull does not. The
    // difference separates a cell without rows from one that has only nulls.
    struct Point {
        double sum = 0, min = 0, max = 0;
        long count = 0, nonNull = 0, firstRow = 0;
    };
    // Maps each text to its position in the spec lists, which keeps categories and series in the
    // order they first appear in the rows.
    QHash<QString, int> categoryIndex, seriesIndex;
    QList<QList<Point>> points;     // [series][category]
    const long rows = ds.rowCount();
    for (long r = 1; r <= rows; ++r) {
        const Value cv = categoryExpr->evaluate(base, r);
        // A null category becomes the empty text, so null and empty categories share one cell.
        const QString category = cv.isNull() ? QString() : rt::dw::valueText(cv);
        // Without a series expression all rows fall into a single series named after the inner
        // values expression, such as "amount".
        QString series = valuesInner.trimmed();
        if (seriesExpr) {
            const Value sv = seriesExpr->evaluate(base, r);
            series = sv.isNull() ? QString() : rt::dw::valueText(sv);
        }
        int c = categoryIndex.value(category, -1);
        if (c < 0) {
            c = int(spec.categories.size());
            categoryIndex.insert(category, c);
            spec.categories.append(category);
        }
        int s = seriesIndex.value(series, -1);
        if (s < 0) {
            s = int(spec.seriesData.size());
            seriesIndex.insert(series, s);
            GraphSeriesData sd;
            sd.name = series;
            spec.seriesData.append(sd);
            points.append(QList<Point>());
        }
        QList<Point>& line = points[s];
        // A series grows only as far as the categories it has met. If its first row belongs to
        // category 2, empty points are added for 0 and 1 so that the index fits.
        while (line.size() <= c)
            line.append(Point());
        Point& p = line[c];
        // The row is recorded before the null check, so a cell with only null values still has a
        // row for its labels.
        if (p.count++ == 0)
            p.firstRow = r;
        const Value v = valuesExpr->evaluate(base, r);
        if (v.isNull())
            continue;
        const double d = v.toDouble();
        // The first non-null value replaces the initial 0; otherwise values 5 and 8 would give a
        // minimum of 0.
        p.min = p.nonNull == 0 ? d : std::min(p.min, d);
        p.max = p.nonNull == 0 ? d : std::max(p.max, d);
        p.sum += d;
        ++p.nonNull;
    }
    // Laid out as [series][category] like the points, and used below to give each label its row.
    QList<QList<long>> firstRows;
    for (int s = 0; s < spec.seriesData.size(); ++s) {
        QList<double>& values = spec.seriesData[s].values;
        QList<long> rowsOf;
        for (int c = 0; c < spec.categories.size(); ++c) {
            // value() returns an empty point where the series stopped short of this category, so
            // each series ends up with one value per category.
            const Point p = points[s].value(c);
            rowsOf.append(p.firstRow);
            if (p.count == 0) {
                values.append(kNaN);
            } else if (aggregate == QLatin1String("count")) {
                // Tested before the null-only case because a count of nothing but nulls is 0,
                // whereas the other aggregates have no value there. Rows with 4, null and 6 give
                // count 2, avg 5 and sum 10.
                values.append(double(p.nonNull));
            } else if (p.nonNull == 0) {
                values.append(kNaN);
            } else if (aggregate == QLatin1String("avg")) {
                values.append(p.sum / double(p.nonNull));
            } else if (aggregate == QLatin1String("max")) {
                values.append(p.max);
            } else if (aggregate == QLatin1String("min")) {
                values.append(p.min);
            } else {
                // Covers "sum" and also a values expression with no aggregate, whose rows in the
                // same cell are added up.
                values.append(p.sum);
            }
        }
        firstRows.append(rowsOf);
    }

    // Label texts.
    GraphLabelContext ctx(base, *out);
    // Compiles against ctx so that the graph names resolve. A label that fails leaves its message
    // in error but does not fail the build; its text then comes from the fallback given to
    // evalText().
    auto label = [&](const QString& text) -> std::shared_ptr<Expression> {
        if (text.trimmed().isEmpty())
            return nullptr;
        QString e;
        auto expr = Expression::compile(text, ctx, &e);
        if (!expr && error)
            *error = QStringLiteral("graph %1: %2").arg(g->name, e);
        return expr;
    };
    const auto titleExpr = label(spec.titleDispAttr.displayExpression);
    const auto categoryLabel = label(spec.category.dispAttr.displayExpression);
    const auto legendLabel = label(spec.legendDispAttr.displayExpression);
    const auto pieLabel = label(spec.pieDispAttr.displayExpression);
    // The title belongs to no single point, so it is evaluated at the first one.
    ctx.setPoint(0, 0, firstRows.value(0).value(0));
    out->titleText = evalText(titleExpr, ctx, spec.title);
    for (int c = 0; c < spec.categories.size(); ++c) {
        ctx.setPoint(0, c, firstRows.value(0).value(c));
        out->categoryTexts.append(evalText(categoryLabel, ctx, spec.categories[c]));
    }
    for (int s = 0; s < spec.seriesData.size(); ++s) {
        // A legend text stands for a whole series and is evaluated at its first category, while
        // pie texts are evaluated for each series and category.
        ctx.setPoint(s, 0, firstRows.value(s).value(0));
        out->legendTexts.append(evalText(legendLabel, ctx, spec.seriesData[s].name));
        QStringList pie;
        for (int c = 0; c < spec.categories.size(); ++c) {
            ctx.setPoint(s, c, firstRows.value(s).value(c));
            pie.append(evalText(pieLabel, ctx, QString()));
        }
        out->pieTexts.append(pie);
    }
    return true;
}

QChart* buildDataWindowChart(const DwGraphData& data)
{
    // Works on a copy, so the caller's data keeps its original title and categories.
    GraphSpec spec = data.spec;
    spec.title = data.titleText;
    // Category texts replace the categories on the axis when they stay
    // distinct (a category axis merges equal names).
    const QSet<QString> distinct(data.categoryTexts.begin(), data.categoryTexts.end());
    // Two categories both labelled "Jan" give one distinct text against two, so the original names
    // stay on the axis.
    if (distinct.size() == data.categoryTexts.size() && data.categoryTexts.size() == spec.categories.size())
        spec.categories = data.categoryTexts;
    QChart* chart = buildChart(spec);
    for (QAbstractSeries* series : chart->series()) {
        if (auto* pie = qobject_cast<QPieSeries*>(series)) {
            // Slices are the categories with a value, in order.
            const QList<QPieSlice*> slices = pie->slices();
            // Advances only for categories that have a value. With 5, NaN and 7 there are two
            // slices, and the second takes the text of category 2, not 1.
            int slice = 0;
            const GraphSeriesData* first = spec.seriesData.isEmpty() ? nullptr : &spec.seriesData.first();
            for (int c = 0; first && c < first->values.size() && c < spec.categories.size(); ++c) {
                if (std::isnan(first->values[c]))
                    continue;
                if (slice < slices.size())
                    slices[slice++]->setLabel(data.pieTexts.value(0).value(c));
            }
        } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            const QList<QBarSet*> sets = bars->barSets();
            for (int s = 0; s < sets.size() && s < data.legendTexts.size(); ++s)
                sets[s]->setLabel(data.legendTexts[s]);
        } else {
            // For other series types the position in the chart is taken as the series index in the
            // data.
            const int s = int(chart->series().indexOf(series));
            if (s >= 0 && s < data.legendTexts.size())
                series->setName(data.legendTexts[s]);
        }
    }
    return chart;
}

void showDataWindowOverlay(DataWindow* dw, QWidget* widget)
{
    if (!dw || !dw->view())
        return;
    QAbstractScrollArea* view = dw->view();
    // The view's own scroll bars are switched off while an overlay covers it. Passing null removes
    // the overlay and restores them according to the control's settings.
    if (widget) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        view->setVerticalScrollBarPolicy(dw->vScrollBar() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(dw->hScrollBar() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    dw->setOverlayWidget(widget);
}

// DwGraphPresenter --------------------------------------------------------------------------

DwGraphPresenter::DwGraphPresenter(DataWindow* dw) : QObject(dw), dw_(dw)
{
    // of() finds the presenter by this name among the control's direct children, so the name and
    // the parent must both stay as they are.
    setObjectName(QStringLiteral("rt_dw_graph"));
    connect(dw->dataStore(), &rt::dw::DataStore::changed, this, [this] {
        dirty_ = true;
        schedule();
    });
    schedule();
}

DwGraphPresenter::~DwGraphPresenter()
{
    // Detaches the view before deleting it, but only if it is the current overlay, so another
    // widget shown there is left alone.
    if (view_ && dw_ && dw_->overlayWidget() == view_)
        showDataWindowOverlay(dw_, nullptr);
    delete view_;
}

DwGraphPresenter* DwGraphPresenter::of(const DataWindow* dw)
{
    return dw ? dw->findChild<DwGraphPresenter*>(QStringLiteral("rt_dw_graph"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool DwGraphPresenter::isGraph() const
{
    const rt::dw::Definition* def = dw_ ? dw_->dataStore()->definition() : nullptr;
    return def && def->presentation().compare(QLatin1String("graph"), Qt::CaseInsensitive) == 0;
}

QChart* DwGraphPresenter::chart()
{
    if (!isGraph())
        return nullptr;
    // Does not wait for the scheduled refresh. That one then finds dirty_ cleared and does
    // nothing. The chart returned is deleted by the next refresh, so callers should not keep it.
    if (dirty_ || !view_)
        refresh();
    return view_ ? view_->chart() : nullptr;
}

void DwGraphPresenter::schedule()
{
    // A burst of changes before control returns to the event loop leads to a single rebuild.
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refreshing so that a change arriving during the rebuild can schedule
        // another.
        scheduled_ = false;
        if (dirty_)
            refresh();
    });
}

void DwGraphPresenter::refresh()
{
    // Cleared first, so a change signalled while rebuilding marks the chart dirty again instead of
    // being lost.
    dirty_ = false;
    if (!dw_)
        return;
    if (!isGraph()) {
        // The view is only taken off the control, not deleted, and is used again if a graph
        // definition comes back.
        if (view_ && dw_->overlayWidget() == view_)
            showDataWindowOverlay(dw_, nullptr);
        data_ = DwGraphData();
        return;
    }
    // The empty name selects the first graph in the definition.
    buildGraphData(*dw_->dataStore(), QString(), &data_);
    if (!view_) {
        view_ = new QChartView;
        view_->setRenderHint(QPainter::Antialiasing);
        view_->setFrameShape(QFrame::NoFrame);
    }
    // setChart() gives up ownership of the previous chart, so it is deleted here, after the view
    // has switched to the new one.
    QChart* old = view_->chart();
    QChart* chart = buildDataWindowChart(data_);
    view_->setChart(chart);
    delete old;
    // Another overlay (the print preview) keeps the control until it goes.
    if (!dw_->overlayWidget())
        showDataWindowOverlay(dw_, view_);
}

}  // namespace rt::ui
