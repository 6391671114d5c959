// The first opening of a sheet in a fresh process against its later
// openings, on each backend, for the sale entry (w_tkt_input) and the
// heaviest report (the sale history, w_tkt_history). Each iteration starts
// this program again in its child mode: a new process, on the same stock
// database (the built-in schema, airline CA, operator E01 holding every
// item), with the main window open for E01. The child then opens the sheet
// from the navigation bar's path (shell_open_sheet), runs what the opening
// posted and closes it, four times, and times each opening:
// - cold: the first, when nothing the sheet uses has been read before;
// - warm: the median of the three after it (every object, layout and
//   statement read before).
// Both figures come from the same process at the same moment, so a busy
// machine sways them alike. A run reports the medians over its children
// (cold_ms, warm_ms) and prints per backend and sheet the ratio of the
// medians, cold / warm (target <= 2).
//
//   bench_cold_open [benchmark options]
//   bench_cold_open --cold-child=<class> --backend=sqlite|postgres --db=<file or database>
//       (the child: prints "cold <ms> warm <ms>" and ends)
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "shell/sheets.h"
#include "shell/w_app_main.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>

namespace {

const char* const kSheets[] = {"w_tkt_input", "w_tkt_history"};
constexpr int kChildren = 7;     // per run
constexpr int kWarmOpenings = 3;  // per child, after the first

void settle()
{
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The main window open for E01 on sqlca, every question answered with its
// first button; closed with everything it opened when it goes.
class MainWindow {
public:
    MainWindow()
    {
        gnv_app = rt::create<n_cst_appmanager>();
        gnv_app->of_set_userid(QString::fromLatin1(stockbench::kStockUser));
        gnv_app->of_set_basesvr(true);
        gnv_app->of_set_dwcachesvr(true);
        qarn_set_messagebox_hook([](n_msgattributes& box) { box.ii_buttonclicked = 1; });
        main_ = qobject_cast<w_app_main*>(rt::ui::open(QStringLiteral("w_app_main")));
        settle();
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow()
    {
        if (rt::isValid(main_.data()))
            rt::ui::close(main_);
        settle();
        qarn_set_messagebox_hook({});
        rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }

    bool ok() const { return rt::isValid(main_.data()); }

    // Opens a sheet of the class as the navigation bar does, runs what its
    // opening posted and closes it again; the milliseconds the opening
    // took, nothing when it did not open.
    std::optional<double> timeOpening(const QString& className)
    {
        QElapsedTimer clock;
        clock.start();
        const bool opened = shell_open_sheet(main_, className);
        settle();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        for (rt::ui::Window* sheet : main_->sheets())
            rt::ui::close(sheet);
        settle();
        return opened ? std::optional(ms) : std::nullopt;
    }

private:
    QPointer<w_app_main> main_;
};

// The stock database of each backend that could be made (the SQLite file
// or the PostgreSQL database), made by this process and read by the
// children; the transactions that made them stay connected meanwhile.
std::map<rt::Backend, QString> g_stock;
std::vector<std::unique_ptr<n_tr>> g_makers;

// One child's cold and warm openings, in milliseconds.
std::optional<std::pair<double, double>> childOpenings(rt::Backend backend, const QString& className)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--cold-child=") + className,
                 QStringLiteral("--backend=") + QLatin1String(benchkit::nameOf(backend)),
                 QStringLiteral("--db=") + g_stock[backend]});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    double cold = 0, warm = 0;
    const QByteArray out = child.readAllStandardOutput();
    if (std::sscanf(out.constData(), "cold %lf warm %lf", &cold, &warm) != 2)
        return std::nullopt;
    return std::pair(cold, warm);
}

struct Figures {
    double cold = 0, warm = 0;  // medians, milliseconds
};
std::map<std::pair<rt::Backend, std::string>, Figures> g_figures;

void openings(benchmark::State& state, rt::Backend backend, const char* sheet)
{
    if (!g_stock.count(backend)) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    std::vector<double> cold, warm;
    for (auto _ : state) {
        const auto ms = childOpenings(backend, QString::fromLatin1(sheet));
        if (!ms) {
            state.SkipWithError("the child did not open the sheet");
            return;
        }
        cold.push_back(ms->first);
        warm.push_back(ms->second);
    }
    const Figures f{median(cold), median(warm)};
    g_figures[{backend, sheet}] = f;
    state.counters["cold_ms"] = f.cold;
    state.counters["warm_ms"] = f.warm;
}

// The child: the program started afresh on the stock database, the main
// window open, then the timed openings.
int childMain(int argc, char** argv, const QString& className)
{
    QString backend, db;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--backend=")))
            backend = a.mid(10);
        else if (a.startsWith(QLatin1String("--db=")))
            db = a.mid(5);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir appDir;
    rt::setAppFolder(appDir.path() + QLatin1Char('/'));
    n_tr tr;
    tr.of_set_name(QStringLiteral("sqlca"));
    benchkit::configureChild(tr, backend, db);
    if (tr.connect() != 0) {
        std::fprintf(stderr, "cold child: cannot connect: %s\n", qPrintable(tr.sqlErrText()));
        return 1;
    }
    sqlca = &tr;
    std::vector<double> ms;
    {
        MainWindow main;
        for (int i = 0; main.ok() && i <= kWarmOpenings; ++i)
            if (const std::optional<double> one = main.timeOpening(className))
                ms.push_back(*one);
    }
    sqlca = nullptr;
    if (ms.size() != size_t(kWarmOpenings + 1)) {
        std::fprintf(stderr, "cold child: %s did not open\n", qPrintable(className));
        return 1;
    }
    std::printf("cold %.3f warm %.3f\n", ms[0], median({ms.begin() + 1, ms.end()}));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--cold-child=", 13) == 0)
            return childMain(argc, argv, QString::fromLocal8Bit(argv[i] + 13));

    benchkit::Program<QApplication> program(argc, argv);
    for (rt::Backend b : benchkit::backends())
        if (std::unique_ptr<n_tr> tr = stockbench::connectStock(program.databases(), b)) {
            g_stock[b] = b == rt::Backend::SQLite ? tr->serverName() : tr->database();
            g_makers.push_back(std::move(tr));
        }
    for (rt::Backend b : benchkit::backends())
        for (const char* sheet : kSheets)
            benchmark::RegisterBenchmark((std::string(benchkit::nameOf(b)) + "/open_" + sheet).c_str(),
                                         [b, sheet](benchmark::State& state) { openings(state, b, sheet); })
                ->Iterations(kChildren)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    program.run();
    for (const char* sheet : kSheets) {
        std::printf("first opening of %s in a fresh process against a later one (medians)\n", sheet);
        for (rt::Backend b : benchkit::backends())
            if (const auto f = g_figures.find({b, sheet}); f != g_figures.end() && f->second.warm > 0)
                std::printf("%s: cold %.1f ms / warm %.1f ms = %.2f (target <= 2.00: %s)\n", benchkit::nameOf(b),
                            f->second.cold, f->second.warm, f->second.cold / f->second.warm,
                            benchkit::verdict(f->second.cold / f->second.warm, 2.0));
    }
    std::fflush(stdout);
    g_makers.clear();
    return 0;
}
