// A self-use issue of 10,000 listed tickets: through the issue sheet's own
// path (w_tkt_out's 自用票发放 over a listed range: the status check, the
// rows matched to the hidden list, the columns set, the question answered,
// one UPDATE per row comparing what was read, an "NSELF" history line per
// row by ap_tkt_status_log, one commit) against a raw loop on the
// database's own C API (bench/benchkit.h): the range's keys, then per row
// the same UPDATE and history line, one commit. Listing the range and
// choosing the taker are not timed. Prints the ratio sheet / raw per
// backend; the target is <= 2. The release of the same 10,000 tickets to a
// peer agency (外用票发放: category "T", the agency, "FANG" lines) is
// measured the same way against its own raw loop.
#include "bench/benchkit.h"
#include "bench/rawhistory.h"
#include "bench/stockbench.h"
#include "stock/w_tkt_out.h"

namespace {

constexpr int kTickets = 10000;
const QString kFirst = QStringLiteral("10000000");
const QString kLast = QStringLiteral("10009999");

// The range in stock, with a department to issue to (once per database).
bool stockTheRange(rt::Transaction& tr)
{
    const QString insert = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, dt_input, if_settle_air, if_settle_take, bsp_airlines_code) "
        "VALUES (?, 'CA', '999', ?, 'I', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', '2026-03-04 05:06:07', 'N', 'N', '999')");
    bool ok = tr.execute(QStringLiteral("INSERT INTO department (dept_code, dept_name) VALUES ('D01', '业务部')")) == 0
              && tr.execute(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, if_competition, co_credit_level, "
                                           "emp_no, if_do, if_in, if_iata) VALUES ('T01', '同行一', 'Y', 'CCC', "
                                           "'E01', 'N', 'N', 'N')"))
                     == 0;
    return stockbench::insertRange(tr, insert, ok ? kTickets : 0, kFirst.toLongLong()) && ok;
}

// Back in stock with no history (not timed).
bool restock(rt::Transaction& tr)
{
    return tr.execute(QStringLiteral("UPDATE ticket SET tkt_status = 'I', dept_code = NULL, emp_no_take = NULL, "
                                     "emp_no_fang = NULL, co_no_take = NULL, cplb = 'S', dt_take = NULL, "
                                     "tkt_live_cmt = NULL"))
               == 0
           && tr.execute(QStringLiteral("DELETE FROM tkt_status_log")) == 0 && tr.commit() == 0;
}

long issuedRows(rt::Transaction& tr, bool released)
{
    std::vector<rt::Value> row;
    tr.selectInto(released
                      ? QStringLiteral("SELECT count(*) FROM ticket WHERE tkt_status = 'N' AND cplb = 'T' AND "
                                       "co_no_take = 'T01'")
                      : QStringLiteral("SELECT count(*) FROM ticket WHERE tkt_status = 'N' AND emp_no_take = 'E01'"),
                  {}, row);
    tr.rollback();
    return row.empty() ? -1 : long(row[0].toLong());
}

// The raw loop of an issue or a release: the range's keys, then per row its
// UPDATE (`set` with the run's values, the status as read compared) and its
// history line (sub-type and operators), one commit.
bool rawTake(rt::Transaction& tr, const char* set, std::initializer_list<benchkit::RawValue> values,
             const char* subType, const char* first, const char* second)
{
    if (!benchkit::rawExec(tr, "BEGIN"))
        return false;
    bool ok = true;
    {
        const QByteArray from = kFirst.toLatin1(), to = kLast.toLatin1();
        benchkit::RawStatement keys(
            tr, QStringLiteral("SELECT tkt_id FROM ticket WHERE air_code3 = ? AND tkt_no >= ? AND tkt_no <= ? "
                               "ORDER BY tkt_no"));
        benchkit::RawStatement update(tr, QStringLiteral("UPDATE ticket SET %1, emp_no_fang = ?, dt_take = ?, "
                                                         "tkt_live_cmt = ? WHERE tkt_id = ? AND tkt_status = ?")
                                              .arg(QLatin1String(set)));
        benchkit::RawHistory history(tr);
        const auto ids = keys.integers({stockbench::kStockCode, from.constData(), to.constData()});
        ok = ids && ids->size() == size_t(kTickets);
        for (size_t i = 0; ok && i < ids->size(); ++i) {
            std::vector<benchkit::RawValue> params(values);
            params.insert(params.end(), {stockbench::kStockUser, "2026-03-05 06:07:08", "", (*ids)[i], "I"});
            ok = update.exec(std::span<const benchkit::RawValue>(params)) == 1
                 && history.stock((*ids)[i], subType, first, second);
        }
    }
    return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
}

bool rawIssue(rt::Transaction& tr)
{
    return rawTake(tr, "tkt_status = ?, dept_code = ?, emp_no_take = ?", {"N", "D01", stockbench::kStockUser},
                   "NSELF", stockbench::kStockUser, stockbench::kStockUser);
}

bool rawRelease(rt::Transaction& tr)
{
    return rawTake(tr, "tkt_status = ?, cplb = ?, co_no_take = ?", {"N", "T", "T01"}, "FANG", stockbench::kStockUser,
                   nullptr);
}

// The issue sheet open on sqlca in a main frame, every question answered
// with its first button, E01 signed in.
class IssueSheet : public stockbench::OpenSheet<w_tkt_out> {
public:
    IssueSheet() : OpenSheet(QStringLiteral("w_tkt_out")) {}

    // Lists the range and chooses department D01 and taker E01 (for a
    // release: the peer agency T01).
    bool list(bool release) const
    {
        w_tkt_out& w = sheet();
        w.ddlb_1->of_selectitem(1);
        w.em_min->setText(kFirst);
        w.em_max->setText(kLast);
        w.cb_1_clicked();
        w.ddlb_3->of_selectitem(1);
        w.ddlb_3_selectionchanged(1);
        w.ddlb_4->of_selectitem(1);
        w.ddlb_4_selectionchanged(1);
        if (release) {
            w.ddlb_5->of_selectitem(1);
            w.ddlb_5_selectionchanged(1);
            return w.dw_1->rowCount() == kTickets && w.cb_3->isEnabled();
        }
        return w.dw_1->rowCount() == kTickets && w.cb_2->isEnabled();
    }
};

std::optional<double> issueRound(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                                 bool bySheet, bool release)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, stockTheRange);
    if (!tr)
        return std::nullopt;
    const std::optional<double> seconds = stockbench::withSheet<IssueSheet>(state, *tr, [&](IssueSheet& w) {
        const stockbench::Steps steps = {[&] { return restock(*tr) && (!bySheet || w.list(release)); },
                                         [&] {
                                             if (bySheet && release)
                                                 w.sheet().cb_3_clicked();
                                             else if (bySheet)
                                                 w.sheet().cb_2_clicked();
                                             else
                                                 return release ? rawRelease(*tr) : rawIssue(*tr);
                                             return true;
                                         },
                                         [&] { return issuedRows(*tr, release) == kTickets; }};
        return stockbench::outcome(state, stockbench::timedSteps(state, steps), QStringLiteral("the issue failed: "),
                                   *tr);
    });
    stockbench::setRate(state, "tickets/s", kTickets);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    benchkit::Program<QApplication> program(argc, argv);
    benchkit::Databases& databases = program.databases();
    benchkit::PairedRuns runs("sheet", "raw", "10k_self_use_issue", 2.0);
    runs.registerRuns([&](benchmark::State& state, rt::Backend backend, bool bySheet) {
        return issueRound(state, databases, backend, bySheet, false);
    });
    benchkit::PairedRuns releases("sheet", "raw", "10k_release", 2.0);
    releases.registerRuns([&](benchmark::State& state, rt::Backend backend, bool bySheet) {
        return issueRound(state, databases, backend, bySheet, true);
    });
    program.run();
    runs.printRatios();
    releases.printRatios();
    return 0;
}
