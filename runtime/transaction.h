// Transaction: one connection to the application's database and the
// embedded SQL run on it. Qt SQL opens and closes the connection and runs
// BEGIN / COMMIT / ROLLBACK; every statement runs on the same native
// connection through the driver's own interface (SQLite's C API; libpq with
// protocol parameters), and rows are read from it in place.
//
// Backend (decided at connect()):
//   - DBMS naming SQLite ("sqlite" anywhere, any case) or PostgreSQL
//     ("postgres" anywhere) forces that backend;
//   - otherwise ServerName decides: "sqlite:<file>", or a name holding "/" or
//     ending in ".db", is a SQLite file; anything else is a PostgreSQL
//     server, with Database the database name and LogId / LogPass the login
//     (UserId / DBPass when LogId is empty).
//     So the application's DBMS "MSS Microsoft SQL Server 6.x" with
//     ServerName from the "dbserver" setting works on both backends.
//   - SQLite forced by DBMS with an empty ServerName uses Database as file.
//   An empty ServerName (and, for SQLite, no file) fails the connect.
// PostgreSQL server names: "host", "host:port", "[v6addr]" or
//   "[v6addr]:port" (blanks around the name ignored): the host of ASCII
//   letters, digits, '-' and '.' (a name or an IPv4 address), the v6 address
//   of hex digits, ':' and '.', the port 1..65535 (default 5432). Anything
//   else (blanks or ';', '=', '/', quotes inside, connection-string text, an
//   empty host, a bad port) fails the connect before anything reaches a
//   server: SQLCode -1, SQLDBCode 10005, SQLErrText
//   "数据库服务器名无效：应为主机名或地址，可带端口" (the name is not in it).
//   isValidServerName() applies the same rule.
// SQLite files: a relative name is taken inside rt::dataFolder(). The file's
//   path is resolved physically as far as it exists (symlinks, "..") and
//   opened in that form. An existing file is opened wherever it is. A new
//   file is created only from a plain file name (no '/' or '\\', not "." or
//   "..", no control character), directly in the data folder, which is
//   created when missing; createdFile() then says so. Any other name must
//   name an existing file, else the connect fails (SQLCode -1, SQLDBCode
//   10005, SQLErrText "数据库文件不存在：<the path as given, made
//   absolute>") and nothing is created: a mistyped server address never
//   becomes a new database. ":memory:" is an in-memory database.
// Faults of the file (connectFault(), SQLDBCode 10005, the SQLErrText naming
//   the file or folder, never the login):
//   DamagedFile  the file is no SQLite database or its schema is damaged:
//                "数据库文件已损坏：<file>";
//   ReadOnly     the data folder cannot be created or written (a new file,
//                or the journal beside an existing one):
//                "数据文件夹不能写入：<folder>"; the file itself cannot be
//                written: "数据库文件不能写入：<file>".
//   NoRoom       the file or its side files (the log and its index, which
//                the first read writes) cannot be written for want of room
//                (rt::writeShortage, runtime/files.h): "数据库 <file> 无法打开：
//                文件夹 <folder> 所在的磁盘已满（只有 <n> 可用）。请在该磁盘上腾出
//                空间后重新启动本程序。" or "数据库 <file> 无法打开：超出文件大小的
//                限制（<limit>）。请解除文件大小的限制后重新启动本程序。"
//   Locked       another program holds the file for itself (its own lock
//                on the whole file) past the busy timeout: "数据库 <file> 无法
//                打开：它正被其他程序独占使用（等待 5 秒后仍未释放）。请关闭该程序后
//                重新启动本程序。"
//   A file this connect created is removed again when the connect fails,
//   and so are the log and the index of the log beside an existing file
//   that this connect made (they were not there before it), unless a
//   program holds the file, the log only when it is empty. One that was
//   there before stays, whatever it holds.
//
// Waiting on the server (PostgreSQL; seconds, at least 1; a statement time-out
// of 0 for none):
//   connectTimeout() (default 10) bounds a connect(); statementTimeout()
//   (default 30) bounds every exchange with the server after it: each
//   statement, prepare, cursor fetch, BEGIN / COMMIT / ROLLBACK. The server
//   itself is told the statement time-out (its statement_timeout, set at
//   connect()), so a statement that runs too long on a working server fails
//   there (SQLSTATE 57014 in SQLReturnData) and the connection stays usable.
//   A server that does not answer at all (stopped, cut off) is waited for
//   half a second longer; then the connection is dropped and the operation
//   fails as on a lost connection: SQLDBCode 10025, SQLReturnData "57014",
//   SQLErrText "数据库服务器在 <n> 秒内没有响应，连接已断开。", and every
//   later statement fails the same way until disconnect() or reconnect().
//   A COMMIT sent to such a server may still take effect when it goes on:
//   see "A COMMIT in doubt" below. A change of
//   statementTimeout() bounds the client's wait at once; the server's own
//   limit stays the one set at connect() unless the caller changes it
//   (SET LOCAL statement_timeout). SQLite waits only for another writer
//   (busy timeout, below).
//   A statement time-out of 0 (long work a clerk's limit must not cut: the
//   schema's upgrade, a benchmark's fill) sets none: connect() tells the
//   server none, and the client waits for an answer as long as the server
//   is there: the connection's keepalive probes (the first after 10 s of
//   silence, then every 5 s; four unanswered, or data unacknowledged for 30
//   s) find a server gone out of reach, which fails as a lost connection
//   (10025). A server still there that stops working on the statement is
//   not found out: what waits on it shows its time (below).
//
// Beats (runtime/progress.h): while the work's progress is watched, every
// statement says that the step goes on (rt::progressBeat) as it ends, at
// each row read and every 50 ms while it runs, so a screen showing the step
// stays drawn: PostgreSQL waits for the answer in slices and beats at each
// piece of it that comes (an answer that comes a piece at a time, rows or
// the server's warnings, never keeps the wait from beating); SQLite's
// engine calls back every 10,000 of its steps, its wait for another writer
// sleeps in turns of 20 ms up to the busy timeout, and what may spend long
// in one step of the engine (a COMMIT with the log's checkpoint that may
// follow it, a statement run by executeImmediate: a table dropped, an index
// made; a PRAGMA: a check of the file) runs its first step on a helper
// thread while this one waits in slices. Meanwhile the connection refuses
// anything else asked of it (a statement, a fetch, commit, rollback,
// disconnect: SQLCode -1, "A statement is still running on this
// connection; ...").
//
// No JIT compilation (PostgreSQL): connect() turns the server's JIT
// compiler off for the session (SET jit = off; servers from version 11 on
// have one, older ones are left as they are). The program's statements are
// keyed reads, saves and report selects of at most a few hundred thousand
// rows, whose planned cost (a keyed subquery per row counts fully) crosses
// the server's jit_above_cost from a month's report on and its inlining and
// optimising thresholds from a quarter's, and compiling them took longer
// than running them: the employee gross-margin report over a quarter of a
// million-ticket stock read in 1.1 s with JIT, 0.6 s without. The longest
// aggregates (the charts' counts over the whole stock) plan below the
// threshold at that size and ran no faster compiled. A statement that would
// gain from it can ask for it inside its transaction (SET LOCAL jit = on).
// Each Transaction object has its own Qt connection (name "rt.transaction.N")
// and must be used on the thread that connected it.
//
// Transactions: with AutoCommit off (the default), a transaction begins
// lazily right before the first statement that may write, and lasts until
// commit() or rollback(). Statements that only read and run before that see
// the latest committed data, as they would inside a read-committed
// transaction; this keeps SQLite from holding a stale read snapshot (which
// would make the later write fail) and PostgreSQL from sitting "idle in
// transaction" behind a screen that only reads. With Lock "RR" or "TS" on
// PostgreSQL every statement begins the transaction (snapshot isolation).
// AutoCommit on: each statement commits itself; a transaction that is open
// when AutoCommit is switched on stays open until commit() or rollback().
//   SQLite: WAL journal, deferred BEGIN, foreign keys on, busy timeout 5 s
//   (a writer waits up to 5 s for another writer, then fails with 1205);
//   the log (-wal file) is cut back to 64 MB whenever it starts over
//   (journal_size_limit), so a large transaction leaves no large log behind.
//   PostgreSQL: read committed; Lock "RU"/"RC" read committed, "RR"
//   repeatable read, "TS" serializable. A failed statement inside an open
//   transaction leaves it aborted until rollback(); commit() of such a
//   transaction rolls it back and fails (SQLDBCode 3998).
// A lost connection (SQLDBCode 10025) while a transaction is open leaves
// the transaction failed until rollback(): commit() then fails (-1, SQLDBCode
// 10025, "与数据库服务器的连接已断开，本次修改没有提交。") instead of reporting the
// lost work as committed; rollback() clears the state (0).
// A COMMIT in doubt (PostgreSQL): when the connection goes after the COMMIT
// was handed to the server (dropped, or a server that did not answer within
// the statement time-out), the server may or may not have carried it out.
// commit() then fails with SQLDBCode 10025, SQLReturnData "08007"
// (kCommitInDoubtState, runtime/dberror.h) and a text ending
// "提交是否已完成不能确定。" ("数据库服务器在 <n> 秒内没有响应，连接已断开；…"
// after a time-out, "与数据库服务器的连接在提交时断开；…" otherwise);
// commitInDoubt() tells it by these codes. The caller finds out by looking
// for what it wrote on a new connection: reconnect(), endLostSession(), its
// own SELECT. SQLite never leaves a COMMIT in doubt.
//
// Reconnecting (PostgreSQL):
//   reconnect() drops the connection (whatever it held is gone: the server
//   rolls its open transaction back; cursors and prepared statements go)
//   and connects again with the same settings; the object, and everything
//   bound to it (DataWindows, datastores), goes on with the new connection.
//   Not connected: connect(). On success it asks the server to end the
//   session of the replaced connection, should it linger (a server that has
//   not yet seen its client go keeps its locks); a session is known by its
//   process and start time, read at connect(). On failure the object stays
//   connected with its connection lost (connectionLost() true; statements
//   fail until a reconnect succeeds or disconnect()): SQLDBCode 10005,
//   SQLErrText "与数据库服务器 <ServerName> 的连接已断开，重新连接没有成功。",
//   SQLReturnData the driver's reason.
//   endLostSession(), after a reconnect: waits until the server has ended
//   the session of the replaced connection, at most the statement time-out,
//   so that nothing it still held (a COMMIT in doubt) can take effect later:
//   0 when it has ended (at once when there was none, and on SQLite), -1
//   when it is still there ("数据库服务器上断开前的会话在 <n> 秒内没有结
//   束。", SQLDBCode 1205) or the server cannot be asked.
//   With setReconnecting(true) (off by default; the application turns it on
//   for sqlca) a statement that starts new work (none of this object's
//   transaction open) on a connection found lost (connectionLost()) first
//   reconnects, once per turn of the event loop: a failed attempt raises the
//   event "reconnectfailed" on the object (no arguments; the status that of
//   the failed reconnect), where the application tells the operator; after
//   it (and after a failed reconnect() call) the statements of the same turn
//   fail at once with that status, and the next turn (the operator's next
//   action) tries again. Inside a transaction
//   nothing is reconnected: the statement fails and the transaction stays
//   failed until rollback(), after which the next statement starts afresh.
//   SQLite: nothing to lose, nothing is reconnected.
// commit() / rollback() with no transaction open succeed (0); on a
// transaction that is not connected they fail (-1). disconnect() and the
// destructor roll back what is not committed.
//
// Status: every operation sets SQLCode (0 ok, 100 not found / no more rows,
// -1 error) and returns it; on -1 also SQLDBCode, SQLErrText and
// SQLReturnData (see runtime/dberror.h for the codes), which are cleared on
// success. SQLNRows: rows affected (execute), rows given (selectInto, fetch).
// A statement on a transaction that is not connected fails with SQLDBCode
// 10005. A lost server connection gives -1 with SQLDBCode 10025 and
// SQLErrText "与数据库服务器的连接已断开。" (rt::lostConnectionText()); the object
// stays "connected" (dbHandle() != 0) until disconnect(). A text holding a
// second statement, a wrong number of arguments or an unbindable value
// (runtime/sql.h) fails before anything reaches the database. Error texts
// never carry bound values: PostgreSQL's are built from the message of the
// failed statement (placeholders only), without the DETAIL of an integrity
// error and without the quoted input of a data error.
//
// Prepared statements are cached per SQL text, per connection (PostgreSQL:
// named server-side statements for SELECT / INSERT / UPDATE / DELETE /
// VALUES / WITH / TABLE; other statements are sent unnamed each time; a
// cursor's text is declared anew at each open). A statement whose rows are
// being read is not shared: a second use of its text meanwhile (two cursors
// open on one text) runs a statement of its own.
// Cursors read SQLite rows step by step and PostgreSQL rows from a server
// cursor (DECLARE ... WITH HOLD) 1,000 at a time, so a cursor may stay open
// across other statements, commit() and rollback() of later work; a cursor
// declared inside a transaction that is rolled back is gone with it, and so
// is one whose query locks rows (FOR UPDATE ...: no HOLD) when its
// transaction ends either way. The server is never asked for a cursor it no
// longer has: its close sends nothing, and a fetch past the rows at hand
// fails (-1) without a statement.
#pragma once

#include "runtime/dberror.h"
#include "runtime/export.h"
#include "runtime/object.h"
#include "runtime/procedures.h"
#include "runtime/sql.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>
#include <span>

namespace rt {

class RT_EXPORT Transaction : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "transaction")
    Q_PROPERTY(QString DBMS READ dbms WRITE setDbms)
    Q_PROPERTY(QString Database READ database WRITE setDatabase)
    Q_PROPERTY(QString UserId READ userId WRITE setUserId)
    Q_PROPERTY(QString DBPass READ dbPass WRITE setDbPass)
    Q_PROPERTY(QString LogId READ logId WRITE setLogId)
    Q_PROPERTY(QString LogPass READ logPass WRITE setLogPass)
    Q_PROPERTY(QString ServerName READ serverName WRITE setServerName)
    Q_PROPERTY(bool AutoCommit READ autoCommit WRITE setAutoCommit)
    Q_PROPERTY(QString DBParm READ dbParm WRITE setDbParm)
    Q_PROPERTY(QString Lock READ lock WRITE setLock)
    Q_PROPERTY(long SQLCode READ sqlCode WRITE setSqlCode)
    Q_PROPERTY(long SQLNRows READ sqlNRows WRITE setSqlNRows)
    Q_PROPERTY(long SQLDBCode READ sqlDbCode WRITE setSqlDbCode)
    Q_PROPERTY(QString SQLErrText READ sqlErrText WRITE setSqlErrText)
    Q_PROPERTY(QString SQLReturnData READ sqlReturnData WRITE setSqlReturnData)
public:
    explicit Transaction(QObject* parent = nullptr);
    ~Transaction() override;

    // Connection settings.
    QString dbms() const;
    void setDbms(const QString& v);
    QString database() const;
    void setDatabase(const QString& v);
    QString userId() const;
    void setUserId(const QString& v);
    QString dbPass() const;
    void setDbPass(const QString& v);
    QString logId() const;
    void setLogId(const QString& v);
    QString logPass() const;
    void setLogPass(const QString& v);
    QString serverName() const;
    void setServerName(const QString& v);
    bool autoCommit() const;
    void setAutoCommit(bool v);
    QString dbParm() const;                 // kept for the application; not interpreted
    void setDbParm(const QString& v);
    QString lock() const;                   // isolation level, see above; read at connect()
    void setLock(const QString& v);

    // Status of the last operation.
    long sqlCode() const;
    long sqlNRows() const;
    long sqlDbCode() const;
    QString sqlErrText() const;
    QString sqlReturnData() const;
    void setSqlCode(long v);
    void setSqlNRows(long v);
    void setSqlDbCode(long v);
    void setSqlErrText(const QString& v);
    void setSqlReturnData(const QString& v);

    // Waits on the server, in seconds (see above); a statement time-out of 0
    // is none, any other value below 1 counts as 1.
    int connectTimeout() const;
    void setConnectTimeout(int seconds);
    int statementTimeout() const;
    void setStatementTimeout(int seconds);

    // The backend the settings select (see above), and the one in use.
    static Backend backendFor(const QString& dbms, const QString& serverName);
    // Whether connect() takes `serverName` as a PostgreSQL server (see above).
    static bool isValidServerName(const QString& serverName);
    Backend backend() const;                // None when not connected
    // The most values one statement may bind on this connection: SQLite's
    // limit of the connection (SQLITE_LIMIT_VARIABLE_NUMBER, as it stands
    // now), PostgreSQL's 65,535 parameters of a statement; 0 when not
    // connected.
    int mostParameters() const;

    // Why the last connect() failed: None after a success (or before any
    // connect), Refused for every failure the server name or the login may
    // cause (nothing reached, login refused, a bad name, a missing file),
    // DamagedFile, ReadOnly, NoRoom and Locked for the SQLite file's faults
    // (see above).
    enum class ConnectFault { None, Refused, DamagedFile, ReadOnly, NoRoom, Locked };
    ConnectFault connectFault() const;
    // What happened to the last connect() that reached for a PostgreSQL
    // server and failed there (connectFault() Refused). A connect asks the
    // server once: libpq first, its errors told by their SQLSTATE alone
    // (PQERRORS_SQLSTATE), and the driver's connection only once the server
    // has let that login in, so a refused login is one refused attempt at
    // the server. What the server refused with is read from its SQLSTATE,
    // never its words (serverFaultOfState): 28P01 a refused password (Login:
    // the login or its password), 28000 a login the server does not let in
    // (LoginNotAllowed: a role without LOGIN, one it does not know, none of
    // pg_hba.conf's lines for it; told with what the server's administrator
    // does), 3D000 no such database, 42501 no CONNECT right on the database
    // (NoConnectRight, told with the GRANT), any other code Other. A server
    // that asked for a password when none was given and none was found for
    // that server and login in the password file (passwordFile(): a file
    // others may read is not used) is NoPassword, read from libpq's state
    // (PQconnectionNeedsPassword). Where nothing answered, what happened is
    // read from libpq's and the system's words (serverFaultOf: read in the
    // C locale whatever the machine's language): the server refused the
    // connection (nothing listens at its port), cannot be reached (no route,
    // no such host name), did not answer within the connect time-out, or
    // something else. Should the driver's own connection then fail, its
    // words are read the same way, the server's in English or in Chinese as
    // its lc_messages give them (the names the connect sent, which the
    // server quotes in its answer, never read as its words, whatever they
    // hold). None after a success and for every other failure (the SQLite
    // file's, a bad server name).
    // serverFaultText() is the operator's sentence for it (one for each
    // fault, in transaction_pg.cpp's serverFaultSentence), naming the server
    // as "host:port" ("[v6addr]:port") and, where it matters, the host, the
    // login, the database, the password file or the connect time-out in
    // seconds, never the password nor the server's own words; Other sends
    // the operator to the database-error log. What is to be corrected where
    // the login or the database is the cause is the caller's to say (the
    // settings file's keys: DatabaseSettings::loginCorrection). SQLErrText
    // is that sentence, then on a line of its own "服务器的答复：" and libpq's
    // or the driver's text as it came (for the log); SQLReturnData the
    // SQLSTATE of a refusal.
    enum class ServerFault {
        None,
        Refused,
        Unreachable,
        UnknownHost,
        TimedOut,
        Login,
        NoPassword,
        LoginNotAllowed,
        NoDatabase,
        NoConnectRight,
        Other
    };
    ServerFault serverFault() const;
    QString serverFaultText() const;
    // `namesSent`: the login and the database the connect sent.
    static ServerFault serverFaultOf(const QString& driverText, const QStringList& namesSent = {});
    // The fault of the server's SQLSTATE `state` (above); `fromText` when
    // the server sent none ("").
    static ServerFault serverFaultOfState(const QByteArray& state, ServerFault fromText);
    // The password file libpq reads: $PGPASSFILE, else ~/.pgpass.
    static QString passwordFile();
    // True when the last successful connect() created its SQLite file.
    bool createdFile() const;
    // True when connected but the connection to the server is gone: after
    // an operation failed on it (10025, a time-out included), when the
    // server has ended the session since (PostgreSQL; what the server sent
    // is read without waiting), or after a reconnect() that failed. The
    // object stays connected until disconnect(); a caller that wants to go
    // on reconnects (see above).
    bool connectionLost();
    // The last operation was a commit() whose COMMIT is in doubt (above):
    // SQLCode -1, SQLDBCode 10025, SQLReturnData "08007". TransactionScope's
    // rollback keeps that status readable.
    bool commitInDoubt() const;
    // Why the last operation failed, read from its codes (never its text).
    // busy(): it waited for another session and gave up (rt::isBusyCode,
    // runtime/dberror.h): SQLDBCode 1205, or the server's statement
    // time-out with the connection kept (57014); nothing of the work is
    // stored and it can simply be done again. timedOut(): the statement
    // time-out ended it, the server's (57014, the connection kept) or the
    // client's wait for a server that did not answer (10025, the connection
    // dropped); SQLReturnData "57014" either way. Ask before a rollback that
    // reports success (rollback() clears the fields; TransactionScope's
    // keeps them).
    bool busy() const;
    bool timedOut() const;
    // Reconnecting (above).
    long reconnect();
    long endLostSession();
    bool reconnecting() const;
    void setReconnecting(bool on);

    qint64 dbHandle() const;                // 0 when not connected
    bool isConnected() const { return dbHandle() != 0; }
    bool inTransaction() const;             // a transaction is open on the connection
    // Work a rollback would discard: true once an INSERT / UPDATE / DELETE,
    // DDL or other statement that may write has succeeded inside the open
    // transaction (through execute, executeBound, executeImmediate, a
    // cursor or procedure, the DataWindow engine's update), until commit(),
    // rollback() or disconnect() ends it. Reads never count, not even those
    // that open a transaction under Lock "RR"/"TS"; a write that failed
    // counts only when an earlier one succeeded. False when not connected
    // and under AutoCommit (each statement commits itself).
    bool hasPendingWrites() const;

    long connect();
    long disconnect();
    long commit();
    long rollback();

    // Embedded SQL. `sql` holds '?' placeholders for `args` (runtime/sql.h).
    // INSERT / UPDATE / DELETE / DDL (DDL takes no parameters on PostgreSQL).
    long execute(const QString& sql, const Args& args = {});
    // The same with the values already in the form the driver binds
    // (sql::parameterFor), for code that makes them straight from its own
    // storage (the DataWindow engine's updates).
    long executeBound(const QString& sql, std::span<const sql::Parameter> params);
    // One row into `out` (resized to the column count): 0; no row: 100; more
    // than one row: -1 ("查询返回了不止一行。"); `out` is left
    // alone unless the result is 0.
    long selectInto(const QString& sql, const Args& args, std::vector<Value>& out);
    Cursor declareCursor(const QString& sql, const Args& args = {});
    // One statement text made by code, run as it is (no parameters, not
    // cached; DDL included; still one statement only).
    long executeImmediate(const QString& text);
    Procedure declareProcedure(const QString& name, std::vector<ProcParam> params = {});

    // The database server's current date and time through the procedure
    // "get_sysdatetime", a wall-clock value (in Qt::UTC, runtime/datetime.h);
    // an invalid QDateTime (and SQLCode -1) on failure.
    QDateTime serverDateTime();

    // For code that reads rows into its own storage (the DataWindow engine):
    // runs a SELECT like selectInto (cached, bound, beginning the transaction
    // as described above) and hands the result to `reader`: columns() once
    // before the first row (its fields are not to be read), then row() for
    // each row, fields read in place (runtime/sql.h). Either returning false
    // stops reading: 0 with SQLNRows the rows handed so far. -1 on failure.
    class RowReader {
    public:
        virtual ~RowReader() = default;
        virtual bool columns(const sql::ResultRow& shape) { (void)shape; return true; }
        virtual bool row(const sql::ResultRow& row) = 0;
    };
    long readRows(const QString& sql, const Args& args, RowReader& reader);
    // A statement the caller will run soon (a DataWindow's SELECT when the
    // DataWindow is bound): on PostgreSQL, when nothing else is on its way
    // to the server and no transaction is open, it is sent to be prepared
    // while the program goes on, so that its first run finds it prepared
    // (the server's first reading of the tables it names done meanwhile).
    // Nothing else happens, and nothing is reported: a statement the server
    // refuses is prepared again by its run, which reports why.
    void prepareAhead(const QString& sql);

    // The Qt connection (invalid when not connected): connect, disconnect,
    // begin, commit and rollback run through it; statements do not.
    QSqlDatabase sqlDatabase() const;
    // Opens the transaction as described above before a statement that may
    // write (or any statement under Lock "RR"/"TS"); false and SQLCode -1 on
    // failure. The status setters: reportError() translating a Qt SQL error
    // (runtime/dberror.h).
    bool beginIfNeeded(bool mayWrite = true);
    long reportError(const QSqlError& error);          // translates, sets the fields, returns -1
    long reportFailure(long dbCode, const QString& text, const QString& returnData = {});  // -1
    long reportSuccess(long code = 0, long nrows = 0);

private:
    friend class Cursor;
    friend class Procedure;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// TransactionScope: all-or-nothing work on a transaction. Made on a
// Transaction, it rolls the transaction back when it goes out of scope (an
// early return, an exception) unless its commit() succeeded:
//     rt::TransactionScope scope(tr);
//     if (tr.execute(...) != 0) return -1;   // rolled back here
//     return scope.commit();                 // 0, or -1 and rolled back here
// - It covers all the transaction's uncommitted work, also what was done
//   before the scope was made; it begins nothing itself (a transaction
//   begins with its first write, see above). Scopes do not nest.
// - commit() commits once and gives the commit's SQLCode (0 ok, -1 failed,
//   with the transaction's status fields set by the commit). A failed commit
//   leaves the scope open, so it still rolls back at its end.
// - rollback() rolls back now and closes the scope; it gives the rollback's
//   code.
// - A second commit() after one that succeeded, and rollback() after a
//   commit or an earlier rollback, are refused: -1, nothing reaches the
//   database, the transaction's status fields stay as they are (a warning is
//   logged). Work done after the commit belongs to no scope.
// - The scope's rollback (at its end or by rollback()) keeps the status
//   fields (SQLCode, SQLNRows, SQLDBCode, SQLErrText, SQLReturnData) as the
//   last statement left them, so the error that ended the work stays
//   readable; a rollback that fails itself reports its own error instead.
// - A transaction destroyed or deleted first, or not connected, is left
//   alone at the scope's end.
class RT_EXPORT TransactionScope {
public:
    explicit TransactionScope(Transaction& transaction);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    long commit();
    long rollback();
    bool committed() const { return state_ == State::Committed; }

private:
    enum class State { Open, Committed, RolledBack };
    long rollbackKeepingStatus();
    QPointer<Transaction> transaction_;
    State state_ = State::Open;
};

}  // namespace rt
