// DataWindow engine benchmarks against hand-written equivalents, on SQLite
// and, when TICKETRY_PG_HOST (PORT / USER / PASSWORD / DB) name a server, on
// PostgreSQL:
//   retrieve of 100,000 rows x 10 columns (integers, text, exact decimals,
//     date-times) into a DataStore vs a raw loop over the driver's C API
//     producing the same typed values (target 3x); the former raw QSqlQuery
//     loop is printed beside it for comparison
//   filter (two terms) + sort (two keys) vs std:: algorithms on extracted
//     values (target 3x)
//   update of 10,000 modified rows vs a raw prepared loop on the driver's C
//     API (target 1.5x)
//   memory of 100,000 retrieved rows vs the raw values' size (target 3x)
// The ratios and absolute times are printed at the end.
#include "bench/benchkit.h"
#include "runtime/datetime.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

using namespace rt;
using namespace rt::dw;

namespace {

// Read results are checked against this count and the raw vectors are sized by it. The PostgreSQL
// insert spells out its own 100000 in generate_series, so a change here has to be made there too.
constexpr int Rows = 100000;
// Both update benchmarks touch ids 1 to 10000, so this must not exceed Rows.
constexpr int UpdateRows = 10000;
// The column order is a contract: pushRow and qsqlRetrieve read by position, and d_bench repeats
// the same list. ORDER BY id puts id r in row r, which lets the DataStore update address by row
// number the same rows that the raw update addresses by id.
const char* const Select = "SELECT id, n1, n2, s1, s2, s3, amount, rate, d1, d2 FROM bench_row ORDER BY id";

using benchkit::nameOf;
using benchkit::pgOf;
using benchkit::sqliteOf;

// One connection with a filled bench_row table, shared by the benchmarks of a backend. Members are
// destroyed in reverse order, so the transaction goes before the temporary folder that holds its
// SQLite file.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Transaction> tr;
    Backend backend = Backend::SQLite;

    // Connects, recreates the table, fills it and commits. A failed connect or commit ends the
    // process through qFatal, since no timing would mean anything without the data.
    explicit Fixture(Backend b) : backend(b)
    {
        tr = std::make_unique<Transaction>();
        if (b == Backend::SQLite) {
            tr->setDbms(QStringLiteral("sqlite"));
            const QString file = dir.filePath(QStringLiteral("bench.db"));
            if (!QFile(file).open(QIODevice::WriteOnly))   // outside the data folder: made before connecting
                qFatal("cannot create %s", qPrintable(file));
            tr->setServerName(QStringLiteral("sqlite:") + file);
        } else {
            benchkit::configurePg(*tr, qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
        }
        if (tr->connect() != 0)
            qFatal("connect: %s", qPrintable(tr->sqlErrText()));
        const bool pg = b == Backend::PostgreSQL;
        // A PostgreSQL server keeps the table from an earlier run, because nothing drops it at the
        // end; the SQLite file starts out empty.
        tr->executeImmediate(QStringLiteral("DROP TABLE IF EXISTS bench_row"));
        // Both date-time columns use %1, and the single arg() call replaces both. TIMESTAMP(3)
        // keeps milliseconds, the unit the raw side stores.
        tr->executeImmediate(QStringLiteral(
            "CREATE TABLE bench_row (id INTEGER PRIMARY KEY, n1 INTEGER, n2 INTEGER, s1 VARCHAR(10), "
            "s2 VARCHAR(20), s3 VARCHAR(10), amount NUMERIC(12,2), rate NUMERIC(6,3), d1 %1, d2 %1)")
                                 .arg(pg ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME")));
        if (pg) {
            // The same values as the SQLite loop below, made on the server.
            if (tr->executeImmediate(QStringLiteral(
                    "INSERT INTO bench_row SELECT i, i % 1000, i % 37, 'A' || lpad((i % 5000)::text, 5, '0'), "
                    "'票务部' || (i % 300), lpad(i::text, 8, '0'), (i * 7 % 100000) / 100.0, (i % 1000) / 1000.0, "
                    "timestamp '2024-01-01 08:00' + i * interval '1 minute', "
                    "timestamp '2024-01-01 08:00' + (i % 400) * interval '1 day' "
                    "FROM generate_series(1, 100000) i"))
                != 0)
                qFatal("insert: %s", qPrintable(tr->sqlErrText()));
        } else {
            const QString ins = QStringLiteral("INSERT INTO bench_row VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const QDateTime base = rt::datetime(QDate(2024, 1, 1), QTime(8, 0));
            for (int i = 1; i <= Rows; ++i) {
                // Values follow from i alone, so every run sees the same data. For i = 5007: n1 is
                // 7, n2 is 12, s1 is A00007, s2 ends in 207, s3 is 00005007, amount is 35049 at
                // scale 2 (350.49), rate is 0.007 and d2 lies 207 days after the base.
                tr->execute(ins, {Value(i), Value(i % 1000), Value(i % 37),
                                  Value(QStringLiteral("A%1").arg(i % 5000, 5, 10, QLatin1Char('0'))),
                                  Value(QStringLiteral("票务部%1").arg(i % 300)),
                                  Value(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))),
                                  Value(Decimal::fromParts(i * 7 % 100000, 2)), Value(Decimal::fromParts(i % 1000, 3)),
                                  Value(base.addSecs(i * 60)), Value(base.addDays(i % 400))});
            }
        }
        // The rows must be committed here: the benchmarks roll back on this same connection, and
        // that would otherwise take the table's contents with it.
        if (tr->commit() != 0)
            qFatal("commit: %s", qPrintable(tr->sqlErrText()));
    }
};

// Made on first use, dropped before the application object goes.
std::map<Backend, std::unique_ptr<Fixture>> fixtures;
// One retrieved DataStore per backend, kept between benchmarks. Each is handed a plain pointer to
// its fixture's Transaction, so this map has to be emptied before fixtures.
std::map<Backend, std::unique_ptr<DataStore>> datastores;

// The first call for a backend builds and fills its table, which is slow. Benchmarks therefore
// call this ahead of their timed loop. The reference stays valid until main clears the map.
Fixture& fixture(Backend b)
{
    auto& f = fixtures[b];
    if (!f)
        f = std::make_unique<Fixture>(b);
    return *f;
}

// Has to run before a DataStore names d_bench. The order of the columns gives their numbers,
// counted from 1: n2 is column 3, which BM_UpdateDataStore relies on.
void registerObject()
{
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

// The raw side: the same typed values the DataStore keeps (64-bit integers,
// text, exact decimals, date-times as milliseconds) in plain vectors.
struct RawRows {
    std::vector<qint64> id, n1, n2, d1, d2;
    std::vector<QString> s1, s2, s3;
    std::vector<Decimal> amount, rate;

    // Room for all rows is taken at once, so the raw loops don't pay for vectors regrowing and
    // moving their elements.
    void reserve()
    {
        for (auto* v : {&id, &n1, &n2, &d1, &d2})
            v->reserve(Rows);
        for (auto* v : {&s1, &s2, &s3})
            v->reserve(Rows);
        amount.reserve(Rows);
        rate.reserve(Rows);
    }
};

// One row of the bench table into the vectors, read by the driver's getters.
template <class Integer, class Text, class Dec, class Stamp>
void pushRow(RawRows& r, Integer integer, Text text, Dec decimal, Stamp stamp)
{
    // Positions count from 0 in the order of Select. Each call adds one element to every vector,
    // so index i means the same row in all of them; BM_FilterSortStd depends on that.
    r.id.push_back(integer(0));
    r.n1.push_back(integer(1));
    r.n2.push_back(integer(2));
    r.s1.push_back(text(3));
    r.s2.push_back(text(4));
    r.s3.push_back(text(5));
    r.amount.push_back(decimal(6));
    r.rate.push_back(decimal(7));
    r.d1.push_back(stamp(8));
    r.d2.push_back(stamp(9));
}

// SQLite's C API straight into the vectors.
void rawSqlite(Transaction& tr, RawRows& r)
{
    sqlite3* conn = sqliteOf(tr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(conn, Select, -1, &stmt, nullptr);
    // Drops whatever the caller's object held, so rows of an earlier read can't add to the count.
    r = RawRows{};
    r.reserve();
    // The getters read the row stmt currently stands on. SQLite's column text lasts only until the
    // next step, so each value is converted and stored before the loop moves on.
    auto text = [&](int c) { return benchkit::liteText(stmt, c); };
    auto decimal = [&](int c) { return benchkit::liteDecimal(stmt, c); };
    auto stamp = [&](int c) { return benchkit::stampMs(benchkit::liteView(stmt, c)); };
    // An error ends this loop just as the last row does. The caller notices by comparing the
    // number of rows with Rows.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        pushRow(r, [&](int c) { return qint64(sqlite3_column_int64(stmt, c)); }, text, decimal, stamp);
    }
    sqlite3_finalize(stmt);
}

// libpq straight into the vectors.
void rawPg(Transaction& tr, RawRows& r)
{
    PGconn* conn = pgOf(tr);
    // PQexec brings the whole result into client memory as text before the loop starts, so
    // transfer and parsing are both part of the measured time. A failed query has zero tuples and
    // shows up as a wrong row count.
    PGresult* res = PQexec(conn, Select);
    r = RawRows{};
    r.reserve();
    const int n = PQntuples(res);
    for (int i = 0; i < n; ++i) {
        auto integer = [&](int c) {
            qint64 v = 0;
            const char* p = PQgetvalue(res, i, c);
            std::from_chars(p, p + PQgetlength(res, i, c), v);
            return v;
        };
        auto text = [&](int c) { return QString::fromUtf8(PQgetvalue(res, i, c), PQgetlength(res, i, c)); };
        auto decimal = [&](int c) {
            // Dereferencing the parse result requires a number in the field. libpq returns an
            // empty string for null, so this holds only because the fixture fills amount and rate
            // in every row.
            return *Decimal::parse(std::string_view(PQgetvalue(res, i, c), size_t(PQgetlength(res, i, c))));
        };
        auto stamp = [&](int c) { return benchkit::stampMs({PQgetvalue(res, i, c), size_t(PQgetlength(res, i, c))}); };
        pushRow(r, integer, text, decimal, stamp);
    }
    PQclear(res);
}

void rawRetrieve(Backend b, RawRows& r)
{
    if (b == Backend::SQLite)
        rawSqlite(*fixture(b).tr, r);
    else
        rawPg(*fixture(b).tr, r);
}

// The former baseline: a QSqlQuery loop through the Qt drivers.
void qsqlRetrieve(Backend b)
{
    Transaction& tr = *fixture(b).tr;
    QSqlQuery q(tr.sqlDatabase());
    // Forward-only lets the driver skip caching rows for moving backwards, which this loop never
    // does.
    q.setForwardOnly(true);
    q.exec(QString::fromLatin1(Select));
    std::vector<qint64> id, n1, n2;
    std::vector<QString> s1, s2, s3;
    std::vector<Decimal> amount, rate;
    std::vector<QDateTime> d1, d2;
    while (q.next()) {
        id.push_back(q.value(0).toLongLong());
        n1.push_back(q.value(1).toLongLong());
        n2.push_back(q.value(2).toLongLong());
        s1.push_back(q.value(3).toString());
        s2.push_back(q.value(4).toString());
        s3.push_back(q.value(5).toString());
        // The driver's variant depends on the backend; fromDriver turns it into the exact decimal
        // that the other loops also produce.
        amount.push_back(sql::fromDriver(q.value(6), Type::Decimal, b).toDecimal());
        rate.push_back(sql::fromDriver(q.value(7), Type::Decimal, b).toDecimal());
        d1.push_back(sql::fromDriver(q.value(8), Type::DateTime, b).toDateTime());
        d2.push_back(sql::fromDriver(q.value(9), Type::DateTime, b).toDateTime());
    }
    benchmark::DoNotOptimize(id.data());
}

void BM_RetrieveRaw(benchmark::State& state, Backend b)
{
    fixture(b);
    for (auto _ : state) {
        // Created inside the loop, so allocating and freeing the vectors is timed, as building and
        // destroying the DataStore is in BM_RetrieveDataStore.
        RawRows r;
        rawRetrieve(b, r);
        if (r.id.size() != size_t(Rows))
            state.SkipWithError("raw retrieve failed");
        benchmark::DoNotOptimize(r.id.data());
    }
}

void BM_RetrieveQSqlQuery(benchmark::State& state, Backend b)
{
    fixture(b);
    for (auto _ : state)
        qsqlRetrieve(b);
}

void BM_RetrieveDataStore(benchmark::State& state, Backend b)
{
    fixture(b);
    for (auto _ : state) {
        DataStore ds;
        ds.setDataObject(QStringLiteral("d_bench"));
        ds.setTransObject(fixture(b).tr.get());
        if (ds.retrieve() != Rows)
            state.SkipWithError("retrieve failed");
    }
}

DataStore& retrieved(Backend b)
{
    auto& ds = datastores[b];
    if (!ds) {
        ds = std::make_unique<DataStore>();
        ds->setDataObject(QStringLiteral("d_bench"));
        ds->setTransObject(fixture(b).tr.get());
        if (ds->retrieve() != Rows)
            qFatal("retrieve: %s", qPrintable(ds->lastError()));
        // Ends any transaction the retrieve left open, so later benchmarks start from a clean
        // state on the shared connection.
        fixture(b).tr->rollback();
    }
    return *ds;
}

// Filter "n1 > 500 and s1 <> 'A00007'", then sort "s2 A, n2 D".
void BM_FilterSortStd(benchmark::State& state)
{
    RawRows r;
    rawRetrieve(Backend::SQLite, r);
    struct Item {
        qint64 id, n1, n2;
        QString s1, s2;
    };
    // The rows are extracted before timing starts, and only with the columns that the filter and
    // sort use, plus the id.
    std::vector<Item> all;
    for (size_t i = 0; i < r.id.size(); ++i)
        all.push_back({r.id[i], r.n1[i], r.n2[i], r.s1[i], r.s2[i]});
    for (auto _ : state) {
        std::vector<Item> rows;
        rows.reserve(all.size());
        // Keeps 49,900 rows: n1 runs from 501 to 999 in 499 of every 1,000 rows. Rows with s1 =
        // A00007 have n1 = 7, so the first term already drops them.
        std::copy_if(all.begin(), all.end(), std::back_inserter(rows),
                     [](const Item& it) { return it.n1 > 500 && it.s1 != QLatin1String("A00007"); });
        // s2 compares as text, so a suffix of 10 sorts before 2. Equal s2 falls to n2, larger
        // first, and a stable sort leaves full ties in id order.
        std::stable_sort(rows.begin(), rows.end(), [](const Item& a, const Item& b) {
            if (const int c = a.s2.compare(b.s2); c != 0)
                return c < 0;
            return a.n2 > b.n2;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_FilterSortDataStore(benchmark::State& state)
{
    DataStore& ds = retrieved(Backend::SQLite);
    for (auto _ : state) {
        ds.setFilter(QStringLiteral("n1 > 500 and s1 <> 'A00007'"));
        ds.filter();
        ds.setSort(QStringLiteral("s2 A, n2 D"));
        ds.sort();
        // The reset is not timed. The filter goes first so that all rows are back, then the id
        // order is restored: the DataStore is shared, and updates by row number need id r in row
        // r.
        state.PauseTiming();
        ds.setFilter(QString());
        ds.filter();
        ds.setSort(QStringLiteral("id A"));
        ds.sort();
        state.ResumeTiming();
    }
}

// The raw update: one prepared statement on the driver's C API, two
// integers bound per row.
void BM_UpdateRaw(benchmark::State& state, Backend b)
{
    Transaction& tr = *fixture(b).tr;
    const char* update = b == Backend::SQLite ? "UPDATE bench_row SET n2 = ? WHERE id = ?"
                                              : "UPDATE bench_row SET n2 = $1 WHERE id = $2";
    // Stays null on PostgreSQL, which is how the cleanup at the end tells the two backends apart.
    sqlite3_stmt* stmt = nullptr;
    if (b == Backend::SQLite)
        sqlite3_prepare_v2(sqliteOf(tr), update, -1, &stmt, nullptr);
    else
        PQclear(PQprepare(pgOf(tr), "bench_update", update, 2, nullptr));
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Groups the 10,000 updates into one transaction, so there is no commit per row and the
        // rollback below can undo them all.
        tr.beginIfNeeded(true);
        for (int i = 1; i <= UpdateRows; ++i) {
            if (b == Backend::SQLite) {
                // Row 10 gets 11 in the first round and 12 in the second, the same numbers that
                // BM_UpdateDataStore writes.
                sqlite3_bind_int64(stmt, 1, round + i);
                sqlite3_bind_int64(stmt, 2, i);
                sqlite3_step(stmt);
                // A stepped statement must be reset before new values can be bound to it.
                sqlite3_reset(stmt);
            } else {
                // The byte arrays own the text that values points to, so they have to live until
                // PQexecPrepared returns. Null lengths and formats mean zero-terminated text
                // parameters.
                const QByteArray a = QByteArray::number(round + i), k = QByteArray::number(i);
                const char* values[] = {a.constData(), k.constData()};
                PQclear(PQexecPrepared(pgOf(tr), "bench_update", 2, values, nullptr, nullptr, 0));
            }
        }
        // The rollback restores the table for the next round and is kept out of the time, as in
        // BM_UpdateDataStore; neither side measures a commit.
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    if (stmt)
        sqlite3_finalize(stmt);
    else
        PQclear(PQexec(pgOf(tr), "DEALLOCATE bench_update"));
}

void BM_UpdateDataStore(benchmark::State& state, Backend b)
{
    DataStore& ds = retrieved(b);
    Transaction& tr = *fixture(b).tr;
    int round = 0;
    for (auto _ : state) {
        // Changing the values is set-up and not timed; only update() is, which returns 1 on
        // success.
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

// Memory: bytes held by the datastore's rows against the raw values'
// size (8 bytes per integer and datetime, 16 per decimal, UTF-16 text).
void BM_Memory(benchmark::State& state)
{
    DataStore& ds = retrieved(Backend::SQLite);
    double raw = 0;
    // For the row with id 5007 this adds 40 bytes for three integers and two date-times, 32 for
    // two decimals and 40 for 20 characters of text: 112 bytes.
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
    // RatioReporter finds this counter by the name "ratio", so the two must stay in step.
    state.counters["ratio"] = double(ds.memoryUsage()) / raw;
}

// Prints the usual console output and also keeps each run's time, from which main works out the
// ratios once all benchmarks are done.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Real time per iteration in the benchmark's own unit, milliseconds for the timed
            // pairs. A repeated name overwrites the earlier time.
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
    registerObject();
    const std::vector<Backend> backends = benchkit::backends();
    for (Backend b : backends) {
        // The ratio lookups below rebuild these names from the same suffix, so both places must
        // change together.
        const std::string suffix = std::string("/") + nameOf(b);
        benchmark::RegisterBenchmark(("BM_RetrieveRaw" + suffix).c_str(), BM_RetrieveRaw, b)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RetrieveDataStore" + suffix).c_str(), BM_RetrieveDataStore, b)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RetrieveQSqlQuery" + suffix).c_str(), BM_RetrieveQSqlQuery, b)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_UpdateRaw" + suffix).c_str(), BM_UpdateRaw, b)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_UpdateDataStore" + suffix).c_str(), BM_UpdateDataStore, b)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_FilterSortStd", BM_FilterSortStd)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FilterSortDataStore", BM_FilterSortDataStore)->Unit(benchmark::kMillisecond);
    // Reads a size, not a speed, so one iteration is enough. Its result is picked up through the
    // counter and not by name.
    benchmark::RegisterBenchmark("BM_Memory", BM_Memory)->Iterations(1);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Divides engine time by raw time: 150 ms against 60 ms prints 2.50x and meets a target of 3.
    // A pair with a side that did not run, for example because of a benchmark filter, is left out.
    // A target of 0 prints no verdict.
    auto ratio = [&](const std::string& engine, const std::string& raw, double target) {
        const auto e = reporter.times.find(engine), r = reporter.times.find(raw);
        if (e == reporter.times.end() || r == reporter.times.end() || r->second <= 0)
            return;
        const double x = e->second / r->second;
        // Adding 3 skips the "BM_" prefix in the printed names.
        std::printf("%-34s %6.2fx  (%8.1f ms vs %8.1f ms for %s", engine.c_str() + 3, x, e->second, r->second,
                    raw.c_str() + 3);
        if (target > 0)
            std::printf("; target %.1fx: %s)\n", target, x <= target ? "met" : "NOT met");
        else
            std::printf("; for comparison)\n");
    };
    std::printf("\nRatios against the hand-written equivalents:\n");
    for (Backend b : backends) {
        const std::string s = std::string("/") + nameOf(b);
        ratio("BM_RetrieveDataStore" + s, "BM_RetrieveRaw" + s, 3.0);
        ratio("BM_RetrieveQSqlQuery" + s, "BM_RetrieveRaw" + s, 0);
        ratio("BM_UpdateDataStore" + s, "BM_UpdateRaw" + s, 1.5);
    }
    ratio("BM_FilterSortDataStore", "BM_FilterSortStd", 3.0);
    // Still 0 when BM_Memory did not run, and then no line is printed.
    if (reporter.memoryRatio > 0)
        std::printf("%-34s %6.2fx  (target 3.0x: %s)\n", "Memory", reporter.memoryRatio,
                    reporter.memoryRatio <= 3.0 ? "met" : "NOT met");
    std::fflush(stdout);
    // The DataStores go first because they were given the fixtures' transactions. Both maps are
    // global, so without these calls the connections would outlive the application object.
    datastores.clear();
    fixtures.clear();
    benchmark::Shutdown();
    return 0;
}
