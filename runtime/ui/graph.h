// Graph: a chart of series of values over categories, drawn with Qt Charts.
//
// The data and settings of a chart are a GraphSpec; buildChart() turns one
// into a QChart, so that other views (the DataWindow's graph presentation)
// draw the same way. The Graph control holds a GraphSpec, fills it with
// addSeries / addCategory / addData and redraws itself when the event loop
// is next idle (or at once through chart()).
//
// Graph types (the platform's codes): 1 area, 2 bar, 3 bar 3D, 4 bar 3D
// solid, 5 stacked bar, 6 stacked bar 3D solid, 7 column, 8 column 3D,
// 9 column 3D solid, 10 stacked column, 11 stacked column 3D solid, 12 line,
// 13 pie, 14 scatter, 15 area 3D, 16 line 3D, 17 pie 3D. Three-dimensional
// kinds are drawn flat. Bars run horizontally, columns vertically.
// A line series of a single point (one category with a value) shows that
// point as a marker, and an autoscaled value axis leaves room above it.
// A pie shows the first series; each slice is labelled with the series
// name when there are two series or more, else with its share of the whole
// as "0.00%".
// Legend codes: 0 none, 1 left, 2 right, 3 top, 4 bottom.
// Sort codes of series and categories: 0 unsorted (the order they were
// added), 1 ascending, 2 descending, by name in the DataWindow's text order
// (rt::dw::compareText). Sorting orders the drawing only: series and
// category numbers stay those of adding.
// Three-dimensional settings (depth, elevation, perspective, rotation),
// spacing, shade colour and the focus rectangle are kept and read back;
// the chart is drawn flat, so they change nothing on the screen.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

#include <QStringList>
#include <cmath>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace rt::ui {

// Text attributes of one place of a graph (title, legend, pie labels, an
// axis's tick labels or title).
struct RT_EXPORT GraphTextAttr {
    QString faceName = QStringLiteral("Arial");
    int textSize = -9;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int fontCharSet = 0;
    int fontFamily = 2;
    int fontPitch = 2;
    int alignment = 0;                  // 0 left, 1 centre, 2 right (graph codes)
    qint64 textColor = colors::WindowText;
    qint64 backColor = colors::Transparent;
    QString format = QStringLiteral("[General]");
    QString displayExpression;
    bool autoSize = true;
    int escapement = 0;                 // tenths of a degree
};

// One axis: its title and lines. Line styles: 0 solid, 1 dash, 2 dot,
// 3 dash-dot, 4 dash-dot-dot, 5 no line. Grid lines show or not; the other
// lines are kept and read back but not drawn.
struct RT_EXPORT GraphAxis {
    QString label = QStringLiteral("(None)");
    bool autoScale = true;
    bool shadeBackEdge = false;
    int secondaryLine = 5;
    int majorGridLine = 5;
    int minorGridLine = 5;
    int dropLines = 5;
    int originLine = 5;
    int majorTic = 2;
    int dataType = 1;
    double minimumValue = 0;
    double maximumValue = 0;            // with autoScale off: the value range
    GraphTextAttr dispAttr;             // tick labels
    GraphTextAttr labelDispAttr;        // title
};

struct RT_EXPORT GraphSeriesData {
    QString name;
    QList<double> values;               // by category number - 1; NaN where none
};

inline GraphAxis valueAxis()
{
    GraphAxis axis;
    axis.originLine = 0;
    return axis;
}

struct RT_EXPORT GraphSpec {
    int graphType = 7;
    QString title = QStringLiteral("(None)");
    int legend = 4;
    GraphTextAttr titleDispAttr;
    GraphTextAttr legendDispAttr;
    GraphTextAttr pieDispAttr;
    GraphAxis category;
    GraphAxis values = valueAxis();     // the value axis draws its origin line
    GraphAxis series;
    qint64 backColor = 12632256;
    int seriesSort = 0;
    int categorySort = 0;
    int depth = 100;
    int elevation = 20;
    int perspective = 2;
    int rotation = -20;
    int spacing = 100;
    qint64 shadeColor = 6316128;
    bool focusRectangle = true;
    QStringList categories;
    QList<GraphSeriesData> seriesData;
};

// The spec with its series and categories in drawing order (the sort codes
// applied; a category's values move with it).
RT_EXPORT GraphSpec drawingOrder(const GraphSpec& spec);
// A new chart (owned by the caller) drawing the spec in drawing order.
RT_EXPORT QChart* buildChart(const GraphSpec& spec);
// The label of a pie slice: the series name with two series or more, else
// the share "12.34%".
RT_EXPORT QString pieSliceLabel(const GraphSpec& spec, int seriesIndex, double share);

class RT_EXPORT Graph : public Control {
    Q_OBJECT
    Q_PROPERTY(int GraphType READ graphType WRITE setGraphType)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(int Legend READ legend WRITE setLegend)
    Q_PROPERTY(int SeriesSort READ seriesSort WRITE setSeriesSort)
    Q_PROPERTY(int CategorySort READ categorySort WRITE setCategorySort)
    Q_PROPERTY(int Depth READ depth WRITE setDepth)
    Q_PROPERTY(int Elevation READ elevation WRITE setElevation)
    Q_PROPERTY(int Perspective READ perspective WRITE setPerspective)
    Q_PROPERTY(int Rotation READ rotation WRITE setRotation)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(qint64 ShadeColor READ shadeColor WRITE setShadeColor)
    Q_PROPERTY(bool FocusRectangle READ focusRectangle WRITE setFocusRectangle)
    Q_PROPERTY(bool Border READ border WRITE setBorder)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
public:
    enum class Reset { All = 0, Category = 1, Data = 2, Series = 3 };

    explicit Graph(QObject* parent = nullptr);
    QChartView* chartView() const;
    // The chart as it stands now (redrawn first when something changed).
    QChart* chart();

    const GraphSpec& spec() const { return spec_; }
    int graphType() const { return spec_.graphType; }
    void setGraphType(int type);
    QString title() const { return spec_.title; }
    void setTitle(const QString& title);
    int legend() const { return spec_.legend; }
    void setLegend(int code);
    int seriesSort() const { return spec_.seriesSort; }
    void setSeriesSort(int code);
    int categorySort() const { return spec_.categorySort; }
    void setCategorySort(int code);
    int depth() const { return spec_.depth; }
    void setDepth(int v) { spec_.depth = v; }
    int elevation() const { return spec_.elevation; }
    void setElevation(int v) { spec_.elevation = v; }
    int perspective() const { return spec_.perspective; }
    void setPerspective(int v) { spec_.perspective = v; }
    int rotation() const { return spec_.rotation; }
    void setRotation(int v) { spec_.rotation = v; }
    int spacing() const { return spec_.spacing; }
    void setSpacing(int v) { spec_.spacing = v; }
    qint64 shadeColor() const { return spec_.shadeColor; }
    void setShadeColor(qint64 color) { spec_.shadeColor = color; }
    bool focusRectangle() const { return spec_.focusRectangle; }
    void setFocusRectangle(bool v) { spec_.focusRectangle = v; }
    // The frame around the chart (border styles of controls.h).
    bool border() const { return border_; }
    void setBorder(bool v);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    // The chart's background too.
    void setBackColor(qint64 color) override;

    // The attribute sets; changes show at the next redraw (call update()).
    GraphTextAttr& titleDispAttr() { return spec_.titleDispAttr; }
    GraphTextAttr& legendDispAttr() { return spec_.legendDispAttr; }
    GraphTextAttr& pieDispAttr() { return spec_.pieDispAttr; }
    GraphAxis& categoryAxis() { return spec_.category; }
    GraphAxis& valuesAxis() { return spec_.values; }
    GraphAxis& seriesAxis() { return spec_.series; }
    void update();

    // The series' number (an existing name gives its number), from 1.
    int addSeries(const QString& name);
    int addCategory(const QString& name);
    // Adds a value to a series for a category (added when new): the data
    // point's number in the series, -1 for a bad series.
    int addData(int series, double value, const QString& category);
    int deleteSeries(const QString& name);      // 1, -1 when there is none
    int deleteCategory(const QString& name);
    int reset(Reset what = Reset::All);
    int seriesCount() const { return int(spec_.seriesData.size()); }
    int categoryCount() const { return int(spec_.categories.size()); }
    int dataCount(int series) const;            // values the series holds
    double getData(int series, int category) const;   // NaN when none
    QString seriesName(int series) const;
    QString categoryName(int category) const;
    int findSeries(const QString& name) const;  // 0 when none
    int findCategory(const QString& name) const;

    int setRedraw(bool redraw);

private:
    void markDirty();
    void rebuild();
    GraphSpec spec_;
    bool dirty_ = true;
    bool scheduled_ = false;
    bool redraw_ = true;
    bool border_ = false;
    int borderStyle_ = 0;
};

}  // namespace rt::ui
