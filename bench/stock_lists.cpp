// The stock lists read in key order, each by its own index, over a stock of
// 1,000,000 tickets (--tickets=N sets another number): ten stock-ins of a
// tenth each (ticket code 999, ten-digit numbers in a row, one stock-in time
// per stock-in, a month apart in 2025), mostly sold, some refunded, voided
// or blank; a stock history of one stock-in entry per ticket and a blank
// void ("BW") of every 50th ticket, twenty at a time under one stamp.
//
// Per list and backend, a run "unordered" (the list's select without its
// ORDER BY: the rows in whatever order the database finds them, as fast as
// the list can be read) and a run "ordered" (the select as the list reads
// it), each reading every value of every row on the database's own C API
// (bench/rawselect.h):
//   ask_no        票号查询 by number (dw_ticket_ask_no), 100,000 numbers;
//   delete        the stock delete's range (dw_ticket_delete), the same;
//   ask_time      票号查询 by stock-in time (dw_ticket_ask_time), a quarter
//                 (three stock-ins, 300,000 tickets);
//   segments      the segment sales (dw_sale_seg1), the same quarter, every
//                 status but blank;
//   blank_voids   the blank-void report (dw_tkt_blank_waste_rp), the same
//                 quarter.
// Prints the ratio ordered / unordered per list and backend (target <= 1.3:
// an index read in its own order costs about what the unordered read
// does), then each ordered select's plan and what it does for the order
// (orderVerdict): the ticket lists read their index in order and sort
// nothing; the blank voids sort only the entries of one stamp by their key.
#include "bench/benchkit.h"
#include "bench/rawselect.h"
#include "bench/stockbench.h"

namespace {

qint64 g_tickets = 1000000;
constexpr int kStockIns = 10;

qint64 perStockIn() { return std::max<qint64>(1, g_tickets / kStockIns); }

// The quarter the lists read (the fourth to sixth stock-ins); the numbers:
// the fourth stock-in's.
const QByteArray kQuarterStart = "2025-04-01 00:00:00";
const QByteArray kQuarterEnd = "2025-06-30 23:59:59.999";

// The stock and its history: ticket i's stock-in, number and status follow
// from i.
bool fillStock(rt::Transaction& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString from = benchkit::series(tr.backend(), 1, g_tickets);
    const QString stockIn = QStringLiteral("((i - 1) / %1)").arg(perStockIn());
    const QString number = QStringLiteral("CAST(5000000000 + i AS text)");
    // Stock-in k on the 6th of month k + 1 of 2025 at 09:30.
    const QString input =
        pg ? QStringLiteral("(TIMESTAMP '2025-01-06 09:30:00' + %1 * INTERVAL '1 month')").arg(stockIn)
           : QStringLiteral("datetime('2025-01-06 09:30:00', '+' || %1 || ' months')").arg(stockIn);
    // Twenty blank voids under one stamp, an hour apart, from the stock-in on.
    const QString voided =
        pg ? QStringLiteral("(%1 + (((i - 1) % %2) / 1000) * INTERVAL '1 hour')").arg(input).arg(perStockIn())
           : QStringLiteral("datetime(%1, '+' || (((i - 1) % %2) / 1000) || ' hours')").arg(input).arg(perStockIn());
    const QStringList statements{
        QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, "
                       "tkt_i_d, tkt_type, jpls, cplb, origin_type, co_no, emp_no, dt_input, tkt_carriers, "
                       "hd_ct_code3, face_fare, if_settle_air, if_settle_take) "
                       "SELECT i, i, 'CA', '999', %1, substr('SSSSSSSSSSSSSRRWKNIS', 1 + (i * 13) % 20, 1), 'Y', "
                       "'D', 'P', 2, 'S', 'A', 'C001', 'E01', %2, 'CA', 'PEK-SHA', 500 + (i % 2000) + 0.5, 'N', "
                       "'N' FROM %3")
            .arg(number, input, from),
        QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, dt_tkt_waste, "
                       "dt_input, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, "
                       "air_code3, air_code2) "
                       "SELECT i, 1, 'I', 'E01', %2, %2, %2, %1, 2, 'D', 'P', 'Y', 'I', 'S', 'A', '999', 'CA' FROM %3")
            .arg(number, input, from),
        QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, dt_tkt_waste, "
                       "tkt_live_cmt, dt_input, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, "
                       "origin_type, air_code3, tkt_waste_fare, air_code2) "
                       "SELECT i, 2, 'BW', 'E01', %2, %2, '印错作废', %3, %1, 2, 'D', 'P', 'Y', 'K', 'S', 'A', '999', "
                       "10.50, 'CA' FROM %4 WHERE i % 50 = 0")
            .arg(number, voided, input, from),
    };
    if (!stockbench::lastDoClockOff(tr))
        return false;
    for (const QString& s : statements)
        if (tr.executeImmediate(s) != 0)
            return false;
    if (tr.commit() != 0 || !stockbench::lastDoClockOn(tr))
        return false;
    if (tr.executeImmediate(QStringLiteral("ANALYZE")) != 0 || tr.commit() != 0)
        return false;
    return !pg
           || (benchkit::rawExec(tr, "VACUUM ANALYZE ticket")
               && benchkit::rawExec(tr, "VACUUM ANALYZE tkt_status_log"));
}

stockbench::GeneratedStocks g_dbs(g_tickets, fillStock);
benchkit::Databases* g_databases = nullptr;

n_tr* dbOf(rt::Backend backend) { return g_dbs.of(*g_databases, backend); }

// One list: its object, the index its order follows, its arguments in the
// object's order (a list argument's values given one by one, in place
// order), the iterations of its runs.
struct StockList {
    const char* what;
    QString object;
    const char* index;
    std::vector<QByteArray> args;
    rawselect::ListArgument list = {};
    int iterations = 3;
};

const std::vector<StockList>& stockLists()
{
    const QByteArray first = QByteArray::number(5000000000LL + 3 * perStockIn() + 1);
    const QByteArray last = QByteArray::number(5000000000LL + 4 * perStockIn());
    static const std::vector<StockList> lists{
        {"ask_no", QStringLiteral("dw_ticket_ask_no"), "ux_ticket_code_no", {"999", first, last}},
        {"delete", QStringLiteral("dw_ticket_delete"), "ux_ticket_code_no", {"999", first, last}},
        {"ask_time", QStringLiteral("dw_ticket_ask_time"), "ix_ticket_dt_input", {kQuarterStart, kQuarterEnd}},
        {"segments",
         QStringLiteral("dw_sale_seg1"),
         "ix_ticket_dt_input",
         {kQuarterStart, kQuarterEnd, "S", "R", "W", "K", "I"},
         {QStringLiteral("tkt_status"), 5}},
        {"blank_voids",
         QStringLiteral("dw_tkt_blank_waste_rp"),
         "ix_tkt_status_log_tkt_sub_type_dt_tkt_waste",
         {kQuarterStart, kQuarterEnd},
         {},
         30},
    };
    return lists;
}

// The list's select in its place order, as it stands or without its ORDER BY.
rawselect::ObjectSql listSql(const StockList& l, bool ordered)
{
    rawselect::ObjectSql q = rawselect::objectSql(l.object, {}, l.list);
    if (!ordered) {
        const qsizetype order = q.select.lastIndexOf("ORDER BY");
        if (order > 0)
            q.select.truncate(order);
    }
    return q;
}

std::vector<QByteArray> listArgs(const StockList& l, const rawselect::ObjectSql& q)
{
    if (!l.list.name.isEmpty())
        return l.args;  // given in place order, the list's values one by one
    return rawselect::inPlaceOrder(q, l.args);
}

std::optional<double> readList(benchmark::State& state, rt::Backend backend, bool ordered, const StockList& l)
{
    n_tr* tr = dbOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    const rawselect::ObjectSql q = listSql(l, ordered);
    if (q.select.isEmpty()) {
        state.SkipWithError("the list's object is not there");
        return std::nullopt;
    }
    const std::vector<QByteArray> args = listArgs(l, q);
    benchkit::Stopwatch watch;
    long rows = 0;
    bool ok = true;
    for (auto _ : state) {
        rawselect::RawTable t;
        watch.start();
        ok = rawselect::rawSelect(*tr, q, args, t);
        watch.stop();
        tr->rollback();
        rows = t.rows;
        if (!ok || rows == 0)
            break;
    }
    state.counters["rows"] = double(rows);
    if (ok && rows > 0)
        return watch.seconds();
    state.SkipWithError("the list was not read whole");
    return std::nullopt;
}

// What a plan does for the order: "in index order, no sort" when it reads
// by `index` and has no sort step; "in index order, ties of one value
// sorted" when its only sort step orders the rows of one value of the
// index's order (PostgreSQL: an Incremental Sort on a presorted key; SQLite:
// a temporary B-tree for the right part of the ORDER BY); else "NOT in index
// order".
QString orderVerdict(rt::Backend backend, const QStringList& plan, const char* index)
{
    if (!plan.join(QLatin1Char('\n')).contains(QLatin1String(index)))
        return QStringLiteral("NOT in index order (another index or none)");
    bool full = false, ties = false;
    for (QString step : plan) {
        step = step.trimmed();
        if (step.startsWith(QStringLiteral("->")))
            step = step.mid(2).trimmed();
        if (backend == rt::Backend::PostgreSQL) {
            ties = ties || step.startsWith(QStringLiteral("Incremental Sort "));
            full = full || step.startsWith(QStringLiteral("Sort  ("));
        } else if (step.startsWith(QStringLiteral("USE TEMP B-TREE FOR"))) {
            (step.contains(QStringLiteral("RIGHT PART OF ORDER BY")) ? ties : full) = true;
        }
    }
    if (full)
        return QStringLiteral("NOT in index order (sorted)");
    return ties ? QStringLiteral("in index order, ties of one value sorted")
                : QStringLiteral("in index order, no sort");
}

void printPlans()
{
    for (rt::Backend b : benchkit::backends()) {
        n_tr* tr = dbOf(b);
        if (!tr)
            continue;
        for (const StockList& l : stockLists()) {
            const rawselect::ObjectSql q = listSql(l, true);
            const QStringList plan = rawselect::planOf(*tr, q, listArgs(l, q));
            std::printf("%s %s (%s, %s): %s\n", benchkit::nameOf(b), l.what, qPrintable(l.object), l.index,
                        qPrintable(orderVerdict(b, plan, l.index)));
            for (const QString& line : plan)
                std::printf("    %s\n", qPrintable(line));
        }
        tr->rollback();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto n = benchkit::takeCount(argc, argv, "--tickets"))
        g_tickets = std::max<qint64>(100000, *n);
    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    std::vector<std::unique_ptr<benchkit::PairedRuns>> runs;
    for (const StockList& l : stockLists()) {
        runs.push_back(std::make_unique<benchkit::PairedRuns>("ordered", "unordered", l.what, 1.3));
        runs.back()->registerRuns(
            [&l](benchmark::State& s, rt::Backend b, bool ordered) { return readList(s, b, ordered, l); },
            l.iterations);
    }
    program.run();
    std::printf("%lld tickets in %d stock-ins\n", static_cast<long long>(g_tickets), kStockIns);
    for (size_t i = 0; i < runs.size(); ++i) {
        std::printf("%s (%s)\n", stockLists()[i].what, qPrintable(stockLists()[i].object));
        runs[i]->printRatios();
    }
    printPlans();
    g_dbs.clear();
    return 0;
}
