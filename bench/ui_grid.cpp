// The DataWindow control with 100,000 rows against a plain QTableView over
// the same values: time to the first paint and to scroll to the last row
// (each measured as "bring the widget up to date and paint it"). The ratios
// DataWindow / QTableView are printed at the end; the target is 2 or less.
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/datawindow.h"

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace rt::ui;

namespace {

// Builds one set of rows and times two widgets showing it, each through a fixture that sets the
// widget up at the same size. The benchmarks come in pairs that go through the same steps, and
// grab() forces every paint. Each one calls data() before its loop, so building the rows stays out
// of the times. RatioReporter collects the times by benchmark name as they are reported, and main
// divides them once all runs are over.
constexpr long kRows = 100000;
constexpr int kWidth = 1000, kHeight = 700;   // pixels

// The column order is relied on elsewhere: the imported text, the cells vector and PlainModel's
// titles all follow it.
const char* kObject = R"(
name: d_bench_grid
presentation: grid
datawindow: { header: { height: 72 } }
columns:
  - { name: id, type: long, width: 250 }
  - { name: code, type: char(10), width: 350 }
  - { name: name, type: char(20), width: 450 }
  - { name: fare, type: decimal(2), width: 400, format: "#,##0.00" }
  - { name: sold, type: datetime, width: 600, format: "yyyy-mm-dd hh:mm" }
  - { name: status, type: char(1), width: 250, edit: { codetable: [{ display: 已售, data: S }, { display: 空白, data: N }] } }
texts:
  - { name: id_t, text: 序号, band: header }
  - { name: code_t, text: 编码, band: header }
  - { name: name_t, text: 姓名, band: header }
  - { name: fare_t, text: 票价, band: header }
  - { name: sold_t, text: 售出时间, band: header }
  - { name: status_t, text: 状态, band: header }
)";

// The rows, once: a datastore every DataWindow shares, and the same values
// as a table for the plain view.
struct Data {
    rt::dw::DataStore store;
    std::vector<QVariant> cells;   // row-major, 6 per row

    Data()
    {
        // The source is registered before setDataObject asks for it by name; each DwFixture later
        // uses the same name.
        rt::dw::registerObjectSource(QStringLiteral("d_bench_grid"), QString::fromUtf8(kObject));
        store.setDataObject(QStringLiteral("d_bench_grid"));
        QString text;
        // A row takes at most 52 characters, separators included, so 60 per row spares the string
        // from growing.
        text.reserve(int(kRows) * 60);
        static const QString names[] = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                        QStringLiteral("赵六")};
        for (long r = 1; r <= kRows; ++r) {
            // Row 1 becomes id 1, code T00000001, name 李四1, fare 1001.50, sold 2024-03-02 10:01:00
            // and status S. The day stays within 1 to 28, and every third row gets N.
            text += QString::number(r) + QLatin1Char('\t') + QStringLiteral("T%1").arg(r, 8, 10, QLatin1Char('0'))
                    + QLatin1Char('\t') + names[r % 4] + QString::number(r % 97) + QLatin1Char('\t')
                    + QString::number(1000 + r % 5000) + QStringLiteral(".50\t2024-03-%1 10:%2:00\t")
                          .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                          .arg(r % 60, 2, 10, QLatin1Char('0'))
                    + (r % 3 ? QLatin1Char('S') : QLatin1Char('N')) + QLatin1Char('\n');
        }
        store.importString(text);
        cells.reserve(size_t(kRows) * 6);
        // Read back from the store, so that both widgets show the same typed values. The store
        // counts rows and columns from 1, the vector from 0.
        for (long r = 1; r <= kRows; ++r)
            for (int c = 1; c <= 6; ++c)
                cells.push_back(store.getItem(r, c).toVariant());
    }
};

Data& data()
{
    // Built on the first call, which comes from a benchmark and so after main has made the
    // QApplication.
    static Data d;
    return d;
}

class PlainModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(kRows); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        // Other roles get an invalid QVariant, which leaves fonts, colours and alignment to the
        // view's defaults.
        if (role != Qt::DisplayRole)
            return {};
        // The leading :: reaches the shared rows; a bare data() would find this member. Row 1,
        // column 2 (from 0) is cell 8.
        return ::data().cells[size_t(i.row()) * 6 + size_t(i.column())];
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || o != Qt::Horizontal)
            return {};
        static const char* titles[] = {"序号", "编码", "姓名", "票价", "售出时间", "状态"};
        return QString::fromUtf8(titles[section]);
    }
};

struct DwFixture {
    DataWindow dw;
    DwFixture()
    {
        dw.setDataObject(QStringLiteral("d_bench_grid"));
        // The rows are shared, not imported again, so the timed set-up holds no loading.
        data().store.shareData(dw.dataStore());
        dw.widget()->resize(kWidth, kHeight);
    }
};

struct TableFixture {
    PlainModel model;
    QTableView view;
    TableFixture()
    {
        // The hidden header still sets the row height.
        view.verticalHeader()->setDefaultSectionSize(20);
        view.verticalHeader()->hide();
        view.resize(kWidth, kHeight);
        view.setModel(&model);
    }
};

void BM_DataWindowFirstPaint(benchmark::State& state)
{
    data();
    for (auto _ : state) {
        {
            // Set-up and destruction are timed too, as in the table's benchmark.
            DwFixture f;
            QPixmap pm = f.dw.widget()->grab();
            benchmark::DoNotOptimize(pm);
        }
        state.PauseTiming();
        // No event loop runs here, so objects left to deleteLater would pile up over the
        // iterations. They are deleted while the clock is paused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_TableViewFirstPaint(benchmark::State& state)
{
    data();
    for (auto _ : state) {
        TableFixture f;
        QPixmap pm = f.view.grab();
        benchmark::DoNotOptimize(pm);
    }
}
BENCHMARK(BM_TableViewFirstPaint)->Unit(benchmark::kMillisecond);

void BM_DataWindowScrollToEnd(benchmark::State& state)
{
    data();
    DwFixture f;
    // The first paint is done before the loop, so that only scrolling is timed.
    f.dw.widget()->grab();
    QScrollBar* sb = f.dw.view()->verticalScrollBar();
    for (auto _ : state) {
        // Without the return to the top, later iterations would set an unchanged value and scroll
        // nothing. Each time therefore covers two paints, top and end.
        sb->setValue(0);
        f.dw.widget()->grab();
        sb->setValue(sb->maximum());
        QPixmap pm = f.dw.widget()->grab();
        benchmark::DoNotOptimize(pm);
    }
    // A run that fails here is reported as an error, and its ratio is then not printed.
    if (f.dw.lastRowOnPage() != kRows)
        state.SkipWithError("the last row is not in view");
}
BENCHMARK(BM_DataWindowScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_TableViewScrollToEnd(benchmark::State& state)
{
    data();
    TableFixture f;
    f.view.grab();
    QScrollBar* sb = f.view.verticalScrollBar();
    for (auto _ : state) {
        sb->setValue(0);
        f.view.grab();
        sb->setValue(sb->maximum());
        QPixmap pm = f.view.grab();
        benchmark::DoNotOptimize(pm);
    }
}
BENCHMARK(BM_TableViewScrollToEnd)->Unit(benchmark::kMillisecond);

// Keeps the mean real time of every run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregates and failed runs are left out. With repetitions, a later run replaces the
        // earlier one of the same name.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const char* what, const std::string& dw, const std::string& table) const
    {
        auto a = times_.find(dw), b = times_.find(table);
        // A benchmark that was filtered out or failed has no entry, so no ratio is printed.
        if (a == times_.end() || b == times_.end() || b->second <= 0)
            return;
        const double ratio = a->second / b->second;
        std::printf("ratio %s: DataWindow / QTableView = %.2f (target <= 2: %s)\n", what, ratio,
                    ratio <= 2 ? "met" : "NOT met");
    }

private:
    // Time per iteration by benchmark name, in the benchmark's own unit; both sides of a ratio use
    // milliseconds.
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the benchmark functions exactly, or the ratio is silently missing.
    reporter.printRatio("first paint", "BM_DataWindowFirstPaint", "BM_TableViewFirstPaint");
    reporter.printRatio("scroll to end", "BM_DataWindowScrollToEnd", "BM_TableViewScrollToEnd");
    benchmark::Shutdown();
    return 0;
}
