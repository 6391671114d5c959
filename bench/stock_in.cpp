// A range stock-in of 10,000 tickets through w_tkt_in's own save path (the
// 确定 button: the checks, the question answered, rows built by RowsCopy,
// one INSERT per row counted by sqlpreview on the progress bar, one "INPUT"
// history line per ticket through the history procedure, one commit)
// against a raw prepared-insert loop (QSqlQuery on the same connection) of
// the same ticket and history rows in one transaction. SQLite always;
// PostgreSQL when TICKETRY_PG_HOST (and PORT / USER / PASSWORD / DB) are
// set (scripts/pg-server.sh), in a database of its own that it makes anew.
// Prints the ratio sheet / raw per backend at the end; the target is <= 2.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/w_mdi_main.h"
#include "framework/base/qarn_base.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/schema.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "stock/w_tkt_in.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kTickets = 10000;
constexpr qint64 kFirst = 10000000;
const char kBenchDatabase[] = "ticketry_bench_stock";

QTemporaryDir* tempDir = nullptr;
std::map<std::string, double> secondsPerRun;  // "<backend>/<sheet|raw>" -> mean seconds per run

void configure(rt::Transaction& tr, rt::Backend backend, const QString& database)
{
    if (backend == rt::Backend::SQLite) {
        const QString file = tempDir->filePath(QStringLiteral("stock.db"));
        QFile(file).open(QIODevice::Append);  // outside the data folder: made before connecting
        tr.setServerName(file);
        return;
    }
    tr.setServerName(qEnvironmentVariable("TICKETRY_PG_HOST") + QLatin1Char(':')
                     + qEnvironmentVariable("TICKETRY_PG_PORT", QStringLiteral("5432")));
    tr.setDatabase(database);
    tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
    tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
    tr.setDbms(QStringLiteral("PostgreSQL"));
}

// sqlca on a fresh database with the schema, one airline and an operator
// who may open the sheet.
bool prepareDatabase(rt::Backend backend)
{
    if (backend == rt::Backend::PostgreSQL) {
        rt::Transaction admin;
        configure(admin, backend, qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
        if (admin.connect() != 0)
            return false;
        admin.setAutoCommit(true);
        admin.executeImmediate(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kBenchDatabase));
        if (admin.executeImmediate(QStringLiteral("CREATE DATABASE %1").arg(kBenchDatabase)) != 0)
            return false;
        admin.disconnect();
    } else {
        QFile::remove(tempDir->filePath(QStringLiteral("stock.db")));
    }
    if (sqlca) {
        sqlca->disconnect();
        delete sqlca.data();
    }
    sqlca = new n_tr;
    sqlca->of_set_name(QStringLiteral("sqlca"));
    configure(*sqlca, backend, QString::fromLatin1(kBenchDatabase));
    if (sqlca->connect() != 0 || rt::Schema::builtIn().upgrade(*sqlca) != 0)
        return false;
    const bool ok =
        sqlca->execute(QStringLiteral("INSERT INTO airlines (air_code2, air_code3, air_nm_ch) "
                                      "VALUES ('CA', '999', '国航')"))
            == 0
        && sqlca->execute(QStringLiteral("INSERT INTO employee (emp_no, emp_name, if_login, login_num) "
                                         "VALUES ('E01', '张三', 'Y', 3)"))
               == 0
        && sqlca->execute(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) SELECT 'E01', xh, yyid FROM qxb")) == 0
        && sqlca->commit() == 0;
    return ok;
}

bool emptyStock()
{
    return sqlca->execute(QStringLiteral("DELETE FROM tkt_status_log")) == 0
           && sqlca->execute(QStringLiteral("DELETE FROM ticket")) == 0 && sqlca->commit() == 0;
}

qint64 stockCount()
{
    std::vector<rt::Value> row;
    sqlca->selectInto(QStringLiteral("SELECT count(*) FROM ticket"), {}, row);
    sqlca->rollback();
    return row.empty() ? -1 : row[0].toLong();
}

bool rawStockIn()
{
    QSqlDatabase db = sqlca->sqlDatabase();
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    db.transaction();
    QSqlQuery ticket(db);
    QSqlQuery log(db);
    ticket.setForwardOnly(true);
    log.setForwardOnly(true);
    ticket.prepare(QStringLiteral(
        "INSERT INTO ticket (tkt_id, flow_id, air_code2, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, "
        "dt_input, origin_type, air_code3, tkt_comment, tkt_waste_fare, tkt_material_fare, co_no, emp_no, "
        "if_settle_air, if_settle_take, dt_take, emp_no_take, emp_no_fang, co_no_take, bsp_airlines_code) "
        "VALUES (?, NULL, 'CA', ?, 2, 'D', 'P', 'Y', 'I', 'S', ?, 'A', '999', NULL, NULL, NULL, NULL, 'E01', 'N', "
        "'N', NULL, NULL, NULL, NULL, '999')"));
    log.prepare(QStringLiteral(
        "INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, dt_log, tkt_no, jpls, "
        "tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, air_code3, air_code2, dt_input, if_settle_air, "
        "if_settle_take) VALUES (?, 1, 'INPUT', 'E01', NULL, ?, ?, 2, 'D', 'P', 'Y', 'I', 'S', 'A', '999', 'CA', ?, "
        "'N', 'N')"));
    bool ok = true;
    for (int k = 1; k <= kTickets && ok; ++k) {
        const QString no = QString::number(kFirst + k - 1);
        ticket.bindValue(0, k);
        ticket.bindValue(1, no);
        ticket.bindValue(2, now);
        ok = ticket.exec();
    }
    for (int k = 1; k <= kTickets && ok; ++k) {
        log.bindValue(0, k);
        log.bindValue(1, now);
        log.bindValue(2, QString::number(kFirst + k - 1));
        log.bindValue(3, now);
        ok = log.exec();
    }
    return db.commit() && ok;
}

void run(benchmark::State& state, rt::Backend backend, bool sheet)
{
    if (!prepareDatabase(backend)) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot prepare the database: ") + sqlca->sqlErrText()));
        return;
    }
    gnv_app = rt::create<n_cst_appmanager>();
    gnv_app->of_set_userid(QStringLiteral("E01"));
    qarn_set_messagebox_hook([](n_msgattributes& box) { box.ii_buttonclicked = 1; });
    QPointer<w_mdi_main> frame = rt::create<w_mdi_main>();
    rt::ui::open(frame);
    QPointer<w_tkt_in> w = rt::create<w_tkt_in>();
    if (rt::ui::openSheetWithParm(w, rt::Value(sqlca.data()), frame) != 1 || !w) {
        state.SkipWithError("the sheet did not open");
        return;
    }
    double total = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        ok = emptyStock();
        w->ddlb_1->of_selectitem(1);
        w->em_min->setText(QString::number(kFirst));
        w->em_max->setText(QString::number(kFirst + kTickets - 1));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (sheet)
            w->cb_1_clicked();
        else
            ok = rawStockIn() && ok;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        ok = ok && stockCount() == kTickets;
        state.ResumeTiming();
        if (!ok)
            break;
    }
    rt::ui::close(frame);
    qarn_set_messagebox_hook({});
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    if (!ok) {
        state.SkipWithError(qPrintable(QStringLiteral("the stock-in failed: ") + sqlca->sqlErrText()));
        return;
    }
    state.counters["tickets/s"] = benchmark::Counter(double(kTickets) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
    const std::string key = std::string(backend == rt::Backend::SQLite ? "sqlite" : "postgres")
                            + (sheet ? "/sheet" : "/raw");
    secondsPerRun[key] = total / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    tempDir = &dir;
    rt::setAppFolder(dir.path() + QLatin1Char('/'));
    benchmark::Initialize(&argc, argv);

    std::vector<rt::Backend> backends{rt::Backend::SQLite};
    if (!qEnvironmentVariable("TICKETRY_PG_HOST").isEmpty())
        backends.push_back(rt::Backend::PostgreSQL);
    for (rt::Backend b : backends) {
        const std::string name = b == rt::Backend::SQLite ? "sqlite" : "postgres";
        for (bool sheet : {false, true}) {
            benchmark::RegisterBenchmark((name + (sheet ? "/sheet_10k_stock_in" : "/raw_10k_stock_in")).c_str(),
                                         [b, sheet](benchmark::State& s) { run(s, b, sheet); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (rt::Backend b : backends) {
        const std::string name = b == rt::Backend::SQLite ? "sqlite" : "postgres";
        const auto sheet = secondsPerRun.find(name + "/sheet");
        const auto raw = secondsPerRun.find(name + "/raw");
        if (sheet != secondsPerRun.end() && raw != secondsPerRun.end() && raw->second > 0)
            std::printf("%s: sheet / raw = %.2f (target <= 2)\n", name.c_str(), sheet->second / raw->second);
    }
    if (sqlca) {
        sqlca->disconnect();
        delete sqlca.data();
    }
    return 0;
}
