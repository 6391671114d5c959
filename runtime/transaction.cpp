#include "runtime/transaction.h"

#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/pq_p.h"
#include "runtime/progress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <span>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <system_error>

namespace rt {

RT_REGISTER_CLASS(Transaction)

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kDefaultConnectTimeout = 10;    // seconds
constexpr int kDefaultStatementTimeout = 30;  // seconds
// How much longer than the server's own statement time-out the client waits:
// a working server's answer that it gave up comes first.
constexpr int kAnswerGraceMs = 500;
constexpr int kStatementCacheLimit = 512;
// While the work's progress is watched (runtime/progress.h), every statement
// beats as it ends, and a wait inside one at least this often (PostgreSQL:
// the wait for the server's answer in slices; SQLite: its engine calls back
// every so many of its steps, a wait for another writer sleeps in short
// turns, a helper thread's work is waited for in slices); the observer hears
// of a beat at most every 200 ms (rt::progressBeat).
constexpr int kBeatMs = 50;
constexpr int kSqliteBeatSteps = 10000;
constexpr int kSqliteBusySleepMs = 20;
// A wait without a limit (statement time-out 0) finds a server gone out of
// reach by the connection's keepalive probes: the first after this many
// seconds of silence, then one every kKeepaliveEvery, the connection given up
// after kKeepaliveProbes unanswered (or data unacknowledged as long).
constexpr int kKeepaliveIdle = 10, kKeepaliveEvery = 5, kKeepaliveProbes = 4;
constexpr long kTransactionAborted = 3998;

std::atomic<qint64> lastHandle{0};

template <class T> T* nativeHandle(const QVariant& handle, const char* typeName)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

sqlite3* sqliteOf(const QSqlDatabase& db)
{
    return db.driver() ? nativeHandle<sqlite3>(db.driver()->handle(), "sqlite3*") : nullptr;
}

PGconn* pgOf(const QSqlDatabase& db)
{
    return db.driver() ? nativeHandle<PGconn>(db.driver()->handle(), "pg_conn*") : nullptr;
}

// The statement's first keyword, upper case, past blanks and opening
// parentheses ("" when it starts otherwise).
QString leadingKeyword(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
        ++i;
    qsizetype j = i;
    while (j < sql.size() && sql[j].isLetter() && sql[j].unicode() < 128)
        ++j;
    return j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')) ? QString()
                                                                                          : sql.mid(i, j - i).toUpper();
}

bool headIn(const QString& sql, std::initializer_list<const char*> keywords)
{
    const QString head = leadingKeyword(sql);
    return std::any_of(keywords.begin(), keywords.end(), [&](const char* k) { return head == QLatin1String(k); });
}

// Whether a PostgreSQL statement can only read: a plain SELECT / VALUES /
// SHOW / TABLE without row locks, SELECT INTO or transaction-level locks.
// Anything in doubt counts as writing.
bool pgReadsOnly(const QString& sql)
{
    static const QRegularExpression writes(
        QStringLiteral("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY\\s+SHARE)\\b|\\bINTO\\b|_xact_|\\bnextval\\b|\\bsetval\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return headIn(sql, {"SELECT", "VALUES", "SHOW", "TABLE"}) && !writes.match(sql).hasMatch();
}

// Whether PostgreSQL can PREPARE the statement.
bool pgPreparable(const QString& sql)
{
    return headIn(sql, {"SELECT", "INSERT", "UPDATE", "DELETE", "VALUES", "WITH", "TABLE"});
}

// A PostgreSQL server name: "host", "host:port", "[v6addr]" or
// "[v6addr]:port"; the host of letters, digits, '-' and '.', the v6
// address of hex digits, ':' and '.', the port 1..65535 (5432 when left
// out). Blanks around the name are ignored; anything else is no server name.
struct ServerAddress {
    QString host;
    int port = 5432;
};

bool isAsciiIn(QStringView text, bool (*allowed)(char16_t))
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed(c.unicode()); });
}

bool isHostChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

bool isV6Char(char16_t c)
{
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || (c >= u'0' && c <= u'9') || c == u':' || c == u'.';
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::optional<ServerAddress> parseServerAddress(const QString& serverName)
{
    const QString s = serverName.trimmed();
    ServerAddress address;
    QStringView portText;
    if (s.startsWith(u'[')) {
        const qsizetype close = s.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        address.host = s.mid(1, close - 1);
        if (!isAsciiIn(address.host, isV6Char) || !address.host.contains(u':'))
            return std::nullopt;
        const QStringView rest = QStringView(s).mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return std::nullopt;
        }
    } else {
        const qsizetype colon = s.indexOf(u':');
        address.host = colon < 0 ? s : s.left(colon);
        if (!isAsciiIn(address.host, isHostChar))
            return std::nullopt;
        if (colon >= 0) {
            portText = QStringView(s).mid(colon + 1);
            if (portText.isEmpty())
                return std::nullopt;
        }
    }
    if (!portText.isEmpty()) {
        if (portText.size() > 5 || !isAsciiIn(portText, isDigit))
            return std::nullopt;
        address.port = portText.toInt();
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    }
    return address;
}

// The server as the operator names it: "host:port", "[v6addr]:port".
QString serverLabel(const ServerAddress& address)
{
    const QString host = address.host.contains(u':') ? QStringLiteral("[%1]").arg(address.host) : address.host;
    return host + QLatin1Char(':') + QString::number(address.port);
}

// The operator's sentence for a server's fault (see the header): the
// server, and the login or the database where it matters.
QString serverFaultSentence(Transaction::ServerFault fault, const ServerAddress& address, const QString& login,
                            const QString& database, int seconds)
{
    using F = Transaction::ServerFault;
    const QString server = serverLabel(address);
    switch (fault) {
    case F::None: return {};
    case F::Refused:
        return QStringLiteral("数据库服务器 %1 拒绝连接：该地址上没有运行数据库服务，或它不接受网络连接。").arg(server);
    case F::Unreachable: return QStringLiteral("数据库服务器 %1 无法到达：网络不通。").arg(server);
    case F::UnknownHost: return QStringLiteral("数据库服务器 %1 无法到达：找不到主机 %2。").arg(server, address.host);
    case F::TimedOut: return QStringLiteral("数据库服务器 %1 在 %2 秒内没有响应（连接超时）。").arg(server).arg(seconds);
    case F::Login:
        return QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：登录名或密码不对，或服务器不允许它从本机登录。")
            .arg(server, login);
    case F::NoDatabase: return QStringLiteral("数据库服务器 %1 上没有数据库“%2”。").arg(server, database);
    case F::Other: break;
    }
    return QStringLiteral("无法连接数据库服务器 %1（原因见数据库错误日志）。").arg(server);
}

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

// Where a SQLite connect goes (see the header): the file, whether it is to
// be made, or an error with its fault.
struct SqliteFile {
    QString file;
    bool isNew = false;
    QString error;
    Transaction::ConnectFault fault = Transaction::ConnectFault::Refused;
};

QString folderWriteError(const QString& folder)
{
    return QStringLiteral("数据文件夹不能写入：%1").arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

// The log and its index beside a SQLite file in WAL mode.
constexpr std::array<const char*, 2> kSideFiles = {"-wal", "-shm"};

// Whether a process holds a lock on the file, as the system lists them (a
// connection to a SQLite file in WAL mode holds one as long as it is open):
// read without opening the file, whose closing would let go of this
// process's own locks on it. The file's number is enough: one of another
// disk that shares it only keeps the side files.
bool heldByAProcess(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return true;  // not to be known: as held
    const QByteArray number = ':' + QByteArray::number(qulonglong(st.st_ino)) + ' ';
    return locks.readAll().contains(number);
}

// After a failed connect to an existing SQLite file: the side files it made
// (`before`: which were there before it) while no process holds the file,
// the log only when empty. A side file that was there before stays.
void removeSideFilesMade(const QString& file, const std::array<bool, 2>& before)
{
    if (before[0] && before[1])
        return;
    if (heldByAProcess(file))
        return;
    const QString log = file + QLatin1String(kSideFiles[0]);
    if (!before[0] && QFileInfo(log).size() == 0)
        QFile::remove(log);
    if (!before[1])
        QFile::remove(file + QLatin1String(kSideFiles[1]));
}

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

QString isolationOf(const QString& lock)
{
    const QString l = lock.trimmed().toUpper();
    if (l == QLatin1String("RR"))
        return QStringLiteral("REPEATABLE READ");
    if (l == QLatin1String("TS"))
        return QStringLiteral("SERIALIZABLE");
    return QStringLiteral("READ COMMITTED");
}

constexpr int kCursorChunk = 1000;

// A statement's failure as the Qt SQL error the translation reads
// (runtime/dberror.h): SQLite's extended code and message.
QSqlError sqliteError(sqlite3* conn)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(conn)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(conn)));
}

// PostgreSQL's: the SQLSTATE and the message of the failed statement with its
// DETAIL (never the statement text, so never a bound value); the
// connection's message when there is no result or the connection is gone.
QSqlError pgError(PGconn* conn, const PGresult* res)
{
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* detail = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL) : nullptr;
    QString text = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (detail)
        text += QStringLiteral("\nDETAIL:  ") + QString::fromUtf8(detail);
    const bool bad = PQstatus(conn) == CONNECTION_BAD;
    return QSqlError(QString(), text, bad ? QSqlError::ConnectionError : QSqlError::StatementError,
                     QString::fromLatin1(state ? state : ""));
}

// Whether a PostgreSQL SELECT can be the query of a server cursor.
bool pgCursorQuery(const QString& sql) { return headIn(sql, {"SELECT", "VALUES", "TABLE", "WITH"}); }

std::vector<Type> pgTypesOf(const PGresult* res)
{
    std::vector<Type> types(size_t(PQnfields(res)));
    for (size_t c = 0; c < types.size(); ++c)
        types[c] = sql::typeOfPgOid(PQftype(res, int(c)));
    return types;
}

long notConnected(Transaction* tr)
{
    return tr->reportFailure(DbCode::ConnectFailed, QStringLiteral("尚未连接数据库。"));
}

QString severalStatementsText()
{
    return QStringLiteral("SQL 文本中有不止一条语句；每次只能执行一条语句。");
}

}  // namespace

// ---------------------------------------------------------------------------

// One statement text prepared on the connection.
struct Prepared {
    sqlite3_stmt* stmt = nullptr;   // SQLite
    QByteArray pgName;              // PostgreSQL: the server-side statement; empty: sent unnamed each time
    QByteArray pgText;              // PostgreSQL: the text with $1, $2 ...
    int placeholders = 0;
    bool otherParameters = false;   // SQLite: parameters besides the '?' ones (left NULL)
    bool mayWrite = true;
    bool busy = false;              // rows of it are being read
    // SQLite: may spend long in one step of the engine, beyond its
    // call-backs: run as it is (executeImmediate: DDL, a migration's own) or
    // a PRAGMA (a check of the file, a checkpoint of its log).
    bool longStep = false;
    std::vector<Type> types;        // SQLite: the declared column types

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared()
    {
        if (stmt)
            sqlite3_finalize(stmt);
    }
};

// A statement being run and its rows: SQLite's statement stepped row by
// row, or a whole PostgreSQL result.
struct Run {
    std::shared_ptr<Prepared> prepared;
    Backend backend = Backend::None;
    PGresult* res = nullptr;
    int row = -1;            // PostgreSQL: the current row
    bool rowAtHand = false;  // SQLite: the first step gave a row not yet read
    bool done = false;
    long rowsAffected = 0;
    std::vector<Type> pgTypes;

    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { finish(); }

    void finish()
    {
        if (res) {
            PQclear(res);
            res = nullptr;
        }
        if (prepared) {
            if (prepared->stmt)
                sqlite3_reset(prepared->stmt);
            prepared->busy = false;
            prepared.reset();
        }
    }
    const std::vector<Type>& types() const { return backend == Backend::SQLite ? prepared->types : pgTypes; }
    const void* handle() const
    {
        return backend == Backend::SQLite ? static_cast<const void*>(prepared->stmt) : static_cast<const void*>(res);
    }
    sql::ResultRow current() const { return sql::ResultRow(backend, handle(), row, types()); }
};

// PostgreSQL: a server cursor (DECLARE), there until it is closed or the
// transaction it lives in ends: a cursor WITH HOLD outlives the commit of the
// transaction that declared it (one declared outside a transaction block is
// held at once), not its rollback; one without ends with either.
struct PgCursor {
    QByteArray name;
    bool holdable = false;  // WITH HOLD
    bool gone = false;      // no longer on the server: nothing to FETCH or CLOSE
};

struct Cursor::State {
    QPointer<Transaction> tr;
    qint64 handle = 0;
    QString sql;
    Args args;
    bool open = false;
    std::unique_ptr<Run> run;
    std::shared_ptr<PgCursor> pgCursor;  // PostgreSQL: the server cursor; null: the whole result is at hand
    int chunkRows = 0;                   // rows of the last chunk fetched

    void reset()
    {
        run.reset();
        open = false;
    }
};

// Waits until `fd` is ready for `events`, at most until `deadline`; false
// when the time ran out (an error of the socket counts as ready: the caller's
// read or write then finds it). While the work's progress is watched, `beat`
// is called every kBeatMs of the wait.
template <class Beat> static bool waitSocket(int fd, short events, const QDeadlineTimer& deadline, Beat beat)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        const bool watched = progressWatched();
        int slice = left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX));
        if (watched)
            slice = slice < 0 ? kBeatMs : std::min(slice, kBeatMs);
        const int rc = ::poll(&p, 1, slice);
        if (rc > 0)
            return true;
        if (rc == 0) {
            if (!watched)
                return false;
            beat();
            continue;
        }
        if (errno != EINTR)
            return true;
    }
}

struct Transaction::Impl {
    QString dbms, database, userId, dbPass, logId, logPass, serverName, dbParm, lock;
    bool autoCommit = false;
    int connectTimeout = kDefaultConnectTimeout;
    int statementTimeout = kDefaultStatementTimeout;
    ConnectFault connectFault = ConnectFault::None;
    ServerFault serverFault = ServerFault::None;
    QString serverFaultText;
    bool createdFile = false;

    long sqlCode = 0;
    long sqlNRows = 0;
    long sqlDbCode = 0;
    QString sqlErrText;
    QString sqlReturnData;

    QSqlDatabase db;
    QString connectionName;
    Backend backend = Backend::None;
    qint64 handle = 0;
    bool beginOnRead = false;
    bool begun = false;   // this object began the open transaction
    bool wrote = false;   // a write statement succeeded since the transaction began
    bool lost = false;    // the connection was lost inside it
    bool unanswered = false;  // PostgreSQL: dropped after the server did not answer in time
    // A statement's wait is beating (runtime/progress.h): the connection
    // takes nothing else until the statement ends.
    bool beating = false;
    bool sqliteBeats = false;           // SQLite: the engine's call-backs beat
    std::atomic<bool> onHelper{false};  // SQLite: a helper thread works on the connection (offBeat)
    QElapsedTimer busySince;            // SQLite: the wait for another writer
    PGconn* keptAlive = nullptr;        // PostgreSQL: the connection whose probes are set for a wait without limit

    // Reconnecting (see transaction.h).
    bool reconnecting = false;
    bool held = false;   // an attempt failed in this turn of the event loop
    QString failedText;  // the failed reconnect's SQLErrText and SQLReturnData
    QString failedReason;
    // PostgreSQL: the server's session of this connection (libpq forgets it
    // once lost), and of the connection a reconnect replaced: its process
    // and when it started (a process number alone may be another's by now).
    struct Session {
        qint64 pid = 0;
        qint64 started = 0;  // microseconds of the epoch
        // The condition that picks it out of pg_stat_activity.
        QByteArray where() const
        {
            return "pid = " + QByteArray::number(pid)
                   + " AND CAST(extract(epoch FROM backend_start) * 1000000 AS "
                     "bigint) = "
                   + QByteArray::number(started);
        }
    };
    Session session;
    Session lostSession;

    // The open transaction ended (commit or rollback).
    void ended()
    {
        begun = false;
        wrote = false;
    }
    QHash<QString, std::shared_ptr<Prepared>> cache;
    // The statement last taken from the cache, with its text: a caller that
    // runs one text again and again (the DataWindow engine's updates, a
    // lookup per keystroke) skips hashing it. The text is held as a shared
    // copy, so characters at the same address are the same text; any other
    // text (a literal's) is compared character by character.
    QString lastSql;
    std::shared_ptr<Prepared> lastPrepared;
    std::vector<std::weak_ptr<Cursor::State>> cursors;
    quint64 lastName = 0;
    // DEALLOCATE / CLOSE to send when no transaction is open; a CLOSE with
    // its cursor, skipped when the cursor is gone by then.
    struct Cleanup {
        QByteArray command;
        std::shared_ptr<PgCursor> cursor;
    };
    QList<Cleanup> pgCleanup;
    // PostgreSQL: the server cursors that live in the open transaction block,
    // seen to at its end (noteTransactionEnd).
    std::vector<std::shared_ptr<PgCursor>> pgTransactionCursors;
    // PostgreSQL: a statement sent to be prepared ahead of its first run
    // (Transaction::prepareAhead), the server's answer not read yet; it
    // joins the cache when the answer is read, before anything else is sent.
    std::shared_ptr<Prepared> ahead;
    QString aheadSql;

    // The driver's native connection, kept from connect() on.
    sqlite3* sqliteConn = nullptr;
    PGconn* pgConn = nullptr;

    bool nativeInTransaction() const
    {
        if (backend == Backend::SQLite) {
            sqlite3* h = sqliteConn;
            return h && sqlite3_get_autocommit(h) == 0;
        }
        if (backend == Backend::PostgreSQL) {
            PGconn* h = pgConn;
            if (!h)
                return false;
            const PGTransactionStatusType s = PQtransactionStatus(h);
            // A preparation sent ahead went out with no transaction open,
            // and nothing has followed it.
            if (s == PQTRANS_ACTIVE && ahead)
                return false;
            return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
        }
        return false;
    }

    bool connectionBad() const { return backend == Backend::PostgreSQL && (!pgConn || PQstatus(pgConn) == CONNECTION_BAD); }

    // A statement's end, or its wait: the step goes on (runtime/progress.h).
    void beat()
    {
        beating = true;
        progressBeat();
        beating = false;
    }
    // Anything asked of the connection while its statement beats is refused.
    bool refusedWhileBeating(Transaction* tr)
    {
        if (!beating)
            return false;
        tr->reportFailure(0, QStringLiteral("该数据库连接上还有一条语句正在执行；它结束以前，"
                                            "这个连接不能做别的事。"));
        return true;
    }
    // SQLite: its engine beats (a call-back every kSqliteBeatSteps of its
    // steps, and a wait for another writer in short sleeps, as long as the
    // busy timeout) while the work's progress is watched; else the busy
    // timeout is SQLite's own again.
    void followProgress()
    {
        const bool watched = progressWatched();
        if (!sqliteConn || watched == sqliteBeats)
            return;
        sqliteBeats = watched;
        sqlite3_progress_handler(sqliteConn, watched ? kSqliteBeatSteps : 0, watched ? &sqliteStepBeat : nullptr, this);
        if (watched)
            sqlite3_busy_handler(sqliteConn, &sqliteBusyBeat, this);
        else
            sqlite3_busy_timeout(sqliteConn, kBusyTimeoutMs);
    }
    static int sqliteStepBeat(void* self)
    {
        Impl& d = *static_cast<Impl*>(self);
        if (!d.onHelper)
            d.beat();
        return 0;  // go on
    }
    static int sqliteBusyBeat(void* self, int attempt)
    {
        Impl& d = *static_cast<Impl*>(self);
        if (attempt == 0)
            d.busySince.start();
        const qint64 waited = d.busySince.elapsed();
        if (waited >= kBusyTimeoutMs)
            return 0;  // SQLITE_BUSY, as after the busy timeout
        sqlite3_sleep(int(std::min<qint64>(kSqliteBusySleepMs, kBusyTimeoutMs - waited)));
        if (!d.onHelper)
            d.beat();
        return 1;
    }
    // SQLite: `work` (a call on the native connection that may spend long in
    // one step of its engine, beyond its call-backs: a commit with its
    // checkpoint, a table dropped, an index sorted) on a helper thread while
    // this one beats every kBeatMs, when the work's progress is watched;
    // else (or when no thread can be started) here. Its result.
    template <class Work> int offBeat(Work work)
    {
        if (!progressWatched())
            return work();
        onHelper = true;
        std::future<int> done;
        try {
            done = std::async(std::launch::async, work);
        } catch (const std::system_error&) {
            onHelper = false;
            return work();
        }
        while (done.wait_for(std::chrono::milliseconds(kBeatMs)) != std::future_status::ready)
            beat();
        onHelper = false;
        return done.get();
    }
    // PostgreSQL, a wait without limit: the socket's keepalive probes find a
    // server gone out of reach (see kKeepaliveIdle); set once per connection.
    void watchSilence(int fd)
    {
        if (keptAlive == pgConn)
            return;
        keptAlive = pgConn;
        const int on = 1, userTimeoutMs = (kKeepaliveIdle + kKeepaliveEvery * kKeepaliveProbes) * 1000;
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepaliveIdle, sizeof kKeepaliveIdle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepaliveEvery, sizeof kKeepaliveEvery);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepaliveProbes, sizeof kKeepaliveProbes);
        ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
    }

    // Every failure of the connection goes through here: a lost connection
    // inside an open transaction leaves it failed until rollback().
    long fail(Transaction* tr, const QSqlError& error)
    {
        DbError e = translateError(db, error);
        if (e.code == DbCode::NetworkError && unanswered) {
            e.text = timedOutText();
            e.returnData = QString::fromLatin1(kTimedOutState);
        }
        if (e.code == DbCode::NetworkError && begun)
            lost = true;
        return tr->reportFailure(e.code, e.text, e.returnData);
    }

    QString timedOutText() const
    {
        return QStringLiteral("数据库服务器在 %1 秒内没有响应，连接已断开。").arg(statementTimeout);
    }

    // PostgreSQL: one exchange with the server. `send` hands the command to
    // libpq (a PQsend... call); then the server's answer is awaited, at most
    // the statement time-out and a grace. Gives the result (the first error
    // result, else the last one; PQclear it), or nullptr when the command
    // could not be sent, the connection failed (PQerrorMessage tells) or the
    // server did not answer in time (then the connection is dropped, and
    // `unanswered` set).
    template <class Send> PGresult* pgExchange(Send send)
    {
        settleAhead();
        if (!pgConn)
            return nullptr;
        const PGTransactionStatusType before = PQtransactionStatus(pgConn);
        if (!send(pgConn))
            return nullptr;
        PGresult* res = pgAwait();
        noteTransactionEnd(before, res);
        return res;
    }

    // After an exchange begun with the connection `before`, answered `res`:
    // when it ended the open transaction block (a COMMIT, a ROLLBACK, by
    // whatever statement), the server cursors living in it are held (WITH
    // HOLD, committed) or gone; when the connection failed, every cursor of
    // it is gone.
    void noteTransactionEnd(PGTransactionStatusType before, const PGresult* res)
    {
        const PGTransactionStatusType after = pgConn ? PQtransactionStatus(pgConn) : PQTRANS_UNKNOWN;
        if (after == PQTRANS_UNKNOWN || connectionBad()) {
            forgetServerCursors();
            return;
        }
        if (pgTransactionCursors.empty() || after != PQTRANS_IDLE
            || (before != PQTRANS_INTRANS && before != PQTRANS_INERROR))
            return;
        // The server answers an aborted transaction's COMMIT with ROLLBACK.
        const bool committed = before == PQTRANS_INTRANS && res && PQresultStatus(res) == PGRES_COMMAND_OK
                               && qstrcmp(PQcmdStatus(const_cast<PGresult*>(res)), "COMMIT") == 0;
        for (const std::shared_ptr<PgCursor>& c : std::exchange(pgTransactionCursors, {}))
            c->gone = !(committed && c->holdable);  // held from here on, or gone
    }

    // The connection's server cursors are gone (it failed or closes).
    void forgetServerCursors()
    {
        for (const std::shared_ptr<PgCursor>& c : std::exchange(pgTransactionCursors, {}))
            c->gone = true;
        for (auto& weak : cursors) {
            if (auto c = weak.lock(); c && c->pgCursor)
                c->pgCursor->gone = true;
        }
    }

    // The waiting half of pgExchange: what was handed to libpq is sent, and
    // the server's answer read.
    PGresult* pgAwait()
    {
        const int fd = PQsocket(pgConn);
        // A statement time-out of 0: as long as the server is there.
        if (statementTimeout == 0)
            watchSilence(fd);
        const QDeadlineTimer deadline = statementTimeout == 0
                                            ? QDeadlineTimer(QDeadlineTimer::Forever)
                                            : QDeadlineTimer(qint64(statementTimeout) * 1000 + kAnswerGraceMs);
        const auto beat = [this] { this->beat(); };
        for (int flushed; (flushed = PQflush(pgConn)) != 0;) {
            if (flushed < 0)
                break;  // the connection failed: the results below tell
            if (!waitSocket(fd, POLLIN | POLLOUT, deadline, beat))
                return dropUnanswered();
            if (!PQconsumeInput(pgConn))
                break;
        }
        PGresult* kept = nullptr;
        for (;;) {
            while (PQisBusy(pgConn)) {
                if (!waitSocket(fd, POLLIN, deadline, beat)) {
                    PQclear(kept);
                    return dropUnanswered();
                }
                if (!PQconsumeInput(pgConn))
                    break;  // PQgetResult gives the failure without waiting
            }
            PGresult* res = PQgetResult(pgConn);
            if (!res)
                break;
            if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                PQclear(res);  // the first error stays the answer
                continue;
            }
            PQclear(kept);
            kept = res;
        }
        return kept;
    }

    // The server did not answer in time: the connection is shut (the server
    // ends the session once it finds the socket closed) and libpq left idle
    // with the connection bad.
    PGresult* dropUnanswered()
    {
        ::shutdown(PQsocket(pgConn), SHUT_RDWR);
        PQconsumeInput(pgConn);
        while (PGresult* res = PQgetResult(pgConn))
            PQclear(res);
        unanswered = true;
        return nullptr;
    }

    // Runs `command` (one statement, no parameters) within the statement
    // time-out: its result (PQclear it), or nullptr with the failure
    // reported on `tr` (when given).
    PGresult* pgRun(Transaction* tr, const QByteArray& command)
    {
        PGresult* res = pgExchange([&](PGconn* c) { return PQsendQuery(c, command.constData()); });
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return res;
        if (tr)
            fail(tr, pgError(pgConn, res));
        PQclear(res);
        return nullptr;
    }

    // A cursor of this connection, reset when the connection closes.
    void track(const std::shared_ptr<Cursor::State>& cursor)
    {
        std::erase_if(cursors, [](const std::weak_ptr<Cursor::State>& w) { return w.expired(); });
        cursors.push_back(cursor);
    }

    QByteArray newName(const char* prefix) { return QByteArray(prefix) + QByteArray::number(++lastName); }

    // Statements and cursors dropped on PostgreSQL are freed on the server
    // once no transaction is open, where a failing DEALLOCATE or CLOSE can
    // abort nothing. A cursor gone by then (with the transaction it lived
    // in) is not closed: the server would refuse it.
    void dropOnServer(const QByteArray& command, const std::shared_ptr<PgCursor>& cursor = {})
    {
        if (cursor && cursor->gone)
            return;
        pgCleanup.append({command, cursor});
        flushCleanup();
    }
    void flushCleanup()
    {
        settleAhead();
        if (pgCleanup.isEmpty() || !pgConn || PQtransactionStatus(pgConn) != PQTRANS_IDLE)
            return;
        const QList<Cleanup> commands = std::exchange(pgCleanup, {});
        for (const Cleanup& c : commands) {
            if (c.cursor && c.cursor->gone)
                continue;
            PQclear(pgRun(nullptr, c.command));
            if (c.cursor)
                c.cursor->gone = true;
        }
    }
    void forget(const std::shared_ptr<Prepared>& p)
    {
        if (p && !p->pgName.isEmpty())
            dropOnServer("DEALLOCATE " + p->pgName);
    }
    void clearCache()
    {
        for (const auto& p : std::as_const(cache))
            forget(p);
        cache.clear();
        forgetLast();
    }
    void forgetLast()
    {
        lastSql.clear();
        lastPrepared.reset();
    }

    // PostgreSQL: the statement `sql` as sent (its text with $1, $2 ...);
    // false when the text holds several statements.
    static bool describePg(Prepared* p, const QString& sql)
    {
        const sql::SqlShape shape = sql::scanSql(sql, true);
        if (shape.severalStatements)
            return false;
        p->placeholders = shape.placeholders;
        p->pgText = shape.numbered.toUtf8();
        p->mayWrite = !pgReadsOnly(sql);
        return true;
    }

    // Sends `sql` to be prepared as a named statement without waiting for
    // the answer (PostgreSQL, nothing else on its way, no transaction open,
    // a kind the cache keeps, not in it yet): the server prepares it while
    // the program goes on. Nothing otherwise, and nothing reported.
    void prepareAhead(const QString& sql)
    {
        if (backend != Backend::PostgreSQL || handle == 0 || !pgConn || ahead || lost || connectionBad()
            || PQtransactionStatus(pgConn) != PQTRANS_IDLE || !pgPreparable(sql) || cache.contains(sql))
            return;
        auto p = std::make_shared<Prepared>();
        if (!describePg(p.get(), sql))
            return;
        const QByteArray name = newName("rt_s");
        if (!PQsendPrepare(pgConn, name.constData(), p->pgText.constData(), 0, nullptr))
            return;
        PQflush(pgConn);   // what stays in libpq's buffer goes when the answer is awaited
        p->pgName = name;
        ahead = std::move(p);
        aheadSql = sql;
    }

    // Reads the answer to the statement prepared ahead: prepared, it joins
    // the cache; refused (or the connection failed), it is forgotten, and
    // its run prepares it again and reports what fails.
    void settleAhead()
    {
        if (!ahead)
            return;
        const std::shared_ptr<Prepared> p = std::exchange(ahead, nullptr);
        const QString sql = std::exchange(aheadSql, QString());
        PGresult* res = pgAwait();
        const bool prepared = res && PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
        if (!prepared)
            return;
        if (cache.size() >= kStatementCacheLimit)
            clearCache();
        cache.insert(sql, p);
    }

    // Prepares `sql` (one statement, see runtime/sql.h); nullptr with the
    // error reported. `cached`: PostgreSQL keeps a named statement for the
    // preparable kinds; SQLite keeps the statement for reuse.
    std::shared_ptr<Prepared> prepare(Transaction* tr, const QString& sql, bool cached)
    {
        auto p = std::make_shared<Prepared>();
        if (backend == Backend::SQLite) {
            const QByteArray text = sql.toUtf8();
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v3(sqliteConn, text.constData(), int(text.size()),
                                              cached ? SQLITE_PREPARE_PERSISTENT : 0, &p->stmt, &tail);
            if (rc != SQLITE_OK) {
                fail(tr, sqliteError(sqliteConn));
                return nullptr;
            }
            if (!p->stmt) {
                tr->reportFailure(0, QStringLiteral("SQL 文本中没有语句。"));
                return nullptr;
            }
            // Only blanks and comments may follow; SQLite's own parser decides.
            if (tail && *tail) {
                sqlite3_stmt* next = nullptr;
                const int rc2 = sqlite3_prepare_v2(sqliteConn, tail, -1, &next, nullptr);
                if (next)
                    sqlite3_finalize(next);
                if (rc2 != SQLITE_OK || next) {
                    tr->reportFailure(0, severalStatementsText());
                    return nullptr;
                }
            }
            p->placeholders = sql::countPlaceholders(sql);
            p->otherParameters = sqlite3_bind_parameter_count(p->stmt) > p->placeholders;
            p->mayWrite = !sqlite3_stmt_readonly(p->stmt);
            p->longStep = headIn(sql, {"PRAGMA"});
            const int n = sqlite3_column_count(p->stmt);
            p->types.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                const char* decl = sqlite3_column_decltype(p->stmt, i);
                p->types.push_back(decl ? sql::typeOfDeclared(QString::fromUtf8(decl)) : Type::Any);
            }
            return p;
        }
        if (!describePg(p.get(), sql)) {
            tr->reportFailure(0, severalStatementsText());
            return nullptr;
        }
        if (cached && pgPreparable(sql)) {
            flushCleanup();
            const QByteArray name = newName("rt_s");
            PGresult* res = pgExchange(
                [&](PGconn* c) { return PQsendPrepare(c, name.constData(), p->pgText.constData(), 0, nullptr); });
            const bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
            if (!ok) {
                fail(tr, pgError(pgConn, res));
                PQclear(res);
                return nullptr;
            }
            PQclear(res);
            p->pgName = name;
        }
        return p;
    }

    // The cached statement for `sql`, prepared on first use; a statement
    // whose rows are being read is not reused (a fresh one is made).
    std::shared_ptr<Prepared> statement(Transaction* tr, const QString& sql)
    {
        if (!ready(tr))
            return nullptr;
        settleAhead();   // it may be this statement
        // capacity(): the text owns its characters (no literal, no raw data).
        if (lastPrepared && !lastPrepared->busy
            && ((sql.capacity() > 0 && sql.isSharedWith(lastSql)) || sql == lastSql))
            return lastPrepared;
        if (auto it = cache.constFind(sql); it != cache.constEnd()) {
            if ((*it)->busy)
                return prepare(tr, sql, false);
            lastSql = sql;
            lastPrepared = *it;
            return *it;
        }
        auto p = prepare(tr, sql, true);
        if (!p)
            return nullptr;
        if (cache.size() >= kStatementCacheLimit)
            clearCache();
        cache.insert(sql, p);
        lastSql = sql;
        lastPrepared = p;
        return p;
    }

    using Params = std::span<const sql::Parameter>;

    // The cached statement for `sql`, started with `args` (see start()).
    bool run(Transaction* tr, const QString& sql, const Args& args, Run& out)
    {
        const std::shared_ptr<Prepared> p = statement(tr, sql);
        return p && start(tr, p, sql, args, out);
    }

    // Binds `args` and runs the statement (SQLite: up to its first row);
    // false with the error reported.
    // `pgCommand`: a text to run on PostgreSQL in place of the statement's
    // own (a cursor's DECLARE), with the same parameters.
    bool start(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, const Args& args, Run& run,
               const QByteArray& pgCommand = {})
    {
        ParamArray params;
        return countMatches(tr, *p, args.size()) && parameters(tr, args, params)
            && startBound(tr, p, sql, params, run, pgCommand);
    }

    // `args` as the driver binds them; false with the error reported.
    using ParamArray = QVarLengthArray<sql::Parameter, 8>;
    bool parameters(Transaction* tr, const Args& args, ParamArray& out) const
    {
        out.resize(qsizetype(args.size()));
        for (size_t i = 0; i < args.size(); ++i) {
            QString why;
            if (!sql::parameterFor(args[i], backend, &out[qsizetype(i)], &why)) {
                tr->reportFailure(0, sql::unbindableText(int(i) + 1, why));
                return false;
            }
        }
        return true;
    }

    bool countMatches(Transaction* tr, const Prepared& p, size_t given)
    {
        if (int(given) == p.placeholders)
            return true;
        tr->reportFailure(0, QStringLiteral("语句有 %1 个参数，却给出了 %2 个值。")
                                 .arg(p.placeholders)
                                 .arg(given));
        return false;
    }

    // Runs a statement that gives no rows (parameters made, their number
    // checked): SQLCode 0 with SQLNRows the rows affected, or -1.
    long runToEnd(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, Params params)
    {
        Run run;
        if (!startBound(tr, p, sql, params, run))
            return -1;
        const long rows = run.rowsAffected;
        run.finish();
        return tr->reportSuccess(0, rows);
    }

    // start() with the parameters made already (their number checked).
    bool startBound(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, Params params, Run& run,
                    const QByteArray& pgCommand = {})
    {
        if (!tr->beginIfNeeded(p->mayWrite))
            return false;
        run.backend = backend;
        const bool ok = backend == Backend::SQLite ? startSqlite(tr, p, params, run)
                                                   : startPg(tr, p, sql, params, run, pgCommand);
        if (ok && p->mayWrite)
            wrote = true;
        if (progressWatched())
            beat();  // short statements in a row
        return ok;
    }

    bool startSqlite(Transaction* tr, const std::shared_ptr<Prepared>& p, const Params& params, Run& run)
    {
        sqlite3_stmt* stmt = p->stmt;
        sqlite3_reset(stmt);
        if (p->otherParameters)
            sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) {
            const sql::Parameter& v = params[i];
            const int at = int(i) + 1;
            switch (v.kind) {
            case sql::Parameter::Null: sqlite3_bind_null(stmt, at); break;
            case sql::Parameter::Integer: sqlite3_bind_int64(stmt, at, v.integer); break;
            case sql::Parameter::Real: sqlite3_bind_double(stmt, at, v.real); break;
            case sql::Parameter::Text:
                sqlite3_bind_text(stmt, at, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
                break;
            case sql::Parameter::Bytes:
                sqlite3_bind_blob(stmt, at, v.bytes.constData() ? v.bytes.constData() : "", int(v.bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
        }
        p->busy = true;
        run.prepared = p;
        const qint64 changesBefore = sqlite3_total_changes64(sqliteConn);
        const int rc = p->longStep ? offBeat([stmt] { return sqlite3_step(stmt); }) : sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            run.rowAtHand = true;
        } else if (rc == SQLITE_DONE) {
            run.done = true;
        } else {
            const QSqlError error = sqliteError(sqliteConn);
            run.finish();
            fail(tr, error);
            return false;
        }
        if (p->mayWrite && sqlite3_total_changes64(sqliteConn) != changesBefore)
            run.rowsAffected = long(sqlite3_changes64(sqliteConn));
        return true;
    }

    bool startPg(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, const Params& params,
                 Run& run, const QByteArray& text = {})
    {
        flushCleanup();
        const int n = int(params.size());
        QVarLengthArray<QByteArray, 8> texts(n);
        QVarLengthArray<const char*, 8> values(n, nullptr);
        QVarLengthArray<int, 8> lengths(n, 0), formats(n, 0);
        for (int i = 0; i < n; ++i) {
            const sql::Parameter& v = params[size_t(i)];
            switch (v.kind) {
            case sql::Parameter::Null: continue;
            case sql::Parameter::Integer: texts[i] = QByteArray::number(v.integer); break;
            case sql::Parameter::Real: {
                // A whole number in digits: its shortest form may have an
                // exponent ("1e+05"), which the server refuses where the
                // parameter stands for an integer.
                char buf[32];
                const bool whole = std::isfinite(v.real) && v.real == std::trunc(v.real) && std::abs(v.real) < 1e18;
                const auto r = whole ? std::to_chars(buf, buf + sizeof buf, v.real, std::chars_format::fixed)
                                     : std::to_chars(buf, buf + sizeof buf, v.real);
                texts[i] = QByteArray(buf, int(r.ptr - buf));
                break;
            }
            case sql::Parameter::Text: texts[i] = v.bytes; break;
            case sql::Parameter::Bytes:
                texts[i] = v.bytes;
                formats[i] = 1;
                break;
            }
            values[i] = texts[i].constData() ? texts[i].constData() : "";
            lengths[i] = int(texts[i].size());
        }
        PGresult* res = pgExchange([&](PGconn* c) {
            if (!text.isEmpty())
                return PQsendQueryParams(c, text.constData(), n, nullptr, values.data(), lengths.data(), formats.data(),
                                         0);
            if (!p->pgName.isEmpty())
                return PQsendQueryPrepared(c, p->pgName.constData(), n, values.data(), lengths.data(), formats.data(),
                                           0);
            return PQsendQueryParams(c, p->pgText.constData(), n, nullptr, values.data(), lengths.data(),
                                     formats.data(), 0);
        });
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QSqlError error = pgError(pgConn, res);
            PQclear(res);
            // PostgreSQL keeps a plan per prepared statement; a table changed
            // under it needs a fresh one.
            if (error.nativeErrorCode() == QLatin1String("0A000") && !p->pgName.isEmpty()) {
                if (auto it = cache.find(sql); it != cache.end() && *it == p) {
                    forget(p);
                    cache.erase(it);
                    forgetLast();
                }
            }
            fail(tr, error);
            return false;
        }
        run.res = res;
        run.row = -1;
        if (status == PGRES_COMMAND_OK) {
            run.done = true;
            run.rowsAffected = std::atol(PQcmdTuples(res));
        } else {
            run.pgTypes = pgTypesOf(res);
        }
        return true;
    }

    // Moves to the next row: 1 a row, 0 no more, -1 failed (reported).
    int next(Transaction* tr, Run& run)
    {
        if (run.backend == Backend::SQLite) {
            if (run.rowAtHand) {
                run.rowAtHand = false;
                return 1;
            }
            if (run.done || !run.prepared)
                return 0;
            const int rc = sqlite3_step(run.prepared->stmt);
            if (rc == SQLITE_ROW)
                return 1;
            if (rc == SQLITE_DONE) {
                run.done = true;
                return 0;
            }
            const QSqlError error = sqliteError(sqliteConn);
            run.done = true;
            fail(tr, error);
            return -1;
        }
        if (!run.res || run.row + 1 >= PQntuples(run.res))
            return 0;
        ++run.row;
        return 1;
    }

    bool hasNative() const { return sqliteConn || pgConn; }

    // Before a statement: false, with the failure reported, when it cannot
    // run. With reconnecting on, a connection found lost outside work is
    // made again first, once per turn of the event loop (transaction.h).
    bool ready(Transaction* tr)
    {
        if (handle == 0) {
            notConnected(tr);
            return false;
        }
        if (refusedWhileBeating(tr))
            return false;
        followProgress();
        if (sqliteConn || (pgConn && (begun || !reconnecting || !tr->connectionLost())))
            return true;
        if (reconnecting && !held) {
            if (tr->reconnect() == 0)
                return true;
            // The application tells the operator; the turn of the event loop
            // that ends the hold comes after that.
            tr->triggerEvent(QStringLiteral("reconnectfailed"));
            tr->reportFailure(DbCode::ConnectFailed, failedText, failedReason);
            hold(tr);
            return false;
        }
        if (!hasNative()) {
            tr->reportFailure(DbCode::ConnectFailed, failedText, failedReason);
            return false;
        }
        return true;  // lost: the statement fails on it
    }

    // No more attempts until the event loop turns.
    void hold(Transaction* tr)
    {
        if (!QCoreApplication::instance())
            return;
        held = true;
        QTimer::singleShot(0, tr, [this] { held = false; });
    }

    QString reconnectFailedText() const
    {
        return QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功。").arg(serverName.trimmed());
    }

    void closeConnection()
    {
        // A preparation sent ahead goes with the connection, its answer unread.
        ahead.reset();
        aheadSql.clear();
        // Roll back first: PostgreSQL frees prepared statements only outside
        // an aborted transaction.
        if (db.isOpen() && nativeInTransaction()) {
            if (backend == Backend::PostgreSQL)
                PQclear(pgRun(nullptr, "ROLLBACK"));
            else
                db.rollback();
        }
        forgetServerCursors();
        for (auto& weak : cursors) {
            if (auto c = weak.lock())
                c->reset();
        }
        cursors.clear();
        cache.clear();
        forgetLast();
        pgCleanup.clear();
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        if (!connectionName.isEmpty())
            QSqlDatabase::removeDatabase(connectionName);
        connectionName.clear();
        backend = Backend::None;
        handle = 0;
        begun = false;
        wrote = false;
        lost = false;
        unanswered = false;
        sqliteBeats = false;
        keptAlive = nullptr;
        sqliteConn = nullptr;
        pgConn = nullptr;
    }
};


Transaction::Transaction(QObject* parent) : Object(parent), impl_(std::make_unique<Impl>()) {}

Transaction::~Transaction()
{
    if (impl_->handle != 0)
        impl_->closeConnection();
}

QString Transaction::dbms() const { return impl_->dbms; }
void Transaction::setDbms(const QString& v) { impl_->dbms = v; }
QString Transaction::database() const { return impl_->database; }
void Transaction::setDatabase(const QString& v) { impl_->database = v; }
QString Transaction::userId() const { return impl_->userId; }
void Transaction::setUserId(const QString& v) { impl_->userId = v; }
QString Transaction::dbPass() const { return impl_->dbPass; }
void Transaction::setDbPass(const QString& v) { impl_->dbPass = v; }
QString Transaction::logId() const { return impl_->logId; }
void Transaction::setLogId(const QString& v) { impl_->logId = v; }
QString Transaction::logPass() const { return impl_->logPass; }
void Transaction::setLogPass(const QString& v) { impl_->logPass = v; }
QString Transaction::serverName() const { return impl_->serverName; }
void Transaction::setServerName(const QString& v) { impl_->serverName = v; }
bool Transaction::autoCommit() const { return impl_->autoCommit; }
void Transaction::setAutoCommit(bool v) { impl_->autoCommit = v; }
QString Transaction::dbParm() const { return impl_->dbParm; }
void Transaction::setDbParm(const QString& v) { impl_->dbParm = v; }
QString Transaction::lock() const { return impl_->lock; }
void Transaction::setLock(const QString& v) { impl_->lock = v; }

long Transaction::sqlCode() const { return impl_->sqlCode; }
long Transaction::sqlNRows() const { return impl_->sqlNRows; }
long Transaction::sqlDbCode() const { return impl_->sqlDbCode; }
QString Transaction::sqlErrText() const { return impl_->sqlErrText; }
QString Transaction::sqlReturnData() const { return impl_->sqlReturnData; }
void Transaction::setSqlCode(long v) { impl_->sqlCode = v; }
void Transaction::setSqlNRows(long v) { impl_->sqlNRows = v; }
void Transaction::setSqlDbCode(long v) { impl_->sqlDbCode = v; }
void Transaction::setSqlErrText(const QString& v) { impl_->sqlErrText = v; }
void Transaction::setSqlReturnData(const QString& v) { impl_->sqlReturnData = v; }

Backend Transaction::backendFor(const QString& dbms, const QString& serverName)
{
    if (dbms.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return Backend::SQLite;
    if (dbms.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        return Backend::PostgreSQL;
    const QString s = serverName.trimmed();
    if (s.isEmpty())
        return Backend::None;
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) || s.contains(QLatin1Char('/'))
        || s.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return Backend::SQLite;
    return Backend::PostgreSQL;
}

bool Transaction::isValidServerName(const QString& serverName)
{
    return parseServerAddress(serverName).has_value();
}

int Transaction::connectTimeout() const { return impl_->connectTimeout; }
void Transaction::setConnectTimeout(int seconds) { impl_->connectTimeout = std::max(seconds, 1); }
int Transaction::statementTimeout() const { return impl_->statementTimeout; }
void Transaction::setStatementTimeout(int seconds)
{
    impl_->statementTimeout = seconds == 0 ? 0 : std::max(seconds, 1);
}
Transaction::ConnectFault Transaction::connectFault() const { return impl_->connectFault; }
Transaction::ServerFault Transaction::serverFault() const { return impl_->serverFault; }
QString Transaction::serverFaultText() const { return impl_->serverFaultText; }

Transaction::ServerFault Transaction::serverFaultOf(const QString& driverText)
{
    // libpq's own words for what the system told it, and the server's for
    // a refused login (its messages as the server sends them untranslated).
    static const QRegularExpression noDatabase(QStringLiteral("database \"[^\"]*\" does not exist"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noRole(QStringLiteral("role \"[^\"]*\" does not exist"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto has = [&driverText](const char* words) {
        return driverText.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    if (noDatabase.match(driverText).hasMatch())
        return ServerFault::NoDatabase;
    if (has("password authentication failed") || has("no password supplied") || noRole.match(driverText).hasMatch()
        || has("no pg_hba.conf entry") || has("authentication failed for user"))
        return ServerFault::Login;
    if (has("timeout expired") || has("connection timed out"))
        return ServerFault::TimedOut;
    if (has("connection refused"))
        return ServerFault::Refused;
    if (has("could not translate host name") || has("name or service not known")
        || has("temporary failure in name resolution") || has("no address associated with hostname"))
        return ServerFault::UnknownHost;
    if (has("no route to host") || has("network is unreachable") || has("host is unreachable"))
        return ServerFault::Unreachable;
    return ServerFault::Other;
}
bool Transaction::createdFile() const { return impl_->createdFile; }

bool Transaction::connectionLost()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return false;
    if (!d.hasNative())
        return true;  // a reconnect failed
    if (d.backend != Backend::PostgreSQL)
        return false;
    // Whatever the server sent while nothing was asked (the notice that it
    // ended the session, then the end of the stream) is read now.
    for (int i = 0; i < 16 && !d.connectionBad(); ++i) {
        pollfd p{PQsocket(d.pgConn), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !PQconsumeInput(d.pgConn))
            break;
    }
    return d.lost || d.connectionBad();
}

bool Transaction::commitInDoubt() const
{
    return impl_->sqlCode == -1 && impl_->sqlDbCode == DbCode::NetworkError
           && impl_->sqlReturnData == QLatin1String(kCommitInDoubtState);
}

bool Transaction::busy() const { return isBusyCode(impl_->sqlDbCode); }

bool Transaction::timedOut() const
{
    return (impl_->sqlDbCode == DbCode::TimedOut || impl_->sqlDbCode == DbCode::NetworkError)
           && impl_->sqlReturnData == QLatin1String(kTimedOutState);
}

bool Transaction::reconnecting() const { return impl_->reconnecting; }
void Transaction::setReconnecting(bool on) { impl_->reconnecting = on; }

Backend Transaction::backend() const { return impl_->backend; }
qint64 Transaction::dbHandle() const { return impl_->handle; }
bool Transaction::inTransaction() const { return impl_->handle != 0 && impl_->nativeInTransaction(); }
bool Transaction::hasPendingWrites() const { return impl_->wrote && inTransaction(); }
QSqlDatabase Transaction::sqlDatabase() const { return impl_->db; }

// Status ----------------------------------------------------------------------

long Transaction::reportSuccess(long code, long nrows)
{
    impl_->sqlCode = code;
    impl_->sqlNRows = nrows;
    impl_->sqlDbCode = 0;
    impl_->sqlErrText.clear();
    impl_->sqlReturnData.clear();
    return code;
}

long Transaction::reportFailure(long dbCode, const QString& text, const QString& returnData)
{
    impl_->sqlCode = -1;
    impl_->sqlNRows = 0;
    impl_->sqlDbCode = dbCode;
    impl_->sqlErrText = text;
    impl_->sqlReturnData = returnData;
    return -1;
}

long Transaction::reportError(const QSqlError& error) { return impl_->fail(this, error); }


// Connection ------------------------------------------------------------------

long Transaction::connect()
{
    Impl& d = *impl_;
    if (d.handle != 0)
        return reportFailure(0, QStringLiteral("已经连接了数据库，不能再次连接。"));
    d.connectFault = ConnectFault::Refused;
    d.serverFault = ServerFault::None;
    d.serverFaultText.clear();
    d.createdFile = false;

    const Backend backend = backendFor(d.dbms, d.serverName);
    if (backend == Backend::None)
        return reportFailure(DbCode::ConnectFailed, QStringLiteral("连接数据库失败：没有数据库服务器名。"));

    const qint64 handle = ++lastHandle;
    const QString name = QStringLiteral("rt.transaction.%1").arg(handle);
    QSqlDatabase db;
    SqliteFile target;
    std::optional<ServerAddress> address;
    std::array<bool, 2> sideFilesBefore{};
    if (backend == Backend::SQLite) {
        target = sqliteFileOf(d.dbms, d.serverName, d.database);
        if (target.file.isEmpty()) {
            d.connectFault = target.fault;
            return reportFailure(DbCode::ConnectFailed, target.error);
        }
        for (size_t i = 0; i < kSideFiles.size(); ++i)
            sideFilesBefore[i] = QFileInfo::exists(target.file + QLatin1String(kSideFiles[i]));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(target.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    } else {
        address = parseServerAddress(d.serverName);
        if (!address)
            return reportFailure(DbCode::ConnectFailed, QStringLiteral("数据库服务器名无效：应为主机名或地址，可带端口"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(address->host);
        db.setPort(address->port);
        db.setDatabaseName(d.database);
        db.setUserName(d.logId.isEmpty() ? d.userId : d.logId);
        db.setPassword(d.logId.isEmpty() ? d.dbPass : d.logPass);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(d.connectTimeout));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }

    // The connection let go, and what this connect made beside a SQLite
    // file removed (once).
    bool released = false;
    auto release = [&] {
        if (released)
            return;
        released = true;
        d.sqliteConn = nullptr;
        d.pgConn = nullptr;
        d.unanswered = false;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (target.isNew) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(target.file + QLatin1String(suffix));
        } else if (backend == Backend::SQLite && target.file != QLatin1String(":memory:")) {
            removeSideFilesMade(target.file, sideFilesBefore);
        }
    };
    // A failure: the fault and text given, or those of the driver's error.
    auto fail = [&](const QSqlError& error, ConnectFault fault = ConnectFault::Refused, const QString& text = {}) {
        DbError e = connectError(error);
        if (!text.isEmpty())
            e.text = text;
        release();
        d.connectFault = fault;
        return reportFailure(e.code, e.text, e.returnData);
    };
    // PostgreSQL: a failure the server or the way to it caused, told as what
    // happened (see the header), the driver's words after it for the log.
    auto serverFailure = [&](const QSqlError& error, ServerFault fault) {
        // libpq waits at least 2 seconds for a connection.
        const int seconds = d.unanswered ? d.statementTimeout : std::max(d.connectTimeout, 2);
        d.serverFault = fault;
        d.serverFaultText = serverFaultSentence(fault, *address, db.userName(), d.database, seconds);
        QString said = error.databaseText().simplified();
        if (said.isEmpty())
            said = error.text().simplified();
        QString text = d.serverFaultText;
        if (!said.isEmpty())
            text += QStringLiteral("\r\n服务器的答复：") + said;
        return fail(error, ConnectFault::Refused, text);
    };
    // SQLite: the fault a result code of opening or setting up the file
    // shows; `systemError` the system's error number of a failed write.
    auto sqliteFailure = [&](const QSqlError& error, int code, int systemError = 0) {
        const QString file = QDir::toNativeSeparators(target.file);
        const QString folder = QFileInfo(target.file).absolutePath();
        switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return fail(error, ConnectFault::DamagedFile, QStringLiteral("数据库文件已损坏：%1").arg(file));
        case SQLITE_BUSY:
            return fail(error, ConnectFault::Locked,
                        QStringLiteral("数据库 %1 无法打开：它正被其他程序独占使用（等待 %2 秒后仍未释放）。"
                                       "请关闭该程序后重新启动本程序。")
                            .arg(file)
                            .arg(kBusyTimeoutMs / 1000));
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
            if (!QFileInfo(folder).isWritable())
                return fail(error, ConnectFault::ReadOnly, folderWriteError(folder));
            if (QFileInfo(target.file).exists() && !QFileInfo(target.file).isWritable())
                return fail(error, ConnectFault::ReadOnly, QStringLiteral("数据库文件不能写入：%1").arg(file));
            // The file and its side files (the log and its index, written
            // at the first read) need room on the disk and under the limit:
            // measured once what this connect made is gone again, so the
            // room told is the disk's own.
            release();
            if (const std::optional<WriteShortage> shortage = writeShortage(folder, systemError)) {
                return fail(error, ConnectFault::NoRoom,
                            QStringLiteral("数据库 %1 无法打开：%2。请%3后重新启动本程序。")
                                .arg(file, shortage->text,
                                     shortage->sizeLimit ? QStringLiteral("解除文件大小的限制")
                                                         : QStringLiteral("在该磁盘上腾出空间")));
            }
            break;
        default: break;
        }
        return fail(error);
    };

    if (!db.open()) {
        const QSqlError error = db.lastError();
        if (backend == Backend::SQLite)
            return sqliteFailure(error, error.nativeErrorCode().toInt());
        return serverFailure(error, serverFaultOf(error.databaseText() + QLatin1Char('\n') + error.text()));
    }
    if (backend == Backend::SQLite) {
        sqlite3* conn = sqliteOf(db);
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
                return sqliteFailure(sqliteError(conn), sqlite3_extended_errcode(conn), sqlite3_system_errno(conn));
        }
        if (target.file != QLatin1String(":memory:") && sqlite3_db_readonly(conn, "main") == 1) {
            return fail(QSqlError(), ConnectFault::ReadOnly,
                        QStringLiteral("数据库文件不能写入：%1").arg(QDir::toNativeSeparators(target.file)));
        }
        if (!sql::installSqliteFunctions(db))
            return fail(QSqlError(), ConnectFault::Refused,
                        QStringLiteral("连接数据库失败：不能在数据库连接上装入小数运算函数。"));
    } else {
        // From here on every exchange is bounded by the statement time-out.
        d.pgConn = pgOf(db);
        if (!d.pgConn || PQsetnonblocking(d.pgConn, 1) != 0)
            return fail(QSqlError(), ConnectFault::Refused, QStringLiteral("连接数据库失败：取不到数据库驱动的连接。"));
        std::vector<QByteArray> setup = {
            "SET client_min_messages = warning",
            "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL " + isolationOf(d.lock).toLatin1(),
            "SET statement_timeout = " + QByteArray::number(qint64(d.statementTimeout) * 1000),
        };
        // No JIT compilation (see the header): servers before 11 have none.
        if (PQserverVersion(d.pgConn) >= 110000)
            setup.emplace_back("SET jit = off");
        // The session itself, to be found again should the connection go.
        const QByteArray sessionSql = "SELECT pid, CAST(extract(epoch FROM backend_start) * 1000000 AS bigint) "
                                      "FROM pg_stat_activity WHERE pid = pg_backend_pid()";
        for (const QByteArray& statement : setup) {
            PGresult* res = d.pgExchange([&](PGconn* c) { return PQsendQuery(c, statement.constData()); });
            if (!res || PQresultStatus(res) != PGRES_COMMAND_OK) {
                const QSqlError error = pgError(d.pgConn, res);
                PQclear(res);
                return d.unanswered ? serverFailure(error, ServerFault::TimedOut) : fail(error);
            }
            PQclear(res);
        }
        PGresult* res = d.pgExchange([&](PGconn* c) { return PQsendQuery(c, sessionSql.constData()); });
        if (!res || PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1) {
            const QSqlError error = pgError(d.pgConn, res);
            PQclear(res);
            return d.unanswered ? serverFailure(error, ServerFault::TimedOut) : fail(error);
        }
        d.session = {QByteArray(PQgetvalue(res, 0, 0)).toLongLong(), QByteArray(PQgetvalue(res, 0, 1)).toLongLong()};
        PQclear(res);
    }

    d.db = db;
    d.sqliteConn = sqliteOf(db);
    d.pgConn = pgOf(db);
    if (!d.pgConn)
        d.session = {};
    d.connectionName = name;
    d.backend = backend;
    d.handle = handle;
    d.connectFault = ConnectFault::None;
    d.createdFile = target.isNew;
    const QString l = d.lock.trimmed().toUpper();
    d.beginOnRead = backend == Backend::PostgreSQL && (l == QLatin1String("RR") || l == QLatin1String("TS"));
    return reportSuccess();
}


long Transaction::disconnect()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (d.refusedWhileBeating(this))
        return -1;
    d.closeConnection();
    d.held = false;
    d.lostSession = {};
    return reportSuccess();
}

long Transaction::reconnect()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return connect();
    if (d.refusedWhileBeating(this))
        return -1;
    const qint64 handle = d.handle;
    const Backend backend = d.backend;
    const Impl::Session session = d.pgConn ? d.session : d.lostSession;
    d.closeConnection();
    if (connect() == 0) {
        d.held = false;
        d.lostSession = session;
        if (session.pid != 0) {
            // Ends the replaced session should it linger (nothing to wait for
            // here: endLostSession() waits).
            PQclear(
                d.pgRun(nullptr, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " + session.where()));
        }
        return reportSuccess();
    }
    // Still connected, the connection lost.
    d.handle = handle;
    d.backend = backend;
    d.lostSession = session;
    d.failedText = d.reconnectFailedText();
    d.failedReason = sqlErrText();
    d.hold(this);
    return reportFailure(DbCode::ConnectFailed, d.failedText, d.failedReason);
}

long Transaction::endLostSession()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (!d.hasNative())
        return reportFailure(DbCode::ConnectFailed, d.failedText, d.failedReason);
    if (d.backend != Backend::PostgreSQL || d.lostSession.pid == 0)
        return reportSuccess();
    const QByteArray where = d.lostSession.where();
    const QByteArray count = "SELECT count(*) FROM pg_stat_activity WHERE " + where;
    PQclear(d.pgRun(nullptr, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " + where));
    const QDeadlineTimer deadline = d.statementTimeout == 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                            : QDeadlineTimer(qint64(d.statementTimeout) * 1000);
    for (;;) {
        PGresult* res = d.pgRun(this, count);
        if (!res)
            return -1;
        const bool gone = PQntuples(res) == 1 && qstrcmp(PQgetvalue(res, 0, 0), "0") == 0;
        PQclear(res);
        if (gone) {
            d.lostSession = {};
            return reportSuccess();
        }
        if (deadline.hasExpired())
            return reportFailure(
                DbCode::Busy, QStringLiteral("数据库服务器上断开前的会话在 %1 秒内没有结束。").arg(d.statementTimeout));
        QThread::msleep(10);
    }
}

long Transaction::commit()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (d.refusedWhileBeating(this))
        return -1;
    d.followProgress();
    if (d.lost || (d.begun && d.connectionBad())) {
        d.lost = true;
        return reportFailure(DbCode::NetworkError,
                             lostConnectionText().chopped(1) + QStringLiteral("，本次修改没有提交。"));
    }
    if (!d.nativeInTransaction()) {
        d.ended();
        return reportSuccess();
    }
    const QString aborted = QStringLiteral("事务中有语句出错，整个事务已撤销，"
                                           "什么也没有提交。");
    if (d.backend == Backend::PostgreSQL) {
        if (PQtransactionStatus(d.pgConn) == PQTRANS_INERROR) {
            PQclear(d.pgRun(nullptr, "ROLLBACK"));
            d.ended();
            return reportFailure(kTransactionAborted, aborted);
        }
        PGresult* res = d.pgRun(this, "COMMIT");
        if (!res) {
            // The connection went after the COMMIT left (it was good before):
            // the server may have carried it out, or may still do so.
            if (d.unanswered || sqlDbCode() == DbCode::NetworkError) {
                const QString lost = d.unanswered ? d.timedOutText().chopped(1)
                                                  : QStringLiteral("与数据库服务器的连接在提交时断开");
                return reportFailure(DbCode::NetworkError, lost + QStringLiteral("；提交是否已完成不能确定。"),
                                     QString::fromLatin1(kCommitInDoubtState));
            }
            return -1;
        }
        // The server answers an aborted transaction's COMMIT with ROLLBACK.
        const bool rolledBack = qstrcmp(PQcmdStatus(res), "ROLLBACK") == 0;
        PQclear(res);
        d.ended();
        d.flushCleanup();
        return rolledBack ? reportFailure(kTransactionAborted, aborted) : reportSuccess();
    }
    // On the native connection (the log's checkpoint that may follow takes
    // long in one call); a failure with SQLite's code (a full disk, a busy
    // database).
    sqlite3* conn = d.sqliteConn;
    if (d.offBeat([conn] { return sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr); }) != SQLITE_OK)
        return reportError(sqliteError(conn));
    d.ended();
    d.flushCleanup();
    return reportSuccess();
}

long Transaction::rollback()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (d.refusedWhileBeating(this))
        return -1;
    d.lost = false;
    d.ended();
    if (!d.nativeInTransaction())
        return reportSuccess();
    if (d.backend == Backend::PostgreSQL) {
        PGresult* res = d.pgRun(this, "ROLLBACK");
        if (!res)
            return -1;
        PQclear(res);
    } else if (!d.db.rollback()) {
        return reportError(d.db.lastError());
    }
    d.flushCleanup();
    return reportSuccess();
}

bool Transaction::beginIfNeeded(bool mayWrite)
{
    Impl& d = *impl_;
    if (d.handle == 0) {
        notConnected(this);
        return false;
    }
    if (!d.hasNative()) {
        reportFailure(DbCode::ConnectFailed, d.failedText, d.failedReason);
        return false;
    }
    if (d.refusedWhileBeating(this))
        return false;
    if (d.autoCommit || (!mayWrite && !d.beginOnRead) || d.nativeInTransaction())
        return true;
    if (d.backend == Backend::PostgreSQL) {
        PGresult* res = d.pgRun(this, "BEGIN");
        if (!res)
            return false;
        PQclear(res);
    } else if (!d.db.transaction()) {
        reportError(d.db.lastError());
        return false;
    }
    d.begun = true;
    d.wrote = false;
    return true;
}

// Statements ------------------------------------------------------------------

long Transaction::execute(const QString& sql, const Args& args)
{
    Impl& d = *impl_;
    const std::shared_ptr<Prepared> p = d.statement(this, sql);
    Impl::ParamArray params;
    if (!p || !d.countMatches(this, *p, args.size()) || !d.parameters(this, args, params))
        return -1;
    return d.runToEnd(this, p, sql, params);
}

long Transaction::executeBound(const QString& sql, std::span<const sql::Parameter> params)
{
    Impl& d = *impl_;
    const std::shared_ptr<Prepared> p = d.statement(this, sql);
    if (!p || !d.countMatches(this, *p, params.size()))
        return -1;
    return d.runToEnd(this, p, sql, params);
}

long Transaction::selectInto(const QString& sql, const Args& args, std::vector<Value>& out)
{
    Impl& d = *impl_;
    Run run;
    if (!d.run(this, sql, args, run))
        return -1;
    int rc = d.next(this, run);
    if (rc <= 0)
        return rc < 0 ? -1 : reportSuccess(100, 0);
    std::vector<Value> row = run.current().values();
    rc = d.next(this, run);
    if (rc < 0)
        return -1;
    if (rc > 0)
        return reportFailure(0, QStringLiteral("查询返回了不止一行。"));
    out = std::move(row);
    return reportSuccess(0, 1);
}

long Transaction::readRows(const QString& sql, const Args& args, RowReader& reader)
{
    Impl& d = *impl_;
    Run run;
    if (!d.run(this, sql, args, run))
        return -1;
    long rows = 0;
    if (reader.columns(sql::ResultRow(run.backend, run.handle(), 0, run.types()))) {
        for (;;) {
            const int rc = d.next(this, run);
            if (rc < 0)
                return -1;
            if (rc == 0 || !reader.row(run.current()))
                break;
            ++rows;
        }
    }
    return reportSuccess(0, rows);
}

void Transaction::prepareAhead(const QString& sql) { impl_->prepareAhead(sql); }

long Transaction::executeImmediate(const QString& text)
{
    Impl& d = *impl_;
    if (!d.ready(this))
        return -1;
    const std::shared_ptr<Prepared> p = d.prepare(this, text, false);
    if (!p || !d.countMatches(this, *p, 0))
        return -1;
    p->longStep = true;
    return d.runToEnd(this, p, text, {});
}

Cursor Transaction::declareCursor(const QString& sql, const Args& args)
{
    Impl& d = *impl_;
    Cursor c;
    c.state_ = std::make_shared<Cursor::State>();
    c.state_->tr = this;
    c.state_->handle = d.handle;
    c.state_->sql = sql;
    c.state_->args = args;
    d.track(c.state_);
    return c;
}

// Cursor ----------------------------------------------------------------------

bool Cursor::isOpen() const { return state_ && state_->open; }

long Cursor::open() { return state_ ? open(state_->args) : -1; }

long Cursor::open(const Args& args)
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    Transaction::Impl& d = *tr->impl_;
    if (!d.ready(tr))
        return -1;
    if (d.handle != state_->handle) {
        // Reconnected since the declaration: the cursor follows the new connection.
        state_->handle = d.handle;
        d.track(state_);
    }
    if (state_->open)
        return tr->reportFailure(0, QStringLiteral("游标已经打开。"));
    state_->args = args;
    // SQLite: the cached statement, as selectInto takes it (a fresh one while
    // that one is being read); PostgreSQL declares the cursor from its text.
    const std::shared_ptr<Prepared> p = d.backend == Backend::SQLite ? d.statement(tr, state_->sql)
                                                                     : d.prepare(tr, state_->sql, false);
    if (!p)
        return -1;
    auto run = std::make_unique<Run>();
    std::shared_ptr<PgCursor> cursor;
    QByteArray declare;
    if (d.backend == Backend::PostgreSQL && pgCursorQuery(state_->sql)) {
        // A server cursor, read 1,000 rows at a time; held over commit unless
        // the query locks rows (then it lives in the transaction it needs).
        cursor = std::make_shared<PgCursor>();
        cursor->name = d.newName("rt_c");
        cursor->holdable = !p->mayWrite;
        declare = "DECLARE " + cursor->name + " NO SCROLL CURSOR " + (cursor->holdable ? "WITH HOLD " : "") + "FOR "
            + p->pgText;
    }
    if (!d.start(tr, p, state_->sql, args, *run, declare))
        return -1;
    if (cursor && PQtransactionStatus(d.pgConn) != PQTRANS_IDLE) {
        // Declared in a transaction block: it lives in it until it ends.
        d.pgTransactionCursors.push_back(cursor);
    }
    state_->run = std::move(run);
    state_->pgCursor = cursor;
    state_->chunkRows = cursor ? kCursorChunk : 0;   // nothing fetched yet
    state_->open = true;
    return tr->reportSuccess();
}

long Cursor::fetch(std::vector<Value>& out)
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    State& s = *state_;
    if (!s.open)
        return tr->reportFailure(0, QStringLiteral("游标没有打开。"));
    Transaction::Impl& d = *tr->impl_;
    if (d.refusedWhileBeating(tr))
        return -1;
    int rc = d.next(tr, *s.run);
    if (rc == 0 && s.pgCursor && s.chunkRows == kCursorChunk) {
        // The chunk is read and may not have been the last; a cursor gone
        // with its transaction is not asked (the server would refuse it).
        if (s.pgCursor->gone) {
            s.chunkRows = 0;
            return tr->reportFailure(0, QStringLiteral("游标已随读它的事务一起结束，"
                                                       "其余的行不能再读。"));
        }
        const QByteArray command = "FETCH FORWARD " + QByteArray::number(kCursorChunk) + " FROM " + s.pgCursor->name;
        if (s.run->res)
            PQclear(std::exchange(s.run->res, nullptr));
        PGresult* res = d.pgExchange([&](PGconn* c) { return PQsendQuery(c, command.constData()); });
        if (!res || PQresultStatus(res) != PGRES_TUPLES_OK) {
            const QSqlError error = pgError(d.pgConn, res);
            PQclear(res);
            s.chunkRows = 0;
            return d.fail(tr, error);
        }
        s.run->res = res;
        s.run->row = -1;
        s.chunkRows = PQntuples(res);
        if (s.run->pgTypes.empty())
            s.run->pgTypes = pgTypesOf(res);
        rc = d.next(tr, *s.run);
    }
    if (rc < 0)
        return -1;
    if (rc == 0)
        return tr->reportSuccess(100, 0);
    out = s.run->current().values();
    return tr->reportSuccess(0, 1);
}

long Cursor::close()
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    if (!state_->open)
        return tr->reportFailure(0, QStringLiteral("游标没有打开。"));
    if (tr->impl_->refusedWhileBeating(tr))
        return -1;
    if (state_->pgCursor && tr->impl_->handle == state_->handle)
        tr->impl_->dropOnServer("CLOSE " + state_->pgCursor->name, state_->pgCursor);
    state_->pgCursor.reset();
    state_->reset();
    return tr->reportSuccess();
}

// Procedures ------------------------------------------------------------------

QDateTime Transaction::serverDateTime()
{
    Procedure p = declareProcedure(QStringLiteral("get_sysdatetime"),
                                   {ProcParam::out(QStringLiteral("@sysdatetime"), Type::DateTime)});
    std::vector<Value> out;
    QDateTime result;
    if (p.execute() == 0 && p.fetch(out) == 0 && !out.empty())
        result = out[0].toDateTime();
    const long code = sqlCode();
    const QString text = sqlErrText();
    const long dbCode = sqlDbCode();
    const QString returnData = sqlReturnData();
    p.close();
    if (code == -1)
        reportFailure(dbCode, text, returnData);
    else if (!result.isValid())
        reportFailure(0, QStringLiteral("数据库服务器没有给出日期和时间。"));
    return result;
}

// TransactionScope ------------------------------------------------------------

TransactionScope::TransactionScope(Transaction& transaction) : transaction_(&transaction) {}

TransactionScope::~TransactionScope()
{
    if (state_ == State::Open && isValid(transaction_.data()) && transaction_->isConnected())
        rollbackKeepingStatus();
}

long TransactionScope::commit()
{
    if (state_ != State::Open) {
        qWarning("rt: a transaction scope that was %s is not committed again",
                 state_ == State::Committed ? "committed" : "rolled back");
        return -1;
    }
    if (!isValid(transaction_.data()))
        return -1;
    const long code = transaction_->commit();
    if (code == 0)
        state_ = State::Committed;
    return code;
}

long TransactionScope::rollback()
{
    if (state_ != State::Open) {
        qWarning("rt: a transaction scope that was %s is not rolled back",
                 state_ == State::Committed ? "committed" : "rolled back already");
        return -1;
    }
    state_ = State::RolledBack;
    if (!isValid(transaction_.data()))
        return -1;
    return rollbackKeepingStatus();
}

long TransactionScope::rollbackKeepingStatus()
{
    Transaction& tr = *transaction_;
    const long code = tr.sqlCode(), nrows = tr.sqlNRows(), dbCode = tr.sqlDbCode();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    const long rolledBack = tr.rollback();
    if (rolledBack != 0)
        return rolledBack;
    tr.setSqlCode(code);
    tr.setSqlNRows(nrows);
    tr.setSqlDbCode(dbCode);
    tr.setSqlErrText(text);
    tr.setSqlReturnData(returnData);
    return 0;
}

}  // namespace rt
