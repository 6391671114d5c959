// 100,000 inserts in one transaction: the embedded SQL API
// (rt::Transaction::execute with bound rt::Values) against a raw prepared
// QSqlQuery loop on the same connection. SQLite always; PostgreSQL when
// TICKETRY_PG_HOST (and PORT / USER / PASSWORD / DB) are set.
// Prints the ratio api / raw per backend at the end; the target is <= 1.3.
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;
const QString kInsert = QStringLiteral("INSERT INTO bench_insert (id, code, amount) VALUES (?, ?, ?)");

QTemporaryDir* tempDir = nullptr;
std::map<std::string, double> secondsPerRun;   // "<backend>/<api|raw>" -> mean seconds per 100,000 rows

std::unique_ptr<rt::Transaction> connectTo(rt::Backend backend)
{
    auto tr = std::make_unique<rt::Transaction>();
    if (backend == rt::Backend::SQLite) {
        const QString file = tempDir->filePath(QStringLiteral("bench.db"));
        if (!QFile(file).open(QIODevice::Append))   // outside the data folder: made before connecting
            return nullptr;
        tr->setServerName(file);
    } else {
        tr->setServerName(qEnvironmentVariable("TICKETRY_PG_HOST") + QLatin1Char(':')
                          + qEnvironmentVariable("TICKETRY_PG_PORT", QStringLiteral("5432")));
        tr->setDatabase(qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
        tr->setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr->setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        tr->setDbms(QStringLiteral("PostgreSQL"));
    }
    if (tr->connect() != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(tr->sqlErrText()));
        return nullptr;
    }
    return tr;
}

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

void run(benchmark::State& state, rt::Backend backend, bool api)
{
    auto tr = connectTo(backend);
    if (!tr) {
        state.SkipWithError("cannot connect");
        return;
    }
    QSqlDatabase db = tr->sqlDatabase();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshTable(*tr)) {
            state.SkipWithError("cannot create the table");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        if (api) {
            for (int i = 0; i < kRows && ok; ++i)
                ok = tr->execute(kInsert, {rt::Value(i), rt::Value(codeOf(i)),
                                           rt::Value(rt::Decimal::fromParts(i, 2))}) == 0;
            ok = ok && tr->commit() == 0;
        } else {
            // The raw loop binds what each driver takes for an exact decimal.
            const bool pg = backend == rt::Backend::PostgreSQL;
            db.transaction();
            QSqlQuery q(db);
            q.setForwardOnly(!pg);
            q.prepare(kInsert);
            for (int i = 0; i < kRows && ok; ++i) {
                q.bindValue(0, qlonglong(i));
                q.bindValue(1, codeOf(i));
                q.bindValue(2, pg ? QVariant(QStringLiteral("%1.%2").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0')))
                                  : QVariant(i / 100.0));
                ok = q.exec();
            }
            ok = db.commit() && ok;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError(qPrintable(QStringLiteral("insert failed: ") + tr->sqlErrText()));
            return;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    const std::string key = std::string(backend == rt::Backend::SQLite ? "sqlite" : "postgres") + (api ? "/api" : "/raw");
    secondsPerRun[key] = total / double(state.iterations());
    tr->executeImmediate(QStringLiteral("DROP TABLE IF EXISTS bench_insert"));
    tr->commit();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    tempDir = &dir;
    benchmark::Initialize(&argc, argv);

    std::vector<rt::Backend> backends{rt::Backend::SQLite};
    if (!qEnvironmentVariable("TICKETRY_PG_HOST").isEmpty())
        backends.push_back(rt::Backend::PostgreSQL);
    for (rt::Backend b : backends) {
        const std::string name = b == rt::Backend::SQLite ? "sqlite" : "postgres";
        for (bool api : {false, true}) {
            benchmark::RegisterBenchmark((name + (api ? "/api_100k_inserts" : "/raw_100k_inserts")).c_str(),
                                         [b, api](benchmark::State& s) { run(s, b, api); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (rt::Backend b : backends) {
        const std::string name = b == rt::Backend::SQLite ? "sqlite" : "postgres";
        const auto api = secondsPerRun.find(name + "/api");
        const auto raw = secondsPerRun.find(name + "/raw");
        if (api != secondsPerRun.end() && raw != secondsPerRun.end() && raw->second > 0)
            std::printf("%s: api / raw = %.2f (target <= 1.30)\n", name.c_str(), api->second / raw->second);
    }
    return 0;
}
