// The sheet benchmarks' common parts: a stock database, a sheet open on it,
// the timed steps of an iteration and the programs of the stock sheet's
// rounds and of one pair sheet / raw.
//
// connectStock: sqlca made anew (an n_tr named "sqlca", owned by the caller)
// on a fresh database of `databases` with the built-in schema, the airline
// CA / 999 ("国航") and the operator E01 ("张三") holding every item;
// nullptr, with a line on stderr, when any step fails.
//
// OpenSheet<T>(className[, dateService]): while it lives, gnv_app signs E01
// in (its date service on first when dateService), every question is
// answered with its first button, and the sheet of that class stands open
// on sqlca in a main frame; ok() says it opened (sheet() only then). It
// closes all of that as it goes. StockSheet is the stock sheets' (w_tkt_in,
// w_tkt_in_wk).
//
// stockRows: the rows of the ticket table (-1 when the count fails), read
// and rolled back.
//
// kStockCode, kStockUser: the airline's stock code and the operator's number.
//
// insertRange(tr, insert, count, first): the statement `insert` (two `?`:
// the key, the ticket number) run for keys 1..count with the numbers first,
// first + 1 ..., stopping at the first failure, then a commit; true when
// every row and the commit went in.
//
// freshStock(state, databases, backend[, fill]): connectStock, then fill
// (when given) on it; nullptr, after skipping the run with "cannot prepare
// the database", when either fails.
//
// withSheet<W>(state, tr, body, args...): sqlca is tr while the sheet W
// (an OpenSheet, made from args) stands open; body(w) gives the run's
// seconds when it opened, else the run is skipped with "the sheet did not
// open" and gives nothing. sqlca is null again afterwards.
//
// timedSteps(state, steps[, cpuSeconds]): per iteration steps.prepare (the
// benchmark's clock paused), steps.act (on the stopwatch) and steps.check
// (clock paused), stopping at the first that fails (act is called even
// after a failed prepare). The stopwatch's seconds when every step of every
// iteration held, else nothing (the caller skips the run); its processor
// seconds in *cpuSeconds when given.
//
// outcome(state, seconds, failure, tr): seconds when there are some, else
// the run is skipped with failure followed by tr's error text; with ok and
// a stopwatch: the stopwatch's seconds when ok.
//
// setRate(state, name, items): the counter `name` as items per iteration
// per second.
//
// runSheetPair(argc, argv, what, target, body): the program (a
// benchkit::Program<QApplication>) of one pair of runs
// "<backend>/<raw|sheet>_<what>" (bench/benchkit.h, three iterations), body
// given the program's databases; prints the ratio sheet / raw per backend
// against target and returns main's code.
//
// GeneratedStocks(tickets, fill): a program's stock database per backend
// over its generated stock: of(databases, backend) makes it at its first use
// (connectStock, then fill, with a line on stderr saying how many tickets
// it generates) and gives it, or nullptr (with a line on stderr) when either
// failed; clear() closes them, before the program's databases go.
//
// lastDoClockOff(tr) / lastDoClockOn(tr): the clock of ticket.dt_last_do off
// while a stock is generated, and on again (PostgreSQL: its trigger
// disabled, then enabled; SQLite: its triggers dropped, nothing after).
// False when a statement fails.
//
// runBenchmarks: a stock benchmark's program, of one or more rounds. Per
// round and backend, a run "raw" and a run "sheet" named
// "<backend>/<raw|sheet>_<what>" (bench/benchkit.h), each on a fresh stock
// database with the round's sheet (round.sheetClass) open; per iteration
// round.prepare (not timed), round.act (timed; `sheet` says which run),
// then the ticket table must hold round.stockAfter rows. A failed step ends
// the run as skipped, naming round.failure and sqlca's error. Prints the
// ratio sheet / raw per backend by the clock and by processor time (target
// <= round.target) and returns main's code.
#pragma once

#include "bench/benchkit.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/w_mdi_main.h"
#include "framework/app/qarn_globals.h"
#include "framework/base/qarn_base.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/schema.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "stock/w_tkt_stock.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stockbench {

inline const char kStockCode[] = "999";
inline const char kStockUser[] = "E01";

inline std::unique_ptr<n_tr> connectStock(benchkit::Databases& databases, rt::Backend backend)
{
    auto tr = std::make_unique<n_tr>();
    tr->of_set_name(QStringLiteral("sqlca"));
    if (!databases.connectFresh(*tr, backend))
        return nullptr;
    const bool ok =
        rt::Schema::builtIn().upgrade(*tr) == 0
        && tr->execute(QStringLiteral("INSERT INTO airlines (air_code2, air_code3, air_nm_ch) "
                                      "VALUES ('CA', '999', '国航')"))
               == 0
        && tr->execute(QStringLiteral("INSERT INTO employee (emp_no, emp_name, if_login, login_num) "
                                      "VALUES ('E01', '张三', 'Y', 3)"))
               == 0
        && tr->execute(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) SELECT 'E01', xh, yyid FROM qxb")) == 0
        && tr->commit() == 0;
    if (!ok) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", qPrintable(tr->sqlErrText()));
        return nullptr;
    }
    return tr;
}

template <class T> class OpenSheet {
public:
    // dateService: gnv_app's base service (the date arithmetic) switched on
    // first, as the application's start-up does.
    explicit OpenSheet(const QString& className, bool dateService = false)
    {
        gnv_app = rt::create<n_cst_appmanager>();
        gnv_app->of_set_userid(QString::fromLatin1(kStockUser));
        if (dateService)
            gnv_app->of_set_basesvr(true);
        qarn_set_messagebox_hook([](n_msgattributes& box) { box.ii_buttonclicked = 1; });
        frame_ = rt::create<w_mdi_main>();
        rt::ui::open(frame_);
        sheet_ = qobject_cast<T*>(rt::create(className));
        opened_ = rt::ui::openSheetWithParm(sheet_, rt::Value(sqlca.data()), frame_) == 1 && sheet_;
    }
    OpenSheet(const OpenSheet&) = delete;
    OpenSheet& operator=(const OpenSheet&) = delete;
    ~OpenSheet()
    {
        rt::ui::close(frame_);
        qarn_set_messagebox_hook({});
        rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }

    bool ok() const { return opened_; }
    T& sheet() const { return *sheet_; }

private:
    QPointer<w_mdi_main> frame_;
    QPointer<T> sheet_;
    bool opened_ = false;
};
using StockSheet = OpenSheet<w_tkt_stock>;

inline long stockRows(rt::Transaction& tr)
{
    std::vector<rt::Value> row;
    tr.selectInto(QStringLiteral("SELECT count(*) FROM ticket"), {}, row);
    tr.rollback();
    return row.empty() ? -1 : long(row[0].toLong());
}

inline bool insertRange(rt::Transaction& tr, const QString& insert, int count, qint64 first)
{
    bool ok = true;
    for (int k = 0; k < count && ok; ++k)
        ok = tr.execute(insert, {rt::Value(k + 1), rt::Value(QString::number(first + k))}) == 0;
    return tr.commit() == 0 && ok;
}

inline bool lastDoClockOff(rt::Transaction& tr)
{
    const QStringList off = tr.backend() == rt::Backend::PostgreSQL
                                ? QStringList{QStringLiteral("ALTER TABLE ticket DISABLE TRIGGER tr_ticket_last_do")}
                                : QStringList{QStringLiteral("DROP TRIGGER tr_ticket_last_do_insert"),
                                              QStringLiteral("DROP TRIGGER tr_ticket_last_do_update")};
    for (const QString& s : off)
        if (tr.executeImmediate(s) != 0)
            return false;
    return true;
}

inline bool lastDoClockOn(rt::Transaction& tr)
{
    return tr.backend() != rt::Backend::PostgreSQL
           || tr.executeImmediate(QStringLiteral("ALTER TABLE ticket ENABLE TRIGGER tr_ticket_last_do")) == 0;
}

class GeneratedStocks {
public:
    GeneratedStocks(const qint64& tickets, std::function<bool(rt::Transaction&)> fill)
        : tickets_(tickets), fill_(std::move(fill))
    {
    }
    n_tr* of(benchkit::Databases& databases, rt::Backend backend)
    {
        std::unique_ptr<n_tr>& tr = dbs_[backend];
        if (!tr) {
            tr = connectStock(databases, backend);
            std::fprintf(stderr, "%s: generating %lld tickets\n", benchkit::nameOf(backend),
                         static_cast<long long>(tickets_));
            if (tr && !fill_(*tr)) {
                std::fprintf(stderr, "cannot generate the stock: %s\n", qPrintable(tr->sqlErrText()));
                tr.reset();
            }
        }
        return tr.get();
    }
    void clear() { dbs_.clear(); }

private:
    const qint64& tickets_;  // the program's count, read when a stock is made
    std::function<bool(rt::Transaction&)> fill_;
    std::map<rt::Backend, std::unique_ptr<n_tr>> dbs_;
};

struct Round {
    QString sheetClass = QStringLiteral("w_tkt_in");
    std::function<bool(w_tkt_stock& sheet, rt::Transaction& tr)> prepare;
    std::function<bool(w_tkt_stock& sheet, rt::Transaction& tr, bool bySheet)> act;
    long stockAfter = 0;
    const char* failure = "";
    const char* counter = "tickets/s";
    long tickets = 0;
    double target = 2.0;  // sheet / raw
};

inline std::unique_ptr<n_tr> freshStock(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                                        const std::function<bool(n_tr&)>& fill = {})
{
    std::unique_ptr<n_tr> tr = connectStock(databases, backend);
    if (!tr || (fill && !fill(*tr))) {
        state.SkipWithError("cannot prepare the database");
        return nullptr;
    }
    return tr;
}

template <class W, class Body, class... Args>
std::optional<double> withSheet(benchmark::State& state, n_tr& tr, Body&& body, Args&&... args)
{
    sqlca = &tr;
    std::optional<double> seconds;
    {
        W w(std::forward<Args>(args)...);
        if (!w.ok())
            state.SkipWithError("the sheet did not open");
        else
            seconds = body(w);
    }
    sqlca = nullptr;
    return seconds;
}

struct Steps {
    std::function<bool()> prepare;
    std::function<bool()> act;
    std::function<bool()> check;
};

inline std::optional<double> timedSteps(benchmark::State& state, const Steps& steps, double* cpuSeconds = nullptr)
{
    benchkit::Stopwatch watch;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        ok = steps.prepare();
        state.ResumeTiming();
        watch.start();
        ok = steps.act() && ok;
        watch.stop();
        state.PauseTiming();
        ok = ok && steps.check();
        state.ResumeTiming();
        if (!ok)
            break;
    }
    if (cpuSeconds)
        *cpuSeconds = watch.cpuSeconds();
    return ok ? std::optional(watch.seconds()) : std::nullopt;
}

inline std::optional<double> outcome(benchmark::State& state, std::optional<double> seconds, const QString& failure,
                                     const rt::Transaction& tr)
{
    if (!seconds)
        state.SkipWithError(qPrintable(failure + tr.sqlErrText()));
    return seconds;
}

inline std::optional<double> outcome(benchmark::State& state, bool ok, const benchkit::Stopwatch& watch,
                                     const QString& failure, const rt::Transaction& tr)
{
    return outcome(state, ok ? std::optional(watch.seconds()) : std::nullopt, failure, tr);
}

inline void setRate(benchmark::State& state, const char* name, double items)
{
    state.counters[name] = benchmark::Counter(items * double(state.iterations()), benchmark::Counter::kIsRate);
}

inline std::optional<double> runRound(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                                      bool bySheet, const Round& round, double* cpuSeconds = nullptr)
{
    const std::unique_ptr<n_tr> tr = freshStock(state, databases, backend);
    if (!tr)
        return std::nullopt;
    const std::optional<double> seconds = withSheet<StockSheet>(
        state, *tr,
        [&](StockSheet& w) {
            return outcome(state,
                           timedSteps(state,
                                      {[&] { return round.prepare(w.sheet(), *tr); },
                                       [&] { return round.act(w.sheet(), *tr, bySheet); },
                                       [&] { return stockRows(*tr) == round.stockAfter; }},
                                      cpuSeconds),
                           QString::fromUtf8(round.failure), *tr);
        },
        round.sheetClass);
    setRate(state, round.counter, double(round.tickets));
    return seconds;
}

using PairBody = std::function<std::optional<double>(benchmark::State& state, benchkit::Databases& databases,
                                                     rt::Backend backend, bool bySheet)>;

inline int runSheetPair(int argc, char** argv, const std::string& what, double target, const PairBody& body)
{
    benchkit::Program<QApplication> program(argc, argv);
    benchkit::Databases& databases = program.databases();
    benchkit::PairedRuns runs("sheet", "raw", what, target);
    runs.registerRuns([&](benchmark::State& state, rt::Backend backend, bool bySheet) {
        return body(state, databases, backend, bySheet);
    });
    program.run();
    runs.printRatios();
    return 0;
}

inline int runBenchmarks(int argc, char** argv, const std::vector<std::pair<std::string, Round>>& rounds)
{
    benchkit::Program<QApplication> program(argc, argv);
    benchkit::Databases& databases = program.databases();
    std::vector<std::unique_ptr<benchkit::PairedRuns>> runs;
    for (const auto& entry : rounds) {
        const Round& round = entry.second;
        runs.push_back(std::make_unique<benchkit::PairedRuns>("sheet", "raw", entry.first, round.target));
        benchkit::PairedRuns* pair = runs.back().get();
        pair->registerRuns([&databases, &round, pair](benchmark::State& state, rt::Backend backend, bool bySheet) {
            double cpu = 0;
            const std::optional<double> seconds = runRound(state, databases, backend, bySheet, round, &cpu);
            if (seconds && state.iterations() > 0)
                pair->recordProcessorSeconds(backend, bySheet, cpu / double(state.iterations()));
            return seconds;
        });
    }
    program.run();
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs.size() > 1)
            std::printf("%s\n", rounds[i].first.c_str());
        runs[i]->printRatios();
    }
    return 0;
}

inline int runBenchmarks(int argc, char** argv, const std::string& what, const Round& round)
{
    return runBenchmarks(argc, argv, {{what, round}});
}

}  // namespace stockbench
