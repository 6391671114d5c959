// A save that holds a conjunction set costs the same beside a thousand sales
// or a million: per iteration, through the sheets, a refund of a ticket of a
// set of 2 and of a set of 10 (w_tkt_refund: the lookup and the fee typed
// before the clock starts, its 保存 timed) and a collection on each set
// (w_tkt_sk: the lookup and the amount before, its 保存 timed). Each save
// takes its holds (sharedkit/salemoney.h, sk_hold_sales), then writes and
// commits. Beside the sets, 1,000 or 1,000,000 sales in sets of two (one
// INSERT ... SELECT each for the stock rows and the sales; PostgreSQL then
// ANALYZE). Every iteration works on sets of its own, collected in full
// before; a first iteration, off the record, bears the one-time costs. On
// the backends of bench/benchkit.h; prints per backend the ratio of the
// median time of an iteration beside 1,000,000 sales to the one beside
// 1,000: "postgres: 1M / 1k = R (target <= 1.50: met)". --iterations=N sets
// the iterations (default 15).
#include "bench/benchkit.h"
#include "bench/financesheets.h"
#include "bench/stockbench.h"
#include "sharedkit/salemoney.h"

namespace {

int kIterations = 15;  // --iterations=N
constexpr int kSetSizes[] = {2, 10};
constexpr qint64 kSetPrice = 1200;  // per ticket

// The first flow number (and stock key) of the measured sets: above every
// bulk sale.
constexpr qint32 kFirstSet = 2000001;

// The stock number of measured ticket `key` ("8" and nine digits).
QString numberOf(qint32 key) { return QStringLiteral("8%1").arg(key - kFirstSet + 1, 9, 10, QLatin1Char('0')); }

// Iteration i's set of `size` tickets: its first key.
qint32 firstOf(int iteration, int size)
{
    qint32 key = kFirstSet;
    for (int i = 0; i < iteration; ++i)
        for (int s : kSetSizes)
            key += s;
    for (int s : kSetSizes) {
        if (s == size)
            break;
        key += s;
    }
    return key;
}

bool fill(n_tr& tr, qint64 bulk)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString series = benchkit::series(tr.backend(), 1, bulk);
    const QString number = pg ? QStringLiteral("lpad(CAST(i AS text), 10, '0')") : QStringLiteral("printf('%010d', i)");
    // The bulk: sales in sets of two (i odd and i + 1), their stock rows.
    bool ok =
        tr.execute(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, "
                                  "flow_id, tkt_i_d, tkt_type, cplb, if_settle_air, if_settle_take) "
                                  "SELECT i, 'CA', '999', %1, 'S', 'Y', i, 'D', 'P', 'S', 'N', 'N' FROM %2")
                       .arg(number, series))
            == 0
        && tr.execute(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, "
                                     "jpls, passenger, co_no, sale_fare, face_fare, kind_face, receive_fare, "
                                     "tkt_sk_status, bouns_tl_fang, emp_no, if_voucher, conj_tkt_id, conj_id_sub) "
                                     "SELECT i, i, '999', %1, 'P', 'D', 2, '旅客', 'C001', 2400, 2300, 'CNY', 2400, "
                                     "'Y', 0, 'E01', 'N', 5000000 + (i + 1) / 2, 1 - i % 2 FROM %2")
                          .arg(number, series))
               == 0
        && tr.execute(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, if_competition, co_credit_level, emp_no, "
                                     "co_type, emp_no_sales) VALUES ('C001', '东方公司', 'N', 'CCC', 'E01', 'A', "
                                     "'E01')"))
               == 0
        && tr.execute(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)")) == 0;
    // The measured sets: each collected in full on its first ticket.
    for (int it = 0; ok && it <= kIterations; ++it)
        for (const int size : kSetSizes) {
            const qint32 first = firstOf(it, size);
            ok = ok && benchkit::insertSaleSet(tr, first, size, kSetPrice, numberOf);
            ok = ok
                 && tr.execute(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, emp_no, "
                                              "payment_id) VALUES (?, 1, '0', ?, 'E01', 1)"),
                               {first, rt::Value(rt::Decimal(kSetPrice * size))})
                        == 0
                 && sk_sale_money(tr, first, first + size - 1) == 1;
        }
    ok = ok && tr.commit() == 0 && (!pg || (tr.executeImmediate(QStringLiteral("ANALYZE")) == 0 && tr.commit() == 0));
    if (!ok)
        std::fprintf(stderr, "the sales were not stored: %s\n", qPrintable(tr.sqlErrText()));
    return ok;
}


std::optional<double> savesRun(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                               bool million)
{
    const qint64 bulk = million ? 1000000 : 1000;
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend,
                                                            [bulk](n_tr& t) { return fill(t, bulk); });
    if (!tr)
        return std::nullopt;
    sqlca = tr.get();
    std::optional<double> seconds;
    {
        benchkit::FinanceSheets sheets(numberOf);
        if (!sheets.ok()) {
            state.SkipWithError("the sheets did not open");
        } else {
            // One iteration's four saves on the sets of `iteration`, each
            // prepared off the clock; their seconds on `watch`.
            const auto saves = [&](int iteration, benchkit::Stopwatch& watch, bool measured) {
                bool done = true;
                const auto timed = [&](const auto& step) {
                    if (measured)
                        state.ResumeTiming();
                    watch.start();
                    const bool stepped = step();
                    watch.stop();
                    if (measured)
                        state.PauseTiming();
                    return stepped;
                };
                if (measured)
                    state.PauseTiming();
                for (const int size : kSetSizes) {
                    const qint32 first = firstOf(iteration, size);
                    // A ticket in the middle of the set, then a collection on
                    // its first.
                    done = done && sheets.prepareTakeBack('R', first + size / 2, 100)
                           && timed([&] { return sheets.saveTakeBack('R'); }) && sheets.prepareEntry(false, first, 100)
                           && timed([&] { return sheets.saveEntry(false); });
                }
                if (measured)
                    state.ResumeTiming();
                return done;
            };
            // A first iteration off the record: the sheets' and the
            // connection's one-time costs (statements prepared, caches).
            benchkit::Stopwatch warmUp;
            bool ok = saves(0, warmUp, false);
            int iteration = 1;
            std::vector<double> rounds;
            for (auto _ : state) {
                benchkit::Stopwatch watch;
                ok = ok && saves(iteration, watch, true);
                rounds.push_back(watch.seconds());
                ++iteration;
                if (!ok)
                    break;
            }
            // Every save stored: a refund row and a collection entry each.
            std::vector<rt::Value> row;
            ok = ok
                 && tr->selectInto(QStringLiteral("SELECT (SELECT COUNT(*) FROM tick_saled_back WHERE back_kind = "
                                                  "'R'), (SELECT COUNT(*) FROM tkt_history_sk WHERE sk_id > 1)"),
                                   {}, row)
                        == 0
                 && row.at(0).toLong() == qint64(std::size(kSetSizes)) * iteration
                 && row.at(1).toLong() == qint64(std::size(kSetSizes)) * iteration;
            tr->rollback();
            // The median iteration, as the seconds of the run's iterations:
            // one pause of a busy machine does not move it.
            std::sort(rounds.begin(), rounds.end());
            seconds = stockbench::outcome(state,
                                          ok && !rounds.empty() ? std::optional(rounds[rounds.size() / 2]
                                                                                * double(state.iterations()))
                                                                : std::nullopt,
                                          QStringLiteral("a save failed: "), *tr);
        }
    }
    sqlca = nullptr;
    stockbench::setRate(state, "saves/s", 2.0 * std::size(kSetSizes));
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto n = benchkit::takeCount(argc, argv, "--iterations"))
        kIterations = std::max(1, int(*n));
    benchkit::Program<QApplication> program(argc, argv);
    benchkit::PairedRuns runs("1M", "1k", "set_saves", 1.5);
    runs.registerRuns([&](benchmark::State& state, rt::Backend backend,
                          bool million) { return savesRun(state, program.databases(), backend, million); },
                      kIterations);
    program.run();
    runs.printRatios();
    return 0;
}
