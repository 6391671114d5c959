// DataWindow engine benchmarks against hand-written equivalents:
//   retrieve of 100,000 rows x 10 columns vs a raw QSqlQuery loop into vectors (target 2x)
//   filter (two terms) + sort (two keys) vs std:: algorithms on extracted values (target 3x)
//   update of 10,000 modified rows vs a raw prepared loop (target 1.5x)
//   memory of 100,000 retrieved rows vs the raw values' size (target 3x)
// The ratios are printed at the end.
#include "runtime/datetime.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace rt;
using namespace rt::dw;

namespace {

constexpr int Rows = 100000;
constexpr int UpdateRows = 10000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Transaction> tr;

    Fixture()
    {
        tr = std::make_unique<Transaction>();
        tr->setDbms(QStringLiteral("sqlite"));
        tr->setServerName(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.db")));
        if (tr->connect() != 0)
            qFatal("connect: %s", qPrintable(tr->sqlErrText()));
        tr->execute(QStringLiteral(
            "CREATE TABLE bench_row (id INTEGER PRIMARY KEY, n1 INTEGER, n2 INTEGER, s1 VARCHAR(10), "
            "s2 VARCHAR(20), s3 VARCHAR(10), amount NUMERIC(12,2), rate NUMERIC(6,3), d1 DATETIME, d2 DATETIME)"));
        const QString ins = QStringLiteral("INSERT INTO bench_row VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QDateTime base = rt::datetime(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 1; i <= Rows; ++i) {
            tr->execute(ins, {Value(i), Value(i % 1000), Value(i % 37), Value(QStringLiteral("A%1").arg(i % 5000, 5, 10, QLatin1Char('0'))),
                              Value(QStringLiteral("票务部%1").arg(i % 300)), Value(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))),
                              Value(Decimal::fromParts(i * 7 % 100000, 2)), Value(Decimal::fromParts(i % 1000, 3)),
                              Value(base.addSecs(i * 60)), Value(base.addDays(i % 400))});
        }
        tr->commit();
        registerObjectSource(QStringLiteral("d_bench"), QStringLiteral(
            "table:\n"
            "  select: SELECT id, n1, n2, s1, s2, s3, amount, rate, d1, d2 FROM bench_row ORDER BY id\n"
            "  updatetable: bench_row\n"
            "  updatewhere: 0\n"
            "columns:\n"
            "  - { name: id, type: long, key: yes, update: yes }\n"
            "  - { name: n1, type: long, update: yes }\n"
            "  - { name: n2, type: long, update: yes }\n"
            "  - { name: s1, type: char(10), update: yes }\n"
            "  - { name: s2, type: char(20), update: yes }\n"
            "  - { name: s3, type: char(10), update: yes }\n"
            "  - { name: amount, type: decimal(2), update: yes }\n"
            "  - { name: rate, type: decimal(3), update: yes }\n"
            "  - { name: d1, type: datetime, update: yes }\n"
            "  - { name: d2, type: datetime, update: yes }\n"));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The raw side: typed vectors filled by a QSqlQuery loop.
struct RawRows {
    std::vector<qint64> id, n1, n2;
    std::vector<QString> s1, s2, s3;
    std::vector<Decimal> amount, rate;
    std::vector<QDateTime> d1, d2;
};

void rawRetrieve(RawRows& r)
{
    Transaction& tr = *fixture().tr;
    QSqlQuery q(tr.sqlDatabase());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT id, n1, n2, s1, s2, s3, amount, rate, d1, d2 FROM bench_row ORDER BY id"));
    const Backend b = tr.backend();
    r = RawRows{};
    for (auto* v : {&r.id, &r.n1, &r.n2})
        v->reserve(Rows);
    while (q.next()) {
        r.id.push_back(q.value(0).toLongLong());
        r.n1.push_back(q.value(1).toLongLong());
        r.n2.push_back(q.value(2).toLongLong());
        r.s1.push_back(q.value(3).toString());
        r.s2.push_back(q.value(4).toString());
        r.s3.push_back(q.value(5).toString());
        r.amount.push_back(sql::fromDriver(q.value(6), Type::Decimal, b).toDecimal());
        r.rate.push_back(sql::fromDriver(q.value(7), Type::Decimal, b).toDecimal());
        r.d1.push_back(sql::fromDriver(q.value(8), Type::DateTime, b).toDateTime());
        r.d2.push_back(sql::fromDriver(q.value(9), Type::DateTime, b).toDateTime());
    }
}

void BM_RetrieveRaw(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        RawRows r;
        rawRetrieve(r);
        benchmark::DoNotOptimize(r.id.data());
    }
}
BENCHMARK(BM_RetrieveRaw)->Unit(benchmark::kMillisecond);

void BM_RetrieveDataStore(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        DataStore ds;
        ds.setDataObject(QStringLiteral("d_bench"));
        ds.setTransObject(fixture().tr.get());
        if (ds.retrieve() != Rows)
            state.SkipWithError("retrieve failed");
    }
}
BENCHMARK(BM_RetrieveDataStore)->Unit(benchmark::kMillisecond);

DataStore& retrieved()
{
    static DataStore ds;
    if (ds.rowCount() == 0) {
        fixture();
        ds.setDataObject(QStringLiteral("d_bench"));
        ds.setTransObject(fixture().tr.get());
        if (ds.retrieve() != Rows)
            qFatal("retrieve: %s", qPrintable(ds.lastError()));
        fixture().tr->rollback();
    }
    return ds;
}

// Filter "n1 > 500 and s1 <> 'A00007'", then sort "s2 A, n2 D".
void BM_FilterSortStd(benchmark::State& state)
{
    RawRows r;
    rawRetrieve(r);
    struct Item {
        qint64 id, n1, n2;
        QString s1, s2;
    };
    std::vector<Item> all;
    for (size_t i = 0; i < r.id.size(); ++i)
        all.push_back({r.id[i], r.n1[i], r.n2[i], r.s1[i], r.s2[i]});
    for (auto _ : state) {
        std::vector<Item> rows;
        rows.reserve(all.size());
        std::copy_if(all.begin(), all.end(), std::back_inserter(rows),
                     [](const Item& it) { return it.n1 > 500 && it.s1 != QLatin1String("A00007"); });
        std::stable_sort(rows.begin(), rows.end(), [](const Item& a, const Item& b) {
            if (const int c = a.s2.compare(b.s2); c != 0)
                return c < 0;
            return a.n2 > b.n2;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FilterSortStd)->Unit(benchmark::kMillisecond);

void BM_FilterSortDataStore(benchmark::State& state)
{
    DataStore& ds = retrieved();
    for (auto _ : state) {
        ds.setFilter(QStringLiteral("n1 > 500 and s1 <> 'A00007'"));
        ds.filter();
        ds.setSort(QStringLiteral("s2 A, n2 D"));
        ds.sort();
        state.PauseTiming();
        ds.setFilter(QString());
        ds.filter();
        ds.setSort(QStringLiteral("id A"));
        ds.sort();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FilterSortDataStore)->Unit(benchmark::kMillisecond);

void BM_UpdateRaw(benchmark::State& state)
{
    Transaction& tr = *fixture().tr;
    int round = 0;
    for (auto _ : state) {
        ++round;
        tr.beginIfNeeded(true);
        QSqlQuery q(tr.sqlDatabase());
        q.prepare(QStringLiteral("UPDATE bench_row SET n2 = ? WHERE id = ?"));
        for (int i = 1; i <= UpdateRows; ++i) {
            q.bindValue(0, QVariant(qint64(round + i)));
            q.bindValue(1, QVariant(qint64(i)));
            q.exec();
        }
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateRaw)->Unit(benchmark::kMillisecond);

void BM_UpdateDataStore(benchmark::State& state)
{
    DataStore& ds = retrieved();
    Transaction& tr = *fixture().tr;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (long r = 1; r <= UpdateRows; ++r)
            ds.setItem(r, 3, Value(int(round + r)));
        state.ResumeTiming();
        if (ds.update(true, true) != 1)
            state.SkipWithError("update failed");
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateDataStore)->Unit(benchmark::kMillisecond);

// Memory: bytes held by the datastore's rows against the raw values'
// size (8 bytes per integer and datetime, 16 per decimal, UTF-16 text).
void BM_Memory(benchmark::State& state)
{
    DataStore& ds = retrieved();
    double raw = 0;
    for (long r = 1; r <= ds.rowCount(); ++r)
        for (int c = 1; c <= ds.columnCount(); ++c) {
            const Value v = ds.getItem(r, c);
            switch (v.type()) {
            case Type::String: raw += 2.0 * double(v.toString().size()); break;
            case Type::Decimal: raw += 16; break;
            default: raw += 8; break;
            }
        }
    for (auto _ : state)
        benchmark::DoNotOptimize(ds.memoryUsage());
    state.counters["engine_bytes"] = double(ds.memoryUsage());
    state.counters["raw_bytes"] = raw;
    state.counters["ratio"] = double(ds.memoryUsage()) / raw;
}
BENCHMARK(BM_Memory)->Iterations(1);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto it = r.counters.find("ratio");
            if (it != r.counters.end())
                memoryRatio = it->second.value;
        }
    }
    std::map<std::string, double> times;
    double memoryRatio = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* engine, const char* raw, double target) {
        const auto e = reporter.times.find(engine), r = reporter.times.find(raw);
        if (e == reporter.times.end() || r == reporter.times.end() || r->second <= 0)
            return;
        const double x = e->second / r->second;
        std::printf("%-24s %6.2fx  (target %.1fx: %s)\n", engine + 3, x, target, x <= target ? "met" : "NOT met");
    };
    std::printf("\nRatios against the hand-written equivalents:\n");
    ratio("BM_RetrieveDataStore", "BM_RetrieveRaw", 2.0);
    ratio("BM_FilterSortDataStore", "BM_FilterSortStd", 3.0);
    ratio("BM_UpdateDataStore", "BM_UpdateRaw", 1.5);
    if (reporter.memoryRatio > 0)
        std::printf("%-24s %6.2fx  (target 3.0x: %s)\n", "Memory", reporter.memoryRatio,
                    reporter.memoryRatio <= 3.0 ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
