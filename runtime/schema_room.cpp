// An upgrade's room on SQLite (runtime/schema.h: Room; runtime/schema_p.h):
// the room the pending migrations take on the disk of the file's folder,
// measured from the pages of the tables they copy, checked before they run;
// the file read whole before an upgrade writes into it; the log given back
// to the disk after it.
#include "runtime/schema_p.h"

#include "runtime/files.h"

#include <QDir>
#include <QFileInfo>

namespace rt {

using namespace internal;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// What an upgrade that copies tables asks for beyond the peak it takes (see
// Room in schema.h): a tenth of it, and this.
constexpr qint64 kRoomMargin = 32 * kMiB;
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
    qint64 peak = copies ? logOf(frames) + grown * *pageSize : 0;
    // A step that rewrites tables in place: every page of them and of their
    // indexes in the log at once (its transaction's), beside what a copy
    // before it added to the file; the largest such step.
    if (!rewrites.empty()) {
        std::vector<std::vector<Value>> tables;
        const bool measured = readAll(
            tr,
            QStringLiteral("SELECT lower(m.tbl_name), SUM(s.pages) FROM sqlite_master m "
                           "JOIN (SELECT name, COUNT(*) AS pages FROM dbstat GROUP BY name) s ON s.name = m.name "
                           "WHERE m.type IN ('table', 'index') GROUP BY 1"),
            tables);
        qint64 largest = 0;
        for (const QStringList& step : rewrites) {
            qint64 stepPages = 0;
            for (const auto& t : tables)
                stepPages += step.contains(t.at(0).toString(), Qt::CaseInsensitive) ? t.at(1).toLong() : 0;
            largest = std::max(largest, measured ? stepPages : *pages - *free);
        }
        peak = std::max(peak, logOf(largest) + grown * *pageSize);
    }
    return peak + peak / 10 + kRoomMargin;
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
