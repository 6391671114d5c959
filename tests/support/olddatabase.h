// A database as an earlier version of the program left it, at any size:
// - schemaUpTo(upTo): the shipped migrations up to version `upTo`; below the
//   latest version the calls stay owed (they are today's rules, reading
//   today's tables);
// - checksCallTheFunction(tr, schema): SQLite: each decimal column's check
//   (as `schema` declares the column) of the tables stored on `tr` turned
//   into a call of the program's rt_decimal_fits, as the programs before
//   0026 stored it (the stored definitions written in place, `tr` connected
//   again to read them), the rows left as they are;
// - storeOfficeWork(tr, sales): an office's work stored in bulk, one
//   INSERT ... SELECT a table (columns every version from 0021 on has):
//   `sales` sales (one in ten a set of two; most with two segments, their
//   sale history, a collection for most), their stock rows and a quarter as
//   many blank ones, each with its stock history; committed;
// - makeOldDatabase(tr, file, version, sales): the SQLite file `file` made
//   with all of that for `version` (its checks as before 0026 below it),
//   `tr` left connected to it;
// - keepSalesAlone(tr): SQLite: every table but the sales emptied and the
//   file made compact around them (VACUUM): a file that is one table.
// The last four give "" or what failed. Header only, without the test
// framework: the benchmarks use it too.
#pragma once

#include "runtime/schema.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <vector>

namespace testsupport {

inline rt::Schema schemaUpTo(int upTo)
{
    std::vector<std::pair<QString, QString>> files;
    QDir dir(QStringLiteral(":/db/schema"));
    for (const QString& entry : dir.entryList({QStringLiteral("*.yaml")}, QDir::Files, QDir::Name)) {
        if (entry.left(4).toInt() > upTo)
            continue;
        QFile f(dir.filePath(entry));
        if (f.open(QIODevice::ReadOnly))
            files.emplace_back(entry, QString::fromUtf8(f.readAll()));
    }
    rt::Schema schema = rt::Schema::fromTexts(files);
    schema.setRunsCalls(upTo >= rt::Schema::builtIn().latestVersion());
    return schema;
}

inline QString checksCallTheFunction(rt::Transaction& tr, const rt::Schema& schema)
{
    QString failure;
    const auto run = [&](const QString& sql, const rt::Args& args = {}) {
        if (failure.isEmpty() && tr.execute(sql, args) != 0)
            failure = tr.sqlErrText() + QStringLiteral("\n") + sql;
    };
    const auto rows = [&](const QString& sql, const rt::Args& args = {}) {
        std::vector<std::vector<rt::Value>> out;
        rt::Cursor c = tr.declareCursor(sql, args);
        if (c.open() != 0) {
            failure = tr.sqlErrText() + QStringLiteral("\n") + sql;
            return out;
        }
        std::vector<rt::Value> row;
        while (c.fetch(row) == 0)
            out.push_back(row);
        c.close();
        return out;
    };
    const bool autoCommit = tr.autoCommit();
    tr.setAutoCommit(true);
    run(QStringLiteral("PRAGMA writable_schema = ON"));
    for (const auto& definition :
         rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL"))) {
        const QString table = definition[0].toString();
        QString sql = definition[1].toString();
        for (const auto& column : rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
            const auto decimal = schema.decimalColumn(table, column[0].toString());
            if (!decimal)
                continue;
            const QString quoted = QLatin1Char('"') + column[0].toString() + QLatin1Char('"');
            sql.replace(QStringLiteral("CHECK (%1)")
                            .arg(rt::sql::sqliteDecimalCheck(quoted, decimal->precision, decimal->scale)),
                        QStringLiteral("CHECK (rt_decimal_fits(%1, %2, %3))")
                            .arg(quoted)
                            .arg(decimal->precision)
                            .arg(decimal->scale));
        }
        if (sql != definition[1].toString())
            run(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"), {sql, table});
    }
    run(QStringLiteral("PRAGMA writable_schema = OFF"));
    tr.setAutoCommit(autoCommit);
    // The connection reads the definitions anew.
    tr.disconnect();
    if (tr.connect() != 0 && failure.isEmpty())
        failure = tr.sqlErrText();
    return failure;
}

inline QString storeOfficeWork(rt::Transaction& tr, qint64 sales)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const qint64 stock = sales + sales / 4;
    // The integers 1..last as n(i).
    const auto upTo = [pg](qint64 last) {
        return pg ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(last)
                  : QStringLiteral("(WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                   "SELECT i FROM c) AS n")
                        .arg(last);
    };
    const QString number = pg ? QStringLiteral("lpad(CAST(i AS text), 10, '0')") : QStringLiteral("printf('%010d', i)");
    const QString text = pg ? QStringLiteral("CAST(i AS text)") : QStringLiteral("CAST(i AS TEXT)");
    const QString day = pg ? QStringLiteral("CAST(TIMESTAMP '2025-01-01 08:00:00' + (i % 300) * INTERVAL '1 day' "
                                            "+ (i % 600) * INTERVAL '1 minute' AS timestamp(3))")
                           : QStringLiteral("datetime('2025-01-01 08:00:00', '+' || (i % 300) || ' days', '+' || "
                                            "(i % 600) || ' minutes')");
    // One in ten sales a set of two: i ending in 1 and 2.
    const QString conj = QStringLiteral("CASE WHEN i % 10 IN (1, 2) THEN 9000000 + i - i % 10 + 1 END");
    const QString conjSub = QStringLiteral("CASE WHEN i % 10 IN (1, 2) THEN i % 10 - 1 END");
    const QStringList statements{
        QStringLiteral("INSERT INTO employee (emp_no, emp_name) VALUES ('E01', '王五')"),
        QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES ('C001', '远方旅行社')"),
        QStringLiteral(
            "INSERT INTO ticket (tkt_id, flow_id, air_code2, air_code3, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, "
            "tkt_status, cplb, dt_input, origin_type, tkt_comment, co_no, emp_no, if_settle_air, if_settle_take, "
            "dept_code, dt_last_do, face_fare, hd_ct_code3, tkt_carriers, settle_fare, tkt_settle_rate, "
            "tkt_bouns_back, tkt_profit) "
            "SELECT i, CASE WHEN i <= %1 THEN i END, 'CA', '999', %2, 1, 'D', 'P', 'Y', "
            "CASE WHEN i <= %1 THEN 'S' ELSE 'N' END, 'S', %3, '1', '入库批次 ' || %4, 'C001', 'E01', 'N', 'N', "
            "'D01', %3, 1280.00, 'PEK-SHA-PEK', 'CA', 1180.50, 0.030, 35.40, 100.00 FROM %5")
            .arg(sales)
            .arg(number, day, text, upTo(stock)),
        QStringLiteral(
            "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, jpls, emp_no, "
            "emp_no_sales, co_no, dt_do, conj_tkt_id, conj_id_sub, if_voucher, passenger, cert_kind, cert_no, "
            "agent_rec, air_rec, origin_des, hd_ct_code3, face_fare, kind_face, tax, kind_tax, total_fare, "
            "kind_total, fuel_charge, form_of_payment, count_fare, sale_fare, receive_fare, settle_fare, bouns_co, "
            "bouns_tl_fang, tkt_ml, cp_date, cp_place, cp_agent, cp_office, restriction, fc1, fc2, bsp_comm_rate, "
            "live_cmt, tkt_sk_status, if_bouns_back) "
            "SELECT i, i, '999', %1, 'P', 'D', 1, 'E01', 'E01', 'C001', %2, %3, %4, 'N', '旅客' || %5, 'NI', "
            "'11010119800101' || %1, 'HX' || substr(%1, 7, 4), 'CA/MX' || %1, 'PEK/SHA', 'PEK-SHA-PEK', 1280.00, "
            "'CNY', 100.00, 'CNY', 1380.00, 'CNY', 'YQ 50.00', 'CASH', 1380.00, 1350.00, 1350.00, 1180.50, "
            "20.00, 0, 150.00, '01JAN25', 'BEIJING', '08312345', 'BJS123', '不得签转/变更退票收费', "
            "'PEK CA SHA 640.00 CA PEK 640.00 CNY1280.00END', 'FC2 ' || %1, 0.030, '售出', "
            "CASE WHEN i % 5 = 0 THEN 'N' ELSE 'Y' END, 'N' FROM %6")
            .arg(number, day, conj, conjSub, text, upTo(sales)),
        QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, emp_no, pfrom, pto, air_code2, flight, class, "
                       "dt_travel, status, fare_basis, seg_if_refund, seg_face_fare) "
                       "SELECT i, 1, 'E01', 'PEK', 'SHA', 'CA', 'CA1501', 'Y', %1, 'OK', 'YOW', 'N', 640.00 FROM %2")
            .arg(day, upTo(sales)),
        QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, emp_no, pfrom, pto, air_code2, flight, class, "
                       "dt_travel, status, fare_basis, seg_if_refund, seg_face_fare) "
                       "SELECT i, 2, 'E01', 'SHA', 'PEK', 'CA', 'CA1502', 'Y', %1, 'OK', 'YOW', 'N', 640.00 "
                       "FROM %2 WHERE i % 4 <> 0")
            .arg(day, upTo(sales)),
        QStringLiteral("INSERT INTO ticket_log (flow_id, sub_id, sub_type, co_no, tkt_sk_status, tkt_id, emp_no, "
                       "air_code3, tkt_no, tkt_type, tkt_i_d, agent_rec, air_rec, origin_des, passenger, dt_do, "
                       "sale_fare) "
                       "SELECT i, 1, 'SALE', 'C001', 'N', i, 'E01', '999', %1, 'P', 'D', 'HX' || substr(%1, 7, 4), "
                       "'CA/MX' || %1, 'PEK/SHA', '旅客' || %2, %3, 1350.00 FROM %4")
            .arg(number, text, day, upTo(sales)),
        QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, emp_no, payment_id, sk_fare, dt_sk, sk_lb) "
                       "SELECT i, 1, 'E01', 1, 1350.00, %1, '0' FROM %2 WHERE i % 5 <> 0")
            .arg(day, upTo(sales)),
        QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, dept_code, "
                       "dt_input, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, air_code3, "
                       "air_code2, tkt_comment, tkt_profit) "
                       "SELECT i, 1, 'INPUT', 'E01', %1, 'D01', %1, %2, 1, 'D', 'P', 'Y', 'N', 'S', '999', 'CA', "
                       "'入库批次 ' || %3, 0 FROM %4")
            .arg(day, number, text, upTo(stock)),
        QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, dept_code, "
                       "flow_id, dt_input, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, air_code3, "
                       "air_code2, tkt_profit) "
                       "SELECT i, 2, 'SALE', 'E01', %1, 'D01', i, %1, %2, 1, 'D', 'P', 'Y', 'S', 'S', '999', 'CA', "
                       "100.00 FROM %3")
            .arg(day, number, upTo(sales)),
    };
    for (const QString& statement : statements) {
        if (tr.execute(statement) != 0) {
            const QString failure = tr.sqlErrText() + QStringLiteral("\n") + statement;
            tr.rollback();
            return failure;
        }
    }
    if (tr.commit() != 0)
        return tr.sqlErrText();
    if (pg && (tr.executeImmediate(QStringLiteral("ANALYZE")) != 0 || tr.commit() != 0))
        return tr.sqlErrText();
    return QString();
}

inline QString makeOldDatabase(rt::Transaction& tr, const QString& file, int version, qint64 sales)
{
    if (!QFile(file).open(QIODevice::WriteOnly))
        return QStringLiteral("cannot make ") + file;
    tr.setServerName(file);
    const rt::Schema schema = schemaUpTo(version);
    if (tr.connect() != 0 || schema.upgrade(tr) != 0)
        return tr.sqlErrText();
    QString failure = version < 26 ? checksCallTheFunction(tr, schema) : QString();
    if (failure.isEmpty() && sales > 0)
        failure = storeOfficeWork(tr, sales);
    return failure;
}

inline QString keepSalesAlone(rt::Transaction& tr)
{
    for (const char* table : {"tick_seg", "ticket_log", "tkt_history_sk", "tkt_status_log", "ticket"}) {
        if (tr.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))) != 0)
            return tr.sqlErrText();
    }
    if (tr.commit() != 0)
        return tr.sqlErrText();
    const bool autoCommit = tr.autoCommit();
    tr.setAutoCommit(true);
    const long rc = tr.executeImmediate(QStringLiteral("VACUUM"));
    tr.setAutoCommit(autoCommit);
    return rc == 0 ? QString() : tr.sqlErrText();
}

}  // namespace testsupport
