// Schema::upgrade (runtime/schema.h, runtime/schema_p.h): the database's
// version read, the pending migrations and owed calls read, and one run of
// the upgrade in its named steps (begin, applyMigration, oweCalls,
// runOwedCalls, finish), each in a transaction of its own; a failed
// upgrade told in the operator's words.
#include "runtime/schema_p.h"

#include "runtime/files.h"
#include "runtime/object.h"
#include "runtime/progress.h"
#include "runtime/sql.h"
#include "runtime/transaction_p.h"

#include <QDir>
#include <QFileInfo>
#include <map>
#include <tuple>

namespace rt {

using namespace internal;

namespace {

// Runs one registered call of a migration on `tr` (see Calls in schema.h).
bool runCall(Transaction& tr, const QString& function, const QString& label)
{
    const std::optional<Value> answer = callFunction(function, {Value(static_cast<Object*>(&tr))});
    if (answer && !answer->isNull() && answer->toLong() == 1)
        return true;
    const QString why = tr.sqlCode() == -1 ? tr.sqlErrText() : QStringLiteral("它没有答复 1");
    tr.reportFailure(tr.sqlCode() == -1 ? tr.sqlDbCode() : 0,
                     QStringLiteral("%1调用 %2 失败：%3").arg(label, function, why), tr.sqlReturnData());
    return false;
}

// Whether the table of owed calls exists; nothing on error.
std::optional<bool> callTableExists(Transaction& tr)
{
    const QString sql = tr.backend() == Backend::PostgreSQL
                            ? QStringLiteral("SELECT 1 FROM information_schema.tables "
                                             "WHERE table_schema = current_schema() AND table_name = ?")
                            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    std::vector<Value> row;
    const long rc = tr.selectInto(sql, {Value(QString::fromLatin1(kCallTable))}, row);
    if (rc == -1)
        return std::nullopt;
    return rc == 0;
}

}  // namespace

long internal::failWith(Transaction& tr, const QString& prefix)
{
    return tr.reportFailure(tr.sqlDbCode(), prefix + tr.sqlErrText(), tr.sqlReturnData());
}

QString internal::databaseWhere(Transaction& tr)
{
    if (tr.backend() == Backend::SQLite)
        return QDir::toNativeSeparators(tr.sqlDatabase().databaseName());
    return QStringLiteral("%1（服务器 %2）").arg(tr.database(), tr.serverName().trimmed());
}

bool internal::readAll(Transaction& tr, const QString& sql, std::vector<std::vector<Value>>& rows, const Args& args)
{
    Cursor cursor = tr.declareCursor(sql, args);
    if (cursor.open() != 0)
        return false;
    std::vector<Value> row;
    long rc = 0;
    while ((rc = cursor.fetch(row)) == 0)
        rows.push_back(row);
    const long dbCode = tr.sqlDbCode();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    cursor.close();
    if (rc != 100) {
        tr.reportFailure(dbCode, text, returnData);
        return false;
    }
    return true;
}

std::optional<Pending> internal::readPending(Transaction& tr, const std::vector<Schema::Migration>& migrations, bool recorded)
{
    std::vector<std::vector<Value>> rows;
    if (recorded && !readAll(tr, QStringLiteral("SELECT version FROM schema_version"), rows))
        return std::nullopt;
    std::set<int> applied;
    for (const auto& r : rows)
        applied.insert(int(r.at(0).toLong()));
    Pending pending;
    for (const Schema::Migration& m : migrations) {
        if (applied.count(m.version))
            continue;
        pending.migrations.push_back(&m);
        pending.calls.insert(m.calls.begin(), m.calls.end());
    }
    const std::optional<bool> owed = callTableExists(tr);
    if (!owed)
        return std::nullopt;
    rows.clear();
    if (*owed && !readAll(tr, QStringLiteral("SELECT name FROM %1").arg(QLatin1String(kCallTable)), rows))
        return std::nullopt;
    for (const auto& r : rows)
        pending.calls.insert(r.at(0).toString());
    return pending;
}

// The version ---------------------------------------------------------------------

int Schema::currentVersion(Transaction& tr)
{
    const QString exists = tr.backend() == Backend::PostgreSQL
        ? QStringLiteral("SELECT 1 FROM information_schema.tables "
                         "WHERE table_schema = current_schema() AND table_name = 'schema_version'")
        : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    std::vector<Value> row;
    const long rc = tr.selectInto(exists, {}, row);
    if (rc == 100)
        return 0;
    if (rc != 0)
        return -1;
    if (tr.selectInto(QStringLiteral("SELECT MAX(version) FROM schema_version"), {}, row) != 0)
        return -1;
    return row.empty() || row[0].isNull() ? 0 : row[0].toLong();
}

std::optional<Schema::State> Schema::inspect(Transaction& tr, int* version) const
{
    const bool pg = tr.backend() == Backend::PostgreSQL;
    // The tables first, then the version rows: a program upgrading meanwhile
    // commits tables only together with their rows, so no table seen here
    // lacks a row read after.
    std::vector<std::vector<Value>> tables;
    const QString tablesSql = pg ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                  "WHERE table_schema = current_schema()")
                                 : QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                                  "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    if (!readAll(tr, tablesSql, tables))
        return std::nullopt;
    bool versionTable = false;
    size_t ownTables = 0;  // schema_version, schema_call
    for (const auto& t : tables) {
        const QString table = t.at(0).toString();
        versionTable |= table == QLatin1String("schema_version");
        ownTables += table == QLatin1String("schema_version") || table == QLatin1String(kCallTable) ? 1 : 0;
    }
    const bool otherTables = tables.size() > ownTables;

    std::vector<std::vector<Value>> rows;
    if (versionTable && !readAll(tr, QStringLiteral("SELECT version, name FROM schema_version ORDER BY version"), rows))
        return std::nullopt;
    const int highest = rows.empty() ? 0 : int(rows.back().at(0).toLong());
    if (version)
        *version = highest;
    if (rows.empty())
        return otherTables ? State::Foreign : State::Empty;
    // Each recorded version these definitions know must name its migration.
    size_t known = 0;
    for (const auto& row : rows) {
        const int v = int(row.at(0).toLong());
        if (v > latestVersion())
            continue;
        const auto m = std::find_if(migrations_.begin(), migrations_.end(),
                                    [v](const Migration& mm) { return mm.version == v; });
        if (m == migrations_.end() || row.at(1).toString() != m->name)
            return State::Foreign;
        ++known;
    }
    if (highest > latestVersion())
        return State::Newer;
    return known == migrations_.size() ? State::Current : State::Older;
}

// Upgrading -----------------------------------------------------------------------

namespace {

// One run of Schema::upgrade() on a transaction (see schema.h: Versions,
// Calls, Room, Waiting).
class Upgrade {
public:
    Upgrade(const Schema& schema, Transaction& tr) : schema_(schema), tr_(tr), pg_(tr.backend() == Backend::PostgreSQL)
    {
    }

    long run(Schema::State* found, Schema::Outcome& result)
    {
        const long rc = runSteps(found, result);
        if (rc != 0 && result == Schema::Outcome::Failed && !begun_ && !pg_ && tr_.sqlDbCode() == DbCode::Busy)
            return held(result);
        return rc;
    }

private:
    // SQLite: another program held the file past the busy wait before this
    // upgrade had written anything (nothing to do but its reads, or its
    // first write not let through): the hold, told as the hold, and nothing
    // written (Refused). Told as a connect tells a file held for another's
    // use where no upgrade was due, or none could be seen to be due.
    long held(Schema::Outcome& result)
    {
        result = Schema::Outcome::Refused;
        const QString file = databaseWhere(tr_);
        const QString text =
            pendingWork_ ? QStringLiteral("数据库 %1 正被其他程序占用（等待 %2 秒后仍未释放），本程序未能开始升级。"
                                          "数据库未作任何修改；请关闭该程序后重新启动本程序。")
                               .arg(file)
                               .arg(kBusyTimeoutMs / 1000)
                         : heldFileText(file);
        return tr_.reportFailure(DbCode::Busy, text, tr_.sqlReturnData());
    }

    long runSteps(Schema::State* found, Schema::Outcome& result)
    {
        // Which step of how many the upgrade is at (runtime/progress.h),
        // from the room's measure on.
        std::optional<ProgressRun> progress;
        if (const std::optional<long> ended = begin(found, result, progress))
            return *ended;
        wrote_ = true;
        for (const Schema::Migration* m : pending_.migrations) {
            progressStep(QStringLiteral("升级到版本 %1").arg(m->version));
            if (applyMigration(*m) != 0)
                return finish(-1);
        }
        const long rc = runOwedCalls();
        if (rc == 0)
            result = Schema::Outcome::Upgraded;
        return finish(rc);
    }

    // Two programs upgrading one PostgreSQL database take turns: each step
    // starts by taking a lock held to its commit or rollback, waiting at
    // most the lock time-out (the numbers are this object's, never outside
    // text). Its statements run as long as they take (a migration's update
    // of every ticket, the refill): the statement time-out is a clerk's.
    // Every wait for a lock, this one and any a statement meets, keeps the
    // lock time-out. On SQLite the first write takes the database's write
    // lock, which serializes them.
    bool takeTurn()
    {
        if (!pg_)
            return true;
        const auto setLocal = [this](const char* name, qint64 ms) {
            return tr_.executeImmediate(QStringLiteral("SET LOCAL %1 = %2").arg(QLatin1String(name)).arg(ms)) == 0;
        };
        return setLocal("statement_timeout", 0) && setLocal("lock_timeout", qint64(schema_.lockTimeout()) * 1000)
               && tr_.execute(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(?)) AS turn"),
                              {Value(Schema::upgradeLockKey)})
                      == 0;
    }

    // The first transaction: the turn taken, the database inspected, a
    // Newer or Foreign one refused, a Current one given the calls it owes,
    // what is pending read, the run of steps begun (`progress`), the room
    // measured (SQLite, its first step when a migration copies tables), the
    // version table made. The upgrade's code when it ends here; nothing
    // when the migrations follow.
    std::optional<long> begin(Schema::State* found, Schema::Outcome& result, std::optional<ProgressRun>& progress)
    {
        TransactionScope scope(tr_);
        if (!takeTurn())
            return failWith(tr_, QStringLiteral("不能取得升级数据库的锁："));
        int version = 0;
        const std::optional<Schema::State> state = schema_.inspect(tr_, &version);
        if (!state)
            return failWith(tr_, QStringLiteral("读不出数据库的版本："));
        if (found)
            *found = *state;
        pendingWork_ = *state == Schema::State::Older || *state == Schema::State::Empty;
        // Refused before anything is written; the scope lets the lock go.
        if (*state == Schema::State::Newer) {
            result = Schema::Outcome::Refused;
            return tr_.reportFailure(0,
                                     QStringLiteral("数据库 %1 的版本（%2）比本程序的版本（%3）新，本程序不能使用它："
                                                    "请使用新版本的程序。数据库未作任何修改。")
                                         .arg(databaseWhere(tr_))
                                         .arg(version)
                                         .arg(schema_.latestVersion()));
        }
        if (*state == Schema::State::Foreign) {
            result = Schema::Outcome::Refused;
            return tr_.reportFailure(0, QStringLiteral("数据库 %1 不是本系统的数据库（其中没有本系统的版本记录），"
                                                       "本程序不能使用它。数据库未作任何修改。")
                                            .arg(databaseWhere(tr_)));
        }
        if (*state == Schema::State::Current) {
            if (scope.rollback() != 0)
                return -1;
            const long rc = runOwedCalls();
            if (rc == 0)
                result = Schema::Outcome::Upgraded;
            return finish(rc);
        }
        std::optional<Pending> pending = readPending(tr_, schema_.migrations(), *state != Schema::State::Empty);
        if (!pending)
            return failWith(tr_, QStringLiteral("读不出数据库的版本："));
        pending_ = std::move(*pending);
        // SQLite: a file to upgrade read whole first, and the room measured
        // when a migration copies tables.
        const bool checked = *state == Schema::State::Older && !pg_;
        const bool measured = checked
                              && (pending_.any(&Schema::Migration::rebuildDecimalChecks)
                                  || pending_.any(&Schema::Migration::copiesTables)
                                  || !pending_.rewriteSteps(schema_.runsCalls()).empty());
        progress.emplace(pending_.steps(schema_.runsCalls()) + (checked ? 1 : 0) + (measured ? 1 : 0));
        if (checked) {
            progressStep(QStringLiteral("检查数据库文件"));
            if (!soundFile(tr_))
                return failWith(tr_, QStringLiteral("数据库文件不能完整读出："));
        }
        if (measured) {
            progressStep(QStringLiteral("检查磁盘空间"));
            const std::optional<bool> room = checkRoom(tr_, pending_, schema_.runsCalls());
            if (!room)
                return failWith(tr_, QStringLiteral("不能测量升级所需的磁盘空间："));
            if (!*room) {
                result = Schema::Outcome::Refused;
                return -1;  // the refusal, for the operator
            }
        }
        const QString versionTable = QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (\n"
                                                    "    version INTEGER NOT NULL PRIMARY KEY,\n"
                                                    "    name VARCHAR(200) NOT NULL,\n"
                                                    "    applied_at %1 NOT NULL\n"
                                                    ")")
                                         .arg(pg_ ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME"));
        if (tr_.executeImmediate(versionTable) != 0)
            return failWith(tr_, QStringLiteral("不能建立版本表 schema_version："));
        if (scope.commit() != 0)
            return -1;
        begun_ = *state == Schema::State::Empty;  // the version table made
        return std::nullopt;
    }

    // One migration with SQLite's foreign keys off for a rebuild, which only
    // a connection outside a transaction can set; they are on again before
    // anything else runs, whatever the outcome. 0 applied (or applied
    // meanwhile by another program), -1 failed.
    long applyMigration(const Schema::Migration& m)
    {
        const QString label = QStringLiteral("升级到版本 %1（%2）时出错：").arg(m.version).arg(m.name);
        const bool keysOff = !pg_ && m.rebuildDecimalChecks;
        if (keysOff && !setForeignKeys(tr_, false))
            return failWith(tr_, label);
        const long applied = apply(m, label);
        if (keysOff && !setForeignKeys(tr_, true))
            return failWith(tr_, label);
        return applied;
    }

    // The migration with its version row, whole or not at all (rolled back).
    long apply(const Schema::Migration& m, const QString& label)
    {
        TransactionScope scope(tr_);
        if (!takeTurn())
            return failWith(tr_, label);
        std::vector<Value> row;
        const long applied = tr_.selectInto(QStringLiteral("SELECT version FROM schema_version WHERE version = ?"),
                                            {Value(m.version)}, row);
        if (applied == 0)
            return 0;
        if (applied != 100)
            return failWith(tr_, label);
        // Claim the version first: the write lock (SQLite) or the key lock
        // (PostgreSQL) makes a second program wait here, then skip it. The
        // moment is the database's clock, as every operation's time is
        // (what came before and after the version is told by them).
        static const QString claim = QStringLiteral("INSERT INTO schema_version (version, name, applied_at) "
                                                    "VALUES (?, ?, %1)");
        if (tr_.execute(claim.arg(pg_ ? QStringLiteral("LOCALTIMESTAMP(3)") : sql::sqliteClockText()),
                        {Value(m.version), Value(m.name)})
            != 0) {
            if (tr_.sqlDbCode() == DbCode::DuplicateKey)
                return 0;  // another program applied it
            return failWith(tr_, label);
        }
        for (const QString& statement : pg_ ? m.postgres : m.sqlite) {
            if (tr_.executeImmediate(statement) != 0)
                return failWith(tr_, label);
        }
        if (!pg_ && m.rebuildDecimalChecks && !rebuildDecimalChecks(tr_))
            return failWith(tr_, label);
        if (!oweCalls(m))
            return failWith(tr_, label);
        if (scope.commit() != 0)
            return failWith(tr_, label);
        begun_ = true;
        return 0;
    }

    // The migration's calls recorded as owed, in its transaction, to run
    // once the last migration is applied (see Calls); a call owed already
    // is owed once: its run covers this migration's rows too.
    bool oweCalls(const Schema::Migration& m)
    {
        for (const QString& function : m.calls) {
            if (tr_.executeImmediate(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n"
                                                    "    name VARCHAR(63) NOT NULL PRIMARY KEY,\n"
                                                    "    version INTEGER NOT NULL\n"
                                                    ")")
                                         .arg(QLatin1String(kCallTable)))
                    != 0
                || tr_.execute(QStringLiteral(
                                   "INSERT INTO %1 (name, version) SELECT CAST(? AS VARCHAR(63)), CAST(? AS INTEGER) "
                                   "WHERE NOT EXISTS "
                                   "(SELECT 1 FROM %1 WHERE name = ?)")
                                   .arg(QLatin1String(kCallTable)),
                               {Value(function), Value(m.version), Value(function)})
                       != 0)
                return false;
        }
        return true;
    }

    // The calls owed that this program holds, in one transaction (see Calls).
    long runOwedCalls()
    {
        const std::vector<Schema::Migration>& migrations = schema_.migrations();
        const bool anyCalls = std::any_of(migrations.begin(), migrations.end(),
                                          [](const Schema::Migration& m) { return !m.calls.isEmpty(); });
        if (!anyCalls || !schema_.runsCalls())
            return tr_.reportSuccess();
        const QString label = QStringLiteral("升级后更新已有数据时出错：");
        TransactionScope scope(tr_);
        if (!takeTurn())
            return failWith(tr_, label);
        const std::optional<bool> exists = callTableExists(tr_);
        if (!exists)
            return failWith(tr_, label);
        if (!*exists)
            return scope.rollback() == 0 ? tr_.reportSuccess() : -1;
        // Read whole, without a cursor: on PostgreSQL a cursor's CLOSE waits
        // for the transaction's end, and the table may go before it.
        class Owed : public Transaction::RowReader {
        public:
            bool row(const sql::ResultRow& r) override
            {
                rows.push_back({r.value(0), r.value(1)});
                return true;
            }
            std::vector<std::vector<Value>> rows;
        } reader;
        if (tr_.readRows(QStringLiteral("SELECT name, version FROM %1").arg(QLatin1String(kCallTable)), {}, reader)
            == -1)
            return failWith(tr_, label);
        std::vector<std::vector<Value>>& owed = reader.rows;
        // Each in the place of the last migration that calls it, as if it
        // ran there alone: a later function sees what an earlier one wrote.
        std::map<QString, std::pair<int, qsizetype>> place;
        for (const Schema::Migration& m : migrations) {
            for (qsizetype i = 0; i < m.calls.size(); ++i)
                place[m.calls[i]] = {m.version, i};
        }
        const auto placeOf = [&place](const std::vector<Value>& row) {
            const auto it = place.find(row.at(0).toString());
            return it != place.end() ? std::tuple(it->second.first, it->second.second, row.at(0).toString())
                                     : std::tuple(int(row.at(1).toLong()), qsizetype(-1), row.at(0).toString());
        };
        std::sort(owed.begin(), owed.end(), [&](const auto& a, const auto& b) { return placeOf(a) < placeOf(b); });
        size_t ran = 0;
        // A run of its own when the upgrade has none (a start after a
        // program ended between the migrations and the calls).
        const ProgressRun progress(int(std::count_if(owed.begin(), owed.end(), [](const std::vector<Value>& row) {
            return hasFunction(row.at(0).toString());
        })));
        for (const auto& row : owed) {
            const QString function = row.at(0).toString();
            if (!hasFunction(function))
                continue;  // still owed, for a program that holds it
            pendingWork_ = true;
            const QString callLabel = QStringLiteral("版本 %1 的数据更新出错：").arg(std::get<0>(placeOf(row)));
            const WorkMeasure* measure = workMeasure(function);
            progressStep(measure ? measure->what : QStringLiteral("更新已有数据"),
                         measure && measure->size ? measure->size(tr_) : 0);
            wrote_ = true;
            if (!runCall(tr_, function, callLabel))
                return -1;
            if (tr_.execute(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(QLatin1String(kCallTable)),
                            {Value(function)})
                != 0)
                return failWith(tr_, callLabel);
            ++ran;
        }
        // The record of owed calls is kept only while something is owed.
        if (ran == owed.size()
            && tr_.executeImmediate(QStringLiteral("DROP TABLE %1").arg(QLatin1String(kCallTable))) != 0)
            return failWith(tr_, label);
        if (ran == 0 && !owed.empty())
            return scope.rollback() == 0 ? tr_.reportSuccess() : -1;
        if (scope.commit() != 0)
            return failWith(tr_, label);
        begun_ = true;
        return tr_.reportSuccess();
    }

    // Whatever the outcome, SQLite's log is given back to the disk once
    // something was written (see Room).
    long finish(long code)
    {
        if (!pg_ && wrote_)
            truncateLog(tr_);
        return code;
    }

    const Schema& schema_;
    Transaction& tr_;
    const bool pg_;
    bool wrote_ = false;
    // Something of the upgrade committed; work found to be due.
    bool begun_ = false;
    bool pendingWork_ = false;
    Pending pending_;
};

}  // namespace

long Schema::upgrade(Transaction& tr, State* found, Outcome* outcome) const
{
    Outcome ignored = Outcome::Upgraded;
    Outcome& result = outcome ? *outcome : ignored;
    result = Outcome::Failed;
    if (!isValid())
        return tr.reportFailure(0, QStringLiteral("数据库结构的定义无效：") + error_);
    if (!tr.isConnected())
        return tr.reportFailure(DbCode::ConnectFailed,
                                QStringLiteral("尚未连接数据库。"));
    if (tr.inTransaction())
        return tr.reportFailure(0, QStringLiteral("事务未结束时不能升级数据库。"));

    // The client waits for the upgrade's statements as long as the server
    // works on them (the server is told the same in each step: see
    // takeTurn); SQLite has no statement time-out.
    struct Restore {
        Transaction& tr;
        bool autoCommit;
        int statementTimeout;
        ~Restore()
        {
            tr.setAutoCommit(autoCommit);
            tr.setStatementTimeout(statementTimeout);
        }
    } restore{tr, tr.autoCommit(), tr.statementTimeout()};
    tr.setAutoCommit(false);
    if (tr.backend() == Backend::PostgreSQL)
        tr.setStatementTimeout(0);
    return Upgrade(*this, tr).run(found, result);
}

QString Schema::failureText(Transaction& tr)
{
    const long code = tr.sqlDbCode();
    const QString state = tr.sqlReturnData();
    const bool pg = tr.backend() == Backend::PostgreSQL;
    QString why, then = QStringLiteral("问题排除后重新启动本程序，升级会从中断处继续");
    // SQLite: a file found damaged is told as the connect tells it; a write
    // the disk or the file-size limit refused, named.
    const int primary = pg ? 0 : int(code & 0xff);
    if (primary == 11 || primary == 26)  // SQLITE_CORRUPT, SQLITE_NOTADB
        return QStringLiteral("数据库文件已损坏：%1").arg(databaseWhere(tr));
    const bool full = primary == 13;                                        // SQLITE_FULL
    const bool unwritable = primary == 10 || primary == 8 || primary == 3;  // IOERR, READONLY, PERM
    std::optional<WriteShortage> shortage;
    if (full || primary == 10)
        shortage = writeShortage(QFileInfo(tr.sqlDatabase().databaseName()).absolutePath());
    if (shortage && shortage->sizeLimit) {
        why = shortage->text;
        then = QStringLiteral("请解除文件大小的限制后重新启动本程序，升级会从中断处继续");
    } else if (full || shortage) {
        why = shortage ? shortage->text : QStringLiteral("数据库所在的磁盘已满");
        then = QStringLiteral("请在该磁盘上腾出空间（见使用说明：升级所需的磁盘空间）后重新启动本程序，"
                              "升级会从中断处继续");
    } else if (pg && state == QLatin1String("53100")) {  // disk_full
        why = QStringLiteral("数据库服务器的磁盘已满");
        then = QStringLiteral("请数据库服务器的管理员腾出磁盘空间后重新启动本程序，升级会从中断处继续");
    } else if (unwritable) {
        why = QStringLiteral("数据库文件不能写入（磁盘已满、文件大小受限或没有写权限）");
    } else if (state == QLatin1String("57014")) {
        why = QStringLiteral("数据库服务器没有响应（等待超时）");
    } else if (code == DbCode::Busy) {
        why = QStringLiteral("数据库正被其他程序升级或占用，等待超时");
        then = pg ? QStringLiteral("请等其他程序用完该数据库（或在 database.ini 的 [database] 中调大 "
                                   "upgrade_lock_timeout）后重新启动本程序，升级会从中断处继续")
                  : QStringLiteral("请关闭正在使用该数据库文件的其他程序后重新启动本程序，升级会从中断处继续");
    } else if (code == DbCode::NetworkError || code == DbCode::ConnectFailed) {
        why = QStringLiteral("与数据库服务器的连接已断开");
    } else {
        why = QStringLiteral("升级时出错（详见错误日志：%1）").arg(tr.sqlErrText());
    }
    return QStringLiteral("数据库 %1 未能升级到本程序的版本：%2。\r\n数据库没有损坏，出错的那一步已全部撤销；%3。")
        .arg(databaseWhere(tr), why, then);
}

}  // namespace rt
