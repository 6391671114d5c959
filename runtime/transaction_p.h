// Transaction's inside (runtime/transaction.h): its state, and the members
// that work on it, defined by subject in files of their own. Included only by
// them:
//   transaction.cpp             the public members, connect() as its steps,
//                               commit and rollback, the connection's state,
//                               Cursor, TransactionScope
//   transaction_sqlitefile.cpp  the SQLite file: where a connect goes, its
//                               opening and setting up, a damaged, held,
//                               read-only or full file told as such, the side
//                               files a failed connect made removed again
//   transaction_pg.cpp          PostgreSQL: the server named and its faults,
//                               the session's settings, every exchange with
//                               the server, server cursors and what is freed
//                               on it
//   transaction_waits.cpp       the waits and beats: the statement and lock
//                               limits, progress beats, the helper thread for
//                               a long engine step, a socket waited on
//   transaction_statements.cpp  statements: prepared, cached, bound, run, and
//                               their rows read
// An Impl is used on the thread that connected its Transaction; offBeat's
// helper thread works on the native connection only while that thread waits
// for it. Every member that can fail reports the failure on the Transaction
// it is given (SQLCode -1 and the rest, see transaction.h) and says so by
// its result. Private to the runtime: the helpers live in rt::internal,
// and nothing declared here is exported by the library (hidden).
#pragma once

#include "runtime/pq_p.h"
#include "runtime/progress.h"
#include "runtime/transaction.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QVarLengthArray>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <sqlite3.h>
#include <system_error>

#pragma GCC visibility push(hidden)

namespace rt::internal {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kDefaultConnectTimeout = 10;    // seconds
constexpr int kDefaultStatementTimeout = 30;  // seconds
// While the work's progress is watched (runtime/progress.h), every statement
// beats as it ends, and a wait inside one at least this often (PostgreSQL:
// the wait for the server's answer in slices; SQLite: its engine calls back
// every so many of its steps, a wait for another writer sleeps in short
// turns, a helper thread's work is waited for in slices); the observer hears
// of a beat at most every 200 ms (rt::progressBeat).
constexpr int kBeatMs = 50;

// The driver's native connection of a Qt connection (nullptr when it is
// another driver's or none).
sqlite3* sqliteOf(const QSqlDatabase& db);
PGconn* pgOf(const QSqlDatabase& db);

// Whether the statement's first keyword (upper case, past blanks and opening
// parentheses) is one of `keywords`.
bool headIn(const QString& sql, std::initializer_list<const char*> keywords);

// A statement's failure as the Qt SQL error the translation reads
// (runtime/dberror.h): SQLite's extended code and message.
QSqlError sqliteError(sqlite3* conn);

// PostgreSQL's: the SQLSTATE and the message of the failed statement with its
// DETAIL (never the statement text, so never a bound value); the
// connection's message when there is no result or the connection is gone.
QSqlError pgError(PGconn* conn, const PGresult* res);

// The column types of a PostgreSQL result.
std::vector<Type> pgTypesOf(const PGresult* res);

// Waits until `fd` is ready for `events`, at most until `deadline`; false
// when the time ran out (an error of the socket counts as ready: the caller's
// read or write then finds it). While the work's progress is watched, `beat`
// is called every kBeatMs of the wait and each time the socket is ready (an
// answer that comes in pieces faster than that still beats).
bool waitSocket(int fd, short events, const QDeadlineTimer& deadline, const std::function<void()>& beat);

// Where a SQLite connect goes (see the header): the file, whether it is to
// be made, or an error with its fault.
struct SqliteFile {
    QString file;
    bool isNew = false;
    QString error;
    Transaction::ConnectFault fault = Transaction::ConnectFault::Refused;
};

// After a failed connect to an existing SQLite file: the side files it made
// (`before`: which of the log and its index were there before it) removed
// while no process holds the file, the log only when empty. A side file that
// was there before stays.
void removeSideFilesMade(const QString& file, const std::array<bool, 2>& before);

// A SQLite file another program holds for its own use past the busy wait,
// as the operator is told it (the connect's refusal; an upgrade that met
// the hold before it wrote anything): `file` as shown.
QString heldFileText(const QString& file);

// A PostgreSQL server name: "host", "host:port", "[v6addr]" or
// "[v6addr]:port"; the host of letters, digits, '-' and '.', the v6
// address of hex digits, ':' and '.', the port 1..65535 (5432 when left
// out). Blanks around the name are ignored; anything else is no server name.
struct ServerAddress {
    QString host;
    int port = 5432;
};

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

}  // namespace rt::internal

namespace rt {

// The states of public classes: hidden too (the visibility of a class
// nested in an exported one is otherwise that class's).
struct [[gnu::visibility("hidden")]] Cursor::State {
    QPointer<Transaction> tr;
    qint64 handle = 0;
    QString sql;
    Args args;
    bool open = false;
    std::unique_ptr<internal::Run> run;
    std::shared_ptr<internal::PgCursor> pgCursor;  // PostgreSQL: the server cursor; null: the whole result is at hand
    int chunkRows = 0;                   // rows of the last chunk fetched

    void reset()
    {
        run.reset();
        open = false;
    }
};

struct [[gnu::visibility("hidden")]] Transaction::Impl {
    using SqliteFile = internal::SqliteFile;
    using ServerAddress = internal::ServerAddress;
    using Prepared = internal::Prepared;
    using Run = internal::Run;
    using PgCursor = internal::PgCursor;

    QString dbms, database, userId, dbPass, logId, logPass, serverName, dbParm, lock;
    bool autoCommit = false;
    int connectTimeout = internal::kDefaultConnectTimeout;
    int statementTimeout = internal::kDefaultStatementTimeout;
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

    // The connection (transaction.cpp) -------------------------------------

    bool nativeInTransaction() const;

    bool connectionBad() const { return backend == Backend::PostgreSQL && (!pgConn || PQstatus(pgConn) == CONNECTION_BAD); }

    bool hasNative() const { return sqliteConn || pgConn; }

    // Every failure of the connection goes through here: a lost connection
    // inside an open transaction leaves it failed until rollback().
    long fail(Transaction* tr, const QSqlError& error);

    // A cursor of this connection, reset when the connection closes.
    void track(const std::shared_ptr<Cursor::State>& cursor);

    QByteArray newName(const char* prefix) { return QByteArray(prefix) + QByteArray::number(++lastName); }

    // Before a statement: false, with the failure reported, when it cannot
    // run. With reconnecting on, a connection found lost outside work is
    // made again first, once per turn of the event loop (transaction.h).
    bool ready(Transaction* tr);

    // No more attempts until the event loop turns.
    void hold(Transaction* tr);

    QString reconnectFailedText() const;

    void closeConnection();

    // Connecting: connect() in its steps ---------------------------------------

    // One connect under way: the Qt connection it opens, and what it made,
    // let go again (release) should it fail.
    struct Connecting {
        Backend backend = Backend::None;
        qint64 handle = 0;
        QString name;   // the Qt connection's
        QSqlDatabase db;
        SqliteFile target;                       // SQLite: the file
        std::array<bool, 2> sideFilesBefore{};   // SQLite: its side files there before the connect
        ServerAddress address;                   // PostgreSQL: the server
        bool released = false;
    };

    // The faults of the last connect forgotten (transaction.cpp).
    void clearConnectFaults();

    // SQLite (transaction_sqlitefile.cpp): the file found (an existing one)
    // or named (one to make in the data folder), opened, read through its
    // schema (a file that is no database or a damaged one fails here), set
    // up (WAL, foreign keys, the decimal functions); 0, or -1 with the
    // failure and its ConnectFault reported and what the connect made let go.
    long openSqlite(Transaction* tr, Connecting& c);

    // PostgreSQL (transaction_pg.cpp): the server name read, the server
    // reached and logged in to, the session's settings made and the session
    // itself read; 0, or -1 with the failure (and its ServerFault) reported.
    long openPostgres(Transaction* tr, Connecting& c);

    // The connection opened becomes this object's (transaction.cpp).
    void takeConnection(const Connecting& c);

    // The connection let go, and what this connect made beside a SQLite
    // file removed (once) (transaction.cpp).
    void release(Connecting& c);

    // A failure of the connect: the fault and text given, or those of the
    // driver's error; the connection let go first (transaction.cpp).
    long connectFailed(Transaction* tr, Connecting& c, const QSqlError& error,
                       ConnectFault fault = ConnectFault::Refused, const QString& text = {});

    // SQLite: the fault a result code of opening or setting up the file
    // shows; `systemError` the system's error number of a failed write
    // (transaction_sqlitefile.cpp).
    long sqliteFailure(Transaction* tr, Connecting& c, const QSqlError& error, int code, int systemError = 0);

    // PostgreSQL: a failure the server or the way to it caused, told as what
    // happened (see the header), the driver's words after it for the log
    // (transaction_pg.cpp).
    long serverFailure(Transaction* tr, Connecting& c, const QSqlError& error, ServerFault fault);

    // PostgreSQL: the session's settings (isolation, statement time-out, no
    // JIT ...) and the session itself read, to be found again should the
    // connection go (transaction_pg.cpp).
    long pgSessionSettings(Transaction* tr, Connecting& c);

    // The waits and beats (transaction_waits.cpp) ------------------------------

    // A statement's end, or its wait: the step goes on (runtime/progress.h).
    void beat();
    // Anything asked of the connection while its statement beats is refused.
    bool refusedWhileBeating(Transaction* tr);
    // SQLite: its engine beats (a call-back every kSqliteBeatSteps of its
    // steps, and a wait for another writer in short sleeps, as long as the
    // busy timeout) while the work's progress is watched; else the busy
    // timeout is SQLite's own again.
    void followProgress();
    static int sqliteStepBeat(void* self);
    static int sqliteBusyBeat(void* self, int attempt);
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
        while (done.wait_for(std::chrono::milliseconds(internal::kBeatMs)) != std::future_status::ready)
            beat();
        onHelper = false;
        return done.get();
    }
    // PostgreSQL, a wait without limit: the socket's keepalive probes find a
    // server gone out of reach (see kKeepaliveIdle); set once per connection.
    void watchSilence(int fd);

    QString timedOutText() const;

    // PostgreSQL's exchange (transaction_pg.cpp) -------------------------------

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
    void noteTransactionEnd(PGTransactionStatusType before, const PGresult* res);

    // The connection's server cursors are gone (it failed or closes).
    void forgetServerCursors();

    // The waiting half of pgExchange: what was handed to libpq is sent, and
    // the server's answer read.
    PGresult* pgAwait();

    // The server did not answer in time: the connection is shut (the server
    // ends the session once it finds the socket closed) and libpq left idle
    // with the connection bad.
    PGresult* dropUnanswered();

    // Runs `command` (one statement, no parameters) within the statement
    // time-out: its result (PQclear it), or nullptr with the failure
    // reported on `tr` (when given).
    PGresult* pgRun(Transaction* tr, const QByteArray& command);

    // Statements and cursors dropped on PostgreSQL are freed on the server
    // once no transaction is open, where a failing DEALLOCATE or CLOSE can
    // abort nothing. A cursor gone by then (with the transaction it lived
    // in) is not closed: the server would refuse it.
    void dropOnServer(const QByteArray& command, const std::shared_ptr<PgCursor>& cursor = {});
    void flushCleanup();

    // Statements (transaction_statements.cpp) ----------------------------------

    void forget(const std::shared_ptr<Prepared>& p);
    void clearCache();
    void forgetLast();

    // PostgreSQL: the statement `sql` as sent (its text with $1, $2 ...);
    // false when the text holds several statements.
    static bool describePg(Prepared* p, const QString& sql);

    // Sends `sql` to be prepared as a named statement without waiting for
    // the answer (PostgreSQL, nothing else on its way, no transaction open,
    // a kind the cache keeps, not in it yet): the server prepares it while
    // the program goes on. Nothing otherwise, and nothing reported.
    void prepareAhead(const QString& sql);

    // Reads the answer to the statement prepared ahead: prepared, it joins
    // the cache; refused (or the connection failed), it is forgotten, and
    // its run prepares it again and reports what fails.
    void settleAhead();

    // Prepares `sql` (one statement, see runtime/sql.h); nullptr with the
    // error reported. `cached`: PostgreSQL keeps a named statement for the
    // preparable kinds; SQLite keeps the statement for reuse.
    std::shared_ptr<Prepared> prepare(Transaction* tr, const QString& sql, bool cached);

    // The cached statement for `sql`, prepared on first use; a statement
    // whose rows are being read is not reused (a fresh one is made).
    std::shared_ptr<Prepared> statement(Transaction* tr, const QString& sql);

    using Params = std::span<const sql::Parameter>;

    // The cached statement for `sql`, started with `args` (see start()).
    bool run(Transaction* tr, const QString& sql, const Args& args, Run& out);

    // Binds `args` and runs the statement (SQLite: up to its first row);
    // false with the error reported.
    // `pgCommand`: a text to run on PostgreSQL in place of the statement's
    // own (a cursor's DECLARE), with the same parameters.
    bool start(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, const Args& args, Run& run,
               const QByteArray& pgCommand = {});

    // `args` as the driver binds them; false with the error reported.
    using ParamArray = QVarLengthArray<sql::Parameter, 8>;
    bool parameters(Transaction* tr, const Args& args, ParamArray& out) const;

    bool countMatches(Transaction* tr, const Prepared& p, size_t given);

    // Runs a statement that gives no rows (parameters made, their number
    // checked): SQLCode 0 with SQLNRows the rows affected, or -1.
    long runToEnd(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, Params params);

    // start() with the parameters made already (their number checked).
    // `inPlace`: the run ends before `params` go (runToEnd), so SQLite may
    // read their texts where they are rather than copy them.
    bool startBound(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, Params params, Run& run,
                    const QByteArray& pgCommand = {}, bool inPlace = false);

    bool startSqlite(Transaction* tr, const std::shared_ptr<Prepared>& p, const Params& params, Run& run,
                     bool inPlace = false);

    bool startPg(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, const Params& params,
                 Run& run, const QByteArray& text = {});

    // Moves to the next row: 1 a row, 0 no more, -1 failed (reported).
    int next(Transaction* tr, Run& run);
};

}  // namespace rt

#pragma GCC visibility pop
