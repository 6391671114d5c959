// The SQLite file a connect opens (runtime/transaction_p.h, the rules in
// runtime/transaction.h): the name given resolved to the file (an existing
// one, or a new one of a plain name in the data folder), opened and set up,
// a failure told as its fault (a damaged file, one held by another program,
// a read-only file or folder, no room), and the side files a failed connect
// made beside an existing file removed again.
#include "runtime/transaction_p.h"

#include "runtime/files.h"
#include "runtime/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rt {

using namespace internal;

namespace {

// The file a SQLite connection opens (see the header): the name as given,
// made absolute (a relative name inside the data folder), with the part
// that exists resolved physically (symlinks, ".."), the rest cleaned.
// Empty when the name cannot be resolved (a dangling symlink on the way).
QString physicalPath(const QString& absolute)
{
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    qsizetype existing = parts.size();
    auto prefix = [&](qsizetype n) { return QLatin1Char('/') + parts.first(n).join(u'/'); };
    auto present = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    while (existing > 0 && !present(prefix(existing)))
        --existing;
    const QString resolved = existing == 0 ? QStringLiteral("/") : QFileInfo(prefix(existing)).canonicalFilePath();
    if (resolved.isEmpty())
        return {};
    return QDir::cleanPath(resolved + QLatin1Char('/') + parts.sliced(existing).join(u'/'));
}

// A name a new database file may be made from: one file name, no folder.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

QString folderWriteError(const QString& folder)
{
    return QStringLiteral("数据文件夹不能写入：%1").arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

// The log and its index beside a SQLite file in WAL mode.
constexpr std::array<const char*, 2> kSideFiles = {"-wal", "-shm"};

SqliteFile sqliteFileOf(const QString& dbms, const QString& serverName, const QString& database)
{
    SqliteFile out;
    QString name = serverName.trimmed();
    if (name.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        name = name.mid(7);
    if (name.isEmpty() && dbms.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        name = database.trimmed();
    if (name.isEmpty()) {
        out.error = QStringLiteral("连接数据库失败：没有数据库文件名。");
        return out;
    }
    if (name == QLatin1String(":memory:")) {
        out.file = name;
        return out;
    }
    // A relative name is never taken in the current folder, not even when
    // the data folder cannot be made.
    const QString folder = dataFolderPath();
    // Not cleaned before resolving: "link/.." is the link target's parent.
    const QString absolute = QDir::isAbsolutePath(name) ? name : folder + name;
    const QString missing = QStringLiteral("数据库文件不存在：%1").arg(QDir::cleanPath(absolute));
    const QString file = physicalPath(absolute);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        out.file = file;
        return out;
    }
    // A new database: only a plain name, made in the data folder. A dangling
    // link of that name leaves the path unresolved and is refused.
    if (file.isEmpty() || !isPlainFileName(name) || QFileInfo(file).exists()) {
        out.error = missing;
        return out;
    }
    if (dataFolder().isEmpty() || !QFileInfo(folder).isWritable()) {
        out.error = folderWriteError(folder);
        out.fault = Transaction::ConnectFault::ReadOnly;
        return out;
    }
    out.file = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') + name;
    out.isNew = true;
    return out;
}

}  // namespace

QString internal::heldFileText(const QString& file)
{
    return QStringLiteral("数据库 %1 无法打开：它正被其他程序独占使用（等待 %2 秒后仍未释放）。请关闭该程序后重新启动本程序。")
        .arg(file)
        .arg(kBusyTimeoutMs / 1000);
}

void internal::removeSideFilesMade(const QString& file, const std::array<bool, 2>& before)
{
    if (before[0] && before[1])
        return;
    // A connection to a SQLite file in WAL mode holds a lock on it as long as
    // it is open, in any process.
    if (fileLockedByAProcess(file))
        return;
    const QString log = file + QLatin1String(kSideFiles[0]);
    if (!before[0] && QFileInfo(log).size() == 0)
        QFile::remove(log);
    if (!before[1])
        QFile::remove(file + QLatin1String(kSideFiles[1]));
}

long Transaction::Impl::openSqlite(Transaction* tr, Connecting& c)
{
    c.target = sqliteFileOf(dbms, serverName, database);
    if (c.target.file.isEmpty()) {
        connectFault = c.target.fault;
        return tr->reportFailure(DbCode::ConnectFailed, c.target.error);
    }
    for (size_t i = 0; i < kSideFiles.size(); ++i)
        c.sideFilesBefore[i] = QFileInfo::exists(c.target.file + QLatin1String(kSideFiles[i]));
    c.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.name);
    c.db.setDatabaseName(c.target.file);
    c.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    c.db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!c.db.open()) {
        const QSqlError error = c.db.lastError();
        return sqliteFailure(tr, c, error, error.nativeErrorCode().toInt());
    }
    sqlite3* conn = sqliteOf(c.db);
    // Statement journals and temporary tables in memory: a statement
    // journal once spilled to a temporary file stays one, and every later
    // statement of a save wrote its pages there with a system call each.
    // The log is cut back to 64 MB when it starts over, so the pages of a
    // large transaction (an upgrade's rebuild) do not keep the disk.
    // Reading the schema finds a file that is no database, or a damaged one.
    for (const char* statement : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL",
                                  "PRAGMA synchronous = NORMAL", "PRAGMA temp_store = MEMORY",
                                  "PRAGMA journal_size_limit = 67108864", "SELECT count(*) FROM sqlite_master"}) {
        if (sqlite3_exec(conn, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
            return sqliteFailure(tr, c, sqliteError(conn), sqlite3_extended_errcode(conn), sqlite3_system_errno(conn));
    }
    if (c.target.file != QLatin1String(":memory:") && sqlite3_db_readonly(conn, "main") == 1) {
        return connectFailed(tr, c, QSqlError(), ConnectFault::ReadOnly,
                             QStringLiteral("数据库文件不能写入：%1").arg(QDir::toNativeSeparators(c.target.file)));
    }
    if (!sql::installSqliteFunctions(c.db))
        return connectFailed(tr, c, QSqlError(), ConnectFault::Refused,
                             QStringLiteral("连接数据库失败：不能在数据库连接上装入小数运算函数。"));
    return 0;
}

long Transaction::Impl::sqliteFailure(Transaction* tr, Connecting& c, const QSqlError& error, int code,
                                      int systemError)
{
    const QString file = QDir::toNativeSeparators(c.target.file);
    const QString folder = QFileInfo(c.target.file).absolutePath();
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return connectFailed(tr, c, error, ConnectFault::DamagedFile, QStringLiteral("数据库文件已损坏：%1").arg(file));
    case SQLITE_BUSY:
        return connectFailed(tr, c, error, ConnectFault::Locked, heldFileText(file));
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
        if (!QFileInfo(folder).isWritable())
            return connectFailed(tr, c, error, ConnectFault::ReadOnly, folderWriteError(folder));
        if (QFileInfo(c.target.file).exists() && !QFileInfo(c.target.file).isWritable())
            return connectFailed(tr, c, error, ConnectFault::ReadOnly,
                                 QStringLiteral("数据库文件不能写入：%1").arg(file));
        // The file and its side files (the log and its index, written
        // at the first read) need room on the disk and under the limit:
        // measured once what this connect made is gone again, so the
        // room told is the disk's own.
        release(c);
        if (const std::optional<WriteShortage> shortage = writeShortage(folder, systemError)) {
            return connectFailed(tr, c, error, ConnectFault::NoRoom,
                                 QStringLiteral("数据库 %1 无法打开：%2。请%3后重新启动本程序。")
                                     .arg(file, shortage->text,
                                          shortage->sizeLimit ? QStringLiteral("解除文件大小的限制")
                                                              : QStringLiteral("在该磁盘上腾出空间")));
        }
        break;
    default: break;
    }
    return connectFailed(tr, c, error);
}

}  // namespace rt
