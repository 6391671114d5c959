// A range delete of 10,000 stock rows: through the stock sheet's own path
// (w_tkt_in's 删除 with an end number: the question answered, the range
// read into dw_4, a "DEL" history line per row by ap_tkt_status_log, one
// DELETE per row counted by sqlpreview on the progress bar, one commit)
// against a raw loop on the database's own C API (bench/benchkit.h): the
// range's keys, then per row the same history line and DELETE, one commit.
// On the backends of bench/benchkit.h. Prints the ratio sheet / raw per
// backend; the target is <= 2.
#include "bench/benchkit.h"
#include "bench/rawhistory.h"
#include "bench/stockbench.h"

namespace {

constexpr int kTickets = 10000;
const QString kFirst = QStringLiteral("10000000");
const QString kLast = QStringLiteral("10009999");

// The range in stock again, as a stock-in leaves it (not timed).
bool stockTheRange(rt::Transaction& tr)
{
    const QString insert = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, dt_input, if_settle_air, if_settle_take, bsp_airlines_code) "
        "VALUES (?, 'CA', '999', ?, 'I', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', '2026-03-04 05:06:07', 'N', 'N', '999')");
    return stockbench::insertRange(tr, insert, kTickets, kFirst.toLongLong());
}

// The raw loop: the range's keys, then per row its history line and its
// DELETE, one commit.
bool rawDelete(rt::Transaction& tr)
{
    if (!benchkit::rawExec(tr, "BEGIN"))
        return false;
    bool ok = true;
    {
        const QByteArray first = kFirst.toLatin1(), last = kLast.toLatin1();
        benchkit::RawStatement keys(
            tr, QStringLiteral("SELECT tkt_id FROM ticket WHERE air_code3 = ? AND tkt_no >= ? AND tkt_no <= ?"));
        benchkit::RawHistory history(tr);
        benchkit::RawStatement del(tr, QStringLiteral("DELETE FROM ticket WHERE tkt_id = ? AND tkt_status = ?"));
        const auto ids = keys.integers({stockbench::kStockCode, first.constData(), last.constData()});
        ok = ids && ids->size() == size_t(kTickets);
        for (size_t i = 0; ok && i < ids->size(); ++i)
            ok = history.stock((*ids)[i], "DEL", stockbench::kStockUser, nullptr) && del.exec({(*ids)[i], "I"}) == 1;
    }
    return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    stockbench::Round round;
    round.prepare = [](w_tkt_stock& w, rt::Transaction& tr) {
        w.ddlb_2->of_selectitem(1);
        w.em_tick_no->setText(kFirst);
        w.em_tick_no_e->setText(kLast);
        return tr.execute(QStringLiteral("DELETE FROM tkt_status_log")) == 0 && tr.commit() == 0
               && stockTheRange(tr);
    };
    round.act = [](w_tkt_stock& w, rt::Transaction& tr, bool bySheet) {
        if (!bySheet)
            return rawDelete(tr);
        w.cb_del_clicked();
        return true;
    };
    round.stockAfter = 0;
    round.failure = "the delete failed: ";
    round.counter = "rows/s";
    round.tickets = kTickets;
    return stockbench::runBenchmarks(argc, argv, "10k_range_delete", round);
}
