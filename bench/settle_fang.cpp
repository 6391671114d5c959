// The release settlement save of 10,000 changed rows: the sheet's save
// (w_settle_fang's 保存 on a grid listing 10,000 released tickets, each with
// a new settlement price and mark: the question, the row checks, the
// UPDATEs comparing key and changed columns, an "FSET" stock-history entry
// per row and an "UPD" sale-history entry per sold row, one commit) against
// a raw loop on the database's own C API (bench/benchkit.h) running the same
// statements prepared once: per row the UPDATE with the same where clause,
// the history procedures' own statements (sharedkit/ticketstock.h,
// sharedkit/saleslog.h, with their row locks on PostgreSQL), then one
// COMMIT. Half the tickets are sold (two segments each). The listing and the
// edits are made before the clock starts. On the backends of
// bench/benchkit.h; prints the ratio sheet / raw per backend; the target is
// <= 2.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "finance/w_settle_fang.h"
#include "bench/rawhistory.h"

#include <string>

namespace {

constexpr int kSettleRows = 10000;

bool fillReleased(rt::Transaction& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString series = benchkit::series(tr.backend(), 1, kSettleRows);
    const QString number = pg ? QStringLiteral("(10000000 + i)::text") : QStringLiteral("CAST(10000000 + i AS TEXT)");
    const QString statements[] = {
        QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, cplb, "
                       "co_no_take, dt_take, face_fare, tkt_take_settle_rate, settle_fare_fang, if_settle_take, "
                       "tkt_carriers, hd_ct_code3, flow_id, tkt_type, tkt_i_d, if_take_bouns_back) "
                       "SELECT i, 'CA', '999', %1, 'S', 'Y', 'T', 'T01', '2026-03-01 10:00:00', 1000, 0.030, 0, "
                       "'N', 'MU', 'SHA-PEK', CASE WHEN i % 2 = 0 THEN i ELSE NULL END, 'P', 'D', 'N' FROM %2")
            .arg(number, series),
        QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                       "emp_no, face_fare, sale_fare, if_voucher) "
                       "SELECT i, i, '999', %1, 'P', 'D', '旅客', 'E01', 1000, 980, 'N' FROM %2 WHERE i % 2 = 0")
            .arg(number, series),
        QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                       "SELECT i, 1, 'SHA', 'PEK', 'MU', 'N' FROM %1 WHERE i % 2 = 0")
            .arg(series),
        QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                       "SELECT i, 2, 'PEK', 'SHA', 'MU', 'N' FROM %1 WHERE i % 2 = 0")
            .arg(series),
    };
    for (const QString& statement : statements)
        if (tr.execute(statement) != 0)
            return false;
    return tr.commit() == 0 && (!pg || tr.executeImmediate(QStringLiteral("ANALYZE")) == 0);
}

// The same work on the native connection: per row the UPDATE as the grid
// sends it (new price and mark, where key and the two columns as read), the
// stock-history entry and, for a sold ticket, the sale-history entries, all
// in one transaction. `round` numbers the iteration (its prices are
// 900 + round). Answers the rows updated, -1 on an error.
long rawSave(rt::Transaction& tr, int round)
{
    benchkit::RawStatement update(tr, QStringLiteral("UPDATE ticket SET settle_fare_fang = ?, if_settle_take = ? "
                                                     "WHERE tkt_id = ? AND settle_fare_fang = ? AND "
                                                     "if_settle_take = ?"));
    benchkit::RawHistory history(tr, true);
    const std::string price = std::to_string(900 + round);
    const std::string before = round == 1 ? "0" : std::to_string(900 + round - 1);
    const char* mark = round % 2 ? "Y" : "N";
    const char* markBefore = round == 1 ? "N" : (round % 2 ? "N" : "Y");
    if (!benchkit::rawExec(tr, "BEGIN"))
        return -1;
    long updated = 0;
    for (qint64 id = 1; id <= kSettleRows; ++id) {
        if (update.exec({price.c_str(), mark, id, before.c_str(), markBefore}) != 1)
            return -1;
        ++updated;
        if (!history.stock(id, "FSET", "E01", nullptr))
            return -1;
        if (id % 2 == 0 && !history.sale(id, "UPD", "E01", 2))
            return -1;
    }
    return benchkit::rawExec(tr, "COMMIT") ? updated : -1;
}

std::optional<double> settling(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                               bool bySheet)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, fillReleased);
    if (!tr)
        return std::nullopt;
    using Sheet = stockbench::OpenSheet<w_settle_fang>;
    const std::optional<double> seconds = stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) -> std::optional<double> {
            w_settle_fang& sheet = w.sheet();
            benchkit::Stopwatch watch;
            bool ok = true;
            int round = 0;
            for (auto _ : state) {
                ++round;
                long saved = 0;
                if (bySheet) {
                    state.PauseTiming();
                    // Listed and edited as the operator leaves it before 保存.
                    sheet.is_pzh = QStringLiteral("999");
                    const long rows = sheet.dw_1->of_retrieve(QStringLiteral("999"), QStringLiteral("10000001"),
                                                              QStringLiteral("10010000"));
                    const rt::Value price(rt::Decimal(900 + round));
                    const rt::Value mark(QString::fromLatin1(round % 2 ? "Y" : "N"));
                    for (long r = 1; r <= rows; ++r) {
                        sheet.dw_1->setItem(r, QStringLiteral("settle_fare_fang"), price);
                        sheet.dw_1->setItem(r, QStringLiteral("if_settle_take"), mark);
                    }
                    sheet.cb_save->setEnabled(true);
                    state.ResumeTiming();
                    watch.start();
                    sheet.cb_save_clicked();
                    watch.stop();
                    saved = sheet.cb_save->isEnabled() || rows != kSettleRows ? -1 : rows;
                } else {
                    state.PauseTiming();
                    // The same listing, so both runs start from the same cache.
                    sheet.dw_1->of_retrieve(QStringLiteral("999"), QStringLiteral("10000001"),
                                            QStringLiteral("10010000"));
                    tr->rollback();  // no read of the sheet's left open under the raw BEGIN
                    state.ResumeTiming();
                    watch.start();
                    saved = rawSave(*tr, round);
                    watch.stop();
                }
                if (saved != kSettleRows) {
                    ok = false;
                    break;
                }
            }
            return stockbench::outcome(state, ok, watch, QStringLiteral("the save failed: "), *tr);
        },
        QStringLiteral("w_settle_fang"));
    stockbench::setRate(state, "rows/s", kSettleRows);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) { return stockbench::runSheetPair(argc, argv, "settlement_save", 2.0, settling); }
