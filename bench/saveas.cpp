// 另存为 of a long list, in every format the save dialog offers (text, CSV,
// Excel, HTML, PDF), at 10,000 and 100,000 rows, against the list alone.
//
// Each case is a child of this program (a fresh process, so no case
// inherits another's memory): it retrieves the rows into a DataWindow on a
// grid object of ten columns (numbers, texts with separators, quotes and
// markup, exact amounts, date-times, dates, times, nulls) and then saves them
// through the control's 另存为 (the dialog's stand-in answering the file and
// format). It reports the time of each step and the memory each added at its
// peak: the resident set's high-water mark over the step, less what was
// resident before it (freed memory given back first). The list alone is the
// retrieve: the time it takes and the memory it holds.
//
// The end prints, per backend and format: the save's time against the
// retrieve's at each size, the memory the save added against the list's, and
// how the save's memory grows from 10,000 to 100,000 rows (target <= 2: the
// rows are written as they are formatted, so the memory a save adds does not
// grow with the rows).
//
//   bench_saveas [benchmark options]
//   bench_saveas --saveas-child=<list|txt|csv|xls|htm|pdf> --rows=N --backend=sqlite|postgres --db=<file or database>
//       (the child: prints "retrieve_ms <ms> list_kb <kb> save_ms <ms> save_kb <kb> file_bytes <n>" and ends)
#include "bench/benchkit.h"
#include "runtime/dw/definition.h"
#include "runtime/ui/datawindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <malloc.h>

namespace {

constexpr int kSizes[] = {10000, 100000};
constexpr double kGrowthTarget = 2.0;

struct Format {
    const char* name;
    rt::ui::DataWindow::SaveAsFormat format;
};
const Format kFormats[] = {
    {"txt", rt::ui::DataWindow::SaveAsFormat::Text},  {"csv", rt::ui::DataWindow::SaveAsFormat::Csv},
    {"xls", rt::ui::DataWindow::SaveAsFormat::Excel}, {"htm", rt::ui::DataWindow::SaveAsFormat::Html},
    {"pdf", rt::ui::DataWindow::SaveAsFormat::Pdf},
};

const char* const kList = R"(
name: d_saveas_list
presentation: grid
table:
  select: |
    SELECT id, tkt_no, passenger, airline, route, fare, tax, issued, fly, dep, note
      FROM saveas_rows
     WHERE id <= :last
     ORDER BY id
  arguments:
    - { name: last, type: number }
columns:
  - { name: id, type: long, dbname: saveas_rows.id, width: 300 }
  - { name: tkt_no, type: char(13), dbname: saveas_rows.tkt_no, width: 500 }
  - { name: passenger, type: char(20), dbname: saveas_rows.passenger, width: 500 }
  - { name: airline, type: char(2), dbname: saveas_rows.airline, width: 200 }
  - { name: route, type: char(20), dbname: saveas_rows.route, width: 500 }
  - { name: fare, type: decimal(2), dbname: saveas_rows.fare, width: 400 }
  - { name: tax, type: decimal(2), dbname: saveas_rows.tax, width: 300 }
  - { name: issued, type: datetime, dbname: saveas_rows.issued, width: 700 }
  - { name: fly, type: date, dbname: saveas_rows.fly, width: 400 }
  - { name: dep, type: time, dbname: saveas_rows.dep, width: 300 }
  - { name: note, type: char(60), dbname: saveas_rows.note, width: 1400 }
texts:
  - { name: id_t, text: 序号, band: header }
  - { name: tkt_no_t, text: 票号, band: header }
  - { name: passenger_t, text: 旅客, band: header }
  - { name: fare_t, text: 票价, band: header }
  - { name: note_t, text: 说明, band: header }
)";

// The rows, made on the server: every tenth note null, the others holding a
// comma, a quote and markup.
bool fill(rt::Transaction& tr, rt::Backend backend, int rows)
{
    const bool pg = backend == rt::Backend::PostgreSQL;
    const QString table =
        QStringLiteral("CREATE TABLE saveas_rows (id INTEGER PRIMARY KEY, tkt_no VARCHAR(13), passenger VARCHAR(20), "
                       "airline VARCHAR(2), route VARCHAR(20), fare NUMERIC(12,2), tax NUMERIC(12,2), issued %1, "
                       "fly DATE, dep %2, note VARCHAR(60))")
            .arg(pg ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME"),
                 pg ? QStringLiteral("TIME") : QStringLiteral("VARCHAR(8)"));
    const QString common = QStringLiteral(
        "INSERT INTO saveas_rows SELECT i, %1, '旅客' || i, CASE i % 3 WHEN 0 THEN 'CA' WHEN 1 THEN 'MU' ELSE 'CZ' "
        "END, "
        "'PEK-SHA-CAN', (i * 7 % 100000) / 100.0, (i % 90) + 0.5, %2, %3, %4, "
        "CASE WHEN i % 10 = 0 THEN NULL ELSE '团体票,含\"税\" <第' || i || '号>' END FROM %5");
    const QString insert = pg ? common.arg(QStringLiteral("'781' || lpad(i::text, 10, '0')"),
                                           QStringLiteral("timestamp '2024-01-01 08:00' + i * interval '1 minute'"),
                                           QStringLiteral("date '2024-01-01' + (i % 365)"),
                                           QStringLiteral("time '06:00' + (i % 960) * interval '1 minute'"),
                                           benchkit::series(backend, 1, rows))
                              : common.arg(QStringLiteral("'781' || substr('0000000000' || i, -10)"),
                                           QStringLiteral("datetime('2024-01-01 08:00:00', '+' || i || ' minutes')"),
                                           QStringLiteral("date('2024-01-01', '+' || (i % 365) || ' days')"),
                                           QStringLiteral("time('06:00:00', '+' || (i % 960) || ' minutes')"),
                                           benchkit::series(backend, 1, rows));
    for (const QString& sql : {table, insert})
        if (tr.executeImmediate(sql) != 0) {
            std::fprintf(stderr, "cannot fill the list: %s\n", qPrintable(tr.sqlErrText()));
            return false;
        }
    return tr.commit() == 0;
}

// ---- the child -------------------------------------------------------------

// What is resident now, once freed memory went back, with the high-water
// mark started again from it.
qint64 residentFromHere()
{
    malloc_trim(0);
    return benchkit::resetPeak() ? benchkit::statusKb("VmRSS:") : -1;
}

QString argument(int argc, char** argv, const char* option)
{
    const QByteArray prefix = QByteArray(option) + '=';
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith(prefix))
            return QString::fromLocal8Bit(argv[i] + prefix.size());
    return {};
}

int childMain(int argc, char** argv)
{
    const QString format = argument(argc, argv, "--saveas-child");
    const int rows = argument(argc, argv, "--rows").toInt();
    const QString backend = argument(argc, argv, "--backend");
    const QString db = argument(argc, argv, "--db");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    rt::setAppFolder(dir.path() + QLatin1Char('/'));
    rt::Transaction tr;
    benchkit::configureChild(tr, backend, db);
    if (tr.connect() != 0) {
        std::fprintf(stderr, "saveas child: cannot connect: %s\n", qPrintable(tr.sqlErrText()));
        return 1;
    }
    QString error;
    const auto def = rt::dw::parseDefinition(QString::fromUtf8(kList), QStringLiteral("d_saveas_list"), &error);
    auto* dw = rt::create<rt::ui::DataWindow>();
    if (!def || dw->setDefinition(def) != 1 || dw->setTransObject(&tr) != 1) {
        std::fprintf(stderr, "saveas child: no list: %s\n", qPrintable(error));
        return 1;
    }
    dw->setSize(3200, 2400);
    dw->widget()->show();
    QApplication::processEvents();

    QElapsedTimer clock;
    const qint64 beforeList = residentFromHere();
    clock.start();
    const long retrieved = dw->retrieve({rt::Value(rows)});
    const double retrieveMs = double(clock.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    const qint64 listKb = residentFromHere() - beforeList;  // what the list holds
    if (retrieved != rows) {
        std::fprintf(stderr, "saveas child: %ld rows retrieved: %s\n", retrieved, qPrintable(tr.sqlErrText()));
        return 1;
    }

    double saveMs = 0;
    qint64 saveKb = 0, bytes = 0;
    const Format* chosen = nullptr;
    for (const Format& f : kFormats)
        if (format == QLatin1String(f.name))
            chosen = &f;
    if (chosen) {
        const QString file = dir.filePath(QStringLiteral("list.") + QLatin1String(chosen->name));
        rt::ui::DataWindow::setSaveAsDialogHook([&](rt::ui::DataWindow*) {
            return std::optional(rt::ui::DataWindow::SaveAsChoice{file, chosen->format});
        });
        const qint64 before = residentFromHere();
        clock.restart();
        const int saved = dw->saveAs();
        saveMs = double(clock.nsecsElapsed()) / 1e6;
        saveKb = benchkit::statusKb("VmHWM:") - before;
        rt::ui::DataWindow::setSaveAsDialogHook({});
        if (saved != 1) {
            std::fprintf(stderr, "saveas child: %s not saved: %s\n", qPrintable(format), qPrintable(dw->saveAsError()));
            return 1;
        }
        bytes = QFileInfo(file).size();
    }
    rt::destroy(dw);
    std::printf("retrieve_ms %.3f list_kb %lld save_ms %.3f save_kb %lld file_bytes %lld\n", retrieveMs,
                static_cast<long long>(listKb), saveMs, static_cast<long long>(saveKb), static_cast<long long>(bytes));
    return 0;
}

// ---- the parent ------------------------------------------------------------

std::map<rt::Backend, QString> g_list;  // the database each backend's children read
std::vector<std::unique_ptr<rt::Transaction>> g_makers;
QTemporaryDir g_runtimeFolder;

struct Figures {
    double retrieveMs = 0, saveMs = 0;
    double listKb = 0, saveKb = 0, fileBytes = 0;
};
std::map<std::tuple<rt::Backend, std::string, int>, Figures> g_figures;

std::optional<Figures> runChild(rt::Backend backend, const char* format, int rows)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR")))  // the platform's own folder, quietly
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), g_runtimeFolder.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--saveas-child=") + QLatin1String(format), QStringLiteral("--rows=%1").arg(rows),
                 QStringLiteral("--backend=") + QLatin1String(benchkit::nameOf(backend)),
                 QStringLiteral("--db=") + g_list[backend]});
    if (!child.waitForFinished(1800000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    Figures f;
    long long listKb = 0, saveKb = 0, bytes = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(),
                    "retrieve_ms %lf list_kb %lld save_ms %lf save_kb %lld file_bytes %lld", &f.retrieveMs, &listKb,
                    &f.saveMs, &saveKb, &bytes)
        != 5)
        return std::nullopt;
    f.listKb = double(listKb);
    f.saveKb = double(saveKb);
    f.fileBytes = double(bytes);
    return f;
}

void saveCase(benchmark::State& state, rt::Backend backend, const char* format, int rows)
{
    if (!g_list.count(backend)) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    std::optional<Figures> f;
    for (auto _ : state) {
        f = runChild(backend, format, rows);
        if (!f) {
            state.SkipWithError("the child did not save the list");
            return;
        }
        state.SetIterationTime((std::strcmp(format, "list") == 0 ? f->retrieveMs : f->saveMs) / 1000);
    }
    g_figures[{backend, format, rows}] = *f;
    state.counters["retrieve_ms"] = f->retrieveMs;
    state.counters["list_MB"] = f->listKb / 1024;
    state.counters["save_MB"] = f->saveKb / 1024;
    state.counters["file_MB"] = f->fileBytes / (1 << 20);
}

void printRatios()
{
    for (rt::Backend b : benchkit::backends()) {
        const char* db = benchkit::nameOf(b);
        for (const Format& format : kFormats) {
            for (const int rows : kSizes) {
                const auto f = g_figures.find({b, format.name, rows});
                if (f == g_figures.end() || f->second.retrieveMs <= 0 || f->second.listKb <= 0)
                    continue;
                const Figures& x = f->second;
                std::printf("%s: %s %d rows: save %.0f ms / retrieve %.0f ms = %.2f; memory added %.1f MB / "
                            "the list's %.1f MB = %.3f (file %.1f MB)\n",
                            db, format.name, rows, x.saveMs, x.retrieveMs, x.saveMs / x.retrieveMs, x.saveKb / 1024,
                            x.listKb / 1024, x.saveKb / x.listKb, x.fileBytes / (1 << 20));
            }
            const auto small = g_figures.find({b, format.name, kSizes[0]});
            const auto large = g_figures.find({b, format.name, kSizes[1]});
            if (small != g_figures.end() && large != g_figures.end() && small->second.saveKb > 0) {
                // Below a few megabytes the high-water mark measures pages
                // touched more than the save: the floor keeps the ratio honest.
                const double ratio = large->second.saveKb / std::max(small->second.saveKb, 4096.0);
                std::printf("%s: %s memory added at %d rows / at %d rows = %.2f (target <= %.2f: %s)\n", db,
                            format.name, kSizes[1], kSizes[0], ratio, kGrowthTarget,
                            benchkit::verdict(ratio, kGrowthTarget));
            }
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--saveas-child=", 15) == 0)
            return childMain(argc, argv);

    benchkit::Program<QApplication> program(argc, argv);
    for (rt::Backend b : benchkit::backends()) {
        auto tr = std::make_unique<rt::Transaction>();
        if (!program.databases().connectFresh(*tr, b) || !fill(*tr, b, kSizes[std::size(kSizes) - 1]))
            continue;
        g_list[b] = b == rt::Backend::SQLite ? tr->serverName() : tr->database();
        g_makers.push_back(std::move(tr));
    }
    for (rt::Backend b : benchkit::backends())
        for (const int rows : kSizes) {
            const auto add = [&](const char* format) {
                const std::string name = std::string(benchkit::nameOf(b)) + '/' + format + '/' + std::to_string(rows);
                benchmark::RegisterBenchmark(
                    name.c_str(), [b, format, rows](benchmark::State& state) { saveCase(state, b, format, rows); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
            };
            add("list");
            for (const Format& f : kFormats)
                add(f.name);
        }
    program.run();
    printRatios();
    g_makers.clear();
    return 0;
}
