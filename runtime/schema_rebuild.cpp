// The SQLite rebuild of an upgrade (runtime/schema.h: Rebuilding;
// runtime/schema_p.h): each table whose decimal checks call rt_decimal_fits
// made again with them in plain SQL, its rows, indexes and triggers kept, in
// the migration's transaction with foreign keys off, and the foreign keys
// found as sound after as before.
#include "runtime/schema_p.h"

namespace rt {

using namespace internal;

namespace {

// The rows that fail a foreign key, as text (table, rowid, parent, key).
bool foreignKeyFailures(Transaction& tr, QStringList& out)
{
    std::vector<std::vector<Value>> rows;
    if (!readAll(tr,
                 QStringLiteral("SELECT \"table\", rowid, parent, fkid FROM pragma_foreign_key_check "
                                "ORDER BY 1, 2, 3, 4"),
                 rows))
        return false;
    out.clear();
    for (const auto& r : rows) {
        QStringList parts;
        for (const Value& v : r)
            parts << (v.isNull() ? QStringLiteral("null") : v.toString());
        out << parts.join(QLatin1Char(' '));
    }
    return true;
}

// One table rebuilt with its decimal checks in plain SQL (see Rebuilding in
// schema.h); `definition` is its stored CREATE TABLE text.
bool rebuildTable(Transaction& tr, const QString& table, const QString& definition)
{
    const auto refuse = [&tr, &table](const QString& why) {
        tr.reportFailure(0, QStringLiteral("表 %1 不能重建：%2").arg(table, why));
        return false;
    };
    const QString head = QStringLiteral("CREATE TABLE ") + quotedName(table);
    if (!definition.startsWith(head))
        return refuse(QStringLiteral("它的定义不是以带引号的表名开头的"));
    const QString plain = plainDecimalChecks(definition.mid(head.size()));
    if (plain.contains(QLatin1String("rt_decimal_fits")))
        return refuse(QStringLiteral("其中有检查调用 rt_decimal_fits 的方式与本系统建立的不同"));

    // The indexes and triggers it keeps (an index of a key or a UNIQUE
    // constraint has no text: the definition makes it again), and its columns.
    std::vector<std::vector<Value>> own, columns;
    if (!readAll(tr,
                 QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') "
                                "AND sql IS NOT NULL ORDER BY rowid"),
                 own, {Value(table)})
        || !readAll(tr, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), columns, {Value(table)}))
        return false;
    QStringList names;
    for (const auto& c : columns)
        names << quotedName(c.at(0).toString());
    if (names.isEmpty())
        return refuse(QStringLiteral("它没有列"));

    const QString rebuilt = quotedName(table + QStringLiteral("__rebuilt"));
    QStringList statements{
        QStringLiteral("CREATE TABLE ") + rebuilt + plain,
        QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
            .arg(rebuilt, names.join(QStringLiteral(", ")), quotedName(table)),
        QStringLiteral("DROP TABLE ") + quotedName(table),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, quotedName(table)),
    };
    for (const auto& o : own)
        statements << o.at(0).toString();
    for (const QString& statement : statements) {
        if (tr.executeImmediate(statement) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool internal::setForeignKeys(Transaction& tr, bool on)
{
    const long code = tr.sqlCode(), dbCode = tr.sqlDbCode(), rows = tr.sqlNRows();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    if (tr.inTransaction()) {
        tr.reportFailure(0, QStringLiteral("事务未结束时不能%1外键检查")
                                .arg(on ? QStringLiteral("打开") : QStringLiteral("关闭")));
        return false;
    }
    const bool autoCommit = tr.autoCommit();
    tr.setAutoCommit(true);
    std::vector<Value> row;
    const bool set = tr.executeImmediate(on ? QStringLiteral("PRAGMA foreign_keys = ON")
                                            : QStringLiteral("PRAGMA foreign_keys = OFF"))
                         == 0
                     && tr.selectInto(QStringLiteral("PRAGMA foreign_keys"), {}, row) == 0;
    tr.setAutoCommit(autoCommit);
    if (!set)
        return false;
    if (row.empty() || (row[0].toLong() == 1) != on) {
        tr.reportFailure(
            0, QStringLiteral("外键检查仍然%1").arg(on ? QStringLiteral("关闭") : QStringLiteral("打开")));
        return false;
    }
    tr.setSqlCode(code);
    tr.setSqlDbCode(dbCode);
    tr.setSqlNRows(rows);
    tr.setSqlErrText(text);
    tr.setSqlReturnData(returnData);
    return true;
}

bool internal::rebuildDecimalChecks(Transaction& tr)
{
    std::vector<std::vector<Value>> tables;
    if (!readAll(tr,
                 QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                "AND instr(sql, 'rt_decimal_fits') > 0 %1")
                     .arg(QLatin1String(kCopyOrder)),
                 tables))
        return false;
    if (tables.empty())
        return true;
    QStringList failingBefore, failingAfter;
    if (!foreignKeyFailures(tr, failingBefore))
        return false;
    // The rename leaves what names the table (another table's trigger or
    // key) as it is: the table under that name is back at once.
    if (tr.executeImmediate(QStringLiteral("PRAGMA legacy_alter_table = ON")) != 0)
        return false;
    bool rebuilt = true;
    for (const auto& t : tables) {
        if (!rebuildTable(tr, t.at(0).toString(), t.at(1).toString())) {
            rebuilt = false;
            break;
        }
    }
    const long dbCode = tr.sqlDbCode();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    const bool restored = tr.executeImmediate(QStringLiteral("PRAGMA legacy_alter_table = OFF")) == 0;
    if (!rebuilt) {
        tr.reportFailure(dbCode, text, returnData);
        return false;
    }
    if (!restored || !foreignKeyFailures(tr, failingAfter))
        return false;
    if (failingAfter != failingBefore) {
        tr.reportFailure(DbCode::Reference, QStringLiteral("重建后的表违反了外键：%1")
                                                .arg(failingAfter.mid(0, 5).join(QStringLiteral("; "))));
        return false;
    }
    return true;
}

}  // namespace rt
