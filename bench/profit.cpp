// The profit reports against raw loops of the same selects on the
// database's own C API, on each backend, over generated stock and sales
// (default 1,000,000 sold tickets over three years, each with its sale
// record; `--tickets=N` sets another size). The amounts come from a fixed
// integer generator of the ticket's number, so every run holds the same
// data. Four reports, each through the sheet's code (its query button's
// handler retrieving the report object, then every total of the summary
// line read) against a loop that reads the same select's rows into typed
// vectors and adds up the same columns exactly:
// (a) profit_month: the ticket profit report for one month of stock-in;
// (b) profit_range: the ticket profit report for 20,000 numbers of a code;
// (c) margin_month: the employee gross-margin report for one month of sales;
// (d) margin_quarter: the same for a quarter.
// Prints the ratio sheet / raw per report and backend; the target is <= 3.
//
// Then, on PostgreSQL, the server's JIT compiler, which the program's
// sessions run without (runtime/transaction.h): the gross-margin report of
// a quarter and of a year through the sheet (jit_margin_quarter,
// jit_margin_year), read in turns with the session's jit set off and on,
// each statement planned for its values as on a connection's first runs of
// it (JitSettings). Prints each one's mean time and the ratio JIT off / JIT
// on (target: the session's choice no slower, <= 1.05 for the noise of a
// shared machine), with the server's jit settings and the planner's cost of
// the quarter's select against jit_above_cost. A server that cannot compile
// (no JIT provider) runs both alike: then no ratio is judged.
#include "bench/benchkit.h"
#include "bench/rawselect.h"
#include "bench/stockbench.h"
#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"

#include <array>

namespace {

qint64 g_tickets = 1000000;
constexpr qint64 kRange = 20000;
struct Period {
    QDateTime start, end;
};
const Period kMonth{QDateTime(QDate(2021, 6, 1), QTime(0, 0)), QDateTime(QDate(2021, 6, 30), QTime(23, 59, 59))};
const Period kQuarter{QDateTime(QDate(2021, 4, 1), QTime(0, 0)), QDateTime(QDate(2021, 6, 30), QTime(23, 59, 59))};
const Period kYear{QDateTime(QDate(2021, 1, 1), QTime(0, 0)), QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59))};

// Tickets lo..hi: stock row i stocked in at 2020-01-01 plus i * three years
// / tickets, its number 10000000 + i, amounts from (i * 7919) and (i * 104729)
// modulo a few thousand cents; its sale a day later, by E01 or E02.
bool addTickets(n_tr& tr, qint64 lo, qint64 hi)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const qint64 step = std::max<qint64>(1, 3LL * 365 * 86400 / g_tickets);
    const QString range = benchkit::series(tr.backend(), lo, hi, true);
    const QString number = pg ? QStringLiteral("CAST(10000000 + i AS text)")
                              : QStringLiteral("CAST(10000000 + i AS TEXT)");
    const auto stamp = [&](int days) {
        return pg ? QStringLiteral("TIMESTAMP '2020-01-01 00:00:00' + (i * %1) * INTERVAL '1 second' + INTERVAL '%2 "
                                   "day'")
                        .arg(step)
                        .arg(days)
                  : QStringLiteral("datetime('2020-01-01 00:00:00', '+' || (i * %1) || ' seconds', '+%2 days')")
                        .arg(step)
                        .arg(days);
    };
    const auto cents = [](int prime, int modulo) {
        return QStringLiteral("CAST(((i * %1) %% %2) AS DECIMAL(15,2)) / 100.0")
            .arg(prime)
            .arg(modulo)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    };
    const QStringList steps = {
        QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, flow_id, jpls, "
                       "tkt_i_d, tkt_type, cplb, co_no, dt_input, tkt_profit, settle_fare, if_settle_air, "
                       "tkt_bouns_back, if_bouns_back, settle_fare_fang, if_settle_take, tkt_take_bouns_back, "
                       "if_take_bouns_back, tkt_waste_fare, tkt_material_fare) SELECT i, 'CA', '999', %1, 'S', 'Y', i, "
                       "2, 'D', 'P', 'S', 'C001', %2, %3, %4, 'Y', %5, 'N', %6, 'N', %7, 'N', 0, 2.50 FROM %8")
            .arg(number, stamp(0), cents(7919, 90001), cents(104729, 250003), cents(7907, 5003), cents(7901, 200003),
                 cents(7883, 4001), range),
        QStringLiteral(
            "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, jpls, agent_rec, "
            "passenger, co_no, emp_no, face_fare, equiv_fare, tkt_ml, waste_fare, refund_back, refund_fare, "
            "refund_sx_fare, if_bouns_back, dt_do, sale_fare, protect_fare, bouns_co, bouns_psn, bonus_back) "
            "SELECT i, i, '999', %1, 'P', 'D', 2, 'ABC123', 'PASSENGER', 'C001', CASE WHEN i %% 2 = 0 THEN "
            "'E01' ELSE 'E02' END, 1230, 0, %2, 0, 0, 0, 0, 'N', %3, %4, %5, %6, %7, %8 FROM %9")
            .replace(QStringLiteral("%%"), QStringLiteral("%"))
            .arg(number, cents(7919, 30001), stamp(1), cents(104729, 250003), cents(7907, 240007), cents(7901, 3001),
                 cents(7883, 2003), cents(7877, 1009), range),
    };
    for (const QString& s : steps)
        if (tr.executeImmediate(s) != 0)
            return false;
    return tr.commit() == 0 && tr.executeImmediate(QStringLiteral("ANALYZE")) == 0 && tr.commit() == 0;
}

std::map<rt::Backend, std::unique_ptr<n_tr>> g_dbs;
benchkit::Databases* g_databases = nullptr;

n_tr* dbOf(rt::Backend backend)
{
    std::unique_ptr<n_tr>& tr = g_dbs[backend];
    if (!tr) {
        tr = stockbench::connectStock(*g_databases, backend);
        if (!tr)
            return nullptr;
        std::fprintf(stderr, "%s: generating %lld tickets\n", benchkit::nameOf(backend),
                     static_cast<long long>(g_tickets));
        for (qint64 lo = 1; lo <= g_tickets; lo += 200000)
            if (!addTickets(*tr, lo, std::min(g_tickets, lo + 199999))) {
                std::fprintf(stderr, "cannot generate the tickets: %s\n", qPrintable(tr->sqlErrText()));
                tr.reset();
                return nullptr;
            }
    }
    return tr.get();
}

const QStringList kProfitSums = {QStringLiteral("tkt_profit"), QStringLiteral("settle_fare"),
                                 QStringLiteral("tkt_bouns_back"), QStringLiteral("settle_fare_fang"),
                                 QStringLiteral("tkt_take_bouns_back")};
const QStringList kMarginSums = {
    QStringLiteral("tkt_ml"),      QStringLiteral("sale_fare"),   QStringLiteral("protect_fare"),
    QStringLiteral("bouns_co"),    QStringLiteral("bouns_psn"),   QStringLiteral("bonus_back"),
    QStringLiteral("refund_back"), QStringLiteral("refund_fare"), QStringLiteral("refund_sx_fare"),
    QStringLiteral("waste_fare"),  QStringLiteral("face_fare"),   QStringLiteral("equiv_fare")};

enum class Report { ProfitMonth, ProfitRange, MarginMonth, MarginQuarter, MarginYear };

// The session's JIT setting for a run of the JIT comparison, set for the
// run (the program's sessions run with it off).
enum class Jit { Off, On };

// The report's period (ProfitRange has none).
const Period& periodOf(Report which)
{
    switch (which) {
    case Report::MarginQuarter: return kQuarter;
    case Report::MarginYear: return kYear;
    default: return kMonth;
    }
}

QString stampArgument(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The session's setting of a server parameter ("" when it cannot be read).
QString setting(n_tr& tr, const char* name)
{
    std::vector<rt::Value> row;
    const bool read = tr.selectInto(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(name)}, row) == 0;
    tr.rollback();
    return read ? row[0].toString() : QString();
}

// The session for a run of the JIT comparison, put back as it was when
// the run ends: every statement planned for its values (plan_cache_mode
// force_custom_plan), as the first five runs of a statement on a connection
// are (a later run may take the statement's generic plan, whose row
// estimate for a range of unknown bounds stays below the JIT threshold
// however many rows the period holds), and jit as use() says.
class JitSettings {
public:
    explicit JitSettings(n_tr& tr) : tr_(tr)
    {
        jit_ = setting(tr, "jit");
        plans_ = setting(tr, "plan_cache_mode");
        ok_ = !jit_.isEmpty() && !plans_.isEmpty() && set("plan_cache_mode", QStringLiteral("force_custom_plan"));
    }
    ~JitSettings()
    {
        if (!jit_.isEmpty())
            set("jit", jit_);
        if (!plans_.isEmpty())
            set("plan_cache_mode", plans_);
    }
    JitSettings(const JitSettings&) = delete;
    JitSettings& operator=(const JitSettings&) = delete;
    bool ok() const { return ok_; }

    bool use(Jit jit) { return set("jit", jit == Jit::On ? QStringLiteral("on") : QStringLiteral("off")); }

private:
    // For the session, outside any transaction (one rolled back would undo it).
    bool set(const char* name, const QString& value)
    {
        tr_.rollback();
        tr_.setAutoCommit(true);
        const bool done = tr_.executeImmediate(QStringLiteral("SET %1 = %2").arg(QLatin1String(name), value)) == 0;
        tr_.setAutoCommit(false);
        return done;
    }
    n_tr& tr_;
    QString jit_, plans_;
    bool ok_ = false;
};

constexpr Jit kJitModes[] = {Jit::Off, Jit::On};
constexpr size_t kJitTurns = std::size(kJitModes);

// One run of a report. With perMode (a run of the JIT comparison, by the
// sheet on PostgreSQL): each iteration reads the report once per session
// setting of jit, in turns (Session, Off, On; then Off, On, Session ...),
// and perMode gets each setting's seconds over the run; the seconds given
// back are their sum.
std::optional<double> report(benchmark::State& state, rt::Backend backend, bool bySheet, Report which,
                             std::array<double, kJitTurns>* perMode = nullptr)
{
    n_tr* tr = dbOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    const bool margin = which != Report::ProfitMonth && which != Report::ProfitRange;
    const QStringList& sums = margin ? kMarginSums : kProfitSums;
    const Period& period = periodOf(which);
    const QString rangeStart = QString::number(10000000 + g_tickets / 2);
    const QString rangeEnd = QString::number(10000000 + g_tickets / 2 + kRange - 1);
    std::optional<JitSettings> settings;
    if (perMode && !settings.emplace(*tr).ok()) {
        state.SkipWithError("cannot set the session's jit");
        return std::nullopt;
    }
    using Sheet = stockbench::OpenSheet<w_profit>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            std::optional<double> seconds;
            w_profit& s = w.sheet();
            const rawselect::ObjectSql q = rawselect::objectSql(
                which == Report::ProfitRange ? s.rangeObject() : s.periodObject(), sums);
            s.ddlb_1->of_selectitem(1);  // 999
            s.ddlb_1_selectionchanged(1);
            bool ok = !q.select.isEmpty();
            long rows = 0;
            rt::Decimal first;
            // One read of the report, its measured section on `watch`.
            const auto readOnce = [&](benchkit::Stopwatch& watch) {
                if (bySheet) {
                    if (which == Report::ProfitRange) {
                        s.em_min->setText(rangeStart);
                        s.em_max->setText(rangeEnd);
                    } else {
                        s.em_s->setData(rt::Value(period.start));
                        s.em_e->setData(rt::Value(period.end));
                    }
                    watch.start();
                    if (which == Report::ProfitRange)
                        s.cb_tkt_no_clicked();
                    else
                        s.cb_time_clicked();
                    qint64 count = s.dw_1->getItem(1, QStringLiteral("count_tkt_no")).toLong();
                    rt::Decimal total;
                    for (const QString& c : sums)
                        total = total + s.dw_1->getItem(1, QStringLiteral("sum_") + c).toDecimal();
                    watch.stop();
                    benchmark::DoNotOptimize(total);
                    rows = s.dw_1->rowCount();
                    ok = count == rows;
                    first = total;
                    // Another object between runs, so that each run loads its own.
                    s.dw_1->setDataObject(which == Report::ProfitRange ? s.periodObject() : s.rangeObject());
                } else {
                    rawselect::RawTable t;
                    const std::vector<QByteArray> args = rawselect::inPlaceOrder(
                        q, which == Report::ProfitRange
                               ? std::vector<QByteArray>{QByteArray("999"), rangeStart.toUtf8(), rangeEnd.toUtf8()}
                               : std::vector<QByteArray>{stampArgument(period.start).toUtf8(),
                                                         stampArgument(period.end).toUtf8()});
                    watch.start();
                    ok = rawselect::rawSelect(*tr, q, args, t);
                    rt::Decimal total;
                    for (const rt::Decimal& d : t.sums)
                        total = total + d;
                    watch.stop();
                    benchmark::DoNotOptimize(total);
                    rows = t.rows;
                    first = total;
                    benchkit::rawExec(*tr, "ROLLBACK");
                }
                tr->rollback();
                return ok;
            };
            std::array<benchkit::Stopwatch, kJitTurns> watches;
            if (perMode) {
                // A read first, not measured: a sheet's first read carries its
                // one-time costs, which would fall on one setting alone.
                benchkit::Stopwatch warmUp;
                ok = ok && settings->use(Jit::Off) && readOnce(warmUp);
            }
            int turn = 0;
            for (auto _ : state) {
                if (!ok)
                    break;
                if (!perMode) {
                    ok = readOnce(watches[0]);
                    continue;
                }
                for (size_t k = 0; k < kJitTurns && ok; ++k) {
                    const size_t mode = (size_t(turn) + k) % kJitTurns;
                    state.PauseTiming();
                    ok = settings->use(kJitModes[mode]);
                    state.ResumeTiming();
                    ok = ok && readOnce(watches[mode]);
                }
                ++turn;
            }
            state.counters["rows"] = double(rows);
            if (ok && rows > 0) {
                seconds = 0.0;
                for (size_t m = 0; m < kJitTurns; ++m) {
                    *seconds += watches[m].seconds();
                    if (perMode)
                        (*perMode)[m] = watches[m].seconds();
                }
                std::fprintf(stderr, "%s %s: %ld rows, totals %s\n", benchkit::nameOf(backend),
                             bySheet ? "sheet" : "raw", rows, qPrintable(first.toString()));
            } else {
                state.SkipWithError("the report was not read whole");
            }
            return seconds;
        },
        margin ? QStringLiteral("w_ml_rp") : QStringLiteral("w_profit"));
}

// The gross-margin report of a quarter and of a year on PostgreSQL through
// the sheet, per session setting of jit in turns: mean seconds per read.
class JitRuns {
public:
    void registerRuns()
    {
        if (benchkit::backends().back() != rt::Backend::PostgreSQL)
            return;
        for (Report which : {Report::MarginQuarter, Report::MarginYear}) {
            const std::string name = std::string("postgres/jit_") + periodName(which);
            benchmark::RegisterBenchmark(
                name.c_str(),
                [this, which](benchmark::State& state) {
                    std::array<double, kJitTurns> perMode{};
                    if (report(state, rt::Backend::PostgreSQL, true, which, &perMode))
                        for (size_t m = 0; m < kJitTurns; ++m)
                            seconds_[{which, kJitModes[m]}] = perMode[m] / double(state.iterations());
                })
                ->Iterations(6)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }

    void print() const
    {
        n_tr* tr = g_dbs.count(rt::Backend::PostgreSQL) ? g_dbs.at(rt::Backend::PostgreSQL).get() : nullptr;
        if (!tr)
            return;
        const QString provider = jitAvailable(*tr);
        std::printf("gross margin on postgres and the server's JIT (server default jit %s, session jit %s, "
                    "jit_above_cost %s, a JIT provider loads: %s)\n",
                    qPrintable(serverDefault(*tr)), qPrintable(setting(*tr, "jit")),
                    qPrintable(setting(*tr, "jit_above_cost")), qPrintable(provider));
        for (Report which : {Report::MarginQuarter, Report::MarginYear}) {
            const auto at = [&](Jit jit) {
                const auto it = seconds_.find({which, jit});
                return it == seconds_.end() ? 0.0 : it->second;
            };
            const double off = at(Jit::Off), on = at(Jit::On);
            if (off <= 0 || on <= 0)
                continue;
            if (provider != QLatin1String("yes"))
                std::printf("%s: JIT off %.0f ms, JIT on %.0f ms; JIT off / JIT on = %.2f (no JIT provider: both "
                            "run alike, not judged)\n",
                            periodName(which), off * 1000, on * 1000, off / on);
            else
                std::printf("%s: JIT off %.0f ms, JIT on %.0f ms; JIT off / JIT on = %.2f (target <= 1.05, the "
                            "session's JIT off no slower within the noise: %s)\n",
                            periodName(which), off * 1000, on * 1000, off / on, benchkit::verdict(off / on, 1.05));
        }
        std::printf("planned cost of a quarter's select: %s\n", qPrintable(quarterCost(*tr)));
        std::fflush(stdout);
    }

private:
    static const char* periodName(Report which)
    {
        return which == Report::MarginQuarter ? "margin_quarter" : "margin_year";
    }

    // The server's own jit, as a session starts before the program sets it.
    static QString serverDefault(n_tr& tr)
    {
        std::vector<rt::Value> row;
        const bool read = tr.selectInto(QStringLiteral("SELECT reset_val FROM pg_settings WHERE name = 'jit'"), {}, row)
                          == 0;
        tr.rollback();
        return read ? row[0].toString() : QStringLiteral("?");
    }

    // Whether the server can compile (pg_jit_available answers for a
    // session whose jit is on).
    static QString jitAvailable(n_tr& tr)
    {
        std::vector<rt::Value> row;
        const bool read =
            tr.executeImmediate(QStringLiteral("SET LOCAL jit = on")) == 0
            && tr.selectInto(QStringLiteral("SELECT CASE WHEN pg_jit_available() THEN 'yes' ELSE 'no' END"), {}, row)
                   == 0;
        tr.rollback();
        return read ? row[0].toString() : QStringLiteral("?");
    }

    // The planner's total cost of the report's select over the quarter.
    static QString quarterCost(n_tr& tr)
    {
        const rawselect::ObjectSql q = rawselect::objectSql(QStringLiteral("dw_ml_dt"));
        const std::vector<QByteArray> args = rawselect::inPlaceOrder(
            q, {stampArgument(kQuarter.start).toUtf8(), stampArgument(kQuarter.end).toUtf8()});
        PGresult* res = benchkit::pgSelect(tr, "EXPLAIN (FORMAT JSON) " + q.select, args);
        const QString plan = res && PQntuples(res) == 1 ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
        PQclear(res);
        benchkit::rawExec(tr, "ROLLBACK");
        static const QRegularExpression total(QStringLiteral("\"Total Cost\":\\s*([0-9.]+)"));
        const QRegularExpressionMatch m = total.match(plan);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("?");
    }

    std::map<std::pair<Report, Jit>, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (const auto n = benchkit::takeCount(argc, argv, "--tickets"))
        g_tickets = std::max<qint64>(kRange * 2, *n);
    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    benchkit::PairedRuns profitMonth("sheet", "raw", "profit_month", 3.0);
    benchkit::PairedRuns profitRange("sheet", "raw", "profit_range", 3.0);
    benchkit::PairedRuns marginMonth("sheet", "raw", "margin_month", 3.0);
    benchkit::PairedRuns marginQuarter("sheet", "raw", "margin_quarter", 3.0);
    profitMonth.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::ProfitMonth); });
    profitRange.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::ProfitRange); });
    marginMonth.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::MarginMonth); });
    marginQuarter.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::MarginQuarter); });
    JitRuns jitRuns;
    jitRuns.registerRuns();
    program.run();
    std::printf("profit by month\n");
    profitMonth.printRatios();
    std::printf("profit by range\n");
    profitRange.printRatios();
    std::printf("gross margin by month\n");
    marginMonth.printRatios();
    std::printf("gross margin by quarter\n");
    marginQuarter.printRatios();
    jitRuns.print();
    g_dbs.clear();
    return 0;
}
