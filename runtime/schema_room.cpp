// An upgrade's room on SQLite (runtime/schema.h: Room; runtime/schema_p.h):
// the room the pending migrations take on the disk of the file's folder,
// measured from the pages of the tables they copy, checked before they run;
// the file read whole before an upgrade writes into it; the log given back
// to the disk after it.
#include "runtime/schema_p.h"

#include "runtime/files.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <map>
#include <set>

namespace rt {

using namespace internal;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// What an upgrade asks for beyond the peak it takes (see Room in
// schema.h): a tenth of it, and this for a copy of tables (its pages
// reused by order), this for a step that rewrites rows in place (its
// pages counted one by one).
constexpr qint64 kRoomMargin = 32 * kMiB, kStepMargin = 4 * kMiB;
// A frame of the log: a page and its header; the log's index: 32 KB for
// every 4,096 frames.
constexpr qint64 kFrameHeader = 24;
constexpr qint64 kIndexBlock = 32 * 1024, kFramesPerIndexBlock = 4096;

// One number a PRAGMA answers; nothing on error.
std::optional<qint64> pragmaNumber(Transaction& tr, const char* pragma)
{
    std::vector<Value> row;
    if (tr.selectInto(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)), {}, row) != 0 || row.empty())
        return std::nullopt;
    return row[0].toLong();
}

// A b-tree of the file (a table or an index) as SQLite's dbstat finds it:
// its pages, and the pages its rows' growth may add when they are all
// rewritten: a b-tree whose pages are full splits them as its rows grow,
// and ends as full as kFill (an office's sales, packed as stored, grown by
// the refill: 0.90 full at 100,000 sales, 0.86 at 300,000, 0.84 at
// 1,000,000).
struct Btree {
    qint64 pages = 0, growth = 0;
};
constexpr double kFill = 0.84;

// A b-tree of `pages` pages holding `used` bytes of them.
Btree btree(qint64 pages, qint64 used, qint64 pageSize)
{
    const auto after = qint64(std::ceil(double(used) / (double(pageSize) * kFill)));
    return {pages, std::max<qint64>(0, after - pages)};
}

// Every b-tree of the file by name; nothing without dbstat.
std::optional<std::map<QString, Btree>> readBtrees(Transaction& tr, qint64 pageSize)
{
    std::vector<std::vector<Value>> rows;
    if (!readAll(tr, QStringLiteral("SELECT name, COUNT(*), SUM(pgsize - unused) FROM dbstat GROUP BY name"), rows))
        return std::nullopt;
    std::map<QString, Btree> btrees;
    for (const auto& r : rows)
        btrees[r.at(0).toString()] = btree(r.at(1).toLong(), r.at(2).toLong(), pageSize);
    return btrees;
}

// The b-trees a step that rewrites `entries` (rewrites_tables: "table" or
// "table.column") writes, by name. A table named whole: it and every index
// of it. Columns of a table: the table, and what SQLite itself opens to
// write for an UPDATE of those the file has (EXPLAIN: the indexes over them,
// and what the triggers and foreign keys it fires write); a column a step
// before adds has no index yet.
std::optional<std::set<QString>> writtenBtrees(Transaction& tr, const QStringList& entries)
{
    std::map<QString, QStringList> tables;  // each table's columns; "" for every one
    for (const QString& entry : entries) {
        const qsizetype dot = entry.indexOf(QLatin1Char('.'));
        tables[entry.left(dot).toLower()] << (dot < 0 ? QString() : entry.mid(dot + 1).toLower());
    }
    std::vector<std::vector<Value>> master;
    if (!readAll(tr,
                 QStringLiteral("SELECT name, lower(tbl_name), rootpage, type = 'table' FROM sqlite_master "
                                "WHERE type IN ('table', 'index')"),
                 master))
        return std::nullopt;
    std::set<QString> names;
    for (const auto& [table, columns] : tables) {
        const bool whole = columns.contains(QString());
        for (const auto& m : master)
            if (m.at(1).toString() == table && (whole || m.at(3).toLong()))
                names.insert(m.at(0).toString());
        if (whole)
            continue;
        std::vector<std::vector<Value>> has, program;
        if (!readAll(tr, QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), has, {table}))
            return std::nullopt;
        QStringList sets;
        for (const auto& c : has)
            if (columns.contains(c.at(0).toString()))
                sets << quotedName(c.at(0).toString()) + QStringLiteral(" = ") + quotedName(c.at(0).toString());
        if (sets.isEmpty())
            continue;
        // The listing writes nothing: no transaction is begun for it.
        const bool autoCommit = tr.autoCommit();
        tr.setAutoCommit(true);
        const bool listed = readAll(
            tr, QStringLiteral("EXPLAIN UPDATE main.%1 SET %2").arg(quotedName(table), sets.join(QStringLiteral(", "))),
            program);
        tr.setAutoCommit(autoCommit);
        if (!listed)
            return std::nullopt;
        // OpenWrite: p2 the root page, p3 the database (0: the file's own).
        for (const auto& op : program) {
            if (op.at(1).toString() != QLatin1String("OpenWrite") || op.at(4).toLong() != 0)
                continue;
            for (const auto& m : master)
                if (m.at(2).toLong() == op.at(3).toLong())
                    names.insert(m.at(0).toString());
        }
    }
    return names;
}

}  // namespace

void internal::truncateLog(Transaction& tr)
{
    if (tr.inTransaction() || !tr.isConnected())
        return;
    const long code = tr.sqlCode(), dbCode = tr.sqlDbCode(), rows = tr.sqlNRows();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    const bool autoCommit = tr.autoCommit();
    tr.setAutoCommit(true);
    tr.executeImmediate(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    tr.setAutoCommit(autoCommit);
    tr.setSqlCode(code);
    tr.setSqlDbCode(dbCode);
    tr.setSqlNRows(rows);
    tr.setSqlErrText(text);
    tr.setSqlReturnData(returnData);
}

std::optional<qint64> internal::roomNeeded(Transaction& tr, const Pending& pending, bool runsCalls)
{
    const std::vector<QStringList> rewrites = pending.rewriteSteps(runsCalls);
    const bool rebuilds = pending.any(&Schema::Migration::rebuildDecimalChecks);
    bool copies = pending.any(&Schema::Migration::copiesTables);
    const bool rebuildsAll = copies;
    if (rebuilds && !copies) {
        std::vector<Value> row;
        const long rc = tr.selectInto(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                     "AND instr(sql, 'rt_decimal_fits') > 0 LIMIT 1"),
                                      {}, row);
        if (rc == -1)
            return std::nullopt;
        copies = rc == 0;
    }
    if (!copies && rewrites.empty())
        return 0;
    const std::optional<qint64> pages = pragmaNumber(tr, "page_count");
    const std::optional<qint64> free = pragmaNumber(tr, "freelist_count");
    const std::optional<qint64> pageSize = pragmaNumber(tr, "page_size");
    if (!pages || !free || !pageSize)
        return std::nullopt;
    // The pages of each table copied (with its automatic indexes, filled as
    // its rows are copied) and of its own indexes (made again after the old
    // table is gone): SQLite's dbstat. The tables go in the rebuild's order.
    std::vector<std::vector<Value>> btrees;
    const bool counted = copies && readAll(
        tr,
        QStringLiteral(
            "SELECT m.tbl_name AS name, m.type = 'index' AND m.sql IS NOT NULL AS remade, SUM(s.pages) "
            "FROM sqlite_master m JOIN (SELECT name, COUNT(*) AS pages FROM dbstat GROUP BY name) s "
            "ON s.name = m.name WHERE m.type IN ('table', 'index') AND m.tbl_name IN "
            "(SELECT name FROM sqlite_master WHERE type = 'table' AND (%1 OR instr(sql, 'rt_decimal_fits') > 0)) "
            "GROUP BY 1, 2 %2, remade")
            .arg(rebuildsAll ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"), QLatin1String(kCopyOrder)),
        btrees);
    // Each copy takes pages the tables before it gave up, else new ones at
    // the file's end; every page it writes or frees (freed pages are
    // cleared) goes to the log, whose frames stay until the checkpoint after
    // the migration has copied them into the file, grown by those new pages.
    qint64 written = 0, grown = 0;
    if (counted) {
        qint64 pool = *free;
        const auto take = [&pool, &grown](qint64 wanted) {
            const qint64 reused = std::min(pool, wanted);
            pool -= reused;
            grown += wanted - reused;
        };
        for (size_t i = 0; i < btrees.size(); ++i) {
            const QString table = btrees[i].at(0).toString();
            qint64 copied = 0, remade = 0;
            for (; i < btrees.size() && btrees[i].at(0).toString() == table; ++i)
                (btrees[i].at(1).toLong() ? remade : copied) += btrees[i].at(2).toLong();
            --i;
            take(copied);
            pool += copied + remade;
            take(remade);
            written += copied + remade;
        }
    } else if (copies) {
        // Without dbstat: as if every page were copied and the whole copy
        // came at the file's end.
        written = grown = *pages - *free;
    }
    const auto logOf = [&](qint64 frames) {
        return frames * (*pageSize + kFrameHeader) + (frames / kFramesPerIndexBlock + 1) * kIndexBlock;
    };
    const qint64 frames = written + grown;
    const qint64 copyPeak = copies ? logOf(frames) + grown * *pageSize : 0;
    qint64 asked = copies ? copyPeak + copyPeak / 10 + kRoomMargin : 0;
    // A step that rewrites rows in place: the pages of the b-trees it
    // writes, grown as their rows grow, in the log at once (its
    // transaction's), beside what the copy and the steps up to it added to
    // the file (each b-tree grown once: split to kFill, its pages take the
    // growth of a later step); the largest such step.
    if (!rewrites.empty()) {
        const std::optional<std::map<QString, Btree>> btrees = readBtrees(tr, *pageSize);
        std::set<QString> grew;
        qint64 stepPeak = 0, stepsGrown = 0;
        for (const QStringList& step : rewrites) {
            qint64 log = 0;
            if (!btrees) {
                // Without dbstat: as if the step rewrote every page in use.
                const Btree everyPage = btree(*pages - *free, (*pages - *free) * *pageSize, *pageSize);
                log = everyPage.pages + everyPage.growth;
                stepsGrown = everyPage.growth;
            } else {
                const std::optional<std::set<QString>> names = writtenBtrees(tr, step);
                if (!names)
                    return std::nullopt;
                for (const QString& name : *names) {
                    const auto b = btrees->find(name);
                    if (b == btrees->end())
                        continue;
                    log += b->second.pages + b->second.growth;
                    if (grew.insert(name).second)
                        stepsGrown += b->second.growth;
                }
            }
            stepPeak = std::max(stepPeak, logOf(log) + (grown + stepsGrown) * *pageSize);
        }
        asked = std::max(asked, stepPeak + stepPeak / 10 + kStepMargin);
    }
    return asked;
}

std::optional<bool> internal::checkRoom(Transaction& tr, const Pending& pending, bool runsCalls)
{
    const std::optional<qint64> needed = roomNeeded(tr, pending, runsCalls);
    if (!needed)
        return std::nullopt;
    if (*needed == 0)
        return true;
    const QString file = tr.sqlDatabase().databaseName();
    const QString folder = QFileInfo(file).absolutePath();
    qint64 available = availableRoom(folder);
    if (available < 0 || available >= *needed)
        return true;  // not to be measured (the upgrade finds out), or room enough
    if (QFileInfo(file + QStringLiteral("-wal")).size() > 0 && !tr.inTransaction()) {
        truncateLog(tr);
        available = availableRoom(folder);
        if (available < 0 || available >= *needed)
            return true;
    }
    // As told: the room needed rounded up, what there is rounded down.
    const qint64 neededMb = (*needed + kMiB - 1) / kMiB, availableMb = available / kMiB;
    tr.reportFailure(0, QStringLiteral("数据库 %1 需要升级：升级时要在文件夹 %2 所在的磁盘上暂用约 %3 MB 空间，"
                                       "而该磁盘现在只有 %4 MB 可用。数据库未作任何修改。\r\n"
                                       "请在该磁盘上再腾出至少 %5 MB 空间后重新启动本程序。")
                            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder),
                                 QString::number(neededMb), QString::number(availableMb),
                                 QString::number(neededMb - availableMb)));
    return false;
}

bool internal::soundFile(Transaction& tr)
{
    constexpr long kCorrupt = 11;  // SQLITE_CORRUPT
    std::vector<Value> row;
    const long rc = tr.selectInto(QStringLiteral("PRAGMA quick_check(1)"), {}, row);
    if (rc == -1)
        return false;
    const QString found = rc == 0 && !row.empty() ? row.at(0).toString() : QStringLiteral("ok");
    if (found == QLatin1String("ok"))
        return true;
    tr.reportFailure(kCorrupt, QStringLiteral("数据库文件检查（PRAGMA quick_check）发现损坏：") + found);
    return false;
}

std::optional<qint64> Schema::upgradeRoom(Transaction& tr) const
{
    if (tr.backend() != Backend::SQLite)
        return 0;
    const std::optional<State> state = inspect(tr);
    if (!state)
        return std::nullopt;
    if (*state != State::Older)
        return 0;
    const std::optional<Pending> pending = readPending(tr, migrations_, true);
    return pending ? roomNeeded(tr, *pending, runsCalls_) : std::nullopt;
}

}  // namespace rt
