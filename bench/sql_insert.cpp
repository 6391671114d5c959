// 100,000 inserts in one transaction: the embedded SQL API
// (rt::Transaction::execute with bound rt::Values) against a raw prepared
// QSqlQuery loop on the same connection, on the backends of bench/benchkit.h.
// Prints the ratio api / raw per backend at the end; the target is <= 1.3.
#include "bench/benchkit.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Also the id range: ids run from 0 to 99999, so the longest code is "T99999" (6 characters) and
// the largest raw amount 999.99, both within the columns created below.
constexpr int kRows = 100000;
const QString kInsert = QStringLiteral("INSERT INTO bench_insert (id, code, amount) VALUES (?, ?, ?)");

// Not owned: points at a local of main, which sets it before the benchmarks run, since run
// dereferences it unchecked.
benchkit::Databases* databases = nullptr;

// Leaves an empty, committed table, so the same primary keys can be inserted again in the next
// iteration.
bool freshTable(rt::Transaction& tr)
{
    tr.executeImmediate(QStringLiteral("DROP TABLE IF EXISTS bench_insert"));
    const bool ok = tr.executeImmediate(QStringLiteral("CREATE TABLE bench_insert (id INTEGER PRIMARY KEY, "
                                                       "code VARCHAR(12) NOT NULL, amount NUMERIC(12,2))"))
            == 0
        && tr.commit() == 0;
    if (!ok)
        std::fprintf(stderr, "cannot create the table: %s\n", qPrintable(tr.sqlErrText()));
    return ok;
}

QString codeOf(int i) { return QStringLiteral("T%1").arg(i); }

// Gives the stopwatch's seconds, or nullopt once a connection, table or insert step has failed and
// the state is marked as skipped.
std::optional<double> run(benchmark::State& state, rt::Backend backend, bool api)
{
    rt::Transaction tr;
    if (!databases->connectFresh(tr, backend)) {
        state.SkipWithError("cannot connect");
        return std::nullopt;
    }
    // A QSqlDatabase copy refers to the same connection, so both variants write through one
    // session.
    QSqlDatabase db = tr.sqlDatabase();
    benchkit::Stopwatch watch;
    for (auto _ : state) {
        // Table creation stays out of both clocks: the benchmark's is paused and the stopwatch has
        // not started yet.
        state.PauseTiming();
        if (!freshTable(tr)) {
            state.SkipWithError("cannot create the table");
            return std::nullopt;
        }
        state.ResumeTiming();
        watch.start();
        bool ok = true;
        if (api) {
            for (int i = 0; i < kRows && ok; ++i)
                ok = tr.execute(kInsert, {rt::Value(i), rt::Value(codeOf(i)), rt::Value(rt::Decimal::fromParts(i, 2))})
                     == 0;
            ok = ok && tr.commit() == 0;
        } else {
            // The raw loop binds what each driver takes for an exact decimal.
            const bool pg = backend == rt::Backend::PostgreSQL;
            db.transaction();
            QSqlQuery q(db);
            // Qt wants the forward-only mode set before prepare.
            q.setForwardOnly(!pg);
            q.prepare(kInsert);
            for (int i = 0; i < kRows && ok; ++i) {
                q.bindValue(0, qlonglong(i));
                q.bindValue(1, codeOf(i));
                // Padding the remainder to two digits keeps the value right: i = 1205 gives
                // "12.05", not "12.5".
                q.bindValue(2, pg ? QVariant(QStringLiteral("%1.%2").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0')))
                                  : QVariant(i / 100.0));
                ok = q.exec();
            }
            // Commit stands first so that it runs even after a failed insert and ends the
            // transaction; "&& ok" still reports the failure.
            ok = db.commit() && ok;
        }
        watch.stop();
        if (!ok) {
            state.SkipWithError(qPrintable(QStringLiteral("insert failed: ") + tr.sqlErrText()));
            return std::nullopt;
        }
    }
    // Rows are summed over all iterations, and kIsRate divides them by the elapsed time.
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    return watch.seconds();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchkit::Databases dbs;
    databases = &dbs;
    benchmark::Initialize(&argc, argv);
    benchkit::PairedRuns runs("api", "raw", "100k_inserts", 1.3);
    // Only registers the pairs; run is called from RunSpecifiedBenchmarks, so the ratios can be
    // printed only after that.
    runs.registerRuns(run);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runs.printRatios();
    return 0;
}
