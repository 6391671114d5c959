// The money rule's stock-row path (sk_ticket_money, as a modify that gives a
// ticket up or a settlement runs it: inside the save's transaction, which
// the save's first write opened): 1,000 calls of one ticket each, on
// 1,000 sold tickets whose figures already stand (so the rule reads and
// writes nothing), half of them sold alone and half in conjunction sets of
// two (a set is read whole, its rows locked first on PostgreSQL); each set
// collected in part, so its ledger shares what was received as the prices
// are, and every other set's second ticket refunded, so the ledger counts
// what that ticket was paid toward, its paybacks and the debts still open;
// against a
// raw loop on the database's own C API (bench/benchkit.h) running the rule's
// reads, each prepared once: the stock row, and for a set its lock
// (PostgreSQL) and its rows, inside one BEGIN as the rule's calls are inside
// the save's transaction (opened here by a write that changes nothing). On
// the backends of bench/benchkit.h; prints the ratio rule / raw per backend.
// A round of 1,000 calls lasts some milliseconds, so one pause of a busy
// machine's scheduler would move a mean of a few rounds by much: each run
// makes kRounds rounds and counts its median round. --tickets=N sets the
// count.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "sharedkit/salemoney.h"

namespace {

int kTickets = 1000;  // --tickets=N (even)
constexpr int kRounds = 41;

bool fillSales(n_tr& tr)
{
    const QString series = benchkit::series(tr.backend(), 1, kTickets);
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString number = pg ? QStringLiteral("lpad(CAST(i AS text), 10, '0')") : QStringLiteral("printf('%010d', i)");
    // Tickets above half the range go in sets of two (i and i + 1, i odd),
    // 600.00 of a set's 1,000.00 received; the second ticket of every other
    // set (i a multiple of 4) refunded with a fee of 50.00, 250.00 paid back
    // (its operation's row with it).
    const QString set = QStringLiteral("CASE WHEN i > %1 THEN (i + 1) / 2 END").arg(kTickets / 2);
    const QString sub = QStringLiteral("CASE WHEN i > %1 THEN 1 - i % 2 END").arg(kTickets / 2);
    const QString received = QStringLiteral("CASE WHEN i > %1 THEN 600 ELSE 0 END").arg(kTickets / 2);
    const QString refunded = QStringLiteral("i > %1 AND i % 4 = 0").arg(kTickets / 2);
    const bool ok =
        tr.execute(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, flow_id, "
                                  "cplb, if_settle_air) SELECT i, 'CA', '999', %1, CASE WHEN %2 THEN 'R' ELSE 'S' END, "
                                  "i, 'S', 'N' FROM %3")
                       .arg(number, refunded, series))
            == 0
        && tr.execute(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, sale_fare, "
                                     "face_fare, kind_face, receive_fare, tkt_sk_status, bouns_tl_fang, conj_tkt_id, "
                                     "conj_id_sub, refund_fare, refund_back) SELECT i, i, '999', %1, 1000, 950, 'CNY', "
                                     "%2, 'N', 0, %3, %4, CASE WHEN %5 THEN 50 END, CASE WHEN %5 THEN 250 END FROM %6")
                          .arg(number, received, set, sub, refunded, series))
               == 0
        && tr.execute(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, back) "
                                     "SELECT i, 1, 'R', 50, 250 FROM %1 WHERE %2")
                          .arg(series, refunded))
               == 0
        && sk_money_fill(tr) == 1 && tr.commit() == 0;
    return ok && (!pg || tr.executeImmediate(QStringLiteral("ANALYZE")) == 0);
}

std::optional<double> ruleRun(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend, bool byRule)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, fillSales);
    if (!tr)
        return std::nullopt;
    std::vector<double> rounds;
    bool ok = true;
    for (auto _ : state) {
        benchkit::Stopwatch watch;
        watch.start();
        if (byRule) {
            static const QString open = QStringLiteral("UPDATE ticket SET tkt_id = tkt_id WHERE tkt_id = 0");
            ok = tr->rollback() == 0 && tr->execute(open) == 0;
            for (qint32 id = 1; ok && id <= kTickets; ++id)
                ok = sk_ticket_money(*tr, {id}) == 1;
            ok = tr->rollback() == 0 && ok;
        } else {
            ok = tr->rollback() == 0 && benchkit::rawExec(*tr, "BEGIN");
            {
                const bool pg = backend == rt::Backend::PostgreSQL;
                benchkit::RawStatement read(*tr, sk_money_ticket_sql());
                benchkit::RawStatement lock(*tr, pg ? sk_money_set_lock_sql() : QStringLiteral("SELECT 1"));
                benchkit::RawStatement set(*tr, sk_money_set_sql());
                for (qint64 id = 1; ok && id <= kTickets; ++id) {
                    const auto rows = read.integers({id});
                    ok = rows && rows->size() == 1;
                    if (ok && id > kTickets / 2) {
                        const qint64 conj = (id + 1) / 2;
                        const auto members = set.integers({conj});
                        ok = (!pg || lock.integers({conj})) && members && members->size() == 2;
                    }
                }
            }
            ok = benchkit::rawExec(*tr, "ROLLBACK") && ok;
        }
        watch.stop();
        rounds.push_back(watch.seconds());
        if (!ok)
            break;
    }
    stockbench::setRate(state, "calls/s", kTickets);
    // The median round, as the seconds of the run's rounds.
    std::sort(rounds.begin(), rounds.end());
    const std::optional<double> seconds = ok && !rounds.empty()
                                              ? std::optional(rounds[rounds.size() / 2] * double(state.iterations()))
                                              : std::nullopt;
    return stockbench::outcome(state, seconds, QStringLiteral("the rule failed: "), *tr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto n = benchkit::takeCount(argc, argv, "--tickets"))
        kTickets = int(*n) / 2 * 2;
    benchkit::Program<QApplication> program(argc, argv);
    benchkit::PairedRuns runs("rule", "raw", "1k_stock_row_money", 2.0);
    runs.registerRuns([&](benchmark::State& state, rt::Backend backend,
                          bool byRule) { return ruleRun(state, program.databases(), backend, byRule); },
                      kRounds);
    program.run();
    runs.printRatios();
    return 0;
}
