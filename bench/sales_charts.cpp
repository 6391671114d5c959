// The sales charts and the segment sales list over a generated stock of
// sold tickets (default 1,000,000; --tickets=N sets another number), their
// latest operations spread over three years (2021-2023) by a fixed rule, so
// every run builds the same database: eight airlines, mostly sold, some
// refunded, voided, blank-voided, blank or stocked-in, one in five
// international, routes of one to two segments.
//
// Against a raw loop on the database's own C API (bench/benchkit.h) running
// the same statements with the same bound values and reading every value of
// every row (the read bound), on each backend:
// (a) share: the chart sheet's ue_sale_bl over a week (the default period);
// (b) compare: ue_sale_compare over the same week;
// (c) history: ue_sale_history over 2022 by month (twelve grouped counts);
// (d) segments: the segment sheet's 检索 over June 2022 with every status
//     (dw_sale_seg1, every column of every row into the DataWindow) and its
//     count and total face fare, against the same select summing the fares
//     exactly.
// Target <= 3 each. Also printed: the week's share and the year's history
// as times (targets 0.5 s and 2 s) and the query plans of the chart count
// and the segment list, which use ix_ticket_chart and ix_ticket_dt_input.
#include "bench/benchkit.h"
#include "bench/rawselect.h"
#include "bench/stockbench.h"
#include "stats/saleperiods.h"
#include "stats/w_sale_figue.h"
#include "stats/w_sale_seg.h"

namespace {

// main may replace this before anything connects; fillStock reads it when it builds the stock.
qint64 g_tickets = 1000000;

// Both ends belong to the period, so the week runs from 1 June to the last millisecond of 7 June,
// seven full days. UTC keeps the local time zone from shifting the bounds.
const QDateTime kWeekStart(QDate(2022, 6, 1), QTime(0, 0), Qt::UTC);
const QDateTime kWeekEnd(QDate(2022, 6, 7), QTime(23, 59, 59, 999), Qt::UTC);
const QDateTime kYearStart(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime kYearEnd(QDate(2022, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
const QDateTime kMonthStart(QDate(2022, 6, 1), QTime(0, 0), Qt::UTC);
const QDateTime kMonthEnd(QDate(2022, 6, 30), QTime(23, 59, 59, 999), Qt::UTC);

// The stock: ticket i's airline, status, kind, route and times follow from i.
bool fillStock(rt::Transaction& tr)
{
    // Builds the insert from SQL pieces in each backend's dialect, with one arithmetic rule behind
    // both, so the two databases hold the same tickets. It returns false at the first step that
    // fails.
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString from = benchkit::series(tr.backend(), 1, g_tickets);
    const QString number = pg ? QStringLiteral("lpad(CAST(i AS text), 10, '0')") : QStringLiteral("printf('%010d', i)");
    // 94,608,000 is 3 x 365 x 86,400, as 2021 to 2023 have no leap day. The multiplier shares no
    // factor with it, so neighbouring tickets land far apart and no second repeats before the
    // cycle is used up. Ticket 1 gets offset 5,411,761, which is 2021-03-04 15:16:01.
    const QString offset = QStringLiteral("((i * 2654435761) % 94608000)");  // seconds into the three years
    const QString lastDo = pg ? QStringLiteral("TIMESTAMP '2021-01-01 00:00:00' + %1 * INTERVAL '1 second'").arg(offset)
                              : QStringLiteral("datetime('2021-01-01 00:00:00', '+' || %1 || ' seconds')").arg(offset);
    // The input time lies 0 to 29 whole days before the last operation. Ticket 1 is set back 7
    // days, to 2021-02-25 15:16:01; a ticket with a small offset can fall in late 2020.
    const QString input =
        pg ? QStringLiteral("TIMESTAMP '2021-01-01 00:00:00' + (%1 - ((i * 7) % 30) * 86400) * INTERVAL '1 second'")
                 .arg(offset)
           : QStringLiteral("datetime('2021-01-01 00:00:00', '+' || (%1 - ((i * 7) % 30) * 86400) || ' seconds')")
                 .arg(offset);
    // Picks one of eight two-character codes. For ticket 1, 37 % 8 is 5, so the text is cut at
    // position 11 and gives ZH. As 37 and 8 share no factor, eight tickets in a row get eight
    // different airlines.
    const QString airline = QStringLiteral("substr('CAMUCZHUFMZH3UMF', 1 + 2 * ((i * 37) % 8), 2)");
    const QString insert =
        QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code2, air_code3, tkt_no, tkt_status, tkt_i_d, "
                       "tkt_type, cplb, origin_type, co_no, bsp_airlines_code, co_no_take, dt_last_do, dt_input, "
                       "tkt_carriers, hd_ct_code3, face_fare) "
                       "SELECT i, i, %1, '999', %2, substr('SSSSSSSSSSSSSRRWKNIS', 1 + (i * 13) % 20, 1), "
                       "CASE WHEN i % 5 = 0 THEN 'I' ELSE 'D' END, 'P', 'S', 'A', 'C001', NULL, NULL, %3, %4, "
                       "CASE WHEN i % 7 = 0 THEN %1 || '-FM' ELSE %1 END, "
                       "CASE (i * 11) % 6 WHEN 0 THEN 'SHA-PEK' WHEN 1 THEN 'PEK-SHA' WHEN 2 THEN 'SHA-PEK-SHA' "
                       "WHEN 3 THEN 'PEK-CAN' WHEN 4 THEN 'CAN-PEK-CAN' ELSE 'CTU-PEK' END, "
                       "500 + (i % 2000) + 0.5 FROM %5")
            .arg(airline, number, lastDo, input, from);
    // The insert brings its own dt_last_do values, so it has to stand between lastDoClockOff and
    // lastDoClockOn.
    if (!stockbench::lastDoClockOff(tr))
        return false;
    for (const char* code : {"MU", "CZ", "HU", "FM", "ZH", "3U", "MF"})
        if (tr.execute(QStringLiteral("INSERT INTO airlines (air_code2, air_nm_ch) VALUES (?, ?)"),
                       {QString::fromLatin1(code), QString::fromLatin1(code)})
            != 0)
            return false;
    // One statement and one commit, so the tickets arrive together with the airlines above or not
    // at all.
    if (tr.executeImmediate(insert) != 0 || tr.commit() != 0)
        return false;
    if (!stockbench::lastDoClockOn(tr))
        return false;
    // The statistics must be taken after the load; a planner that still believed the table empty
    // could choose other plans than the ones this benchmark is about.
    if (tr.executeImmediate(QStringLiteral("ANALYZE")) != 0 || tr.commit() != 0)
        return false;
    // PostgreSQL answers a count from the index alone once the table's
    // pages are known to be visible (what autovacuum does on a server).
    return !pg || benchkit::rawExec(tr, "VACUUM ANALYZE ticket");
}

stockbench::GeneratedStocks g_dbs(g_tickets, fillStock);
benchkit::Databases* g_databases = nullptr;

// Gives null when the backend cannot be prepared. The benchmarks then skip with an error, and
// printPlans passes over that backend.
n_tr* dbOf(rt::Backend backend) { return g_dbs.of(*g_databases, backend); }

using rawselect::ObjectSql;
using rawselect::objectSql;
using rawselect::stampText;

// The numeric value is half of the key in g_sheetSeconds, and main looks the times up by the same
// cast.
enum class Chart { Share, Compare, History };

// Only sheet runs that counted something write here, and a later run of the same chart replaces
// the earlier figure.
std::map<std::pair<rt::Backend, int>, double> g_sheetSeconds;  // per chart: the sheet's mean seconds

// Times one chart either through the sheet's own event or through the selects of the same
// DataWindow objects run raw. Both sides then add up the ticket counts they got, outside the
// timing, as proof that something was read.
std::optional<double> chart(benchmark::State& state, rt::Backend backend, bool bySheet, Chart kind)
{
    n_tr* tr = dbOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    using Sheet = stockbench::OpenSheet<w_sale_figue>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            QApplication::processEvents();  // the opening's share (today: no tickets)
            const ObjectSql byAirline = objectSql(QStringLiteral("dw_have_airlines_for_ds"));
            const ObjectSql byKind = objectSql(QStringLiteral("dw_tkt_num_for_ds"));
            std::optional<double> seconds;
            // An empty select means there is no statement for the raw side to run, so the run ends
            // before anything is timed.
            if (byAirline.select.isEmpty()) {
                state.SkipWithError("the sheet did not open");
                return seconds;
            }
            w_sale_figue& s = w.sheet();
            const bool history = kind == Chart::History;
            // The sheet takes its period from these two fields, so they must hold the same bounds
            // that the raw side binds below.
            s.em_curr_d_s->setData(rt::Value(history ? kYearStart : kWeekStart));
            s.em_curr_d_e->setData(rt::Value(history ? kYearEnd : kWeekEnd));
            s.cbx_m->setChecked(true);
            benchkit::Stopwatch watch;
            qint64 counted = 0;
            bool ok = true;
            for (auto _ : state) {
                // Cleared in each iteration, so the counter reported at the end is one pass's
                // total and not a sum over the passes.
                counted = 0;
                if (bySheet) {
                    watch.start();
                    if (kind == Chart::Share)
                        s.ue_sale_bl();
                    else if (kind == Chart::Compare)
                        s.ue_sale_compare();
                    else
                        s.ue_sale_history();
                    watch.stop();
                    // DataWindow rows count from 1, hence the <= against rowCount.
                    for (long r = 1; r <= s.dw_1->rowCount(); ++r)
                        counted += s.dw_1->getItem(r, QStringLiteral("tkt_num")).toLong();
                    QApplication::processEvents();  // the chart drawn, untimed
                } else {
                    std::vector<rawselect::RawTable> t;  // one per select
                    watch.start();
                    if (kind == Chart::History) {
                        // The split is timed as part of the raw work. The year by month gives
                        // twelve periods, and so twelve selects with a result table each; after a
                        // failed one, the ok && test skips the rest.
                        const std::vector<sale_period> periods = sale_split_periods(kYearStart, kYearEnd, true);
                        t.resize(periods.size());
                        for (size_t k = 0; k < periods.size(); ++k)
                            ok = ok
                                 && rawselect::rawSelect(
                                     *tr, byAirline, {stampText(periods[k].start), stampText(periods[k].end)}, t[k]);
                    } else {
                        t.resize(1);
                        // Share and compare differ only in the grouped select they use, by airline
                        // or by kind; the week's bounds are the same.
                        ok = rawselect::rawSelect(*tr, kind == Chart::Share ? byAirline : byKind,
                                                  {stampText(kWeekStart), stampText(kWeekEnd)}, t[0]);
                    }
                    watch.stop();
                    for (const rawselect::RawTable& table : t)
                        for (const std::vector<qint64>& column : table.integers)
                            for (qint64 v : column)
                                counted += v;
                }
                // Ends the transaction in which the reads ran, so the next iteration starts
                // afresh. The benchmark changes no data here, so nothing is lost.
                tr->rollback();
                // A chart without tickets would finish very quickly and give a flattering time, so
                // a zero count ends the run as an error.
                if (!ok || counted == 0)
                    break;
            }
            state.counters["tickets"] = double(counted);
            if (ok && counted > 0) {
                seconds = watch.seconds();
                // The watch adds up over the iterations, so this is a mean: 0.9 seconds over 3
                // iterations is stored as 0.3, which main prints as 300.0 ms.
                if (bySheet)
                    g_sheetSeconds[{backend, int(kind)}] = watch.seconds() / double(state.iterations());
            } else {
                state.SkipWithError("nothing was counted");
            }
            return seconds;
        },
        QStringLiteral("w_sale_figue"), true);
}

// Times the month's segment list with its count and fare total. The sheet loads the rows and then
// evaluates both figures; the raw side sums the fares while it reads.
std::optional<double> segments(benchmark::State& state, rt::Backend backend, bool bySheet)
{
    n_tr* tr = dbOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    using Sheet = stockbench::OpenSheet<w_sale_seg>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            // Names face_fare as the column to sum and asks for four tkt_status values. That 4
            // must match the number of status letters bound after the two dates in the raw select.
            const ObjectSql q = objectSql(QStringLiteral("dw_sale_seg1"), {QStringLiteral("face_fare")},
                                          {QStringLiteral("tkt_status"), 4});
            std::optional<double> seconds;
            if (q.select.isEmpty()) {
                state.SkipWithError("the sheet did not open");
                return seconds;
            }
            w_sale_seg& s = w.sheet();
            s.em_curr_d_s->setData(rt::Value(kMonthStart));
            s.em_curr_d_e->setData(rt::Value(QDateTime(kMonthEnd.date(), QTime(23, 59), Qt::UTC)));
            // Both boxes are ticked so that the sheet reads the same statuses as the raw side,
            // which binds S, R, W and K.
            s.cbx_r->setChecked(true);
            s.cbx_w->setChecked(true);
            benchkit::Stopwatch watch;
            long rows = 0;
            rt::Decimal total;
            bool ok = true;
            for (auto _ : state) {
                if (bySheet) {
                    watch.start();
                    s.cb_ok_clicked();
                    // Count and total are worked out inside the timed part, because the raw side's
                    // time includes its own summing.
                    const qint64 n = s.dw_1->evaluate(QStringLiteral("count_tkt_no"), 1).toLong();
                    total = s.dw_1->evaluate(QStringLiteral("sum_face_fare"), 1).toDecimal();
                    watch.stop();
                    rows = long(n);
                    // Pending events are handled after the watch has stopped, so drawing is not
                    // charged to the sheet.
                    QApplication::processEvents();
                } else {
                    rawselect::RawTable t;
                    watch.start();
                    ok = rawselect::rawSelect(*tr, q,
                                              {stampText(kMonthStart), stampText(kMonthEnd), "S", "R", "W", "K"}, t);
                    watch.stop();
                    rows = t.rows;
                    // The first sum belongs to face_fare, the only column named for summing above.
                    total = t.sums.at(0);
                }
                tr->rollback();
                // A floor against an empty or cut-off read. June is 30 of 1,095 days, so about
                // 27,000 of a million tickets fall in it, well above 1,000 even after the status
                // filter. A much smaller --tickets value can drop below the floor and make this
                // run fail.
                if (!ok || rows < 1000)
                    break;
            }
            state.counters["rows"] = double(rows);
            // The total stays an exact decimal until here; it becomes a double only because
            // benchmark counters hold doubles.
            state.counters["total_face_fare"] = total.toString().toDouble();
            if (ok && rows >= 1000)
                seconds = watch.seconds();
            else
                state.SkipWithError("the month was not read whole");
            return seconds;
        },
        QStringLiteral("w_sale_seg"), true);
}

// Asks each backend how it would run the two selects, with the bounds used in the timed runs. main
// calls it after the benchmarks, so it does not disturb their times.
void printPlans()
{
    for (rt::Backend b : benchkit::backends()) {
        n_tr* tr = dbOf(b);
        if (!tr)
            continue;
        // The argument lists follow the order of the placeholders: start, end, then the four
        // statuses for the segment list. No column is summed here, as only the plan is wanted.
        const struct {
            const char* what;
            ObjectSql q;
            std::vector<QByteArray> args;
        } plans[] = {
            {"chart count (dw_tkt_num_for_ds, a week)",
             objectSql(QStringLiteral("dw_tkt_num_for_ds")),
             {stampText(kWeekStart), stampText(kWeekEnd)}},
            {"segment list (dw_sale_seg1, a month)",
             objectSql(QStringLiteral("dw_sale_seg1"), {}, {QStringLiteral("tkt_status"), 4}),
             {stampText(kMonthStart), stampText(kMonthEnd), "S", "R", "W", "K"}},
        };
        for (const auto& p : plans) {
            std::printf("%s plan of the %s:\n", benchkit::nameOf(b), p.what);
            for (const QString& line : rawselect::planOf(*tr, p.q, p.args))
                std::printf("    %s\n", qPrintable(line));
        }
        tr->rollback();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // --tickets=N: the size of the generated stock.
    if (const auto n = benchkit::takeCount(argc, argv, "--tickets"))
        g_tickets = std::max<qint64>(1000, *n);
    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    benchkit::PairedRuns share("sheet", "raw", "share_week", 3.0);
    share.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return chart(s, b, sheet, Chart::Share); },
                       5);
    benchkit::PairedRuns compare("sheet", "raw", "compare_week", 3.0);
    compare.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return chart(s, b, sheet, Chart::Compare); }, 5);
    benchkit::PairedRuns history("sheet", "raw", "history_year_by_month", 3.0);
    history.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return chart(s, b, sheet, Chart::History); }, 3);
    benchkit::PairedRuns seg("sheet", "raw", "segments_month", 3.0);
    seg.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return segments(s, b, sheet); }, 3);
    program.run();
    std::printf("%lld tickets over 2021-2023\n", static_cast<long long>(g_tickets));
    std::printf("(a) share of a week: ue_sale_bl against the raw grouped count\n");
    share.printRatios();
    std::printf("(b) compare of a week: ue_sale_compare against the raw grouped count by kind\n");
    compare.printRatios();
    std::printf("(c) 2022 by month: ue_sale_history against twelve raw grouped counts\n");
    history.printRatios();
    std::printf("(d) segments of a month, every status: 检索 with count and total against the raw select summing\n");
    seg.printRatios();
    // Besides the ratios, the two charts with a time limit are shown in milliseconds. The lookup
    // uses find, so a backend whose sheet run failed prints no line instead of a false zero.
    for (rt::Backend b : benchkit::backends()) {
        const auto s = g_sheetSeconds.find({b, int(Chart::Share)});
        const auto h = g_sheetSeconds.find({b, int(Chart::History)});
        if (s != g_sheetSeconds.end())
            std::printf("%s: the week's pie %.1f ms (target < 500 ms)\n", benchkit::nameOf(b), s->second * 1000);
        if (h != g_sheetSeconds.end())
            std::printf("%s: the year's history %.1f ms (target < 2000 ms)\n", benchkit::nameOf(b), h->second * 1000);
    }
    // Needs live connections, so it comes before g_dbs.clear.
    printPlans();
    std::fflush(stdout);
    // Closes the connections while program and its databases still exist; left to static
    // destruction, they would be closed after program was gone.
    g_dbs.clear();
    return 0;
}
