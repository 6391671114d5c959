// A range stock-in of 10,000 tickets through w_tkt_in's own save path (the
// 确定 button: the checks, the question answered, rows built by RowsCopy,
// one INSERT per row counted by sqlpreview on the progress bar, one "INPUT"
// history line per ticket through the history procedure, one commit)
// against a raw loop on the database's own C API (bench/benchkit.h) that
// writes the same ticket and history rows in one transaction, on the
// backends of bench/benchkit.h. Prints the ratio sheet / raw per backend at
// the end; the target is <= 2.
#include "bench/benchkit.h"
#include "bench/stockbench.h"

#include <QDateTime>
#include <charconv>

namespace {

constexpr int kTickets = 10000;
constexpr qint64 kFirst = 10000000;

bool rawStockIn(rt::Transaction& tr)
{
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    if (!benchkit::rawExec(tr, "BEGIN"))
        return false;
    bool ok = true;
    {
        benchkit::RawStatement ticket(
            tr,
            QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code2, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, "
                           "tkt_status, cplb, dt_input, origin_type, air_code3, tkt_comment, tkt_waste_fare, "
                           "tkt_material_fare, co_no, emp_no, if_settle_air, if_settle_take, dt_take, emp_no_take, "
                           "emp_no_fang, co_no_take, bsp_airlines_code) "
                           "VALUES (?, NULL, 'CA', ?, 2, 'D', 'P', 'Y', 'I', 'S', ?, 'A', '999', NULL, NULL, NULL, "
                           "NULL, 'E01', 'N', 'N', NULL, NULL, NULL, NULL, '999')"));
        benchkit::RawStatement log(
            tr,
            QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, "
                           "dt_log, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, "
                           "air_code3, air_code2, dt_input, if_settle_air, if_settle_take) "
                           "VALUES (?, 1, 'INPUT', 'E01', NULL, ?, ?, 2, 'D', 'P', 'Y', 'I', 'S', 'A', '999', 'CA', "
                           "?, 'N', 'N')"));
        char no[24];
        for (int k = 1; k <= kTickets && ok; ++k) {
            *std::to_chars(no, no + sizeof no - 1, kFirst + k - 1).ptr = '\0';
            ok = ticket.exec({k, no, now.constData()}) == 1;
        }
        for (int k = 1; k <= kTickets && ok; ++k) {
            *std::to_chars(no, no + sizeof no - 1, kFirst + k - 1).ptr = '\0';
            ok = log.exec({k, now.constData(), no, now.constData()}) == 1;
        }
    }
    return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    stockbench::Round round;
    round.prepare = [](w_tkt_in& w, rt::Transaction& tr) {
        w.ddlb_1->of_selectitem(1);
        w.em_min->setText(QString::number(kFirst));
        w.em_max->setText(QString::number(kFirst + kTickets - 1));
        return tr.execute(QStringLiteral("DELETE FROM tkt_status_log")) == 0
               && tr.execute(QStringLiteral("DELETE FROM ticket")) == 0 && tr.commit() == 0;
    };
    round.act = [](w_tkt_in& w, rt::Transaction& tr, bool bySheet) {
        if (!bySheet)
            return rawStockIn(tr);
        w.cb_1_clicked();
        return true;
    };
    round.stockAfter = kTickets;
    round.failure = "the stock-in failed: ";
    round.tickets = kTickets;
    return stockbench::runBenchmarks(argc, argv, "10k_stock_in", round);
}
