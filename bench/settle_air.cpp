// The airline settlement of 10,000 listed tickets: through the sheet's own
// path (w_settle_air's 填入 over the whole listed range, its questions
// answered, then 保存: one UPDATE per row comparing the status and the
// changed columns as read, an "ASET" history line per row by
// ap_tkt_status_log, one commit) against a raw loop on the database's own C
// API (bench/benchkit.h): the range's keys, then per row the same UPDATE and
// history line, one commit. Listing the range is not timed. Prints the
// ratio sheet / raw per backend; the target is <= 2.
#include "bench/benchkit.h"
#include "bench/rawhistory.h"
#include "bench/stockbench.h"
#include "finance/w_settle_air.h"

namespace {

constexpr int kTickets = 10000;
const QString kFirst = QStringLiteral("10000000");
const QString kLast = QStringLiteral("10009999");

// The range in stock, sold, with settlement columns to change.
bool stockTheRange(rt::Transaction& tr)
{
    const QString insert = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, face_fare, tkt_settle_rate, settle_fare, if_settle_air, tkt_bouns_back, if_bouns_back, tkt_live_cmt) "
        "VALUES (?, 'CA', '999', ?, 'S', 2, 'D', 'P', 'Y', 'S', 1000, 0.03, 0, 'N', 0, 'N', '')");
    return stockbench::insertRange(tr, insert, kTickets, kFirst.toLongLong());
}

// Unsettled again with no history (not timed).
bool unsettle(rt::Transaction& tr)
{
    return tr.execute(QStringLiteral("UPDATE ticket SET settle_fare = 0, if_settle_air = 'N', tkt_bouns_back = 0, "
                                     "if_bouns_back = 'N', tkt_live_cmt = ''"))
               == 0
           && tr.execute(QStringLiteral("DELETE FROM tkt_status_log")) == 0 && tr.commit() == 0;
}

long settledRows(rt::Transaction& tr)
{
    std::vector<rt::Value> row;
    tr.selectInto(QStringLiteral("SELECT count(*) FROM ticket t WHERE t.settle_fare = 970 AND t.if_settle_air = 'Y' "
                                 "AND t.tkt_bouns_back = 12.5 AND t.if_bouns_back = 'Y' AND t.tkt_live_cmt = '结清' "
                                 "AND (SELECT count(*) FROM tkt_status_log l WHERE l.tkt_id = t.tkt_id "
                                 "AND l.tkt_sub_type = 'ASET') = 1"),
                  {}, row);
    tr.rollback();
    return row.empty() ? -1 : long(row[0].toLong());
}

// The raw loop: the range's keys, then per row its UPDATE (the values set,
// the status and the changed columns compared as read) and its history
// line, one commit.
bool rawSettle(rt::Transaction& tr)
{
    if (!benchkit::rawExec(tr, "BEGIN"))
        return false;
    bool ok = true;
    {
        const QByteArray from = kFirst.toLatin1(), to = kLast.toLatin1();
        benchkit::RawStatement keys(
            tr, QStringLiteral("SELECT tkt_id FROM ticket WHERE air_code3 = ? AND tkt_no >= ? AND tkt_no <= ? "
                               "ORDER BY tkt_no"));
        benchkit::RawStatement update(
            tr, QStringLiteral("UPDATE ticket SET settle_fare = ?, if_settle_air = ?, tkt_bouns_back = ?, "
                               "if_bouns_back = ?, tkt_live_cmt = ? WHERE tkt_id = ? AND tkt_status = ? AND "
                               "settle_fare = ? AND if_settle_air = ? AND tkt_bouns_back = ? AND if_bouns_back = ? "
                               "AND tkt_live_cmt = ?"));
        benchkit::RawHistory history(tr);
        const auto ids = keys.integers({stockbench::kStockCode, from.constData(), to.constData()});
        ok = ids && ids->size() == size_t(kTickets);
        for (size_t i = 0; ok && i < ids->size(); ++i) {
            ok = update.exec({"970", "Y", "12.5", "Y", "结清", (*ids)[i], "S", "0", "N", "0", "N", ""}) == 1
                 && history.stock((*ids)[i], "ASET", stockbench::kStockUser, nullptr);
        }
    }
    return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
}

// The sheet's fill inputs for the whole range.
bool listAndPrepare(w_settle_air& w)
{
    w.ddlb_1->of_selectitem(1);
    w.em_min->setText(kFirst);
    w.em_max->setText(kLast);
    w.cb_check_clicked();
    w.em_ts->setText(kFirst);
    w.em_te->setText(kLast);
    w.em_settle_fare->setText(QStringLiteral("970"));
    w.em_back->setText(QStringLiteral("12.5"));
    w.sle_cmt->setText(QStringLiteral("结清"));
    return w.dw_1->rowCount() == kTickets;
}

std::optional<double> settleRound(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                                  bool bySheet)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, stockTheRange);
    if (!tr)
        return std::nullopt;
    using Sheet = stockbench::OpenSheet<w_settle_air>;
    const std::optional<double> seconds = stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            const stockbench::Steps steps = {[&] { return unsettle(*tr) && (!bySheet || listAndPrepare(w.sheet())); },
                                             [&] {
                                                 if (!bySheet)
                                                     return rawSettle(*tr);
                                                 w.sheet().cb_fill_clicked();
                                                 w.sheet().cb_save_clicked();
                                                 return true;
                                             },
                                             [&] { return settledRows(*tr) == kTickets; }};
            return stockbench::outcome(state, stockbench::timedSteps(state, steps),
                                       QStringLiteral("the settlement failed: "), *tr);
        },
        QStringLiteral("w_settle_air"));
    stockbench::setRate(state, "tickets/s", kTickets);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    return stockbench::runSheetPair(argc, argv, "10k_airline_fill_and_save", 2.0, settleRound);
}
