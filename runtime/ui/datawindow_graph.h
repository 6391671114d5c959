// The graph presentation of the DataWindow control: a DataWindow object
// whose presentation is "graph" shows its graph object (the first entry of
// "graphs" in the object file) as a chart over the control's rows, drawn
// with Qt Charts through graph.h's buildChart().
//
// Properties of the graph object (Describe / Modify "gr_1.<property>"):
//   graphtype        the graph type code of graph.h (default 7, columns)
//   category         expression: each row's category (shown as text)
//   values           expression: each row's value; "sum(x for graph)",
//                    "count(x for graph)", avg, max, min aggregate the rows
//                    of one series and category; a plain expression adds
//                    them up
//   series           expression: each row's series; none for one series
//                    (named after the values expression)
//   title, legend (graph.h codes, default 2: right), backcolor,
//   category.label, values.label, series.label (axis titles)
//   values.autoscale, values.minimumvalue, values.maximumvalue
//   <place>.dispattr.displayexpression      what a place shows; places:
//       title ("title"), category ("category"), legend ("series"),
//       pie ("if(seriescount > 1, series, string(percentofseries,"0.00%"))")
//   <place>.dispattr.font.face / .font.height / .font.weight
//       title, legend, pie, category, values, category.label, values.label
// Label expressions are ordinary expressions of the engine with the graph
// names as functions and bare names: title, category, value, series,
// seriescount, categorycount, percentofseries (the value's share of its
// series, 0..1), categoryaxislabel, valuesaxislabel, seriesaxislabel.
// Categories and series come in the order of their first row.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/graph.h"

#include <QChartView>
#include <QObject>
#include <QPointer>

namespace rt::dw {
class DataStore;
}

namespace rt::ui {

class DataWindow;

// A graph object's chart data computed from a datastore's rows, with the
// texts its label expressions give.
struct RT_EXPORT DwGraphData {
    QString name;                      // the graph object
    GraphSpec spec;
    QStringList categoryTexts;         // per category: the category place's text
    QStringList legendTexts;           // per series: the legend place's text
    QList<QStringList> pieTexts;       // per series, per category: the pie label
    QString titleText;
};

// The graph object of a datastore's DataWindow object: `name`, or "" for
// the first one. False (and *error set) when there is none or an
// expression does not compile.
RT_EXPORT bool buildGraphData(const rt::dw::DataStore& ds, const QString& name, DwGraphData* out,
                              QString* error = nullptr);
// A chart for the data with the label texts in place; owned by the caller.
RT_EXPORT QChart* buildDataWindowChart(const DwGraphData& data);

// Shows a widget over the control's rows (DataWindow::setOverlayWidget)
// with the control's own scroll bars put away; nullptr gives the rows and
// the scroll bars back.
RT_EXPORT void showDataWindowOverlay(DataWindow* dw, QWidget* widget);

// Keeps the chart of a graph-presentation DataWindow on screen: shown over
// the rows (DataWindow::setOverlayWidget) and rebuilt once after the rows or
// the object changed. Attached to every DataWindow at construction; it
// stays idle while the presentation is not "graph" or while another overlay
// (the print preview) covers the control.
class RT_EXPORT DwGraphPresenter : public QObject {
    Q_OBJECT
public:
    explicit DwGraphPresenter(DataWindow* dw);
    ~DwGraphPresenter() override;
    static DwGraphPresenter* of(const DataWindow* dw);

    bool isGraph() const;              // the presentation is "graph"
    // The chart as it stands (rebuilt first when something changed);
    // nullptr when the DataWindow shows no graph.
    QChart* chart();
    QChartView* chartView() const { return view_.data(); }
    const DwGraphData& data() const { return data_; }
    // Rebuilds now and takes the overlay when the graph is to be shown.
    void refresh();

private:
    void schedule();

    QPointer<DataWindow> dw_;
    QPointer<QChartView> view_;
    DwGraphData data_;
    bool dirty_ = true;
    bool scheduled_ = false;
};

}  // namespace rt::ui
