// The sale history sheet's two queries against raw loops of the same
// selects on the database's own C API, on each backend, over 1,000,000 sales
// (bulk-generated: each sale with its stock row, one or two history entries
// and two segments per entry):
// (a) week: the one-week period query through ue_retrieve_dt (the sale-record
//     list retrieved, its ten sums evaluated) against a loop that reads the
//     same select's rows into typed vectors and adds up the same sums
//     (target <= 3);
// (b) tickets: 1,000 ticket queries through cb_check (the stock lookup, then
//     the sale, its entries and the first entry's segments as the three
//     pages fill; drawing them is not timed) against the same four selects
//     (target <= 2). The sheet's
//     time per query is measured at 100,000 sales and again at 1,000,000:
//     the ratio of the two is printed (target <= 1.5).
#include "bench/benchkit.h"
#include "bench/rawselect.h"
#include "bench/stockbench.h"
#include "runtime/sql.h"
#include "sales/w_tkt_history.h"

namespace {

// The two sizes at which the ticket queries are timed. Sales are added to one growing database per
// backend, so kSmall is a stage on the way to kLarge and has to be the lower of the two.
constexpr int kSmall = 100000;
constexpr int kLarge = 1000000;
constexpr int kQueries = 1000;
// UTC keeps the minute arithmetic free of daylight saving shifts, so that a start or end worked
// out here names the same wall-clock time as the zoneless stamps addSales writes.
const QDateTime kBase(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);  // sale i at kBase + i minutes

// Must pad exactly as the SQL in addSales does, or no ticket is found: sale 42 has the number
// 0000000042 in both.
QString historyNumber(qint64 i) { return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')); }

// Sales lo..hi with their stock rows, entries and segments.
bool addSales(n_tr& tr, qint64 lo, qint64 hi)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString range = benchkit::series(tr.backend(), lo, hi);
    // The SQLite form itself holds a percent sign and digits. It is therefore filled in with the
    // arg overload that takes several strings and replaces all places at once; chained arg calls
    // would take %01 for a place of their own.
    const QString number = pg ? QStringLiteral("lpad(CAST(i AS text), 10, '0')") : QStringLiteral("printf('%010d', i)");
    // Both forms give the same time for sale i, the base plus i minutes: sale 1 falls at 00:01 on
    // 1 January 2020, sale 500000 at 05:20 on 13 December 2020.
    const QString stamp = pg ? QStringLiteral("TIMESTAMP '2020-01-01 00:00:00' + i * INTERVAL '1 minute'")
                             : QStringLiteral("datetime('2020-01-01 00:00:00', '+' || i || ' minutes')");
    // The order matters: the entries are copied from tick_saled, and the segments from ticket_log,
    // so each source must be filled first. Each sale gets entry 1, even flow numbers also entry 2,
    // and each entry two segments: sale 3 ends with one entry and two segments, sale 4 with two
    // entries and four segments. A block of 100,000 sales thus makes 150,000 entries and 300,000
    // segments.
    const QStringList steps = {
        QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, flow_id, "
                       "jpls, tkt_i_d, tkt_type, cplb) SELECT i, 'CA', '999', %1, 'S', 'Y', i, 2, 'D', 'P', 'S' "
                       "FROM %2")
            .arg(number, range),
        QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                       "co_no, emp_no, emp_no_sales, hd_ct_code3, sale_fare, protect_fare, face_fare, tax, tkt_ml, "
                       "count_fare, bouns_psn, bouns_co, bonus_back, bouns_tl_fang, dt_do) SELECT i, i, '999', "
                       "%1, 'P', 'D', 'PASSENGER', 'C001', 'E01', 'E01', 'PEK-SHA-PEK', 1200, 1100, 1230, 50, "
                       "100, 1230, 0, 10, 5, 0, %2 FROM %3")
            .arg(number, stamp, range),
        QStringLiteral("INSERT INTO ticket_log (flow_id, sub_id, sub_type, co_no, tkt_sk_status, tkt_id, emp_no, "
                       "air_code3, tkt_no, tkt_type, tkt_i_d, passenger, sale_fare, face_fare, tax, tkt_ml, dt_do) "
                       "SELECT flow_id, 1, 'INS', co_no, 'N', tkt_id, emp_no, air_code3, tkt_no, tkt_type, tkt_i_d, "
                       "passenger, sale_fare, face_fare, tax, tkt_ml, dt_do FROM tick_saled WHERE flow_id BETWEEN %1 "
                       "AND %2")
            .arg(lo)
            .arg(hi),
        QStringLiteral("INSERT INTO ticket_log (flow_id, sub_id, sub_type, co_no, tkt_sk_status, tkt_id, emp_no, "
                       "air_code3, tkt_no, tkt_type, tkt_i_d, passenger, sale_fare, face_fare, tax, tkt_ml, dt_do) "
                       "SELECT flow_id, 2, 'UPD', co_no, 'Y', tkt_id, emp_no, air_code3, tkt_no, tkt_type, tkt_i_d, "
                       "passenger, sale_fare, face_fare, tax, tkt_ml, dt_do FROM tick_saled WHERE flow_id BETWEEN %1 "
                       "AND %2 AND flow_id % 2 = 0")
            .arg(lo)
            .arg(hi),
        QStringLiteral("INSERT INTO ticket_seg_log (flow_id, sub_id, seg_id, pfrom, pto, air_code2, flight, class) "
                       "SELECT flow_id, sub_id, 1, 'PEK', 'SHA', 'CA', 'CA1501', 'Y' FROM ticket_log WHERE flow_id "
                       "BETWEEN %1 AND %2")
            .arg(lo)
            .arg(hi),
        QStringLiteral("INSERT INTO ticket_seg_log (flow_id, sub_id, seg_id, pfrom, pto, air_code2, flight, class) "
                       "SELECT flow_id, sub_id, 2, 'SHA', 'PEK', 'CA', 'CA1502', 'Y' FROM ticket_log WHERE flow_id "
                       "BETWEEN %1 AND %2")
            .arg(lo)
            .arg(hi),
    };
    for (const QString& s : steps)
        if (tr.executeImmediate(s) != 0)
            return false;
    // The statistics are renewed after each block, so that the planner judges the tables at their
    // new size; the second commit keeps them and leaves no transaction open.
    return tr.commit() == 0 && tr.executeImmediate(QStringLiteral("ANALYZE")) == 0 && tr.commit() == 0;
}

struct HistoryDb {
    std::unique_ptr<n_tr> tr;
    // The highest sale number generated so far; the next block starts one above it.
    qint64 sales = 0;
};
std::map<rt::Backend, HistoryDb> g_dbs;
benchkit::Databases* g_databases = nullptr;

// The backend's database holding (at least) `sales` sales.
n_tr* dbOf(rt::Backend backend, qint64 sales)
{
    // The entry is made on first use and then only grows: a request for fewer sales than it holds
    // returns it unchanged, with the larger stock. Null when the connection or the data could not
    // be made.
    HistoryDb& d = g_dbs[backend];
    if (!d.tr) {
        d.tr = stockbench::connectStock(*g_databases, backend);
        if (d.tr
            && d.tr->execute(QStringLiteral("INSERT INTO airlines (air_code2, air_code3, air_nm_ch) VALUES ('MU', "
                                            "'781', '东航')"))
                   != 0)
            d.tr.reset();
        if (d.tr)
            d.tr->commit();
    }
    if (d.tr && d.sales < sales) {
        std::fprintf(stderr, "%s: generating sales %lld..%lld\n", benchkit::nameOf(backend), d.sales + 1,
                     static_cast<long long>(sales));
        if (!addSales(*d.tr, d.sales + 1, sales)) {
            std::fprintf(stderr, "cannot generate the sales: %s\n", qPrintable(d.tr->sqlErrText()));
            d.tr.reset();
            return nullptr;
        }
        d.sales = sales;
    }
    return d.tr.get();
}

using rawselect::ObjectSql;
using rawselect::rawSelect;
using rawselect::RawTable;

// One list serves both sides: the sheet evaluates a sum expression per name, and objectSql looks
// the names up among the select's columns. objectSql passes over a name it doesn't find, so a
// misspelt one would quietly spare the raw side an addition.
const QStringList kSums = {QStringLiteral("protect_fare"), QStringLiteral("sale_fare"), QStringLiteral("tkt_ml"),
                           QStringLiteral("face_fare"),    QStringLiteral("tax"),       QStringLiteral("count_fare"),
                           QStringLiteral("bouns_psn"),    QStringLiteral("bouns_co"),  QStringLiteral("bonus_back"),
                           QStringLiteral("bouns_tl_fang")};

// (a) One week in the middle of the million sales.
std::optional<double> week(benchmark::State& state, rt::Backend backend, bool bySheet)
{
    n_tr* tr = dbOf(backend, kLarge);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    const QDateTime start = kBase.addSecs(60LL * 500000);
    // The last millisecond before the eighth day begins. With one sale a minute the week spans 7 *
    // 1440 = 10,080 sales, numbers 500000 to 510079.
    const QDateTime end = start.addDays(7).addMSecs(-1);
    using Sheet = stockbench::OpenSheet<w_tkt_history>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            const ObjectSql q = rawselect::objectSql(QStringLiteral("dw_tkt_saled_ask_dt"), kSums);
            std::optional<double> seconds;
            // objectSql gives an empty select for an object that is not registered, and there is
            // then nothing to compare with.
            if (q.select.isEmpty()) {
                state.SkipWithError("the sheet did not open");
                return seconds;
            }
            benchkit::Stopwatch watch;
            bool ok = true;
            long rows = 0;
            for (auto _ : state) {
                if (bySheet) {
                    u_dw* dw = w.sheet().tab_1->dw_1;
                    w.sheet().em_s->setText(start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
                    // The field's format drops the milliseconds, so the sheet's period ends at
                    // 05:19:59 and the raw one at 05:19:59.999. Sales fall on whole minutes, so
                    // both ends take in the same rows.
                    w.sheet().em_e->setText(end.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
                    watch.start();
                    w.sheet().ue_retrieve_dt();
                    rt::Decimal total;
                    for (const QString& c : kSums)
                        total = total + dw->evaluate(QStringLiteral("sum(%1 for all)").arg(c), 1).toDecimal();
                    watch.stop();
                    // The total is used nowhere else; this keeps the compiler from dropping the
                    // additions being timed.
                    benchmark::DoNotOptimize(total);
                    rows = dw->rowCount();
                    QApplication::processEvents();  // the pages below follow, untimed
                } else {
                    // Declared outside the timed span, so that freeing the rows is not counted;
                    // rawSelect adds up the sums itself, within it.
                    RawTable t;
                    watch.start();
                    ok = rawSelect(*tr, q, {rawselect::stampText(start), rawselect::stampText(end)}, t);
                    watch.stop();
                    rows = t.rows;
                    // The raw read runs on the native connection and leaves its transaction open;
                    // the rollback below ends the one tr keeps for itself.
                    benchkit::rawExec(*tr, "ROLLBACK");
                }
                tr->rollback();
                // The sheet's side sets no ok flag, so the row count is its only proof of a full
                // read; 10,000 lies just under the 10,080 expected. Leaving the loop early is
                // allowed only for a run marked as failed, hence the SkipWithError that follows.
                if (!ok || rows < 10000)
                    break;
            }
            state.counters["rows"] = double(rows);
            if (ok && rows >= 10000)
                seconds = watch.seconds();
            else
                state.SkipWithError("the week was not read whole");
            return seconds;
        },
        QStringLiteral("w_tkt_history"));
}

// (b) kQueries ticket queries spread over the sales.
std::map<std::pair<rt::Backend, qint64>, double> g_perQuery;  // the sheet's seconds per query

// Both sides ask for the same ticket numbers in the same order. Each answer is checked after the
// watch has stopped, and the first wrong one ends the run without a time.
std::optional<double> tickets(benchmark::State& state, rt::Backend backend, bool bySheet, qint64 sales)
{
    n_tr* tr = dbOf(backend, sales);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    using Sheet = stockbench::OpenSheet<w_tkt_history>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            const ObjectSql lookup = rawselect::objectSql(QStringLiteral("dw_tkt_find_from_ticket_for_ds"));
            const ObjectSql sale = rawselect::objectSql(QStringLiteral("dw_tkt_saled_ask_flow_id"), kSums);
            const ObjectSql entries = rawselect::objectSql(QStringLiteral("dw_tkt_history_ask_flow_id"));
            const ObjectSql segments = rawselect::objectSql(QStringLiteral("dw_tkt_history_ask_seg_flow_id"));
            std::optional<double> seconds;
            w_tkt_history& s = w.sheet();
            s.ddlb_1->of_selectitem(1);  // 999
            // Calls the handler directly after the selection made by code; the class-qualified
            // name runs qarn_u_ddlb's own version, whatever a derived class overrides.
            s.ddlb_1->qarn_u_ddlb::selectionchanged(1);
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                for (int k = 0; k < kQueries && ok; ++k) {
                    // Steps of 7919 * 13 = 102,947 scatter the queries: with 100,000 sales k = 0
                    // gives sale 18 and k = 1 gives sale 2965. The step shares no factor with
                    // either size, so the 1,000 sales differ, and odd and even ones alternate, so
                    // half the queries meet a sale with two entries.
                    const qint64 id = 1 + (qint64(k) * 7919 * 13 + 17) % sales;
                    const QString number = historyNumber(id);
                    if (bySheet) {
                        s.em_tkt_no->setText(number);
                        watch.start();
                        s.cb_check_clicked();
                        // The posted row changes fill page 2, then page 3;
                        // drawing the pages is left out of the time.
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                        watch.stop();
                        // Painting and whatever else is still queued is worked off here, so that
                        // it doesn't run into the next query's time.
                        QApplication::processEvents();
                        // One sale on the first page and the two segments of one entry on the
                        // third show that the whole chain of pages was filled.
                        ok = s.tab_1->dw_1->rowCount() == 1 && s.tab_1->dw_3->rowCount() == 2;
                    } else {
                        RawTable t1, t2, t3, t4;
                        watch.start();
                        ok = rawSelect(*tr, lookup, {QByteArray("999"), number.toUtf8()}, t1) && t1.rows == 1;
                        // Column 1, counted from 0, of the lookup must be the flow number and of
                        // an integer type, as nulls and other types leave this vector empty. The
                        // same holds below for the entry number in the entries select, so a change
                        // to either select's column order has to be followed here.
                        const QByteArray flow = ok ? QByteArray::number(t1.integers[1].front()) : QByteArray();
                        ok = ok && rawSelect(*tr, sale, {flow}, t2) && rawSelect(*tr, entries, {flow}, t3)
                             && t3.rows > 0;
                        ok = ok && rawSelect(*tr, segments, {flow, QByteArray::number(t3.integers[1].front())}, t4);
                        watch.stop();
                        ok = ok && t2.rows == 1 && t4.rows == 2;
                    }
                    // Ends the transaction after every query, outside the timed span, so that each
                    // query on either side starts afresh.
                    tr->rollback();
                    if (!bySheet)
                        benchkit::rawExec(*tr, "ROLLBACK");
                }
                if (!ok)
                    break;
            }
            if (ok) {
                seconds = watch.seconds();
                // The watch adds up over the iterations, so this divides by them and by the
                // queries: 3 s over 2 iterations is 1.5 ms a query. A later run of the same size
                // overwrites the figure.
                if (bySheet)
                    g_perQuery[{backend, sales}] = watch.seconds() / double(state.iterations()) / kQueries;
            } else {
                state.SkipWithError("a query did not find its sale");
            }
            return seconds;
        },
        QStringLiteral("w_tkt_history"));
}

}  // namespace

int main(int argc, char** argv)
{
    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    // Registered ahead of the million-sale runs because dbOf never removes sales: run after them,
    // these queries would be timed against the full million.
    benchkit::PairedRuns small("sheet", "raw", "1000_ticket_queries_100k", 2.0);
    small.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return tickets(s, b, sheet, kSmall); }, 1);
    benchkit::PairedRuns weekRuns("sheet", "raw", "week_1m", 3.0);
    weekRuns.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return week(s, b, sheet); }, 3);
    benchkit::PairedRuns large("sheet", "raw", "1000_ticket_queries_1m", 2.0);
    large.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return tickets(s, b, sheet, kLarge); }, 1);
    program.run();
    std::printf("(a) one week of 1,000,000 sales: ue_retrieve_dt (retrieve, sums) against a raw read\n");
    weekRuns.printRatios();
    std::printf("(b) 1,000 ticket queries: cb_check (lookup, three pages) against the four raw selects\n");
    small.printRatios();
    large.printRatios();
    for (rt::Backend b : benchkit::backends()) {
        // A figure is missing when its run failed or was not selected; find then skips the
        // backend, where operator[] would insert a zero.
        const auto s = g_perQuery.find({b, kSmall}), l = g_perQuery.find({b, kLarge});
        if (s != g_perQuery.end() && l != g_perQuery.end() && s->second > 0)
            std::printf("%s: per query at 1,000,000 / at 100,000 = %.2f (target <= 1.50: %s; %.3f ms, %.3f ms)\n",
                        benchkit::nameOf(b), l->second / s->second, benchkit::verdict(l->second / s->second, 1.5),
                        l->second * 1000, s->second * 1000);
    }
    std::fflush(stdout);
    // The connections are closed while program, which owns the databases they came from, still
    // exists; left to the global map's destructor, they would outlive it.
    g_dbs.clear();
    return 0;
}
