// Every value of every table of a database exactly as stored, to compare a
// database before and after an upgrade on both backends. Each value is text
// that tells its kind: SQLite its storage class and quote() ("text:'a'",
// "integer:12", "real:1.5", "null:NULL"), PostgreSQL "v:" and its text, or
// "null". SQLite rows come with their rowid, in rowid order; PostgreSQL rows
// in the order of all their columns. The read is rolled back.
//   dumpTables(tr, version): every table and column; schema_version only up
//     to `version` (the rows an upgrade adds are left out);
//   dumpTables(tr, version, &earlier, leaveOut): the tables and columns of an
//     earlier dump only (what an upgrade added is left out), without the
//     columns "table.column" of leaveOut.
#pragma once

#include "runtime/transaction.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace testsupport {

struct TableDump {
    std::map<QString, QStringList> columns;  // table -> its columns, in their order
    std::map<QString, QStringList> rows;     // table -> its rows, values joined by "|"
};

inline QStringList dumpRows(rt::Transaction& tr, const QString& sql, const rt::Args& args = {})
{
    rt::Cursor c = tr.declareCursor(sql, args);
    EXPECT_EQ(c.open(), 0) << tr.sqlErrText().toStdString() << "\n" << sql.toStdString();
    QStringList out;
    std::vector<rt::Value> row;
    while (c.fetch(row) == 0) {
        QStringList line;
        for (const rt::Value& v : row)
            line << (v.isNull() ? QStringLiteral("null") : v.toString());
        out << line.join(QLatin1Char('|'));
    }
    c.close();
    return out;
}

inline TableDump dumpTables(rt::Transaction& tr, int version, const TableDump* earlier = nullptr,
                            const QStringList& leaveOut = {})
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    TableDump dump;
    const QStringList tables =
        pg ? dumpRows(tr, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                         "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"))
           : dumpRows(tr, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                         "'sqlite!_%' ESCAPE '!' ORDER BY name"));
    for (const QString& table : tables) {
        if (earlier && !earlier->columns.count(table))
            continue;
        QStringList columns =
            pg ? dumpRows(tr,
                          QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                         "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                          {table})
               : dumpRows(tr, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
        if (earlier) {
            const QStringList& before = earlier->columns.at(table);
            columns.removeIf([&](const QString& c) { return !before.contains(c); });
        }
        columns.removeIf([&](const QString& c) { return leaveOut.contains(table + QLatin1Char('.') + c); });
        dump.columns[table] = columns;
        QStringList values;
        for (const QString& column : columns) {
            const QString c = QLatin1Char('"') + column + QLatin1Char('"');
            values << (pg ? QStringLiteral("CASE WHEN %1 IS NULL THEN 'null' ELSE 'v:' || CAST(%1 AS text) END").arg(c)
                          : QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(c));
        }
        QString order;
        if (pg) {
            QStringList positions;
            for (qsizetype i = 1; i <= values.size(); ++i)
                positions << QString::number(i);
            order = positions.join(QStringLiteral(", "));
        } else {
            values.prepend(QStringLiteral("rowid"));
            order = QStringLiteral("rowid");
        }
        if (values.isEmpty())
            continue;
        QString sql = QStringLiteral("SELECT %1 FROM \"%2\"").arg(values.join(QStringLiteral(", ")), table);
        if (table == QLatin1String("schema_version"))
            sql += QStringLiteral(" WHERE version <= %1").arg(version);
        dump.rows[table] = dumpRows(tr, sql + QStringLiteral(" ORDER BY ") + order);
    }
    tr.rollback();
    return dump;
}

// Expects `after` to hold every table of `before` with the same rows.
inline void expectSameTables(const TableDump& before, const TableDump& after)
{
    for (const auto& [table, rows] : before.rows) {
        if (!after.rows.count(table)) {
            ADD_FAILURE() << "table " << table.toStdString() << " is gone";
            continue;
        }
        const QStringList& now = after.rows.at(table);
        EXPECT_EQ(now.size(), rows.size()) << table.toStdString();
        for (qsizetype i = 0; i < std::min(now.size(), rows.size()); ++i)
            EXPECT_EQ(now[i].toStdString(), rows[i].toStdString())
                << table.toStdString() << " (" << before.columns.at(table).join(QLatin1Char('|')).toStdString() << ")";
    }
}

}  // namespace testsupport
