// A range stock-in of 10,000 tickets through the stock sheets' own save path (the
// 确定 button: the checks, the question answered, rows appended to the
// hidden batch, each previewed by sqlpreview on the progress bar and sent
// 100 to an INSERT, the "INPUT" history lines of the range by one call of
// the history procedure, one commit)
// against a raw loop on the database's own C API (bench/benchkit.h) that
// draws the keys from the same counter and writes the same ticket and
// history rows in one transaction: a row to a statement, and (the pairs
// named "_batched") in the sheet's own shapes, the fastest this C API
// writes them, on the backends of bench/benchkit.h. w_tkt_in ("INPUT", status "I",
// category "S") and w_tkt_in_wk (tickets issued elsewhere: "WKIN", "N",
// "W", the operator and the issue time stamped). Prints the ratio sheet /
// raw per pair and backend at the end, by the clock and by processor time;
// the target is <= 1.5.
#include "bench/benchkit.h"
#include "bench/stockbench.h"

#include <QDateTime>
#include <array>
#include <charconv>

namespace {

constexpr int kTickets = 10000;
constexpr qint64 kFirst = 10000000;

constexpr int kBatch = 100;

// The rows and lines as w_tkt_in writes them, or (outside) as w_tkt_in_wk:
// a row and a line to a statement, or (batched) the rows 100 to a
// statement and the lines of the range in one INSERT ... SELECT reading
// them back, the sheet's own shapes.
bool rawStockIn(rt::Transaction& tr, bool outside, bool batched)
{
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    if (!benchkit::rawExec(tr, "BEGIN"))
        return false;
    // The keys' draw: the counter made once, lifted to the highest stored
    // key, raised by the range and read back, as the sheet draws them.
    bool ok = benchkit::rawExec(tr, "INSERT INTO sys_para (cs_xh, cs1) VALUES (5, 0) ON CONFLICT (cs_xh) DO NOTHING")
              && benchkit::rawExec(tr, "UPDATE sys_para SET cs1 = (SELECT MAX(tkt_id) FROM ticket) WHERE cs_xh = 5 "
                                       "AND COALESCE(cs1, 0) < COALESCE((SELECT MAX(tkt_id) FROM ticket), 0)")
              && benchkit::rawExec(tr, "UPDATE sys_para SET cs1 = COALESCE(cs1, 0) + 10000 WHERE cs_xh = 5");
    const QString ticketRow = QStringLiteral("(?, NULL, 'CA', ?, 2, 'D', 'P', 'Y', %1, ?, 'A', '999', NULL, NULL, NULL, "
                                             "NULL, 'E01', 'N', 'N', %2, NULL, %3, NULL, '999')")
                                  .arg(outside ? QStringLiteral("'N', 'W'") : QStringLiteral("'I', 'S'"),
                                       outside ? QStringLiteral("?") : QStringLiteral("NULL"),
                                       outside ? QStringLiteral("'E01'") : QStringLiteral("NULL"));
    const QString ticketHead = QStringLiteral(
        "INSERT INTO ticket (tkt_id, flow_id, air_code2, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, "
        "tkt_status, cplb, dt_input, origin_type, air_code3, tkt_comment, tkt_waste_fare, "
        "tkt_material_fare, co_no, emp_no, if_settle_air, if_settle_take, dt_take, emp_no_take, "
        "emp_no_fang, co_no_take, bsp_airlines_code) VALUES ");
    if (batched) {
        QStringList rows;
        for (int k = 0; k < kBatch; ++k)
            rows << ticketRow;
        benchkit::RawStatement tickets(tr, ticketHead + rows.join(QStringLiteral(", ")));
        std::vector<std::array<char, 24>> nos(kBatch);
        std::vector<benchkit::RawValue> values;
        for (int first = 1; first <= kTickets && ok; first += kBatch) {
            values.clear();
            for (int k = first; k < first + kBatch; ++k) {
                std::array<char, 24>& no = nos[size_t(k - first)];
                *std::to_chars(no.data(), no.data() + no.size() - 1, kFirst + k - 1).ptr = '\0';
                values.insert(values.end(), {k, no.data(), now.constData()});
                if (outside)
                    values.emplace_back(now.constData());
            }
            ok = tickets.exec(values) == kBatch;
        }
        benchkit::RawStatement lines(
            tr, QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, "
                               "dt_log, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, "
                               "air_code3, air_code2, dt_input, if_settle_air, if_settle_take) "
                               "SELECT tkt_id, 1, %1, 'E01', NULL, ?, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, "
                               "tkt_status, cplb, origin_type, air_code3, air_code2, dt_input, if_settle_air, "
                               "if_settle_take FROM ticket WHERE tkt_id BETWEEN ? AND ? ORDER BY tkt_id")
                    .arg(outside ? QStringLiteral("'WKIN'") : QStringLiteral("'INPUT'")));
        ok = ok && lines.exec({now.constData(), 1, kTickets}) == kTickets;
        return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
    }
    {
        benchkit::RawStatement ticket(tr, ticketHead + ticketRow);
        benchkit::RawStatement log(
            tr, QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, "
                               "dt_log, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, "
                               "air_code3, air_code2, dt_input, if_settle_air, if_settle_take) "
                               "VALUES (?, 1, %1, 'E01', NULL, ?, ?, 2, 'D', 'P', 'Y', %2, 'A', '999', 'CA', "
                               "?, 'N', 'N')")
                    .arg(outside ? QStringLiteral("'WKIN'") : QStringLiteral("'INPUT'"),
                         outside ? QStringLiteral("'N', 'W'") : QStringLiteral("'I', 'S'")));
        char no[24];
        for (int k = 1; k <= kTickets && ok; ++k) {
            *std::to_chars(no, no + sizeof no - 1, kFirst + k - 1).ptr = '\0';
            ok = (outside ? ticket.exec({k, no, now.constData(), now.constData()})
                          : ticket.exec({k, no, now.constData()}))
                 == 1;
        }
        for (int k = 1; k <= kTickets && ok; ++k) {
            *std::to_chars(no, no + sizeof no - 1, kFirst + k - 1).ptr = '\0';
            ok = log.exec({k, now.constData(), no, now.constData()}) == 1;
        }
    }
    return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
}

stockbench::Round stockInRound(const char* sheetClass, bool outside, bool batched)
{
    stockbench::Round round;
    round.sheetClass = QString::fromLatin1(sheetClass);
    round.prepare = [](w_tkt_stock& w, rt::Transaction& tr) {
        w.ddlb_1->of_selectitem(1);
        w.em_min->setText(QString::number(kFirst));
        w.em_max->setText(QString::number(kFirst + kTickets - 1));
        return tr.execute(QStringLiteral("DELETE FROM tkt_status_log")) == 0
               && tr.execute(QStringLiteral("DELETE FROM ticket")) == 0 && tr.commit() == 0;
    };
    round.act = [outside, batched](w_tkt_stock& w, rt::Transaction& tr, bool bySheet) {
        if (!bySheet)
            return rawStockIn(tr, outside, batched);
        w.cb_1_clicked();
        return true;
    };
    round.stockAfter = kTickets;
    round.failure = "the stock-in failed: ";
    round.tickets = kTickets;
    round.target = 1.5;
    return round;
}

}  // namespace

int main(int argc, char** argv)
{
    return stockbench::runBenchmarks(
        argc, argv,
        {{"10k_stock_in", stockInRound("w_tkt_in", false, false)},
         {"10k_stock_in_wk", stockInRound("w_tkt_in_wk", true, false)},
         {"10k_stock_in_batched", stockInRound("w_tkt_in", false, true)},
         {"10k_stock_in_wk_batched", stockInRound("w_tkt_in_wk", true, true)}});
}
