// Transaction (runtime/transaction.h): its public members, connect() as
// its steps, commit and rollback, the connection's state, Cursor and
// TransactionScope. The subjects the members call on (the SQLite file,
// PostgreSQL's exchange, the waits and beats, statements) are in files of
// their own; runtime/transaction_p.h lists them.
#include "runtime/transaction.h"
#include "runtime/transaction_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimer>
#include <poll.h>

namespace rt {

using namespace internal;

RT_REGISTER_CLASS(Transaction)

namespace {

// The sqlDbCode of a commit() that ended in a rollback: either the transaction was already in
// error before COMMIT was sent, or the server answered COMMIT with ROLLBACK.
constexpr long kTransactionAborted = 3998;

// Shared by the whole process and raised by connect() before it opens anything. The first handle
// is 1, which leaves 0 free to mean "not connected", and a failed attempt uses up its number too,
// so two connections never get the same name.
std::atomic<qint64> lastHandle{0};

// Takes the driver's native pointer out of the QVariant that Qt wraps it in. The variant stores
// the pointer itself, so constData() is a pointer to a pointer. The type name is compared first,
// because the cast has no check of its own; another driver's handle or an invalid one gives null.
template <class T> T* nativeHandle(const QVariant& handle, const char* typeName)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

// The rows asked for in one FETCH, and also fetch()'s test for the end: a chunk with fewer rows
// was the last. 2,500 rows come as 1,000, 1,000 and 500, and no FETCH follows the 500.
constexpr int kCursorChunk = 1000;

// Whether a PostgreSQL SELECT can be the query of a server cursor.
bool pgCursorQuery(const QString& sql) { return headIn(sql, {"SELECT", "VALUES", "TABLE", "WITH"}); }

// Hands on reportFailure()'s -1, so a caller can set the status and return in one statement.
long notConnected(Transaction* tr)
{
    return tr->reportFailure(DbCode::ConnectFailed, QStringLiteral("尚未连接数据库。"));
}

}  // namespace

sqlite3* internal::sqliteOf(const QSqlDatabase& db)
{
    return db.driver() ? nativeHandle<sqlite3>(db.driver()->handle(), "sqlite3*") : nullptr;
}

PGconn* internal::pgOf(const QSqlDatabase& db)
{
    // PGconn is a typedef of struct pg_conn, and the variant carries the struct's name; comparing
    // with "PGconn*" would not match.
    return db.driver() ? nativeHandle<PGconn>(db.driver()->handle(), "pg_conn*") : nullptr;
}

// The connection ---------------------------------------------------------------

bool Transaction::Impl::nativeInTransaction() const
{
    if (backend == Backend::SQLite) {
        sqlite3* h = sqliteConn;
        // SQLite turns its autocommit mode off from BEGIN until COMMIT or ROLLBACK, so 0 means
        // that a transaction is open.
        return h && sqlite3_get_autocommit(h) == 0;
    }
    if (backend == Backend::PostgreSQL) {
        PGconn* h = pgConn;
        if (!h)
            return false;
        // libpq keeps this status on the client, so asking costs no round trip.
        const PGTransactionStatusType s = PQtransactionStatus(h);
        // A preparation sent ahead went out with no transaction open,
        // and nothing has followed it.
        if (s == PQTRANS_ACTIVE && ahead)
            return false;
        // A transaction in error still counts, since it has to be rolled back before the session
        // can be used again. ACTIVE counts because a running command hides whether a block is open
        // around it. A broken connection has the status UNKNOWN and gives false.
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
    }
    return false;
}

// Turns a driver error into the Transaction's status and returns -1. A network error while the
// wait for an answer had run out gets the time-out's text and state in place of the driver's.
long Transaction::Impl::fail(Transaction* tr, const QSqlError& error)
{
    DbError e = translateError(db, error);
    if (e.code == DbCode::NetworkError && unanswered) {
        e.text = timedOutText();
        e.returnData = QString::fromLatin1(kTimedOutState);
    }
    // Set only when a transaction had been begun, as its changes went with the connection.
    // commit() refuses from then on, until rollback() or a new connection clears the flag.
    if (e.code == DbCode::NetworkError && begun)
        lost = true;
    return tr->reportFailure(e.code, e.text, e.returnData);
}

void Transaction::Impl::track(const std::shared_ptr<Cursor::State>& cursor)
{
    // The list holds weak pointers, since the Cursor objects own their states. Dropping the
    // expired ones at each addition keeps it from growing with every cursor ever declared.
    std::erase_if(cursors, [](const std::weak_ptr<Cursor::State>& w) { return w.expired(); });
    cursors.push_back(cursor);
}

// Decides whether a statement may go out, and reconnects first where that is wanted. On false the
// status already tells why, so callers just return.
bool Transaction::Impl::ready(Transaction* tr)
{
    if (handle == 0) {
        notConnected(tr);
        return false;
    }
    if (refusedWhileBeating(tr))
        return false;
    followProgress();
    // A begun PostgreSQL transaction is let through without a look at the connection: reconnecting
    // in the middle would drop its earlier changes unnoticed, and the later ones could then be
    // committed alone. Outside a transaction connectionLost() is asked, but only if reconnecting
    // is on.
    if (sqliteConn || (pgConn && (begun || !reconnecting || !tr->connectionLost())))
        return true;
    // While a hold lasts no second attempt is made, so a run of statements in one turn of the
    // event loop does not wait for the server again and again.
    if (reconnecting && !held) {
        if (tr->reconnect() == 0)
            return true;
        // The application tells the operator; the turn of the event loop
        // that ends the hold comes after that.
        tr->triggerEvent(QStringLiteral("reconnectfailed"));
        // Set again because the event's handler ran in between and may have changed the status.
        // The hold is renewed for a like reason: a handler with an event loop of its own, such as
        // a dialog's, lets the timer of reconnect()'s hold fire.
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

void Transaction::Impl::hold(Transaction* tr)
{
    // Without an application object no event loop would end the hold, and held would stay true.
    if (!QCoreApplication::instance())
        return;
    held = true;
    // With tr as its context the timer is dropped when tr is destroyed, so the lambda does not run
    // on an Impl that is gone.
    QTimer::singleShot(0, tr, [this] { held = false; });
}

QString Transaction::Impl::reconnectFailedText() const
{
    return QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功。").arg(serverName.trimmed());
}

// Ends the connection and puts the state back to "not connected"; uncommitted changes are rolled
// back. Cursors and cached statements go before the database closes, since they belong to it.
// held, lostSession, failedText and failedReason are left alone, as reconnect() needs them beyond
// this call.
void Transaction::Impl::closeConnection()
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
    // QSqlDatabase is a shared handle. The member must let go of it before removeDatabase(), which
    // otherwise warns that the connection is still in use.
    db = QSqlDatabase();
    if (!connectionName.isEmpty())
        QSqlDatabase::removeDatabase(connectionName);
    connectionName.clear();
    backend = Backend::None;
    // This is what makes the Transaction count as not connected. reconnect() saves handle and
    // backend beforehand and puts them back if the new connection fails.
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

// Connecting ------------------------------------------------------------------

void Transaction::Impl::clearConnectFaults()
{
    // An attempt counts as refused until takeConnection() sets None, so an early return, as for a
    // missing server name, needs no step of its own.
    connectFault = ConnectFault::Refused;
    serverFault = ServerFault::None;
    serverFaultText.clear();
    createdFile = false;
}

// Makes an opened connection the Transaction's own. connect() calls it after the opening has
// succeeded; as the handle is set here, a failed opening leaves the Transaction not connected.
void Transaction::Impl::takeConnection(const Connecting& c)
{
    db = c.db;
    sqliteConn = sqliteOf(db);
    pgConn = pgOf(db);
    if (!pgConn)
        session = {};
    connectionName = c.name;
    backend = c.backend;
    handle = c.handle;
    connectFault = ConnectFault::None;
    createdFile = c.target.isNew;
    const QString l = lock.trimmed().toUpper();
    // Fixed for the life of the connection: a later setLock() changes it only at the next
    // connect(). With lock " rr " the comparison sees "RR", and on PostgreSQL beginIfNeeded() then
    // sends BEGIN before plain reads too.
    beginOnRead = backend == Backend::PostgreSQL && (l == QLatin1String("RR") || l == QLatin1String("TS"));
}

// Undoes a failed attempt. The released flag makes a second call do nothing, so error paths may
// overlap. The native pointers are cleared first, as they point into the connection that is closed
// next.
void Transaction::Impl::release(Connecting& c)
{
    if (c.released)
        return;
    c.released = true;
    sqliteConn = nullptr;
    pgConn = nullptr;
    unanswered = false;
    c.db.close();
    c.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(c.name);
    // A database file that this attempt created is removed with its side files, so that a failed
    // connect leaves no empty database behind. A file that was there before stays; for it only the
    // side files are looked at, against those noted before the opening.
    if (c.target.isNew) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(c.target.file + QLatin1String(suffix));
    } else if (c.backend == Backend::SQLite && c.target.file != QLatin1String(":memory:")) {
        removeSideFilesMade(c.target.file, c.sideFilesBefore);
    }
}

long Transaction::Impl::connectFailed(Transaction* tr, Connecting& c, const QSqlError& error, ConnectFault fault,
                                      const QString& text)
{
    // A text given by the caller replaces only the message; the code and the return data still
    // come from the driver's error.
    DbError e = connectError(error);
    if (!text.isEmpty())
        e.text = text;
    release(c);
    connectFault = fault;
    return tr->reportFailure(e.code, e.text, e.returnData);
}

// Transaction ---------------------------------------------------------------------

Transaction::Transaction(QObject* parent) : Object(parent), impl_(std::make_unique<Impl>()) {}

Transaction::~Transaction()
{
    // The handle is also set after a failed reconnect, when no native connection exists;
    // closeConnection() then has only state to clear.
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
// Read by beginIfNeeded() at each statement, so it works at once on an open connection. Turning it
// on inside a transaction does not end that transaction; commit() or rollback() is still needed.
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
// These setters write the status without any checks. TransactionScope uses them to put an earlier
// status back after a rollback.
void Transaction::setSqlCode(long v) { impl_->sqlCode = v; }
void Transaction::setSqlNRows(long v) { impl_->sqlNRows = v; }
void Transaction::setSqlDbCode(long v) { impl_->sqlDbCode = v; }
void Transaction::setSqlErrText(const QString& v) { impl_->sqlErrText = v; }
void Transaction::setSqlReturnData(const QString& v) { impl_->sqlReturnData = v; }

Backend Transaction::backendFor(const QString& dbms, const QString& serverName)
{
    // The dbms decides first: "SQLite" with the server name "db1" is SQLite. If it names neither
    // backend, the server name's form decides: "sqlite:shop", "/data/shop" and "shop.db" are
    // SQLite, "db1" is PostgreSQL. The test for an empty name has to come before the last line,
    // which takes whatever is left as a PostgreSQL server.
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

Transaction::ConnectFault Transaction::connectFault() const { return impl_->connectFault; }
Transaction::ServerFault Transaction::serverFault() const { return impl_->serverFault; }
QString Transaction::serverFaultText() const { return impl_->serverFaultText; }

bool Transaction::createdFile() const { return impl_->createdFile; }

bool Transaction::connectionLost()
{
    Impl& d = *impl_;
    // Never connected, or disconnected, is not "lost": there is nothing to restore.
    if (d.handle == 0)
        return false;
    if (!d.hasNative())
        return true;  // a reconnect failed
    if (d.backend != Backend::PostgreSQL)
        return false;
    // Whatever the server sent while nothing was asked (the notice that it
    // ended the session, then the end of the stream) is read now.
    for (int i = 0; i < 16 && !d.connectionBad(); ++i) {
        // A time-out of 0 makes poll() look without waiting. The loop ends when nothing is left to
        // read, when reading fails or when the connection turns out bad, and the 16 rounds bound
        // it if the server keeps sending.
        pollfd p{PQsocket(d.pgConn), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !PQconsumeInput(d.pgConn))
            break;
    }
    return d.lost || d.connectionBad();
}

bool Transaction::commitInDoubt() const
{
    // Judged from the current status, so it has to be asked before another call on this
    // Transaction overwrites what commit() reported.
    return impl_->sqlCode == -1 && impl_->sqlDbCode == DbCode::NetworkError
           && impl_->sqlReturnData == QLatin1String(kCommitInDoubtState);
}

bool Transaction::reconnecting() const { return impl_->reconnecting; }
void Transaction::setReconnecting(bool on) { impl_->reconnecting = on; }

Backend Transaction::backend() const { return impl_->backend; }

int Transaction::mostParameters() const
{
    if (impl_->sqliteConn)
        return sqlite3_limit(impl_->sqliteConn, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // The protocol counts a statement's parameters in 16 bits.
    return impl_->pgConn ? 65535 : 0;
}
qint64 Transaction::dbHandle() const { return impl_->handle; }
bool Transaction::inTransaction() const { return impl_->handle != 0 && impl_->nativeInTransaction(); }
// Both parts are needed: a transaction begun for reading only has written nothing, as
// beginIfNeeded() clears wrote at BEGIN.
bool Transaction::hasPendingWrites() const { return impl_->wrote && inTransaction(); }
// The caller gets a handle that shares the connection, and should let go of it before the
// connection is closed, for the reason given in closeConnection().
QSqlDatabase Transaction::sqlDatabase() const { return impl_->db; }

// Status ----------------------------------------------------------------------

long Transaction::reportSuccess(long code, long nrows)
{
    // The code is 0, or 100 when a read found no row. It is also the return value, so a caller
    // that tests for 0 treats "no row" apart from success, and one that tests for -1 sees failures
    // only.
    impl_->sqlCode = code;
    impl_->sqlNRows = nrows;
    impl_->sqlDbCode = 0;
    impl_->sqlErrText.clear();
    impl_->sqlReturnData.clear();
    return code;
}

// A dbCode of 0 marks a failure that no database reported, such as a second connect() or a query
// with more than one row.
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
    // A lost connection still has its handle and is refused here as well; reconnect() is the way
    // to replace it.
    if (d.handle != 0)
        return reportFailure(0, QStringLiteral("已经连接了数据库，不能再次连接。"));
    d.clearConnectFaults();
    Impl::Connecting c;
    c.backend = backendFor(d.dbms, d.serverName);
    if (c.backend == Backend::None)
        return reportFailure(DbCode::ConnectFailed, QStringLiteral("连接数据库失败：没有数据库服务器名。"));
    c.handle = ++lastHandle;
    c.name = QStringLiteral("rt.transaction.%1").arg(c.handle);
    const long opened = c.backend == Backend::SQLite ? d.openSqlite(this, c) : d.openPostgres(this, c);
    // The opening has reported its own failure, so the status is passed on untouched.
    if (opened != 0)
        return opened;
    d.takeConnection(c);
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
    // Also the way out after a failed reconnect: without the hold and the lost session, the next
    // connect() starts afresh.
    d.held = false;
    d.lostSession = {};
    return reportSuccess();
}

// Replaces the connection by a new one with the same settings; changes not yet committed are lost.
// On success the handle is a new one, which Cursor::open() notices. On failure the old handle is
// kept with no native connection behind it, so that ready() can try again later.
long Transaction::reconnect()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return connect();
    if (d.refusedWhileBeating(this))
        return -1;
    const qint64 handle = d.handle;
    const Backend backend = d.backend;
    // Taken before closeConnection() clears pgConn. If an earlier reconnect failed, pgConn is
    // already null and lostSession still names the session to end, so its identity survives
    // several failures in a row.
    const Impl::Session session = d.pgConn ? d.session : d.lostSession;
    d.closeConnection();
    const long connected = connect();
    if (connected == 0) {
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
    // connect()'s own message has to be read before reportFailure() overwrites it. Both texts are
    // kept, as ready(), beginIfNeeded() and endLostSession() report them while there is no native
    // connection.
    d.failedReason = sqlErrText();
    d.hold(this);
    return reportFailure(DbCode::ConnectFailed, d.failedText, d.failedReason);
}

// Waits until the server no longer lists the session that reconnect() replaced. It asks for the
// session's end once, then counts it every 10 ms. After a time-out lostSession is kept, so the
// call can be repeated.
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
    // statementTimeout is in seconds: 30 gives a deadline of 30,000 ms, and 0 waits without end.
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
        // Tested after the count, so the server is asked at least once however short the time.
        if (deadline.hasExpired())
            return reportFailure(
                DbCode::Busy, QStringLiteral("数据库服务器上断开前的会话在 %1 秒内没有结束。").arg(d.statementTimeout));
        QThread::msleep(10);
    }
}

// Ends the transaction with its changes kept. With no transaction open it succeeds without asking
// the database. A failure can mean three things: nothing was committed, the outcome is unknown
// (commitInDoubt()), or SQLite could not finish yet.
long Transaction::commit()
{
    Impl& d = *impl_;
    if (d.handle == 0)
        return notConnected(this);
    if (d.refusedWhileBeating(this))
        return -1;
    d.followProgress();
    // Has to come before the test for an open transaction: a broken connection shows none, and the
    // commit would be reported as done although its changes are gone. It keeps failing until
    // rollback() accepts the loss.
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
            // The server would not commit a transaction in error, so it is ended here. The caller
            // gets a failure but has no transaction left to roll back.
            PQclear(d.pgRun(nullptr, "ROLLBACK"));
            d.ended();
            return reportFailure(kTransactionAborted, aborted);
        }
        PGresult* res = d.pgRun(this, "COMMIT");
        if (!res) {
            // The connection went after the COMMIT left (it was good before):
            // the server may have carried it out, or may still do so.
            if (d.unanswered || sqlDbCode() == DbCode::NetworkError) {
                // chopped(1) takes off the closing full stop so that the next clause can be joined
                // on.
                const QString lost = d.unanswered ? d.timedOutText().chopped(1)
                                                  : QStringLiteral("与数据库服务器的连接在提交时断开");
                return reportFailure(DbCode::NetworkError, lost + QStringLiteral("；提交是否已完成不能确定。"),
                                     QString::fromLatin1(kCommitInDoubtState));
            }
            return -1;
        }
        // The server answers an aborted transaction's COMMIT with ROLLBACK.
        const bool rolledBack = qstrcmp(PQcmdStatus(res), "ROLLBACK") == 0;
        // The command status lies inside the result, so it was compared before the result is
        // freed.
        PQclear(res);
        d.ended();
        d.flushCleanup();
        return rolledBack ? reportFailure(kTransactionAborted, aborted) : reportSuccess();
    }
    // On the native connection (the log's checkpoint that may follow takes
    // long in one call); a failure with SQLite's code (a full disk, a busy
    // database).
    sqlite3* conn = d.sqliteConn;
    // On failure ended() is not called: after a busy COMMIT SQLite keeps the transaction open, and
    // the caller can commit again or roll back.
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
    // Cleared before anything else, because a rollback is how the caller accepts that the changes
    // are lost. On a broken connection nativeInTransaction() is then false, and the call succeeds
    // without asking the server.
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

// Opens a transaction ahead of a statement that needs one. False means that the statement must not
// run and that the status is set; true does not mean that a transaction is open, as with
// autoCommit.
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
    // A plain read needs no BEGIN unless beginOnRead asks for one, and a statement inside a
    // transaction joins it.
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
    // Remembered apart from the native state, which a broken connection no longer shows; fail()
    // and commit() tell from it that changes were lost.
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
    // The order counts: p is null when the statement could not be prepared, and the number of
    // arguments is checked before they are converted.
    if (!p || !d.countMatches(this, *p, args.size()) || !d.parameters(this, args, params))
        return -1;
    return d.runToEnd(this, p, sql, params);
}

// As execute(), but for parameters already in bound form, so the conversion step falls away.
long Transaction::executeBound(const QString& sql, std::span<const sql::Parameter> params)
{
    Impl& d = *impl_;
    const std::shared_ptr<Prepared> p = d.statement(this, sql);
    if (!p || !d.countMatches(this, *p, params.size()))
        return -1;
    return d.runToEnd(this, p, sql, params);
}

// Reads exactly one row. No row gives 100, one row gives 0, and a second row is a failure; out is
// written only in the case of one row, so the caller's values survive the others.
long Transaction::selectInto(const QString& sql, const Args& args, std::vector<Value>& out)
{
    Impl& d = *impl_;
    Run run;
    if (!d.run(this, sql, args, run))
        return -1;
    int rc = d.next(this, run);
    if (rc <= 0)
        return rc < 0 ? -1 : reportSuccess(100, 0);
    // Copied before the next step, since current() looks into the result that next() moves on.
    std::vector<Value> row = run.current().values();
    rc = d.next(this, run);
    if (rc < 0)
        return -1;
    if (rc > 0)
        return reportFailure(0, QStringLiteral("查询返回了不止一行。"));
    out = std::move(row);
    return reportSuccess(0, 1);
}

// Hands the rows to the reader one by one and lets it stop early. The row it refuses is not
// counted: if it takes three and refuses the fourth, sqlNRows is 3. Unlike selectInto(), an empty
// result gives 0, not 100.
long Transaction::readRows(const QString& sql, const Args& args, RowReader& reader)
{
    Impl& d = *impl_;
    Run run;
    if (!d.run(this, sql, args, run))
        return -1;
    long rows = 0;
    // The columns are shown before the first row is read, so the reader learns them for an empty
    // result too. If it declines them, no row is read and the call succeeds with 0 rows.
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
    // The text is run once with no arguments, so it goes straight to prepare() and not through
    // statement(), which serves cached statements.
    const std::shared_ptr<Prepared> p = d.prepare(this, text, false);
    if (!p || !d.countMatches(this, *p, 0))
        return -1;
    p->longStep = true;
    return d.runToEnd(this, p, text, {});
}

// Sends nothing to the database, so a cursor may be declared before connecting; its handle is then
// 0 and open() takes over the current one. Copies of the returned Cursor share one state.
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

// Uses the arguments of the declaration, or those of the latest open(args), which stores its own.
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
    // Outside a block the status is IDLE again, and a cursor WITH HOLD lives on by itself. Inside
    // one even a holdable cursor would vanish with a rollback, so it is put on the list of the
    // transaction's cursors.
    if (cursor && PQtransactionStatus(d.pgConn) != PQTRANS_IDLE) {
        // Declared in a transaction block: it lives in it until it ends.
        d.pgTransactionCursors.push_back(cursor);
    }
    // Run, server cursor and open flag are set only after start() succeeded, so a failed open
    // leaves the cursor closed and it can be opened again.
    state_->run = std::move(run);
    state_->pgCursor = cursor;
    // Set as though a full chunk had just been read, so that the first fetch() finds no row left
    // and sends the first FETCH.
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
    // A full chunk leaves open whether more rows follow. With exactly 1,000 rows a second FETCH
    // brings none, chunkRows becomes 0 and the end is reported.
    if (rc == 0 && s.pgCursor && s.chunkRows == kCursorChunk) {
        // The chunk is read and may not have been the last; a cursor gone
        // with its transaction is not asked (the server would refuse it).
        if (s.pgCursor->gone) {
            s.chunkRows = 0;
            return tr->reportFailure(0, QStringLiteral("游标已随读它的事务一起结束，"
                                                       "其余的行不能再读。"));
        }
        const QByteArray command = "FETCH FORWARD " + QByteArray::number(kCursorChunk) + " FROM " + s.pgCursor->name;
        // The old chunk is freed before the next one is asked for, so only one is held in memory.
        // exchange() leaves null behind, so that a failed FETCH does not leave a freed result in
        // the run.
        if (s.run->res)
            PQclear(std::exchange(s.run->res, nullptr));
        PGresult* res = d.pgExchange([&](PGconn* c) { return PQsendQuery(c, command.constData()); });
        if (!res || PQresultStatus(res) != PGRES_TUPLES_OK) {
            // The error is taken from the result before PQclear() frees it.
            const QSqlError error = pgError(d.pgConn, res);
            PQclear(res);
            s.chunkRows = 0;
            return d.fail(tr, error);
        }
        s.run->res = res;
        // Stands before the first row, so that next() steps onto row 0.
        s.run->row = -1;
        s.chunkRows = PQntuples(res);
        // The column types are the same in each chunk and are worked out once.
        if (s.run->pgTypes.empty())
            s.run->pgTypes = pgTypesOf(res);
        rc = d.next(tr, *s.run);
    }
    if (rc < 0)
        return -1;
    // The end is a success with code 100; out keeps its old values and the cursor stays open until
    // close().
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
    // The server cursor exists only on the connection it was opened on, so CLOSE is sent only if
    // the handle is still the same.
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
    // Saved before close(), which sets a status of its own and would hide why the procedure
    // failed.
    const long code = sqlCode();
    const QString text = sqlErrText();
    const long dbCode = sqlDbCode();
    const QString returnData = sqlReturnData();
    p.close();
    // A failure of the procedure goes first; a call that went well but gave no valid date is
    // reported as a failure too. The caller gets an invalid QDateTime in both cases.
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
    // A scope left without commit() or rollback(), by an early return or an exception, undoes its
    // work here. The Transaction may have been destroyed or disconnected before the scope, and
    // then there is nothing to roll back.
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
    // After a failed commit the scope stays open: the caller may try again, and otherwise the
    // destructor rolls back.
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
    // Set before the rollback is tried, so the destructor does not repeat one that failed.
    state_ = State::RolledBack;
    if (!isValid(transaction_.data()))
        return -1;
    return rollbackKeepingStatus();
}

// Rolls back and then restores the status from before, so the error that led to the rollback can
// still be read afterwards. If the rollback itself fails, its own status stays.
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
