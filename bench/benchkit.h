// The database benchmarks' common parts.
//
// Backends: SQLite always; PostgreSQL as well when TICKETRY_PG_HOST is set
// (scripts/pg-server.sh exports it): the server TICKETRY_PG_HOST:
// TICKETRY_PG_PORT (5432 when unset), the login TICKETRY_PG_USER /
// TICKETRY_PG_PASSWORD, and TICKETRY_PG_DB (postgres when unset) as the
// database the benchmark's own database is made from. nameOf gives the names
// used in benchmark names and ratio lines: "sqlite", "postgres".
//
// Databases: one per program, made after the application object and gone
// before it. connectFresh connects a transaction to an empty database of its
// own: SQLite a new file in a temporary folder, PostgreSQL the database
// "ticketry_bench_<pid>" dropped and made anew (other connections to it are
// ended) and dropped when the program ends, without a statement time-out
// (0: a fill of a million rows is no clerk's statement). A failure is false,
// with a line on stderr naming it. Databases(tag) is a second set beside the
// program's: its PostgreSQL database is "ticketry_bench_<pid><tag>".
//
// Paired runs: per backend, a baseline run and a subject run of one body,
// registered as "<backend>/<baseline>_<what>" then
// "<backend>/<subject>_<what>" (fixed iterations, milliseconds, real time).
// The body returns the seconds its measured sections took over all its
// iterations (a Stopwatch adds them up), or nothing when it skipped (after
// SkipWithError). printRatios prints one line per backend that has both
// runs: "<backend>: <subject> / <baseline> = x.xx (target <= t: met)", the
// ratio of their mean seconds per iteration, "NOT met" when it is above the
// target. verdict(ratio, target) is that last word, for a program's own
// ratio lines. A body that also gives the processor time of its measured
// sections (recordProcessorSeconds, a Stopwatch's cpuSeconds() over the
// iterations) gets a second line per backend, "... by processor time",
// against the same target: the program's whole processor time (its every
// thread), steadier than the clock's on a busy machine.
//
// Native connections, for raw baselines on the database's own C API (the
// program links SQLite and libpq): nativeOf<T> is the handle under a
// transaction's Qt SQL connection when the driver's handle type is typeName,
// else nullptr; sqliteOf / pgOf give SQLite's sqlite3* and libpq's PGconn*.
// rawExec runs one parameterless statement there (BEGIN, COMMIT ...).
// RawStatement is one statement prepared there from a text with `?`
// placeholders (none inside a literal): SQLite sqlite3_prepare_v2 / bind /
// step / reset, integers bound as integers; PostgreSQL PQprepare /
// PQexecPrepared under a name of its own (deallocated as it goes), every
// parameter as text. A RawValue is a null, an integer or a UTF-8 text (held
// by the caller until the call returns), any number a call. exec gives the
// rows the statement changed, -1 on an error; integers gives the first
// column of each row read as an integer, nullopt on an error. The
// rt::Transaction does not see these statements: the caller begins and ends
// their transaction with rawExec, between the transaction's own ones.
//
// takeCount(argc, argv, option): the number of the last argument
// "<option>=N" (std::atoll: 0 when N is no number), every such argument
// taken out of argv (argc lessened); nullopt when there is none. Called
// before Program, whose benchmark library refuses arguments it does not know.
//
// series(backend, first, last, wide): a FROM item naming the integers
// first..last as the column i of n: PostgreSQL generate_series (over bigint
// when wide, for products past the integer range; else integer, as
// functions taking integers want), SQLite a recursive WITH in a subquery.
//
// liteSelect / pgSelect: a select with `?` placeholders (none inside a
// literal) run once on the native connection, args bound as text in order
// (the caller holds them until the rows are read). liteSelect gives the
// SQLite statement prepared and bound, ready to step (the caller finalizes
// it), nullptr when it does not prepare. pgSelect gives libpq's result of
// the select with the `?` as $1..$n (the caller clears it), nullptr when it
// did not give rows.
//
// readRows(tr, select, args, onLite, onPg): select run once by liteSelect
// or pgSelect, onLite(stmt) called for each SQLite row (after its step),
// onPg(res, r) for each PostgreSQL row r; the rows read, -1 when the select
// did not prepare or run. SQLite's rows end at a failed step.
//
// Cell readers of the raw loops, a SQLite row's column c as the driver
// gives it: liteView its text (valid until the next step), liteText that as
// a QString, liteDecimal an amount (exact from an integer, rt::sql::
// decimalOfReal from a real). textInteger: an integer's text as an integer
// (0 when it is none), as libpq gives it. stampMs: a date-time text as the driver layer
// reads it (rt::sql::readDateTime), in milliseconds from its day zero.
//
// configureChild(tr, backend, db): the database a child process of a
// benchmark was named on its command line: the PostgreSQL database `db` when
// `backend` is "postgres", else the SQLite file (server name) `db`.
//
// Memory of this process: statusKb(field) reads a field of
// /proc/self/status in KB ("VmRSS:" what is resident, "VmHWM:" its
// high-water mark), -1 when it cannot; resetPeak() starts the high-water
// mark again from what is resident (false when /proc/self/clear_refs cannot
// be written).
//
// Program<App>: a benchmark program's surroundings while it lives: the
// offscreen platform unless QT_QPA_PLATFORM names one, the application
// object App made from the program's arguments, the program's Databases, an
// application folder of its own (a temporary folder) and the benchmark
// library initialized with the arguments. run() runs the benchmarks the
// arguments name and shuts the library down.
#pragma once

#include "runtime/decimal.h"
#include "runtime/paths.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace benchkit {

inline std::vector<rt::Backend> backends()
{
    std::vector<rt::Backend> list{rt::Backend::SQLite};
    if (!qEnvironmentVariable("TICKETRY_PG_HOST").isEmpty())
        list.push_back(rt::Backend::PostgreSQL);
    return list;
}

inline const char* nameOf(rt::Backend backend) { return backend == rt::Backend::PostgreSQL ? "postgres" : "sqlite"; }

// The PostgreSQL server and login, and the database `database`.
inline void configurePg(rt::Transaction& tr, const QString& database)
{
    tr.setDbms(QStringLiteral("PostgreSQL"));
    tr.setServerName(qEnvironmentVariable("TICKETRY_PG_HOST") + QLatin1Char(':')
                     + qEnvironmentVariable("TICKETRY_PG_PORT", QStringLiteral("5432")));
    tr.setDatabase(database);
    tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
    tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
}

inline void configureChild(rt::Transaction& tr, const QString& backend, const QString& db)
{
    if (backend == QLatin1String("postgres")) {
        configurePg(tr, db);
    } else {
        tr.setDbms(QStringLiteral("sqlite"));
        tr.setServerName(db);
    }
}

inline qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

class Databases {
public:
    Databases() = default;
    explicit Databases(const char* tag) : tag_(QString::fromLatin1(tag)) {}
    Databases(const Databases&) = delete;
    Databases& operator=(const Databases&) = delete;
    ~Databases()
    {
        if (madePg_)
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName()));
    }

    bool connectFresh(rt::Transaction& tr, rt::Backend backend)
    {
        if (backend == rt::Backend::SQLite) {
            const QString file = dir_.filePath(QStringLiteral("bench.db"));
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(file + QLatin1String(suffix));
            if (!QFile(file).open(QIODevice::WriteOnly)) {  // outside the data folder: made before connecting
                std::fprintf(stderr, "cannot create %s\n", qPrintable(file));
                return false;
            }
            tr.setDbms(QStringLiteral("sqlite"));
            tr.setServerName(file);
        } else {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName()));
            if (!admin(QStringLiteral("CREATE DATABASE %1").arg(pgName())))
                return false;
            madePg_ = true;
            configurePg(tr, pgName());
            tr.setStatementTimeout(0);
        }
        if (tr.connect() != 0) {
            std::fprintf(stderr, "cannot connect to the %s database: %s\n", nameOf(backend),
                         qPrintable(tr.sqlErrText()));
            return false;
        }
        return true;
    }

private:
    QString pgName() const
    {
        return QStringLiteral("ticketry_bench_%1%2").arg(QCoreApplication::applicationPid()).arg(tag_);
    }

    static bool admin(const QString& sql)
    {
        rt::Transaction tr;
        configurePg(tr, qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
        tr.setAutoCommit(true);
        if (tr.connect() == 0 && tr.executeImmediate(sql) == 0)
            return true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(tr.sqlErrText()));
        return false;
    }

    QString tag_;
    QTemporaryDir dir_;
    bool madePg_ = false;
};

// The processor time of the whole program so far, in seconds.
inline double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Adds up the measured sections of a run's iterations, by the clock and by
// the program's processor time.
class Stopwatch {
public:
    void start()
    {
        begin_ = std::chrono::steady_clock::now();
        cpuBegin_ = processSeconds();
    }
    void stop()
    {
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
        cpuSeconds_ += processSeconds() - cpuBegin_;
    }
    double seconds() const { return seconds_; }
    double cpuSeconds() const { return cpuSeconds_; }

private:
    std::chrono::steady_clock::time_point begin_;
    double cpuBegin_ = 0;
    double seconds_ = 0;
    double cpuSeconds_ = 0;
};

inline const char* verdict(double ratio, double target) { return ratio <= target ? "met" : "NOT met"; }

class PairedRuns {
public:
    using Body = std::function<std::optional<double>(benchmark::State&, rt::Backend, bool subject)>;

    PairedRuns(std::string subject, std::string baseline, std::string what, double target)
        : subject_(std::move(subject)), baseline_(std::move(baseline)), what_(std::move(what)), target_(target)
    {
    }

    void registerRuns(Body body, int iterations = 3)
    {
        for (rt::Backend b : backends())
            for (bool subject : {false, true}) {
                const std::string name = std::string(nameOf(b)) + '/' + (subject ? subject_ : baseline_) + '_' + what_;
                benchmark::RegisterBenchmark(name.c_str(),
                                             [this, body, b, subject](benchmark::State& state) {
                                                 if (const auto total = body(state, b, subject))
                                                     seconds_[{b, subject}] = *total / double(state.iterations());
                                             })
                    ->Iterations(iterations)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
    }

    // The processor seconds per iteration of one run's measured sections.
    void recordProcessorSeconds(rt::Backend backend, bool subject, double seconds)
    {
        cpuSeconds_[{backend, subject}] = seconds;
    }

    void printRatios() const
    {
        for (rt::Backend b : backends()) {
            const auto s = seconds_.find({b, true}), r = seconds_.find({b, false});
            if (s != seconds_.end() && r != seconds_.end() && r->second > 0) {
                const double ratio = s->second / r->second;
                std::printf("%s: %s / %s = %.2f (target <= %.2f: %s)\n", nameOf(b), subject_.c_str(), baseline_.c_str(),
                            ratio, target_, verdict(ratio, target_));
            }
            const auto sc = cpuSeconds_.find({b, true}), rc = cpuSeconds_.find({b, false});
            if (sc != cpuSeconds_.end() && rc != cpuSeconds_.end() && rc->second > 0) {
                const double ratio = sc->second / rc->second;
                std::printf("%s: %s / %s = %.2f by processor time (target <= %.2f: %s)\n", nameOf(b),
                            subject_.c_str(), baseline_.c_str(), ratio, target_, verdict(ratio, target_));
            }
        }
        std::fflush(stdout);
    }

private:
    std::string subject_, baseline_, what_;
    double target_;
    std::map<std::pair<rt::Backend, bool>, double> seconds_;     // mean seconds per iteration
    std::map<std::pair<rt::Backend, bool>, double> cpuSeconds_;  // mean processor seconds per iteration
};

inline std::optional<long long> takeCount(int& argc, char** argv, const char* option)
{
    const std::string prefix = std::string(option) + '=';
    std::optional<long long> count;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            count = std::atoll(argv[i] + prefix.size());
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
            --argc;
            --i;
        }
    return count;
}

inline QString series(rt::Backend backend, qint64 first, qint64 last, bool wide = false)
{
    return backend == rt::Backend::PostgreSQL
               ? (wide ? QStringLiteral("generate_series(CAST(%1 AS bigint), %2) AS n(i)")
                       : QStringLiteral("generate_series(%1, %2) AS n(i)"))
                     .arg(first)
                     .arg(last)
               : QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                "SELECT i FROM n) AS n")
                     .arg(first)
                     .arg(last);
}

template <class App> class Program {
public:
    Program(int& argc, char** argv) : app_(argc, argv)
    {
        rt::setAppFolder(appDir_.path() + QLatin1Char('/'));
        benchmark::Initialize(&argc, argv);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Databases& databases() { return databases_; }
    void run()
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

private:
    struct OffscreenByDefault {
        OffscreenByDefault()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    };
    OffscreenByDefault platform_;  // before the application object
    App app_;
    Databases databases_;
    QTemporaryDir appDir_;
};

template <class T> T* nativeOf(const rt::Transaction& tr, const char* typeName)
{
    const QVariant h = tr.sqlDatabase().driver()->handle();
    return qstrcmp(h.typeName(), typeName) == 0 ? *static_cast<T* const*>(h.constData()) : nullptr;
}

inline sqlite3* sqliteOf(const rt::Transaction& tr) { return nativeOf<sqlite3>(tr, "sqlite3*"); }
inline PGconn* pgOf(const rt::Transaction& tr) { return nativeOf<PGconn>(tr, "pg_conn*"); }

inline bool rawExec(const rt::Transaction& tr, const char* sql)
{
    if (tr.backend() == rt::Backend::SQLite)
        return sqlite3_exec(sqliteOf(tr), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    PGresult* res = PQexec(pgOf(tr), sql);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    return ok;
}

struct RawValue {
    enum class Kind { Null, Integer, Text } kind;
    qint64 integer = 0;
    const char* text = nullptr;

    RawValue(std::nullptr_t) : kind(Kind::Null) {}
    RawValue(qint64 i) : kind(Kind::Integer), integer(i) {}
    RawValue(int i) : kind(Kind::Integer), integer(i) {}
    RawValue(const char* utf8) : kind(Kind::Text), text(utf8) {}
};

class RawStatement {
public:
    RawStatement(const rt::Transaction& tr, const QString& sql)
    {
        static int serial = 0;
        if (tr.backend() == rt::Backend::SQLite) {
            lite_ = sqliteOf(tr);
            if (sqlite3_prepare_v2(lite_, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
                stmt_ = nullptr;
        } else {
            pg_ = pgOf(tr);
            name_ = "bench_raw_" + std::to_string(++serial);
            std::string text;
            int n = 0;
            for (const char c : sql.toStdString())
                text += c == '?' ? '$' + std::to_string(++n) : std::string(1, c);
            PGresult* res = PQprepare(pg_, name_.c_str(), text.c_str(), 0, nullptr);
            prepared_ = PQresultStatus(res) == PGRES_COMMAND_OK;
            PQclear(res);
        }
    }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    ~RawStatement()
    {
        if (stmt_)
            sqlite3_finalize(stmt_);
        if (prepared_)
            PQclear(PQexec(pg_, ("DEALLOCATE " + name_).c_str()));
    }

    long exec(std::initializer_list<RawValue> params) { return exec(std::span(params.begin(), params.size())); }
    long exec(std::span<const RawValue> params)
    {
        if (stmt_) {
            const bool ok = bind(params) && sqlite3_step(stmt_) == SQLITE_DONE;
            sqlite3_reset(stmt_);
            return ok ? long(sqlite3_changes(lite_)) : -1;
        }
        PGresult* res = run(params);
        const long rows = PQresultStatus(res) == PGRES_COMMAND_OK ? std::atol(PQcmdTuples(res)) : -1;
        PQclear(res);
        return rows;
    }

    std::optional<std::vector<qint64>> integers(std::initializer_list<RawValue> params)
    {
        return integers(std::span(params.begin(), params.size()));
    }
    std::optional<std::vector<qint64>> integers(std::span<const RawValue> params)
    {
        std::vector<qint64> out;
        if (stmt_) {
            int rc = bind(params) ? SQLITE_ROW : SQLITE_ERROR;
            while (rc == SQLITE_ROW && (rc = sqlite3_step(stmt_)) == SQLITE_ROW)
                out.push_back(sqlite3_column_int64(stmt_, 0));
            sqlite3_reset(stmt_);
            return rc == SQLITE_DONE ? std::optional(std::move(out)) : std::nullopt;
        }
        PGresult* res = run(params);
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        for (int i = 0, n = ok ? PQntuples(res) : 0; i < n; ++i) {
            const char* v = PQgetvalue(res, i, 0);
            qint64 x = 0;
            std::from_chars(v, v + PQgetlength(res, i, 0), x);
            out.push_back(x);
        }
        PQclear(res);
        return ok ? std::optional(std::move(out)) : std::nullopt;
    }

private:
    bool bind(std::span<const RawValue> params)
    {
        int i = 0;
        for (const RawValue& v : params) {
            ++i;
            const int rc = v.kind == RawValue::Kind::Null      ? sqlite3_bind_null(stmt_, i)
                           : v.kind == RawValue::Kind::Integer ? sqlite3_bind_int64(stmt_, i, v.integer)
                                                               : sqlite3_bind_text(stmt_, i, v.text, -1, SQLITE_STATIC);
            if (rc != SQLITE_OK)
                return false;
        }
        return true;
    }

    PGresult* run(std::span<const RawValue> params)
    {
        numbers_.resize(params.size());
        values_.resize(params.size());
        int n = 0;
        for (const RawValue& v : params) {
            if (v.kind == RawValue::Kind::Integer) {
                *std::to_chars(numbers_[n].data(), numbers_[n].data() + 23, v.integer).ptr = '\0';
                values_[n] = numbers_[n].data();
            } else {
                values_[n] = v.text;
            }
            ++n;
        }
        return prepared_ ? PQexecPrepared(pg_, name_.c_str(), n, values_.data(), nullptr, nullptr, 0) : nullptr;
    }

    sqlite3* lite_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    PGconn* pg_ = nullptr;
    std::string name_;
    bool prepared_ = false;
    std::vector<std::array<char, 24>> numbers_;   // integers as text, kept from call to call
    std::vector<const char*> values_;
};

inline sqlite3_stmt* liteSelect(const rt::Transaction& tr, const QByteArray& select,
                                const std::vector<QByteArray>& args)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(sqliteOf(tr), select.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(stmt, int(i + 1), args[i].constData(), int(args[i].size()), SQLITE_STATIC);
    return stmt;
}

inline PGresult* pgSelect(const rt::Transaction& tr, const QByteArray& select, const std::vector<QByteArray>& args)
{
    QByteArray text = select;
    for (int i = 1; text.contains('?'); ++i)
        text.replace(text.indexOf('?'), 1, "$" + QByteArray::number(i));
    std::vector<const char*> values;
    for (const QByteArray& a : args)
        values.push_back(a.constData());
    PGresult* res = PQexecParams(pgOf(tr), text.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                 nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        PQclear(res);
        return nullptr;
    }
    return res;
}

template <class OnLite, class OnPg> long readRows(const rt::Transaction& tr, const QByteArray& select,
                                                  const std::vector<QByteArray>& args, OnLite&& onLite, OnPg&& onPg)
{
    long rows = 0;
    if (tr.backend() == rt::Backend::SQLite) {
        sqlite3_stmt* stmt = liteSelect(tr, select, args);
        if (!stmt)
            return -1;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            onLite(stmt);
            ++rows;
        }
        sqlite3_finalize(stmt);
        return rows;
    }
    PGresult* res = pgSelect(tr, select, args);
    if (!res)
        return -1;
    rows = PQntuples(res);
    for (int r = 0; r < rows; ++r)
        onPg(res, r);
    PQclear(res);
    return rows;
}

inline qint64 textInteger(const char* v, int n)
{
    qint64 i = 0;
    std::from_chars(v, v + n, i);
    return i;
}

inline std::string_view liteView(sqlite3_stmt* stmt, int c)
{
    return {reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), size_t(sqlite3_column_bytes(stmt, c))};
}

inline QString liteText(sqlite3_stmt* stmt, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                             sqlite3_column_bytes(stmt, c));
}

inline rt::Decimal liteDecimal(sqlite3_stmt* stmt, int c)
{
    return sqlite3_column_type(stmt, c) == SQLITE_INTEGER
               ? rt::Decimal(static_cast<long long>(sqlite3_column_int64(stmt, c)))
               : rt::sql::decimalOfReal(sqlite3_column_double(stmt, c));
}

inline qint64 stampMs(std::string_view text)
{
    qint64 day = 0;
    int ms = 0;
    rt::sql::readDateTime(text, &day, &ms);
    return day * 86400000 + ms;
}

}  // namespace benchkit
