// A range delete of 10,000 stock rows: through the stock sheet's own path
// (w_tkt_in's 删除 with an end number: the question answered, the range
// read into dw_4, a "DEL" history line per row by ap_tkt_status_log, one
// DELETE per row counted by sqlpreview on the progress bar, one commit)
// against a raw prepared loop on the same connection (the same history
// line and DELETE per row, one commit). SQLite always; PostgreSQL when
// TICKETRY_PG_HOST (and PORT / USER / PASSWORD / DB) are set, in a database
// of its own dropped at the end. Prints the ratio sheet / raw per backend;
// the target is <= 2.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/w_mdi_main.h"
#include "framework/app/qarn_globals.h"
#include "framework/base/qarn_base.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/schema.h"
#include "runtime/ui/windows.h"
#include "sharedkit/ticketstock.h"
#include "shell/orvex_globals.h"
#include "stock/w_tkt_in.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kTickets = 10000;
const QString kFirst = QStringLiteral("10000000");
const QString kLast = QStringLiteral("10009999");

QTemporaryDir* tempDir = nullptr;
std::map<std::string, double> secondsPerRun;  // "<backend>/<sheet|raw>" -> mean seconds per delete
QString pgDatabase;                           // the benchmark's own PostgreSQL database

void configurePg(rt::Transaction& tr, const QString& database)
{
    tr.setServerName(qEnvironmentVariable("TICKETRY_PG_HOST") + QLatin1Char(':')
                     + qEnvironmentVariable("TICKETRY_PG_PORT", QStringLiteral("5432")));
    tr.setDatabase(database);
    tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
    tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
    tr.setDbms(QStringLiteral("PostgreSQL"));
}

bool adminExecute(const QString& sql)
{
    rt::Transaction admin;
    configurePg(admin, qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
    admin.setAutoCommit(true);
    return admin.connect() == 0 && admin.executeImmediate(sql) == 0;
}

// A fresh database with the schema, the airline 999 and the operator E01
// holding every item.
std::unique_ptr<n_tr> freshDatabase(rt::Backend backend)
{
    auto tr = std::make_unique<n_tr>();
    tr->of_set_name(QStringLiteral("sqlca"));
    if (backend == rt::Backend::SQLite) {
        const QString file = tempDir->filePath(QStringLiteral("stock_delete.db"));
        QFile::remove(file);
        if (!QFile(file).open(QIODevice::WriteOnly))
            return nullptr;
        tr->setServerName(file);
    } else {
        if (pgDatabase.isEmpty()) {
            const QString name = QStringLiteral("ticketry_bench_%1").arg(QCoreApplication::applicationPid());
            if (!adminExecute(QStringLiteral("CREATE DATABASE ") + name))
                return nullptr;
            pgDatabase = name;
        }
        configurePg(*tr, pgDatabase);
    }
    if (tr->connect() != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(tr->sqlErrText()));
        return nullptr;
    }
    if (backend == rt::Backend::PostgreSQL) {
        tr->setAutoCommit(true);
        tr->executeImmediate(QStringLiteral("DROP SCHEMA public CASCADE"));
        tr->executeImmediate(QStringLiteral("CREATE SCHEMA public"));
        tr->setAutoCommit(false);
    }
    if (rt::Schema::builtIn().upgrade(*tr) != 0)
        return nullptr;
    const bool ok =
        tr->execute(
            QStringLiteral("INSERT INTO airlines (air_code2, air_nm_ch, air_code3) VALUES ('CA', '国航', '999')"))
            == 0
        && tr->execute(QStringLiteral("INSERT INTO employee (emp_no, emp_name, if_login, login_num) "
                                      "VALUES ('E01', '张三', 'Y', 3)"))
               == 0
        && tr->execute(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) SELECT 'E01', xh, yyid FROM qxb")) == 0
        && tr->commit() == 0;
    if (!ok)
        std::fprintf(stderr, "cannot prepare the database: %s\n", qPrintable(tr->sqlErrText()));
    return ok ? std::move(tr) : nullptr;
}

// The range in stock again, as a stock-in leaves it (not timed).
bool stockTheRange(rt::Transaction& tr)
{
    QSqlQuery q(tr.sqlDatabase());
    q.prepare(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, "
                             "tkt_type, if_valid, cplb, origin_type, emp_no, dt_input, if_settle_air, if_settle_take, "
                             "bsp_airlines_code) VALUES (?, 'CA', '999', ?, 'I', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', "
                             "'2026-03-04 05:06:07', 'N', 'N', '999')"));
    QSqlDatabase db = tr.sqlDatabase();
    db.transaction();
    bool ok = true;
    for (int k = 0; k < kTickets && ok; ++k) {
        q.bindValue(0, k + 1);
        q.bindValue(1, QString::number(kFirst.toInt() + k));
        ok = q.exec();
    }
    return db.commit() && ok;
}

long stockRows(rt::Transaction& tr)
{
    std::vector<rt::Value> r;
    tr.selectInto(QStringLiteral("SELECT count(*) FROM ticket"), {}, r);
    tr.rollback();
    return r.empty() ? -1 : long(r[0].toLong());
}

// The raw loop: the range's keys, then per row its history line and its
// DELETE, one commit.
bool rawDelete(rt::Transaction& tr, bool pg)
{
    QSqlDatabase db = tr.sqlDatabase();
    db.transaction();
    QSqlQuery keys(db);
    keys.setForwardOnly(true);
    keys.prepare(QStringLiteral("SELECT tkt_id FROM ticket WHERE air_code3 = ? AND tkt_no >= ? AND tkt_no <= ?"));
    keys.bindValue(0, QStringLiteral("999"));
    keys.bindValue(1, kFirst);
    keys.bindValue(2, kLast);
    if (!keys.exec())
        return false;
    std::vector<int> ids;
    while (keys.next())
        ids.push_back(keys.value(0).toInt());
    QSqlQuery log(db);
    log.prepare(sk_tkt_status_log_insert_sql(pg));
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM ticket WHERE tkt_id = ? AND tkt_status = ?"));
    bool ok = true;
    for (size_t i = 0; i < ids.size() && ok; ++i) {
        log.bindValue(0, QStringLiteral("DEL"));
        log.bindValue(1, QStringLiteral("E01"));
        log.bindValue(2, QVariant(QMetaType::fromType<QString>()));
        log.bindValue(3, ids[i]);
        del.bindValue(0, ids[i]);
        del.bindValue(1, QStringLiteral("I"));
        ok = log.exec() && del.exec() && del.numRowsAffected() == 1;
    }
    return db.commit() && ok;
}

void run(benchmark::State& state, rt::Backend backend, bool sheet)
{
    auto tr = freshDatabase(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    sqlca = tr.get();
    gnv_app = rt::create<n_cst_appmanager>();
    gnv_app->of_set_userid(QStringLiteral("E01"));
    qarn_set_messagebox_hook([](n_msgattributes& box) { box.ii_buttonclicked = 1; });
    QPointer<w_mdi_main> frame = rt::create<w_mdi_main>();
    rt::ui::open(frame);
    auto* w = rt::create<w_tkt_in>();
    if (rt::ui::openSheetWithParm(w, rt::Value(tr.get()), frame) != 1) {
        state.SkipWithError("the sheet did not open");
        return;
    }
    double total = 0;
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
        const auto start = std::chrono::steady_clock::now();
        if (sheet)
            w->cb_del_clicked();
        else
            ok = ok && rawDelete(*tr, backend == rt::Backend::PostgreSQL);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        ok = ok && stockRows(*tr) == 0;
        tr->execute(QStringLiteral("DELETE FROM tkt_status_log"));
        tr->commit();
        state.ResumeTiming();
        if (!ok)
            break;
    }
    rt::ui::close(frame);
    qarn_set_messagebox_hook({});
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    sqlca = nullptr;
    if (!ok) {
        state.SkipWithError(qPrintable(QStringLiteral("the delete failed: ") + tr->sqlErrText()));
        return;
    }
    state.counters["rows/s"] = benchmark::Counter(double(kTickets) * state.iterations(), benchmark::Counter::kIsRate);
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
            benchmark::RegisterBenchmark((name + (sheet ? "/sheet_10k_range_delete" : "/raw_10k_range_delete")).c_str(),
                                         [b, sheet](benchmark::State& s) { run(s, b, sheet); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!pgDatabase.isEmpty())
        adminExecute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase));

    for (rt::Backend b : backends) {
        const std::string name = b == rt::Backend::SQLite ? "sqlite" : "postgres";
        const auto sheet = secondsPerRun.find(name + "/sheet");
        const auto raw = secondsPerRun.find(name + "/raw");
        if (sheet != secondsPerRun.end() && raw != secondsPerRun.end() && raw->second > 0)
            std::printf("%s: sheet / raw = %.2f (target <= 2.00)\n", name.c_str(), sheet->second / raw->second);
    }
    return 0;
}
