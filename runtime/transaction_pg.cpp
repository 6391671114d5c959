// PostgreSQL's side of a Transaction (runtime/transaction_p.h, the rules in
// runtime/transaction.h): the server named and the faults of reaching it in
// the operator's words, the session's settings at connect, every exchange
// with the server bounded by the statement time-out, server cursors followed
// through the transaction block they live in, and statements and cursors
// freed on the server once no transaction is open.
#include "runtime/transaction_p.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <climits>
#include <clocale>
#include <locale.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace rt {

using namespace internal;

namespace {

// The words of the C library and of libpq on it as the connect reads them,
// whatever language the machine runs (the offices: LANG=zh_CN.UTF-8): while
// a CMessages lives, the thread that made it reads messages in the C
// locale. Its LC_MESSAGES is "C" and its other categories stay as they were,
// so gettext translates nothing (it ignores LANGUAGE in the C locale too)
// and strerror, gai_strerror and libpq's own texts come in the untranslated
// English serverFaultOf reads. The thread's locale comes back when it ends;
// other threads are never touched. Texts the operator reads keep the
// machine's language.
class CMessages {
public:
    CMessages()
    {
        // The thread's own locale, or the process's when it has none.
        const locale_t base = ::duplocale(::uselocale(locale_t(nullptr)));
        if (!base)
            return;
        c_ = ::newlocale(LC_MESSAGES_MASK, "C", base);
        if (!c_) {
            ::freelocale(base);
            return;
        }
        before_ = ::uselocale(c_);
    }
    ~CMessages()
    {
        if (!c_)
            return;
        ::uselocale(before_);
        ::freelocale(c_);
    }
    CMessages(const CMessages&) = delete;
    CMessages& operator=(const CMessages&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t before_ = nullptr;
};

// How much longer than the server's own statement time-out the client waits:
// a working server's answer that it gave up comes first.
constexpr int kAnswerGraceMs = 500;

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

// A name as a statement to the server writes it: in double quotes, a
// double quote in it doubled.
QString sqlName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A server asked for the password of `login` and the connect had none: none
// given, and none in the password file for that server and login, or a
// password file libpq does not use (another's to read: it must be its
// owner's alone; not a plain file).
QString noPasswordSentence(const QString& server, const QString& login)
{
    const QString file = Transaction::passwordFile();
    const QString asked = QStringLiteral("数据库服务器 %1 要登录名“%2”的密码，但没有给出密码").arg(server, login);
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return asked + QStringLiteral("；密码文件 %1 不是普通文件，不能用。").arg(file);
        if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            return asked
                   + QStringLiteral("；密码文件 %1 别人也能读写，为了密码的安全不用它（请执行 chmod 600 %1）。")
                         .arg(file);
    }
    return asked
           + QStringLiteral("，密码文件 %1 中也没有这台服务器和这个登录名的密码（该文件每行一个密码，写作"
                            "“主机:端口:数据库:登录名:密码”，只许本人读写）。")
                 .arg(file);
}

// The operator's sentence for each fault of a server (serverFaultText,
// runtime/transaction.h): the server, and the host, the login, the
// database or the time-out where it matters.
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
        return QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：登录名或它的密码不对。").arg(server, login);
    case F::NoPassword: return noPasswordSentence(server, login);
    case F::LoginNotAllowed:
        return QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：服务器不允许它登录（它没有登录权限 LOGIN，"
                              "或服务器上没有这个登录名，或服务器不允许它从本机登录）。请数据库服务器的管理员给它登录"
                              "权限（ALTER ROLE %3 LOGIN），或允许它从本机登录（pg_hba.conf）。")
            .arg(server, login, sqlName(login));
    case F::NoConnectRight:
        return QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：它没有连接数据库“%3”的权限。请数据库服务器的"
                              "管理员执行 GRANT CONNECT ON DATABASE %4 TO %5;")
            .arg(server, login, database, sqlName(database), sqlName(login));
    case F::NoDatabase: return QStringLiteral("数据库服务器 %1 上没有数据库“%2”。").arg(server, database);
    case F::Other: break;
    }
    return QStringLiteral("无法连接数据库服务器 %1（原因见数据库错误日志）。").arg(server);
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

}  // namespace

QSqlError internal::pgError(PGconn* conn, const PGresult* res)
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

bool Transaction::isValidServerName(const QString& serverName)
{
    return parseServerAddress(serverName).has_value();
}

namespace {

// The driver's text with every name the connect sent (the login, the
// database) taken out where the server quotes it ("password authentication
// failed for user "<login>"", "数据库 "<name>" 不存在"): a name may hold any
// words, a server's among them, and is never read as the server's own. A
// name is quoted as sent, or cut to the 63 bytes the server keeps of it (a
// character cut in two comes back as U+FFFD); either becomes "". The longer
// names go first, so one holding another goes whole.
QString withoutNamesSent(QString text, QStringList names)
{
    constexpr qsizetype kServerNameBytes = 63;
    names.removeAll(QString());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : std::as_const(names)) {
        const QByteArray bytes = name.toUtf8();
        QByteArray kept = bytes.left(kServerNameBytes);
        const bool cut = kept.size() < bytes.size();
        while (cut && !kept.isEmpty() && (uchar(bytes.at(kept.size())) & 0xC0) == 0x80)
            kept.chop(1);  // the rest of a character cut in two
        QString pattern = QLatin1Char('"') + QRegularExpression::escape(name) + QLatin1Char('"');
        if (cut)
            pattern += QStringLiteral("|\"") + QRegularExpression::escape(QString::fromUtf8(kept))
                       + QStringLiteral("\\x{FFFD}*\"");
        text.replace(QRegularExpression(pattern), QStringLiteral("\"\""));
    }
    return text;
}

// What a server answered a login, asked through libpq before the driver
// connects, with the settings the driver sends, within the connect time-out
// (libpq waits at least 2 seconds): let in, or refused with a SQLSTATE (its
// errors told with their code, PQERRORS_VERBOSE: "<severity>:  <code>: <words>";
// the last code is the answer that ended the connect), or asked for a
// password the connect did not have, or not answered at all. `said` is
// libpq's report as it came (its own words and the system's in the locale
// of the thread, the server's code and words).
struct LoginAnswer {
    bool accepted = false;
    bool timedOut = false;
    bool needsPassword = false;
    QByteArray state;
    QString said;
};

LoginAnswer askServer(const ServerAddress& address, const QString& login, const QString& password,
                      const QString& database, int connectTimeout, const std::function<void()>& beat)
{
    const QByteArray host = address.host.toUtf8(), port = QByteArray::number(address.port),
                     user = login.toUtf8(), pass = password.toUtf8(), dbname = database.toUtf8(),
                     timeout = QByteArray::number(connectTimeout);
    const char* const keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char* const values[] = {host.constData(), port.constData(),   user.constData(),
                                  pass.constData(), dbname.constData(), timeout.constData(), nullptr};
    LoginAnswer answer;
    PGconn* conn = PQconnectStartParams(keys, values, 0);
    if (!conn) {
        answer.said = QStringLiteral("out of memory");
        return answer;
    }
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    const QDeadlineTimer deadline(qint64(std::max(connectTimeout, 2)) * 1000);
    PostgresPollingStatusType status = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (status == PGRES_POLLING_READING || status == PGRES_POLLING_WRITING) {
        if (!waitSocket(PQsocket(conn), status == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline, beat)) {
            answer.timedOut = true;
            answer.said = QStringLiteral("timeout expired");
            PQfinish(conn);
            return answer;
        }
        status = PQconnectPoll(conn);
    }
    answer.accepted = status == PGRES_POLLING_OK;
    if (!answer.accepted) {
        answer.said = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        answer.needsPassword = PQconnectionNeedsPassword(conn) != 0;
        static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "), QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator found = code.globalMatch(answer.said);
        while (found.hasNext())
            answer.state = found.next().captured(1).toLatin1();
    }
    PQfinish(conn);
    return answer;
}

}  // namespace

Transaction::ServerFault Transaction::serverFaultOfState(const QByteArray& state, ServerFault fromText)
{
    // PostgreSQL's codes (errcodes.txt): a refused password; any other
    // refused authorization (no LOGIN right, a role the server does not
    // know, no line of pg_hba.conf that lets it in); no such database; no
    // CONNECT right on it. Any other code the server sent is Other, and
    // with none what the words told stands.
    if (state == "28P01")
        return ServerFault::Login;
    if (state == "28000")
        return ServerFault::LoginNotAllowed;
    if (state == "3D000")
        return ServerFault::NoDatabase;
    if (state == "42501")
        return ServerFault::NoConnectRight;
    return state.isEmpty() ? fromText : ServerFault::Other;
}

Transaction::ServerFault Transaction::serverFaultOf(const QString& driverText, const QStringList& namesSent)
{
    // libpq's own words and the system's it quotes, read in the C locale
    // (openPostgres connects so), and the server's for a refused login or a
    // missing database. Those follow the server's lc_messages: English, or
    // Chinese as PostgreSQL's catalogue words them ("致命错误:  用户 "clerk"
    // Password 认证失败"). A server speaking another language, or one that
    // cannot write its Chinese (started under the C locale: "????"), gives
    // Other, told with the answer in the log. The names the connect sent
    // are taken out first (withoutNamesSent).
    static const QRegularExpression noDatabase(
        QStringLiteral(R"(database "[^"]*" does not exist|数据库\s*"[^"]*"\s*不存在)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression login(
        // Every method's refusal ("用户 "clerk" Password 认证失败", "用户 "clerk" 认证 PAM 失败").
        QStringLiteral(R"(password authentication failed|authentication failed for user)"
                       R"(|用户\s*"[^"]*"[^\n]*认证[^\n]*失败)"),
        QRegularExpression::CaseInsensitiveOption);
    // No such role, no line of pg_hba.conf for it (the server's 28000).
    static const QRegularExpression notAllowed(QStringLiteral(R"(role "[^"]*" does not exist|no pg_hba\.conf entry)"
                                                              R"(|角色\s*"[^"]*"\s*不存在|pg_hba\.conf\s*记录)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString text = withoutNamesSent(driverText, namesSent);
    const auto has = [&text](const char* words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (noDatabase.match(text).hasMatch())
        return ServerFault::NoDatabase;
    if (notAllowed.match(text).hasMatch())
        return ServerFault::LoginNotAllowed;
    if (login.match(text).hasMatch())
        return ServerFault::Login;
    if (has("no password supplied"))
        return ServerFault::NoPassword;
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

QString Transaction::passwordFile()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : named;
}

// Connecting ----------------------------------------------------------------------

long Transaction::Impl::openPostgres(Transaction* tr, Connecting& c)
{
    const std::optional<ServerAddress> address = parseServerAddress(serverName);
    if (!address)
        return tr->reportFailure(DbCode::ConnectFailed, QStringLiteral("数据库服务器名无效：应为主机名或地址，可带端口"));
    c.address = *address;
    c.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c.name);
    c.db.setHostName(c.address.host);
    c.db.setPort(c.address.port);
    c.db.setDatabaseName(database);
    c.db.setUserName(logId.isEmpty() ? userId : logId);
    c.db.setPassword(logId.isEmpty() ? dbPass : logPass);
    c.db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(connectTimeout));
    c.db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The server is asked first, and the driver connects only once it has
    // let the login in: a refusal is one attempt at the server, told by its
    // code. Both connect on this thread: their words and the system's they
    // quote come in the C locale, as serverFaultOf reads them.
    {
        const CMessages untranslated;
        const LoginAnswer answer = askServer(c.address, c.db.userName(), c.db.password(), c.db.databaseName(),
                                             connectTimeout, [this] { beat(); });
        if (!answer.accepted) {
            const QStringList namesSent = {c.db.userName(), c.db.databaseName()};
            const ServerFault fault = answer.timedOut ? ServerFault::TimedOut
                                      : answer.needsPassword
                                          ? ServerFault::NoPassword
                                          : serverFaultOfState(answer.state, serverFaultOf(answer.said, namesSent));
            const QString state = QString::fromLatin1(answer.state);
            return serverFailure(tr, c, QSqlError(QString(), answer.said, QSqlError::ConnectionError, state), fault);
        }
        if (!c.db.open()) {
            const QSqlError error = c.db.lastError();
            return serverFailure(tr, c, error,
                                 serverFaultOf(error.databaseText() + QLatin1Char('\n') + error.text(),
                                               {c.db.userName(), c.db.databaseName()}));
        }
    }
    // From here on every exchange is bounded by the statement time-out.
    pgConn = pgOf(c.db);
    if (!pgConn || PQsetnonblocking(pgConn, 1) != 0)
        return connectFailed(tr, c, QSqlError(), ConnectFault::Refused,
                             QStringLiteral("连接数据库失败：取不到数据库驱动的连接。"));
    return pgSessionSettings(tr, c);
}

long Transaction::Impl::pgSessionSettings(Transaction* tr, Connecting& c)
{
    std::vector<QByteArray> setup = {
        "SET client_min_messages = warning",
        "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL " + isolationOf(lock).toLatin1(),
        "SET statement_timeout = " + QByteArray::number(qint64(statementTimeout) * 1000),
    };
    // No JIT compilation (see the header): servers before 11 have none.
    if (PQserverVersion(pgConn) >= 110000)
        setup.emplace_back("SET jit = off");
    // The session itself, to be found again should the connection go.
    const QByteArray sessionSql = "SELECT pid, CAST(extract(epoch FROM backend_start) * 1000000 AS bigint) "
                                  "FROM pg_stat_activity WHERE pid = pg_backend_pid()";
    for (const QByteArray& statement : setup) {
        PGresult* res = pgExchange([&](PGconn* conn) { return PQsendQuery(conn, statement.constData()); });
        if (!res || PQresultStatus(res) != PGRES_COMMAND_OK) {
            const QSqlError error = pgError(pgConn, res);
            PQclear(res);
            return unanswered ? serverFailure(tr, c, error, ServerFault::TimedOut) : connectFailed(tr, c, error);
        }
        PQclear(res);
    }
    PGresult* res = pgExchange([&](PGconn* conn) { return PQsendQuery(conn, sessionSql.constData()); });
    if (!res || PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1) {
        const QSqlError error = pgError(pgConn, res);
        PQclear(res);
        return unanswered ? serverFailure(tr, c, error, ServerFault::TimedOut) : connectFailed(tr, c, error);
    }
    session = {QByteArray(PQgetvalue(res, 0, 0)).toLongLong(), QByteArray(PQgetvalue(res, 0, 1)).toLongLong()};
    PQclear(res);
    return 0;
}

long Transaction::Impl::serverFailure(Transaction* tr, Connecting& c, const QSqlError& error, ServerFault fault)
{
    // libpq waits at least 2 seconds for a connection.
    const int seconds = unanswered ? statementTimeout : std::max(connectTimeout, 2);
    serverFault = fault;
    serverFaultText = serverFaultSentence(fault, c.address, c.db.userName(), database, seconds);
    QString said = error.databaseText().simplified();
    if (said.isEmpty())
        said = error.text().simplified();
    QString text = serverFaultText;
    if (!said.isEmpty())
        text += QStringLiteral("\r\n服务器的答复：") + said;
    return connectFailed(tr, c, error, ConnectFault::Refused, text);
}

// The exchange --------------------------------------------------------------------

PGresult* Transaction::Impl::pgAwait()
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

PGresult* Transaction::Impl::dropUnanswered()
{
    ::shutdown(PQsocket(pgConn), SHUT_RDWR);
    PQconsumeInput(pgConn);
    while (PGresult* res = PQgetResult(pgConn))
        PQclear(res);
    unanswered = true;
    return nullptr;
}

void Transaction::Impl::noteTransactionEnd(PGTransactionStatusType before, const PGresult* res)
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

void Transaction::Impl::forgetServerCursors()
{
    for (const std::shared_ptr<PgCursor>& c : std::exchange(pgTransactionCursors, {}))
        c->gone = true;
    for (auto& weak : cursors) {
        if (auto c = weak.lock(); c && c->pgCursor)
            c->pgCursor->gone = true;
    }
}

PGresult* Transaction::Impl::pgRun(Transaction* tr, const QByteArray& command)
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

void Transaction::Impl::dropOnServer(const QByteArray& command, const std::shared_ptr<PgCursor>& cursor)
{
    if (cursor && cursor->gone)
        return;
    pgCleanup.append({command, cursor});
    flushCleanup();
}

void Transaction::Impl::flushCleanup()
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

}  // namespace rt
