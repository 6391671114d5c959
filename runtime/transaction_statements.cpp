// The statements of a Transaction (runtime/transaction_p.h, the rules in
// runtime/transaction.h): a text prepared (one statement, '?' placeholders),
// kept in the connection's cache (PostgreSQL: a named statement, one sent
// ahead of its first run), its values bound, run, and its rows read.
#include "runtime/transaction_p.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <QRegularExpression>

namespace rt {

using namespace internal;

namespace {

// Reaching this limit empties the whole cache, not just the oldest entry. A run still in progress
// holds its own shared pointer to its statement.
constexpr int kStatementCacheLimit = 512;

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
    // A keyword must end cleanly: "(select 1" gives "SELECT", while "SELECT1" and "select_x" give
    // "". A text that opens with a comment also gives "", so pgReadsOnly counts it as writing and
    // pgPreparable leaves it unprepared.
    return j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')) ? QString()
                                                                                          : sql.mid(i, j - i).toUpper();
}

// Whether a PostgreSQL statement can only read: a plain SELECT / VALUES /
// SHOW / TABLE without row locks, SELECT INTO or transaction-level locks.
// Anything in doubt counts as writing.
bool pgReadsOnly(const QString& sql)
{
    // The search covers the whole text, string literals included, so SELECT 'put into' counts as
    // writing. That error is on the cautious side.
    static const QRegularExpression writes(
        QStringLiteral("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY\\s+SHARE)\\b|\\bINTO\\b|_xact_|\\bnextval\\b|\\bsetval\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // WITH is left out on purpose: a WITH statement can hold an INSERT, UPDATE or DELETE.
    return headIn(sql, {"SELECT", "VALUES", "SHOW", "TABLE"}) && !writes.match(sql).hasMatch();
}

// Whether PostgreSQL can PREPARE the statement.
bool pgPreparable(const QString& sql)
{
    // A statement with another head, SHOW for instance, gets no server name, and startPg sends its
    // full text at each run.
    return headIn(sql, {"SELECT", "INSERT", "UPDATE", "DELETE", "VALUES", "WITH", "TABLE"});
}

QString severalStatementsText()
{
    return QStringLiteral("SQL 文本中有不止一条语句；每次只能执行一条语句。");
}

}  // namespace

bool internal::headIn(const QString& sql, std::initializer_list<const char*> keywords)
{
    // An empty head matches none of the keywords, so an unreadable start counts as "not in the
    // list".
    const QString head = leadingKeyword(sql);
    return std::any_of(keywords.begin(), keywords.end(), [&](const char* k) { return head == QLatin1String(k); });
}

// SQLite keeps just the latest error of a connection, so this must be called before anything else
// uses the connection. The extended code travels as decimal text in the native error code.
QSqlError internal::sqliteError(sqlite3* conn)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(conn)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(conn)));
}

std::vector<Type> internal::pgTypesOf(const PGresult* res)
{
    std::vector<Type> types(size_t(PQnfields(res)));
    for (size_t c = 0; c < types.size(); ++c)
        types[c] = sql::typeOfPgOid(PQftype(res, int(c)));
    return types;
}

// Statements without a server name, such as those of SQLite, need nothing here. The caller removes
// the cache entry itself.
void Transaction::Impl::forget(const std::shared_ptr<Prepared>& p)
{
    if (p && !p->pgName.isEmpty())
        dropOnServer("DEALLOCATE " + p->pgName);
}

void Transaction::Impl::clearCache()
{
    for (const auto& p : std::as_const(cache))
        forget(p);
    cache.clear();
    // The remembered last statement goes too, or statement() would hand out one whose server name
    // was just given up.
    forgetLast();
}

void Transaction::Impl::forgetLast()
{
    // The text and its statement are a pair and change together: statement() trusts lastPrepared
    // to belong to lastSql.
    lastSql.clear();
    lastPrepared.reset();
}

bool Transaction::Impl::describePg(Prepared* p, const QString& sql)
{
    // Works on the text alone, without asking the server. PostgreSQL wants numbered parameters, so
    // the numbered form is what gets sent, while the cache stays keyed by the text with '?'. On
    // several statements p is left untouched.
    const sql::SqlShape shape = sql::scanSql(sql, true);
    if (shape.severalStatements)
        return false;
    p->placeholders = shape.placeholders;
    p->pgText = shape.numbered.toUtf8();
    p->mayWrite = !pgReadsOnly(sql);
    return true;
}

void Transaction::Impl::prepareAhead(const QString& sql)
{
    // One statement at a time can be under way, and it is sent just on an idle connection: outside
    // a transaction a refused PREPARE has no transaction to abort. A text already cached needs no
    // second name. Whichever test fails, nothing is reported, because this is merely a head start.
    if (backend != Backend::PostgreSQL || handle == 0 || !pgConn || ahead || lost || connectionBad()
        || PQtransactionStatus(pgConn) != PQTRANS_IDLE || !pgPreparable(sql) || cache.contains(sql))
        return;
    auto p = std::make_shared<Prepared>();
    if (!describePg(p.get(), sql))
        return;
    const QByteArray name = newName("rt_s");
    // No parameter types are given, so the server infers them from the statement. The name is
    // stored after the send succeeded.
    if (!PQsendPrepare(pgConn, name.constData(), p->pgText.constData(), 0, nullptr))
        return;
    PQflush(pgConn);   // what stays in libpq's buffer goes when the answer is awaited
    p->pgName = name;
    ahead = std::move(p);
    // Kept outside the cache until settleAhead has read the server's answer, since the prepare may
    // still fail.
    aheadSql = sql;
}

void Transaction::Impl::settleAhead()
{
    if (!ahead)
        return;
    // Both members are emptied before the wait, so the statement no longer counts as outstanding
    // whatever the answer is.
    const std::shared_ptr<Prepared> p = std::exchange(ahead, nullptr);
    const QString sql = std::exchange(aheadSql, QString());
    PGresult* res = pgAwait();
    const bool prepared = res && PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    // A refusal is not reported here. The text stays out of the cache, so its first real use goes
    // through prepare(), which tells the error.
    if (!prepared)
        return;
    // Clearing comes before inserting, or the new statement would be thrown out with the old ones.
    if (cache.size() >= kStatementCacheLimit)
        clearCache();
    cache.insert(sql, p);
}

std::shared_ptr<Prepared> Transaction::Impl::prepare(Transaction* tr, const QString& sql, bool cached)
{
    // With cached set, the statement is made to last: SQLite is told to expect many uses,
    // PostgreSQL gets a named statement. Without it, a PostgreSQL statement stays unnamed and is
    // sent as text. A null return means the failure has already been reported.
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
        // SQLite accepts a text of blanks or comments and returns no statement, so success alone
        // is not enough.
        if (!p->stmt) {
            tr->reportFailure(0, QStringLiteral("SQL 文本中没有语句。"));
            return nullptr;
        }
        // Only blanks and comments may follow; SQLite's own parser decides.
        if (tail && *tail) {
            // The rest is compiled as a trial: "SELECT 1; -- note" yields no statement and passes,
            // while "SELECT 1; SELECT 2" yields one and is refused. A rest that does not compile
            // is refused as well.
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
        // SQLite counting more parameters than there are placeholders means some get no value from
        // startSqlite. It then clears old bindings first, so nothing from an earlier run stays in
        // them.
        p->otherParameters = sqlite3_bind_parameter_count(p->stmt) > p->placeholders;
        p->mayWrite = !sqlite3_stmt_readonly(p->stmt);
        p->longStep = headIn(sql, {"PRAGMA"});
        const int n = sqlite3_column_count(p->stmt);
        p->types.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            // SQLite knows a declared type just for a column taken straight from a table. An
            // expression such as a + 1 has none and becomes Any.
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
            // The error is read from the result, so the result is cleared afterwards.
            fail(tr, pgError(pgConn, res));
            PQclear(res);
            return nullptr;
        }
        PQclear(res);
        // Set after the server agreed, so forget() does not deallocate a name that was never made.
        p->pgName = name;
    }
    return p;
}

std::shared_ptr<Prepared> Transaction::Impl::statement(Transaction* tr, const QString& sql)
{
    if (!ready(tr))
        return nullptr;
    // libpq takes one command at a time, so the answer still due must be read before another
    // command is sent.
    settleAhead();   // it may be this statement
    // capacity(): the text owns its characters (no literal, no raw data).
    if (lastPrepared && !lastPrepared->busy
        && ((sql.capacity() > 0 && sql.isSharedWith(lastSql)) || sql == lastSql))
        return lastPrepared;
    if (auto it = cache.constFind(sql); it != cache.constEnd()) {
        // A busy statement is still giving rows to another run, for example a loop that runs its
        // own SQL again inside. Resetting it would break that loop, so this caller gets a
        // separate, uncached statement.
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
    // Set after clearCache, which empties both members.
    lastSql = sql;
    lastPrepared = p;
    return p;
}

bool Transaction::Impl::run(Transaction* tr, const QString& sql, const Args& args, Run& out)
{
    const std::shared_ptr<Prepared> p = statement(tr, sql);
    return p && start(tr, p, sql, args, out);
}

bool Transaction::Impl::start(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, const Args& args,
                              Run& run, const QByteArray& pgCommand)
{
    ParamArray params;
    // The order matters: count and values are checked before startBound may begin a transaction,
    // so a wrong call leaves the database untouched.
    return countMatches(tr, *p, args.size()) && parameters(tr, args, params)
        && startBound(tr, p, sql, params, run, pgCommand);
}

bool Transaction::Impl::parameters(Transaction* tr, const Args& args, ParamArray& out) const
{
    out.resize(qsizetype(args.size()));
    for (size_t i = 0; i < args.size(); ++i) {
        QString why;
        if (!sql::parameterFor(args[i], backend, &out[qsizetype(i)], &why)) {
            // Values are numbered from 1 in the message: args[0] is value 1.
            tr->reportFailure(0, sql::unbindableText(int(i) + 1, why));
            return false;
        }
    }
    return true;
}

bool Transaction::Impl::countMatches(Transaction* tr, const Prepared& p, size_t given)
{
    // Too few values would leave a SQLite placeholder holding what an earlier run bound to it.
    if (int(given) == p.placeholders)
        return true;
    tr->reportFailure(0, QStringLiteral("语句有 %1 个参数，却给出了 %2 个值。")
                             .arg(p.placeholders)
                             .arg(given));
    return false;
}

long Transaction::Impl::runToEnd(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql, Params params)
{
    Run run;
    // Texts may be bound in place because params outlives the run, which ends inside this method.
    // The number of values is not checked here, so the caller must pass one per placeholder.
    if (!startBound(tr, p, sql, params, run, {}, true))
        return -1;
    // Copied before finish() ends the run.
    const long rows = run.rowsAffected;
    run.finish();
    return tr->reportSuccess(0, rows);
}

bool Transaction::Impl::startBound(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql,
                                   Params params, Run& run, const QByteArray& pgCommand, bool inPlace)
{
    // The transaction is told whether the statement may write before it runs; if it cannot begin,
    // nothing is executed.
    if (!tr->beginIfNeeded(p->mayWrite))
        return false;
    run.backend = backend;
    const bool ok = backend == Backend::SQLite ? startSqlite(tr, p, params, run, inPlace)
                                               : startPg(tr, p, sql, params, run, pgCommand);
    // A failed start does not count as a write.
    if (ok && p->mayWrite)
        wrote = true;
    if (progressWatched())
        beat();  // short statements in a row
    return ok;
}

bool Transaction::Impl::startSqlite(Transaction* tr, const std::shared_ptr<Prepared>& p, const Params& params, Run& run,
                                    bool inPlace)
{
    // Texts bound in place are left behind in the statement once the run
    // ends, never read: every use binds each placeholder anew (its number
    // is checked) before it steps.
    sqlite3_destructor_type keep = inPlace ? SQLITE_STATIC : SQLITE_TRANSIENT;
    sqlite3_stmt* stmt = p->stmt;
    // SQLite refuses new bindings on a statement that is partway through its rows, so the reset
    // comes first.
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
            sqlite3_bind_text(stmt, at, v.bytes.constData(), int(v.bytes.size()), keep);
            break;
        case sql::Parameter::Bytes:
            // A null pointer would bind NULL; the "" keeps an empty byte value an empty blob.
            sqlite3_bind_blob(stmt, at, v.bytes.constData() ? v.bytes.constData() : "", int(v.bytes.size()),
                              keep);
            break;
        }
    }
    p->busy = true;
    run.prepared = p;
    // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE. After an UPDATE of 3
    // rows, a CREATE TABLE would still read 3; the unchanged total shows that this statement
    // changed no rows.
    const qint64 changesBefore = sqlite3_total_changes64(sqliteConn);
    const int rc = p->longStep ? offBeat([stmt] { return sqlite3_step(stmt); }) : sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // The first step is taken here, so an execution error shows at the start. Its row waits
        // for the first call of next().
        run.rowAtHand = true;
    } else if (rc == SQLITE_DONE) {
        run.done = true;
    } else {
        // Taken before finish(), which may use the connection and replace the error.
        const QSqlError error = sqliteError(sqliteConn);
        run.finish();
        fail(tr, error);
        return false;
    }
    if (p->mayWrite && sqlite3_total_changes64(sqliteConn) != changesBefore)
        run.rowsAffected = long(sqlite3_changes64(sqliteConn));
    return true;
}

bool Transaction::Impl::startPg(Transaction* tr, const std::shared_ptr<Prepared>& p, const QString& sql,
                                const Params& params, Run& run, const QByteArray& text)
{
    flushCleanup();
    const int n = int(params.size());
    // values holds pointers into texts, so texts must live, unchanged, until the exchange is over.
    QVarLengthArray<QByteArray, 8> texts(n);
    QVarLengthArray<const char*, 8> values(n, nullptr);
    QVarLengthArray<int, 8> lengths(n, 0), formats(n, 0);
    for (int i = 0; i < n; ++i) {
        const sql::Parameter& v = params[size_t(i)];
        switch (v.kind) {
        // The pointer stays null, which is how libpq is told of an SQL NULL.
        case sql::Parameter::Null: continue;
        case sql::Parameter::Integer: texts[i] = QByteArray::number(v.integer); break;
        case sql::Parameter::Real: {
            // A whole number in digits: its shortest form may have an
            // exponent ("1e+05"), which the server refuses where the
            // parameter stands for an integer.
            char buf[32];
            // 100000.0 goes out as "100000" and 0.5 as "0.5". Below 1e18 a whole number has at
            // most 18 digits and a sign, which fits buf; 1e20 keeps the shortest form.
            const bool whole = std::isfinite(v.real) && v.real == std::trunc(v.real) && std::abs(v.real) < 1e18;
            const auto r = whole ? std::to_chars(buf, buf + sizeof buf, v.real, std::chars_format::fixed)
                                 : std::to_chars(buf, buf + sizeof buf, v.real);
            texts[i] = QByteArray(buf, int(r.ptr - buf));
            break;
        }
        case sql::Parameter::Text: texts[i] = v.bytes; break;
        case sql::Parameter::Bytes:
            texts[i] = v.bytes;
            // Format 1 sends the bytes raw, with their length, so they need no escaping.
            formats[i] = 1;
            break;
        }
        // An empty value must not become a null pointer, which would mean NULL.
        values[i] = texts[i].constData() ? texts[i].constData() : "";
        lengths[i] = int(texts[i].size());
    }
    PGresult* res = pgExchange([&](PGconn* c) {
        // A command passed by the caller takes the place of the statement's own text, but uses the
        // same values. Otherwise the server's name is used if there is one, else the full text.
        if (!text.isEmpty())
            return PQsendQueryParams(c, text.constData(), n, nullptr, values.data(), lengths.data(), formats.data(),
                                     0);
        if (!p->pgName.isEmpty())
            return PQsendQueryPrepared(c, p->pgName.constData(), n, values.data(), lengths.data(), formats.data(),
                                       0);
        return PQsendQueryParams(c, p->pgText.constData(), n, nullptr, values.data(), lengths.data(),
                                 formats.data(), 0);
    });
    // No result at all, as on a broken connection, is treated as a fatal error.
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QSqlError error = pgError(pgConn, res);
        PQclear(res);
        // PostgreSQL keeps a plan per prepared statement; a table changed
        // under it needs a fresh one.
        if (error.nativeErrorCode() == QLatin1String("0A000") && !p->pgName.isEmpty()) {
            // The entry is dropped only if it is still this very statement. The present run fails
            // all the same; the next use of the text prepares it anew.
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
    // next() moves forward before a row is read, so the start lies one before row 0.
    run.row = -1;
    if (status == PGRES_COMMAND_OK) {
        run.done = true;
        // A command without a row count gives an empty text here, which reads as 0.
        run.rowsAffected = std::atol(PQcmdTuples(res));
    } else {
        run.pgTypes = pgTypesOf(res);
    }
    return true;
}

int Transaction::Impl::next(Transaction* tr, Run& run)
{
    // A beat for each row read: what the reader does with it takes time too.
    if (!onHelper && progressWatched())
        beat();
    if (run.backend == Backend::SQLite) {
        // startSqlite has already stepped to this row; stepping again would skip it.
        if (run.rowAtHand) {
            run.rowAtHand = false;
            return 1;
        }
        // Stepping a finished SQLite statement would run it again from the start, so done must
        // stop it here.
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
        // After a failure the run counts as ended: this call returns -1, later ones 0.
        run.done = true;
        fail(tr, error);
        return -1;
    }
    // PostgreSQL's rows are already all in memory. With 3 rows, row goes 0, 1, 2 and then stays at
    // 2 while 0 is returned.
    if (!run.res || run.row + 1 >= PQntuples(run.res))
        return 0;
    ++run.row;
    return 1;
}

}  // namespace rt
