// The room an upgrade of an embedded database takes on its disk against what
// the room check asks for (rt::Schema::upgradeRoom): a database as the
// programs of version 25 left it (its decimal checks calling rt_decimal_fits,
// so the upgrade rebuilds every table, then 0027 and 0028 and the money
// rule's refill; tests/support/olddatabase.h), holding an office's work of
// 20,000 and 200,000 sales (--sales=N,M sets the sizes), is upgraded under
// a file layer that adds up what the file, its log and its index hold at
// every write (tests/support/peakvfs.h). Per size it prints the pages in
// use, the peak above what the files held before, the room asked and the
// ratio asked / peak ("asked / peak = R (target >= 1.05: met)"); the
// benchmark's time is the upgrade's, and each step it reported
// (runtime/progress.h) is printed with its seconds, the longest time the
// observer went without a report in it (the beats from inside a statement
// included), and the most the files held in it above what they held
// before the upgrade (which step sets the peak); and the time before the
// first step. Each size is upgraded twice,
// on a database of its own: watched as the splash watches it (a line of
// text drawn at every report and the window's events handled), and with no
// observer (nothing beats); "<n> sales: watched / unwatched = R (target <=
// 1.05: met)" is the ratio of their least times (with
// --benchmark_repetitions=N each is upgraded N times). --version=V starts from
// another version (26: no rebuild, nothing asked); --one-table keeps the
// sales alone (the file one table: its copy finds no pages a table before
// it gave up). With the test server set (TICKETRY_PG_*) each size is
// upgraded on its database as well (nothing measured but the steps' times),
// and "<n> sales: refill postgres / sqlite = R (target <= 3: met)" is the
// ratio of the money rule's refill step's seconds on the two, watched (the
// first start of an office with 1,000,000 sales is --version=26
// --sales=1000000); --postgres upgrades the server's database alone. With
// --clerk-timeout=S the upgrade on the server runs on a connection
// as a clerk's of statement time-out S seconds, the server told so too (the
// benchmark's fill has none), so a step longer than S shows the upgrade's
// statements running past it.
#include "bench/benchkit.h"
#include "runtime/progress.h"
#include "runtime/schema.h"
#include "sharedkit/salemoney.h"
#include "support/olddatabase.h"
#include "support/peakvfs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <optional>
#include <tuple>

namespace {

std::vector<qint64> kSales = {20000, 200000};  // --sales=N[,M...]
int kVersion = 25;                             // --version=V
bool kOneTable = false;                        // --one-table
bool kPostgres = false;                        // --postgres: the server alone
int kClerkTimeout = 0;                         // --clerk-timeout=S

std::optional<qint64> pragma(rt::Transaction& tr, const char* name)
{
    std::vector<rt::Value> row;
    if (tr.selectInto(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)), {}, row) != 0 || row.empty())
        return std::nullopt;
    return row[0].toLong();
}

struct Measured {
    qint64 used = 0, peak = 0, asked = 0;
};
std::map<qint64, Measured> g_measured;
// The upgrade's least seconds per backend and size, watched and not.
std::map<std::tuple<rt::Backend, qint64, bool>, double> g_seconds;
// The refill step's seconds per backend and size (watched).
std::map<std::pair<rt::Backend, qint64>, double> g_refill;

// Each step the upgrade reported (runtime/progress.h): its words, its
// seconds and the longest time without a report in it.
struct Step {
    QString what;
    double seconds = 0, longestGap = 0;
    QString words;  // the step's own words (Progress::what)
    qint64 peak = 0;  // the most the files held in it, above what they held before the upgrade
};

// The upgrade's reports as the splash takes them: the line drawn, the
// window's events handled; the steps timed.
class Watcher {
public:
    // `files`: the layer the upgrade's files go through, `before` what they
    // held before it.
    Watcher(testsupport::PeakVfs& files, qint64 before) : files_(files), filesBefore_(before)
    {
        line_.resize(600, 60);
        line_.show();
        before_ = rt::setProgressObserver([this](const rt::Progress& p) { heard(p); });
        sinceReport_.start();
    }
    ~Watcher() { rt::setProgressObserver(before_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    const std::vector<Step>& steps() const { return steps_; }
    double beforeFirstStep() const { return beforeFirst_; }
    // The most the files held above what they held before, up to the last report.
    qint64 highest() const { return highest_; }

private:
    void heard(const rt::Progress& p)
    {
        const double gap = double(sinceReport_.nsecsElapsed()) / 1e9;
        sinceReport_.start();
        // A step's last gap ends at the next one's start.
        if (steps_.empty())
            beforeFirst_ = gap;
        else
            steps_.back().longestGap = std::max(steps_.back().longestGap, gap);
        if (!steps_.empty() && (p.finished || p.step > int(steps_.size()))) {
            steps_.back().seconds = double(stepClock_.nsecsElapsed()) / 1e9;
            steps_.back().peak = files_.peak() - filesBefore_;
        }
        if (p.finished || p.step > int(steps_.size())) {
            highest_ = std::max(highest_, files_.peak() - filesBefore_);
            files_.reset();
        }
        if (!p.finished && p.step > int(steps_.size())) {
            steps_.push_back(
                {QStringLiteral("%1/%2 %3 (%4)").arg(p.step).arg(p.steps).arg(p.what).arg(p.total), 0, 0, p.what});
            stepClock_.start();
        }
        line_.setText(QStringLiteral("%1 %2 s %3/%4").arg(p.what).arg(p.elapsedMs / 1000).arg(p.done).arg(p.total));
        line_.repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    testsupport::PeakVfs& files_;
    const qint64 filesBefore_;
    QLabel line_;
    rt::ProgressObserver before_;
    QElapsedTimer sinceReport_, stepClock_;
    std::vector<Step> steps_;
    double beforeFirst_ = 0;
    qint64 highest_ = 0;
};

void upgradeRun(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend, qint64 sales,
                bool watched)
{
    const bool pg = backend == rt::Backend::PostgreSQL;
    testsupport::PeakVfs files;  // before the connection opens them
    QTemporaryDir dir;
    rt::Transaction tr;
    QString failure;
    if (pg) {
        // The server's database at the version, its checks its own.
        const rt::Schema old = testsupport::schemaUpTo(kVersion);
        if (!databases.connectFresh(tr, rt::Backend::PostgreSQL) || old.upgrade(tr) != 0)
            failure = tr.sqlErrText();
        if (failure.isEmpty())
            failure = testsupport::storeOfficeWork(tr, sales);
        if (failure.isEmpty() && kClerkTimeout > 0) {
            tr.setStatementTimeout(kClerkTimeout);
            tr.setAutoCommit(true);
            if (tr.executeImmediate(QStringLiteral("SET statement_timeout = %1").arg(qint64(kClerkTimeout) * 1000))
                != 0)
                failure = tr.sqlErrText();
            tr.setAutoCommit(false);
        }
    } else {
        failure = testsupport::makeOldDatabase(tr, dir.filePath(QStringLiteral("ticketry.db")), kVersion, sales);
    }
    // --one-table: the sales alone, the file made compact around them.
    if (failure.isEmpty() && kOneTable && !pg)
        failure = testsupport::keepSalesAlone(tr);
    Measured m;
    if (failure.isEmpty() && !pg) {
        const auto pages = pragma(tr, "page_count"), free = pragma(tr, "freelist_count"),
                   size = pragma(tr, "page_size");
        m.used = pages && free && size ? (*pages - *free) * *size : 0;
        tr.rollback();
        tr.disconnect();
        if (tr.connect() != 0)
            failure = tr.sqlErrText();
    }
    const rt::Schema schema = rt::Schema::builtIn();
    if (failure.isEmpty()) {
        const std::optional<qint64> asked = schema.upgradeRoom(tr);
        m.asked = asked.value_or(-1);
    }
    std::vector<Step> steps;
    double beforeFirst = 0;
    for (auto _ : state) {
        if (!failure.isEmpty())
            break;
        files.reset();
        const qint64 before = files.now();
        benchkit::Stopwatch watch;
        std::optional<Watcher> watcher;
        if (watched)
            watcher.emplace(files, before);
        watch.start();
        const long rc = schema.upgrade(tr);
        watch.stop();
        if (watcher) {
            steps = watcher->steps();
            beforeFirst = watcher->beforeFirstStep();
        }
        state.SetIterationTime(watch.seconds());
        if (rc != 0)
            failure = tr.sqlErrText();
        m.peak = std::max(files.peak() - before, watcher ? watcher->highest() : 0);
        const auto [least, first] = g_seconds.try_emplace({backend, sales, watched}, watch.seconds());
        if (!first)
            least->second = std::min(least->second, watch.seconds());
    }
    if (!failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    constexpr double mb = 1024.0 * 1024.0;
    state.counters["used_MB"] = double(m.used) / mb;
    state.counters["peak_MB"] = double(m.peak) / mb;
    state.counters["asked_MB"] = double(m.asked) / mb;
    if (!watched)
        return;
    if (!pg)
        g_measured[sales] = m;
    const rt::WorkMeasure* refill = rt::workMeasure(QStringLiteral("sk_money_fill"));
    std::printf("  before the first step: %.2f s without a report\n", beforeFirst);
    for (const Step& step : steps) {
        std::printf("  step %s: %.2f s, at most %.2f s without a report, peak +%.1f MB\n", qUtf8Printable(step.what),
                    step.seconds, step.longestGap, double(step.peak) / (1024.0 * 1024.0));
        if (refill && step.words == refill->what)
            g_refill[{backend, sales}] = step.seconds;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--sales=")))
            continue;
        kSales.clear();
        for (const QString& n : arg.mid(8).split(QLatin1Char(',')))
            kSales.push_back(n.toLongLong());
        std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
        --argc;
        break;
    }
    for (int i = 1; i < argc; ++i) {
        bool* flag = qstrcmp(argv[i], "--one-table") == 0  ? &kOneTable
                     : qstrcmp(argv[i], "--postgres") == 0 ? &kPostgres
                                                           : nullptr;
        if (!flag)
            continue;
        *flag = true;
        std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
        --argc;
        --i;
    }
    if (const auto v = benchkit::takeCount(argc, argv, "--version"))
        kVersion = int(*v);
    if (const auto t = benchkit::takeCount(argc, argv, "--clerk-timeout"))
        kClerkTimeout = int(*t);
    benchkit::Program<QApplication> program(argc, argv);
    if (!rt::hasFunction(QStringLiteral("sk_money_fill")))
        return 1;  // the refill is part of the upgrade
    const std::vector<rt::Backend> backends =
        kPostgres ? std::vector<rt::Backend>{rt::Backend::PostgreSQL} : benchkit::backends();
    for (const qint64 sales : kSales)
        for (const rt::Backend backend : backends)
            for (const bool watched : {true, false})
                benchmark::RegisterBenchmark(QStringLiteral("%1upgrade_from_%2/%3_sales%4")
                                                 .arg(backend == rt::Backend::PostgreSQL ? QStringLiteral("postgres/")
                                                                                         : QString())
                                                 .arg(kVersion)
                                                 .arg(sales)
                                                 .arg(watched ? QString() : QStringLiteral("_unwatched"))
                                                 .toStdString()
                                                 .c_str(),
                                             [backend, sales, watched, &program](benchmark::State& state) {
                                                 upgradeRun(state, program.databases(), backend, sales, watched);
                                             })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
    program.run();
    for (const qint64 sales : kSales)
        for (const rt::Backend backend : backends) {
            const auto w = g_seconds.find({backend, sales, true}), u = g_seconds.find({backend, sales, false});
            if (w == g_seconds.end() || u == g_seconds.end() || u->second <= 0)
                continue;
            const double ratio = w->second / u->second;
            std::printf("%s%lld sales: watched / unwatched = %.3f (target <= 1.05: %s)\n",
                        backend == rt::Backend::PostgreSQL ? "postgres, " : "", static_cast<long long>(sales), ratio,
                        benchkit::verdict(ratio, 1.05));
        }
    for (const qint64 sales : kSales) {
        const auto lite = g_refill.find({rt::Backend::SQLite, sales}), pg = g_refill.find({rt::Backend::PostgreSQL, sales});
        if (lite == g_refill.end() || pg == g_refill.end() || lite->second <= 0)
            continue;
        const double ratio = pg->second / lite->second;
        std::printf("%lld sales: refill postgres / sqlite = %.2f (%.1f s / %.1f s) (target <= 3: %s)\n",
                    static_cast<long long>(sales), ratio, pg->second, lite->second, benchkit::verdict(ratio, 3));
    }
    constexpr double mb = 1024.0 * 1024.0;
    for (const auto& [sales, m] : g_measured) {
        const double ratio = m.peak > 0 ? double(m.asked) / double(m.peak) : 0;
        std::printf("%lld sales: %.1f MB in use, peak +%.1f MB (%.2f x), asked %.1f MB; asked / peak = %.2f "
                    "(target >= 1.05: %s)\n",
                    static_cast<long long>(sales), double(m.used) / mb, double(m.peak) / mb,
                    m.used ? double(m.peak) / double(m.used) : 0.0, double(m.asked) / mb, ratio,
                    ratio >= 1.05 ? "met" : "NOT met");
    }
    return 0;
}
