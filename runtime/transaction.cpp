#include "runtime/transaction.h"

#include "runtime/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace rt {

RT_REGISTER_CLASS(Transaction)

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kConnectTimeoutSeconds = 5;
constexpr int kStatementCacheLimit = 512;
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

sqlite3_stmt* sqliteStatementOf(const QSqlQuery& q)
{
    return q.result() ? nativeHandle<sqlite3_stmt>(q.result()->handle(), "sqlite3_stmt*") : nullptr;
}

// Whether a PostgreSQL statement can only read: a plain SELECT / VALUES /
// SHOW / TABLE without row locks, SELECT INTO or transaction-level locks.
// Anything in doubt counts as writing.
bool pgReadsOnly(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^[\\s(]*(SELECT|VALUES|SHOW|TABLE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(
        QStringLiteral("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY\\s+SHARE)\\b|\\bINTO\\b|_xact_|\\bnextval\\b|\\bsetval\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return head.match(sql).hasMatch() && !writes.match(sql).hasMatch();
}

// Whether PostgreSQL can PREPARE the statement.
bool pgPreparable(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^[\\s(]*(SELECT|INSERT|UPDATE|DELETE|VALUES|WITH|TABLE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return head.match(sql).hasMatch();
}

// "host", "host:port", "[::1]:port".
void splitHostPort(const QString& server, QString* host, int* port)
{
    *port = 5432;
    QString s = server.trimmed();
    if (s.startsWith(QLatin1Char('['))) {
        const int close = s.indexOf(QLatin1Char(']'));
        *host = s.mid(1, close - 1);
        const QString rest = close < 0 ? QString() : s.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')))
            *port = rest.mid(1).toInt();
        return;
    }
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int p = colon > 0 && s.indexOf(QLatin1Char(':')) == colon ? s.mid(colon + 1).toInt(&ok) : 0;
    if (ok) {
        *host = s.left(colon);
        *port = p;
    } else {
        *host = s;
    }
}

QString sqliteFileOf(const QString& dbms, const QString& serverName, const QString& database)
{
    QString file = serverName.trimmed();
    if (file.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        file = file.mid(7);
    if (file.isEmpty() && dbms.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        file = database.trimmed();
    if (file.isEmpty() || file == QLatin1String(":memory:"))
        return file;
    if (QFileInfo(file).isRelative()) {
        const QString folder = dataFolder();
        if (!folder.isEmpty())
            file = folder + file;
    }
    return file;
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

// Queries are forward-only on SQLite (rows come straight from the
// statement). On PostgreSQL they are not: Qt reads a forward-only result row
// by row and drops its rest when another statement runs on the connection,
// which would cut a cursor short; libpq gives whole results instead.
std::vector<Type> columnTypes(const QSqlQuery& q, Backend backend)
{
    std::vector<Type> types;
    if (backend == Backend::SQLite) {
        if (sqlite3_stmt* stmt = sqliteStatementOf(q)) {
            const int n = sqlite3_column_count(stmt);
            types.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                const char* decl = sqlite3_column_decltype(stmt, i);
                types.push_back(decl ? sql::typeOfDeclared(QString::fromUtf8(decl)) : Type::Any);
            }
            return types;
        }
    }
    const QSqlRecord rec = q.record();
    types.reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        Type t = Type::Any;
        if (backend == Backend::PostgreSQL) {
            switch (f.typeID()) {   // PostgreSQL type OIDs
            case 20: case 21: case 23: case 26: t = Type::Long; break;
            case 1700: t = Type::Decimal; break;
            case 700: case 701: t = Type::Double; break;
            case 16: t = Type::Boolean; break;
            case 1082: t = Type::Date; break;
            case 1083: t = Type::Time; break;
            case 1114: case 1184: t = Type::DateTime; break;
            case 17: t = Type::Blob; break;
            case 25: case 1042: case 1043: t = Type::String; break;
            default: break;
            }
        }
        types.push_back(t);
    }
    return types;
}

std::vector<Value> readRow(const QSqlQuery& q, const std::vector<Type>& types, Backend backend)
{
    std::vector<Value> row;
    row.reserve(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        row.push_back(sql::fromDriver(q.value(int(i)), types[i], backend));
    return row;
}

}  // namespace

// ---------------------------------------------------------------------------

struct CachedStatement {
    QSqlQuery query;
    int placeholders = 0;
    bool mayWrite = true;
    bool direct = false;   // run as text: a PostgreSQL statement that cannot be prepared
};

struct Cursor::State {
    QPointer<Transaction> tr;
    qint64 handle = 0;
    QString sql;
    Args args;
    std::unique_ptr<QSqlQuery> query;
    std::vector<Type> types;
};

struct Transaction::Impl {
    QString dbms, database, userId, dbPass, logId, logPass, serverName, dbParm, lock;
    bool autoCommit = false;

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
    QHash<QString, std::shared_ptr<CachedStatement>> cache;
    std::vector<std::weak_ptr<Cursor::State>> cursors;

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
            return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
        }
        return false;
    }

    // SQLite's count of changed rows is that of the last INSERT, UPDATE or
    // DELETE, also after a statement of another kind: a statement that
    // changed nothing (DDL included) affected 0 rows.
    qint64 totalChanges() const { return sqliteConn ? sqlite3_total_changes64(sqliteConn) : 0; }
    long rowsAffected(const QSqlQuery& q, qint64 changesBefore) const
    {
        if (q.isSelect() || (sqliteConn && totalChanges() == changesBefore))
            return 0;
        const int n = q.numRowsAffected();
        return n < 0 ? 0 : n;
    }

    bool mayWrite(const QSqlQuery& prepared, const QString& sql) const
    {
        if (backend == Backend::SQLite) {
            sqlite3_stmt* stmt = sqliteStatementOf(prepared);
            return !stmt || !sqlite3_stmt_readonly(stmt);
        }
        return !pgReadsOnly(sql);
    }

    // The cached statement for `sql`, prepared on first use; nullptr with
    // the error reported when it cannot be prepared. PostgreSQL prepares
    // only SELECT / INSERT / UPDATE / DELETE / VALUES: other statements
    // (DDL) are kept "direct" and sent as text, without parameters.
    CachedStatement* statement(Transaction* tr, const QString& sql)
    {
        if (handle == 0) {
            tr->reportFailure(DbCode::ConnectFailed, QStringLiteral("The transaction is not connected to a database."));
            return nullptr;
        }
        if (auto it = cache.constFind(sql); it != cache.constEnd())
            return it->get();
        auto st = std::make_shared<CachedStatement>();
        st->query = QSqlQuery(db);
        st->query.setForwardOnly(backend == Backend::SQLite);
        st->placeholders = sql::countPlaceholders(sql);
        if (backend == Backend::PostgreSQL && !pgPreparable(sql)) {
            st->direct = true;
        } else if (!st->query.prepare(sql)) {
            tr->reportError(st->query.lastError());
            return nullptr;
        }
        st->mayWrite = mayWrite(st->query, sql);
        if (cache.size() >= kStatementCacheLimit)
            cache.clear();
        cache.insert(sql, st);
        return st.get();
    }

    void closeConnection()
    {
        // Roll back first: PostgreSQL frees prepared statements only outside
        // an aborted transaction.
        if (db.isOpen() && nativeInTransaction())
            db.rollback();
        for (auto& weak : cursors) {
            if (auto c = weak.lock())
                c->query.reset();
        }
        cursors.clear();
        cache.clear();
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        connectionName.clear();
        backend = Backend::None;
        handle = 0;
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

Backend Transaction::backend() const { return impl_->backend; }
qint64 Transaction::dbHandle() const { return impl_->handle; }
bool Transaction::inTransaction() const { return impl_->handle != 0 && impl_->nativeInTransaction(); }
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

long Transaction::reportError(const QSqlError& error)
{
    const DbError e = translateError(impl_->db, error);
    return reportFailure(e.code, e.text, e.returnData);
}

namespace {
long notConnected(Transaction* tr)
{
    return tr->reportFailure(DbCode::ConnectFailed, QStringLiteral("The transaction is not connected to a database."));
}
}  // namespace

// Connection ------------------------------------------------------------------

long Transaction::connect()
{
    Impl& d = *impl_;
    if (d.handle != 0)
        return reportFailure(0, QStringLiteral("The transaction is already connected."));

    const Backend backend = backendFor(d.dbms, d.serverName);
    if (backend == Backend::None)
        return reportFailure(DbCode::ConnectFailed, QStringLiteral("Cannot connect to the database: no server name."));

    const qint64 handle = ++lastHandle;
    const QString name = QStringLiteral("rt.transaction.%1").arg(handle);
    QSqlDatabase db;
    QStringList setup;
    if (backend == Backend::SQLite) {
        const QString file = sqliteFileOf(d.dbms, d.serverName, d.database);
        if (file.isEmpty())
            return reportFailure(DbCode::ConnectFailed, QStringLiteral("Cannot connect to the database: no file name."));
        if (file != QLatin1String(":memory:"))
            QDir().mkpath(QFileInfo(file).absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        setup << QStringLiteral("PRAGMA foreign_keys = ON") << QStringLiteral("PRAGMA journal_mode = WAL")
              << QStringLiteral("PRAGMA synchronous = NORMAL");
    } else {
        QString host;
        int port = 0;
        splitHostPort(d.serverName, &host, &port);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(d.database);
        db.setUserName(d.logId.isEmpty() ? d.userId : d.logId);
        db.setPassword(d.logId.isEmpty() ? d.dbPass : d.logPass);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        setup << QStringLiteral("SET client_min_messages = warning")
              << QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ") + isolationOf(d.lock);
    }

    auto fail = [&](const QSqlError& error) {
        const DbError e = connectError(error);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return reportFailure(e.code, e.text, e.returnData);
    };
    if (!db.open())
        return fail(db.lastError());
    for (const QString& statement : setup) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            const QSqlError error = q.lastError();
            q = QSqlQuery();
            return fail(error);
        }
    }
    if (backend == Backend::SQLite && !sql::installSqliteFunctions(db))
        return fail(QSqlError(QStringLiteral("cannot install the decimal functions"), {}, QSqlError::ConnectionError));

    d.db = db;
    d.sqliteConn = sqliteOf(db);
    d.pgConn = pgOf(db);
    d.connectionName = name;
    d.backend = backend;
    d.handle = handle;
    const QString l = d.lock.trimmed().toUpper();
    d.beginOnRead = backend == Backend::PostgreSQL && (l == QLatin1String("RR") || l == QLatin1String("TS"));
    return reportSuccess();
}

long Transaction::disconnect()
{
    if (impl_->handle == 0)
        return notConnected(this);
    impl_->closeConnection();
    return reportSuccess();
}

long Transaction::commit()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (!d.nativeInTransaction())
        return reportSuccess();
    if (d.backend == Backend::PostgreSQL) {
        PGconn* h = d.pgConn;
        if (h && PQtransactionStatus(h) == PQTRANS_INERROR) {
            d.db.rollback();
            return reportFailure(kTransactionAborted,
                                 QStringLiteral("The transaction was rolled back because a statement in it failed; "
                                                "nothing was committed."));
        }
    }
    if (!d.db.commit())
        return reportError(d.db.lastError());
    return reportSuccess();
}

long Transaction::rollback()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (!d.nativeInTransaction())
        return reportSuccess();
    if (!d.db.rollback())
        return reportError(d.db.lastError());
    return reportSuccess();
}

bool Transaction::beginIfNeeded(bool mayWrite)
{
    Impl& d = *impl_;
    if (d.handle == 0) {
        notConnected(this);
        return false;
    }
    if (d.autoCommit || (!mayWrite && !d.beginOnRead) || d.nativeInTransaction())
        return true;
    if (!d.db.transaction()) {
        reportError(d.db.lastError());
        return false;
    }
    return true;
}

// Statements ------------------------------------------------------------------

QSqlQuery* Transaction::prepared(const QString& sql)
{
    CachedStatement* st = impl_->statement(this, sql);
    if (st && st->direct) {
        reportFailure(0, QStringLiteral("Only SELECT, INSERT, UPDATE, DELETE and VALUES can be prepared."));
        return nullptr;
    }
    return st ? &st->query : nullptr;
}

namespace {

bool bindAll(Transaction* tr, QSqlQuery& q, int placeholders, const Args& args, Backend backend)
{
    if (int(args.size()) != placeholders) {
        tr->reportFailure(0, QStringLiteral("The statement has %1 parameter(s) but %2 value(s) were given.")
                                 .arg(placeholders)
                                 .arg(args.size()));
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        bool ok = true;
        QVariant v = sql::parameter(args[i], backend, &ok);
        if (!ok) {
            tr->reportFailure(0, QStringLiteral("Parameter %1 cannot be bound: an object is not a database value.")
                                     .arg(i + 1));
            return false;
        }
        q.bindValue(int(i), std::move(v));
    }
    return true;
}

}  // namespace

long Transaction::execute(const QString& sql, const Args& args)
{
    Impl& d = *impl_;
    CachedStatement* st = d.statement(this, sql);
    if (!st)
        return -1;
    QSqlQuery& q = st->query;
    if (st->direct && !args.empty())
        return reportFailure(0, QStringLiteral("This statement takes no parameters on PostgreSQL."));
    if (!bindAll(this, q, st->placeholders, args, d.backend) || !beginIfNeeded(st->mayWrite))
        return -1;
    const qint64 changesBefore = d.totalChanges();
    if (!(st->direct ? q.exec(sql) : q.exec())) {
        const QSqlError error = q.lastError();
        q.finish();
        // PostgreSQL keeps a plan per prepared statement; a table changed
        // under it needs a fresh one.
        if (d.backend == Backend::PostgreSQL && error.nativeErrorCode() == QLatin1String("0A000"))
            d.cache.remove(sql);
        return reportError(error);
    }
    const long rows = d.rowsAffected(q, changesBefore);
    if (q.isSelect())
        q.finish();
    return reportSuccess(0, rows);
}

long Transaction::selectInto(const QString& sql, const Args& args, std::vector<Value>& out)
{
    Impl& d = *impl_;
    CachedStatement* st = d.statement(this, sql);
    if (!st)
        return -1;
    QSqlQuery& q = st->query;
    if (!bindAll(this, q, st->placeholders, args, d.backend) || !beginIfNeeded(st->mayWrite))
        return -1;
    if (st->direct)
        return reportFailure(0, QStringLiteral("selectInto needs a SELECT."));
    auto failWith = [&](const QSqlError& error) {
        q.finish();
        if (d.backend == Backend::PostgreSQL && error.nativeErrorCode() == QLatin1String("0A000"))
            d.cache.remove(sql);
        return reportError(error);
    };
    if (!q.exec())
        return failWith(q.lastError());
    if (!q.next()) {
        if (q.lastError().isValid())
            return failWith(q.lastError());
        q.finish();
        return reportSuccess(100, 0);
    }
    std::vector<Value> row = readRow(q, columnTypes(q, d.backend), d.backend);
    if (q.next()) {
        q.finish();
        return reportFailure(0, QStringLiteral("Select returned more than one row."));
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    q.finish();
    out = std::move(row);
    return reportSuccess(0, 1);
}

long Transaction::executeImmediate(const QString& text)
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    QSqlQuery q(d.db);
    q.setForwardOnly(d.backend == Backend::SQLite);
    bool ok = false;
    const qint64 changesBefore = d.totalChanges();
    if (d.backend == Backend::SQLite) {
        if (!q.prepare(text))
            return reportError(q.lastError());
        if (!beginIfNeeded(d.mayWrite(q, text)))
            return -1;
        ok = q.exec();
    } else {
        if (!beginIfNeeded(!pgReadsOnly(text)))
            return -1;
        ok = q.exec(text);
    }
    if (!ok)
        return reportError(q.lastError());
    return reportSuccess(0, d.rowsAffected(q, changesBefore));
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
    std::erase_if(d.cursors, [](const std::weak_ptr<Cursor::State>& w) { return w.expired(); });
    d.cursors.push_back(c.state_);
    return c;
}

// Cursor ----------------------------------------------------------------------

bool Cursor::isOpen() const { return state_ && state_->query != nullptr; }

long Cursor::open() { return state_ ? open(state_->args) : -1; }

long Cursor::open(const Args& args)
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    Transaction::Impl& d = *tr->impl_;
    if (d.handle == 0 || d.handle != state_->handle) {
        if (d.handle == 0)
            return notConnected(tr);
        // Reconnected since the declaration: the cursor follows the new connection.
        state_->handle = d.handle;
        std::erase_if(d.cursors, [](const std::weak_ptr<Cursor::State>& w) { return w.expired(); });
        d.cursors.push_back(state_);
    }
    if (state_->query)
        return tr->reportFailure(0, QStringLiteral("The cursor is already open."));
    state_->args = args;
    auto q = std::make_unique<QSqlQuery>(d.db);
    q->setForwardOnly(d.backend == Backend::SQLite);
    if (!q->prepare(state_->sql))
        return tr->reportError(q->lastError());
    if (!bindAll(tr, *q, sql::countPlaceholders(state_->sql), args, d.backend)
        || !tr->beginIfNeeded(d.mayWrite(*q, state_->sql)))
        return -1;
    if (!q->exec())
        return tr->reportError(q->lastError());
    state_->types = columnTypes(*q, d.backend);
    state_->query = std::move(q);
    return tr->reportSuccess();
}

long Cursor::fetch(std::vector<Value>& out)
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    if (!state_->query)
        return tr->reportFailure(0, QStringLiteral("The cursor is not open."));
    QSqlQuery& q = *state_->query;
    if (!q.next()) {
        if (q.lastError().isValid())
            return tr->reportError(q.lastError());
        return tr->reportSuccess(100, 0);
    }
    out = readRow(q, state_->types, tr->backend());
    return tr->reportSuccess(0, 1);
}

long Cursor::close()
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    if (!state_->query)
        return tr->reportFailure(0, QStringLiteral("The cursor is not open."));
    state_->query.reset();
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
        reportFailure(0, QStringLiteral("The server gave no date and time."));
    return result;
}

}  // namespace rt
