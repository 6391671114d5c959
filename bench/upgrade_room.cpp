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
// benchmark's time is the upgrade's. --version=V starts from another
// version (26: no rebuild, nothing asked); --one-table keeps the sales alone
// (the file one table: its copy finds no pages a table before it gave up).
#include "bench/benchkit.h"
#include "runtime/schema.h"
#include "sharedkit/salemoney.h"
#include "support/olddatabase.h"
#include "support/peakvfs.h"

#include <QTemporaryDir>

namespace {

std::vector<qint64> kSales = {20000, 200000};  // --sales=N[,M...]
int kVersion = 25;                             // --version=V
bool kOneTable = false;                        // --one-table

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

void upgradeRun(benchmark::State& state, qint64 sales)
{
    testsupport::PeakVfs files;  // before the connection opens them
    QTemporaryDir dir;
    rt::Transaction tr;
    QString failure = testsupport::makeOldDatabase(tr, dir.filePath(QStringLiteral("ticketry.db")), kVersion, sales);
    // --one-table: the sales alone, the file made compact around them.
    if (failure.isEmpty() && kOneTable)
        failure = testsupport::keepSalesAlone(tr);
    Measured m;
    if (failure.isEmpty()) {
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
    for (auto _ : state) {
        if (!failure.isEmpty())
            break;
        files.reset();
        const qint64 before = files.now();
        benchkit::Stopwatch watch;
        watch.start();
        const long rc = schema.upgrade(tr);
        watch.stop();
        state.SetIterationTime(watch.seconds());
        if (rc != 0)
            failure = tr.sqlErrText();
        m.peak = files.peak() - before;
    }
    if (!failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    constexpr double mb = 1024.0 * 1024.0;
    state.counters["used_MB"] = double(m.used) / mb;
    state.counters["peak_MB"] = double(m.peak) / mb;
    state.counters["asked_MB"] = double(m.asked) / mb;
    g_measured[sales] = m;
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
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--one-table") == 0) {
            kOneTable = true;
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
            --argc;
            break;
        }
    if (const auto v = benchkit::takeCount(argc, argv, "--version"))
        kVersion = int(*v);
    benchkit::Program<QApplication> program(argc, argv);
    if (!rt::hasFunction(QStringLiteral("sk_money_fill")))
        return 1;  // the refill is part of the upgrade
    for (const qint64 sales : kSales)
        benchmark::RegisterBenchmark(
            QStringLiteral("upgrade_from_%1/%2_sales").arg(kVersion).arg(sales).toStdString().c_str(),
            [sales](benchmark::State& state) { upgradeRun(state, sales); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    program.run();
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
