// The sale entry against a stock of 1,000,000 tickets, on each backend:
// - keystroke: one keystroke's work on a ticket number in the passenger grid
//   of a 20-row sale (the duplicate scan of the rows and the stock lookup,
//   its properties put into the row) against one raw
//   prepared select of the same stock row on the database's own C API;
// - check: the ticket and customer check of the 20-row sale (the stock read
//   again in one query, the rows judged, one customer lookup per row, the
//   question answered) against 20 raw selects of the stock rows and 20 of
//   the customer; per check, of 50 checks an iteration (a single check is
//   too short to time alone: its first run, which prepares the sheet's
//   statements as the raw ones are prepared before the timing, would
//   decide the figure).
// Prints the ratio sheet / raw per backend (target <= 2), and the time the
// sheet takes to open (three grids, five faces; target under 300 ms).
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "runtime/ui/datawindow.h"
#include "sales/w_tkt_input.h"

#include <QElapsedTimer>

namespace {

constexpr int kStock = 1000000;
constexpr int kRows = 20;
constexpr int kKeystrokes = 200;
constexpr int kChecks = 50;

// Ticket number k (1-based) of the stock, ten digits.
QString saleNumber(int k) { return QStringLiteral("%1").arg(4000000000LL + k, 10, 10, QLatin1Char('0')); }

bool stockMillion(n_tr& tr)
{
    const QString sqlite = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, if_settle_air, if_settle_take) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT i, 'CA', '999', CAST(4000000000 + i AS TEXT), 'N', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', 'N', 'N' "
        "FROM n");
    const QString postgres = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, if_settle_air, if_settle_take) "
        "SELECT i, 'CA', '999', lpad((4000000000 + i)::text, 10, '0'), 'N', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', "
        "'N', 'N' FROM generate_series(1, %1) AS i");
    const QString insert = (tr.backend() == rt::Backend::SQLite ? sqlite : postgres).arg(kStock);
    return tr.execute(insert) == 0
           && tr.execute(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, co_type, if_competition, "
                                        "co_credit_level, emp_no) VALUES ('C001', '东方公司', 'A', 'N', 'CCC', 'E01')"))
                  == 0
           && tr.commit() == 0 && (tr.backend() != rt::Backend::PostgreSQL || tr.executeImmediate("ANALYZE") == 0);
}

// A database per backend with the stock, made on first use.
struct Stock {
    std::unique_ptr<n_tr> tr;
};
std::map<rt::Backend, Stock> g_stock;
benchkit::Databases* g_databases = nullptr;

n_tr* stockOf(rt::Backend backend)
{
    Stock& s = g_stock[backend];
    if (!s.tr) {
        s.tr = stockbench::connectStock(*g_databases, backend);
        if (s.tr && !stockMillion(*s.tr)) {
            std::fprintf(stderr, "cannot stock the tickets: %s\n", qPrintable(s.tr->sqlErrText()));
            s.tr.reset();
        }
    }
    return s.tr.get();
}

// The sale: 20 rows with ticket numbers (every 1000th ticket), customer C001.
void fillSale(w_tkt_input& w)
{
    w.dw_pass->reset();
    for (int r = 1; r <= kRows; ++r) {
        const long row = w.dw_pass->insertRow(0);
        w.dw_pass->setItem(row, QStringLiteral("co_no"), QStringLiteral("C001"));
        w.dw_pass->setItem(row, QStringLiteral("air_code3"), QStringLiteral("999"));
        w.dw_pass->setItem(row, QStringLiteral("tkt_no"), saleNumber(r * 1000));
    }
}

std::optional<double> keystrokes(benchmark::State& state, rt::Backend backend, bool bySheet)
{
    n_tr* tr = stockOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    using Sheet = stockbench::OpenSheet<w_tkt_input>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            std::optional<double> seconds;
            fillSale(w.sheet());
            rt::ui::DwObjectRef column(QStringLiteral("tkt_no"), QStringLiteral("column"), QStringLiteral("detail"));
            benchkit::RawStatement raw(*tr, QStringLiteral("SELECT tkt_id, air_code3, tkt_no, tkt_status, tkt_i_d, "
                                                           "jpls, if_valid, tkt_type, cplb, flow_id, if_settle_air, "
                                                           "if_settle_take FROM ticket WHERE air_code3 = ? AND "
                                                           "tkt_no = ? AND if_valid = 'Y'"));
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                watch.start();
                for (int k = 1; k <= kKeystrokes && ok; ++k) {
                    const QString number = saleNumber(500000 + k);
                    if (bySheet) {
                        w.sheet().dw_pass_qarn_after_itemchanged(kRows, &column, number);
                    } else {
                        const QByteArray text = number.toLatin1();
                        ok = raw.integers({"999", text.constData()}).has_value();
                    }
                }
                watch.stop();
                ok = ok && (!bySheet || w.sheet().dw_pass->getItemString(kRows, QStringLiteral("tkt_status")) == "N");
                if (!ok)
                    break;
            }
            if (ok)
                seconds = watch.seconds() / kKeystrokes;
            else
                state.SkipWithError("a lookup failed");
            w.sheet().cb_reset_clicked();  // the sale dropped: the sheet closes without its save question
            return seconds;
        },
        QStringLiteral("w_tkt_input"));
}

std::optional<double> checks(benchmark::State& state, rt::Backend backend, bool bySheet)
{
    n_tr* tr = stockOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    using Sheet = stockbench::OpenSheet<w_tkt_input>;
    return stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) {
            std::optional<double> seconds;
            fillSale(w.sheet());
            benchkit::RawStatement ticket(*tr, QStringLiteral("SELECT tkt_id, tkt_status, tkt_i_d, jpls, tkt_type, "
                                                              "cplb FROM ticket WHERE air_code3 = ? AND tkt_no = ? "
                                                              "AND if_valid = 'Y'"));
            benchkit::RawStatement customer(*tr, QStringLiteral("SELECT 1 FROM cust_co WHERE co_no = ?"));
            std::vector<QByteArray> numbers;
            for (int r = 1; r <= kRows; ++r)
                numbers.push_back(saleNumber(r * 1000).toLatin1());
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                watch.start();
                for (int c = 0; c < kChecks && ok; ++c) {
                    if (bySheet) {
                        ok = w.sheet().cb_pass_check_clicked() == 0;
                    } else {
                        for (int r = 0; r < kRows && ok; ++r)
                            ok = ticket.integers({"999", numbers[size_t(r)].constData()}).has_value()
                                 && customer.integers({"C001"}).has_value();
                    }
                }
                watch.stop();
                if (!ok)
                    break;
            }
            if (ok)
                seconds = watch.seconds() / kChecks;
            else
                state.SkipWithError("the check did not pass");
            w.sheet().cb_reset_clicked();  // the sale dropped: the sheet closes without its save question
            return seconds;
        },
        QStringLiteral("w_tkt_input"));
}

void printOpening()
{
    for (rt::Backend b : benchkit::backends()) {
        n_tr* tr = stockOf(b);
        if (!tr)
            continue;
        sqlca = tr;
        QElapsedTimer t;
        t.start();
        {
            stockbench::OpenSheet<w_tkt_input> w(QStringLiteral("w_tkt_input"));
            const double ms = double(t.nsecsElapsed()) / 1e6;
            std::printf("%s: opening the sale entry sheet (with its frame) %.1f ms (target < 300)\n",
                        benchkit::nameOf(b), w.ok() ? ms : -1.0);
        }
        sqlca = nullptr;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    benchkit::PairedRuns keys("sheet", "raw", "keystroke", 2.0);
    keys.registerRuns(keystrokes);
    benchkit::PairedRuns check("sheet", "raw", "check", 2.0);
    check.registerRuns(checks);
    program.run();
    std::printf("keystroke (per key)\n");
    keys.printRatios();
    std::printf("check of a 20-row sale (per check)\n");
    check.printRatios();
    printOpening();
    g_stock.clear();
    return 0;
}
