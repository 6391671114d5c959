// The first opening of a sheet in a fresh process against its later
// openings, on each backend, for the sale entry (w_tkt_input) and the
// heaviest report (the sale history, w_tkt_history):
// - cold: the program started again (this program in its child mode, a new
//   process per iteration) with the main window open for operator E01, then
//   the sheet opened once from the navigation bar's path (shell_open_sheet)
//   and its posted events run; only that opening is timed, by the child;
// - warm: the same opening in this process, after the sheet was opened and
//   closed once (so every object, layout and statement it uses has been
//   read before).
// Both run on the same stock database (the built-in schema, airline CA,
// operator E01 holding every item). Prints the ratio cold / warm per backend
// and sheet (target <= 2).
//
//   bench_cold_open [benchmark options]
//   bench_cold_open --cold-child=<class> --backend=sqlite|postgres --db=<file or database>
//       (the child: prints "opened <ms>" and ends)
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "shell/sheets.h"
#include "shell/w_app_main.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

const char* const kSheets[] = {"w_tkt_input", "w_tkt_history"};
constexpr int kRuns = 5;  // per run: children started, or warm openings

void settle()
{
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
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

    // Opens a sheet of the class as the navigation bar does and runs what
    // its opening posted; the milliseconds it took, nothing when it did not
    // open.
    std::optional<double> timeOpening(const QString& className)
    {
        QElapsedTimer clock;
        clock.start();
        const bool opened = shell_open_sheet(main_, className);
        settle();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!opened)
            return std::nullopt;
        return ms;
    }

    void closeSheets()
    {
        for (rt::ui::Window* sheet : main_->sheets())
            rt::ui::close(sheet);
        settle();
    }

private:
    QPointer<w_app_main> main_;
};

// The stock database of a backend: made by this process, read by the
// children.
struct Stock {
    std::unique_ptr<n_tr> tr;
    QString db;  // the SQLite file or the PostgreSQL database
};
std::map<rt::Backend, Stock> g_stock;
benchkit::Databases* g_databases = nullptr;

n_tr* stockOf(rt::Backend backend)
{
    Stock& s = g_stock[backend];
    if (!s.tr) {
        s.tr = stockbench::connectStock(*g_databases, backend);
        if (s.tr)
            s.db = backend == rt::Backend::SQLite ? s.tr->serverName() : s.tr->database();
    }
    return s.tr.get();
}

std::optional<double> coldOpening(rt::Backend backend, const QString& className)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--cold-child=") + className,
                 QStringLiteral("--backend=") + QLatin1String(benchkit::nameOf(backend)),
                 QStringLiteral("--db=") + g_stock[backend].db});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    bool ok = false;
    const double ms = words.size() == 2 && words[0] == "opened" ? words[1].toDouble(&ok) : 0;
    return ok ? std::optional(ms) : std::nullopt;
}

std::optional<double> opening(benchmark::State& state, rt::Backend backend, bool cold, const QString& className)
{
    n_tr* tr = stockOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    double seconds = 0;
    if (cold) {
        for (auto _ : state) {
            const std::optional<double> ms = coldOpening(backend, className);
            if (!ms) {
                state.SkipWithError("the child did not open the sheet");
                return std::nullopt;
            }
            seconds += *ms / 1e3;
        }
        state.counters["opening_ms"] = seconds * 1e3 / double(state.iterations());
        return seconds;
    }
    sqlca = tr;
    {
        MainWindow main;
        bool ok = main.ok() && main.timeOpening(className);  // the first opening, not counted
        main.closeSheets();
        for (auto _ : state) {
            const std::optional<double> ms = ok ? main.timeOpening(className) : std::nullopt;
            main.closeSheets();
            if (!ms) {
                ok = false;
                break;
            }
            seconds += *ms / 1e3;
        }
        if (!ok)
            state.SkipWithError("the sheet did not open");
        sqlca = nullptr;
        if (!ok)
            return std::nullopt;
    }
    state.counters["opening_ms"] = seconds * 1e3 / double(state.iterations());
    return seconds;
}

// The child: the program started afresh on the stock database, the main
// window open, then one timed opening of the sheet.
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
    if (backend == QLatin1String("postgres")) {
        benchkit::configurePg(tr, db);
    } else {
        tr.setDbms(QStringLiteral("sqlite"));
        tr.setServerName(db);
    }
    if (tr.connect() != 0) {
        std::fprintf(stderr, "cold child: cannot connect: %s\n", qPrintable(tr.sqlErrText()));
        return 1;
    }
    sqlca = &tr;
    std::optional<double> ms;
    {
        MainWindow main;
        if (main.ok())
            ms = main.timeOpening(className);
        if (main.ok())
            main.closeSheets();
    }
    sqlca = nullptr;
    if (!ms) {
        std::fprintf(stderr, "cold child: %s did not open\n", qPrintable(className));
        return 1;
    }
    std::printf("opened %.3f\n", *ms);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--cold-child=", 13) == 0)
            return childMain(argc, argv, QString::fromLocal8Bit(argv[i] + 13));

    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    std::vector<std::unique_ptr<benchkit::PairedRuns>> runs;
    for (const char* sheet : kSheets) {
        const QString className = QString::fromLatin1(sheet);
        runs.push_back(std::make_unique<benchkit::PairedRuns>("cold", "warm", sheet, 2.0));
        runs.back()->registerRuns(
            [className](benchmark::State& state, rt::Backend backend, bool cold) {
                return opening(state, backend, cold, className);
            },
            kRuns);
    }
    program.run();
    for (size_t i = 0; i < runs.size(); ++i) {
        std::printf("first opening of %s in a fresh process against a later one\n", kSheets[i]);
        runs[i]->printRatios();
    }
    g_stock.clear();
    return 0;
}
