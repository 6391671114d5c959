// A range delete of 10,000 stock rows: through the stock sheet's own path
// (w_tkt_in's 删除 with an end number: the question answered, the range
// read into dw_4, a "DEL" history line per row by ap_tkt_status_log, one
// DELETE per row counted by sqlpreview on the progress bar, one commit)
// against a raw loop on the database's own C API (bench/benchkit.h): the
// range's keys, then per row the same history line and DELETE, one commit.
// On the backends of bench/benchkit.h. Prints the ratio sheet / raw per
// backend; the target is <= 2.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "runtime/paths.h"
#include "sharedkit/ticketstock.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTickets = 10000;
const QString kFirst = QStringLiteral("10000000");
const QString kLast = QStringLiteral("10009999");

benchkit::Databases* databases = nullptr;

// The range in stock again, as a stock-in leaves it (not timed).
bool stockTheRange(rt::Transaction& tr)
{
    const QString insert = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, dt_input, if_settle_air, if_settle_take, bsp_airlines_code) "
        "VALUES (?, 'CA', '999', ?, 'I', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', '2026-03-04 05:06:07', 'N', 'N', '999')");
    bool ok = true;
    for (int k = 0; k < kTickets && ok; ++k)
        ok = tr.execute(insert, {rt::Value(k + 1), rt::Value(QString::number(kFirst.toInt() + k))}) == 0;
    return tr.commit() == 0 && ok;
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
        benchkit::RawStatement log(tr, sk_tkt_status_log_insert_sql(tr.backend() == rt::Backend::PostgreSQL));
        benchkit::RawStatement del(tr, QStringLiteral("DELETE FROM ticket WHERE tkt_id = ? AND tkt_status = ?"));
        const auto ids = keys.integers({stockbench::kStockCode, first.constData(), last.constData()});
        ok = ids && ids->size() == size_t(kTickets);
        for (size_t i = 0; ok && i < ids->size(); ++i)
            ok = log.exec({"DEL", stockbench::kStockUser, nullptr, (*ids)[i]}) == 1 && del.exec({(*ids)[i], "I"}) == 1;
    }
    return benchkit::rawExec(tr, ok ? "COMMIT" : "ROLLBACK") && ok;
}

std::optional<double> run(benchmark::State& state, rt::Backend backend, bool sheet)
{
    const std::unique_ptr<n_tr> tr = stockbench::connectStock(*databases, backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    sqlca = tr.get();
    std::optional<double> seconds;
    {
        stockbench::StockSheet w;
        if (!w.ok()) {
            state.SkipWithError("the sheet did not open");
            sqlca = nullptr;
            return std::nullopt;
        }
        benchkit::Stopwatch watch;
        bool ok = true;
        for (auto _ : state) {
            state.PauseTiming();
            ok = stockTheRange(*tr);
            if (sheet) {
                w->ddlb_2->of_selectitem(1);
                w->em_tick_no->setText(kFirst);
                w->em_tick_no_e->setText(kLast);
            }
            state.ResumeTiming();
            watch.start();
            if (sheet)
                w->cb_del_clicked();
            else
                ok = ok && rawDelete(*tr);
            watch.stop();
            state.PauseTiming();
            ok = ok && stockbench::stockRows(*tr) == 0;
            tr->execute(QStringLiteral("DELETE FROM tkt_status_log"));
            tr->commit();
            state.ResumeTiming();
            if (!ok)
                break;
        }
        if (ok)
            seconds = watch.seconds();
        else
            state.SkipWithError(qPrintable(QStringLiteral("the delete failed: ") + tr->sqlErrText()));
    }
    sqlca = nullptr;
    state.counters["rows/s"] = benchmark::Counter(double(kTickets) * state.iterations(), benchmark::Counter::kIsRate);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchkit::Databases dbs;
    databases = &dbs;
    QTemporaryDir appDir;
    rt::setAppFolder(appDir.path() + QLatin1Char('/'));
    benchmark::Initialize(&argc, argv);
    benchkit::PairedRuns runs("sheet", "raw", "10k_range_delete", 2.0);
    runs.registerRuns(run);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runs.printRatios();
    return 0;
}
