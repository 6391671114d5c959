// Transaction: backend choice, connect failures, lazy begin, commit and
// rollback, visibility between connections, lost connections.
#include "support/dbfixture.h"
#include "support/filesizelimit.h"
#include "support/pgbackend.h"
#include "support/pgproxy.h"
#include "support/runtimefolder.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include "runtime/application.h"
#include "runtime/files.h"
#include "runtime/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <locale.h>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using rt::Backend;
using rt::Transaction;
using rt::Value;
using testsupport::DbTest;

namespace {

// The table name is pasted into the statement text, so callers pass a fixed, plain name. A failed
// select gives -1, which no COUNT can return, so a test that expects 0 rows fails on an error
// instead of taking it for an empty table.
long countRows(Transaction& tr, const QString& table)
{
    std::vector<Value> row;
    if (tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, row) != 0)
        return -1;
    // COUNT(*) without GROUP BY yields exactly one row, with 0 for an empty table, so the first
    // value is there once the select has returned 0.
    return row[0].toLong();
}

}  // namespace

// The first six cases carry a dbms text that decides nothing, so the server name does: a "sqlite:"
// prefix, a path or a ".db" ending means a file, another name means a server, and an empty one
// means no backend. In the last two cases the dbms text decides against what the server name looks
// like: "SQLite" with "dbhost" is still SQLite.
TEST(TransactionBackendRule, ServerNameAndDbmsChooseTheBackend)
{
    struct Case {
        const char* dbms;
        const char* server;
        Backend expected;
    };
    const Case cases[] = {
        {"MSS Microsoft SQL Server 6.x", "sqlite:ticketry.db", Backend::SQLite},
        {"MSS Microsoft SQL Server 6.x", "/var/lib/ticketry/data", Backend::SQLite},
        {"MSS Microsoft SQL Server 6.x", "office.db", Backend::SQLite},
        {"MSS Microsoft SQL Server 6.x", "dbhost", Backend::PostgreSQL},
        {"MSS Microsoft SQL Server 6.x", "10.1.2.3:5433", Backend::PostgreSQL},
        {"MSS Microsoft SQL Server 6.x", "", Backend::None},
        {"SQLite", "dbhost", Backend::SQLite},
        {"PostgreSQL", "office.db", Backend::PostgreSQL},
    };
    // backendFor is static and needs no connection. Both inputs are printed because the cases
    // share this one line, and a failure could not be told apart otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(Transaction::backendFor(c.dbms, c.server), c.expected) << c.dbms << " / " << c.server;
}

// Before a connect, each statement call, commit, rollback and even disconnect gives -1. This
// differs from a connected transaction with no work open, whose commit and rollback succeed, as
// BeginsLazilyAtTheFirstWrite expects.
TEST(TransactionNotConnected, StatementsFailWithoutTouchingAnything)
{
    Transaction tr;
    EXPECT_EQ(tr.dbHandle(), 0);
    EXPECT_EQ(tr.commit(), -1);
    EXPECT_EQ(tr.sqlDbCode(), 10005);
    EXPECT_FALSE(tr.sqlErrText().isEmpty());
    EXPECT_EQ(tr.rollback(), -1);
    EXPECT_EQ(tr.execute(QStringLiteral("DELETE FROM t")), -1);
    std::vector<Value> out;
    EXPECT_EQ(tr.selectInto(QStringLiteral("SELECT 1"), {}, out), -1);
    EXPECT_EQ(tr.disconnect(), -1);
}

// A failed connect leaves code 10005 whatever its cause, so the cause has to be read from the
// fault and the texts. Each case has a Transaction of its own, because some are looked at again at
// the end, when the server's fault is compared with the others.
TEST(TransactionConnect, FailuresGiveConnectionCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    Transaction noServer;
    EXPECT_EQ(noServer.connect(), -1);
    EXPECT_EQ(noServer.sqlDbCode(), 10005);

    Transaction badFile;
    // The slashes make this a file name for SQLite. Folders cannot be created by hand under /proc,
    // not even by root, so the path stays missing whatever rights the test runs with.
    badFile.setServerName(QStringLiteral("/proc/no/such/folder/ticketry.db"));
    EXPECT_EQ(badFile.connect(), -1);
    EXPECT_EQ(badFile.sqlDbCode(), 10005);
    EXPECT_EQ(badFile.dbHandle(), 0);

    Transaction notADatabase;   // a file that is no SQLite database
    const QString path = dir.filePath(QStringLiteral("junk.db"));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file must not be empty: SQLite takes a file of zero length for a new database, while
    // 4096 bytes without its header are refused.
    junk.write(QByteArray(4096, 'x'));
    // Closing writes out what QFile still buffers, so the connect below reads the full 4096 bytes.
    junk.close();
    notADatabase.setServerName(path);
    EXPECT_EQ(notADatabase.connect(), -1);
    EXPECT_EQ(notADatabase.sqlDbCode(), 10005);

    Transaction refused;   // nothing listens on port 1
    // A closed port on the loopback address is refused at once, so this case waits for no timeout.
    // The port after the colon also makes the name a server's rather than a file's.
    refused.setServerName(QStringLiteral("127.0.0.1:1"));
    refused.setDatabase(QStringLiteral("ticketry"));
    // uselocale with a null argument only asks for the thread's locale and changes nothing. The
    // driver's messages are read in the C locale, and a connect that left that locale set would
    // change number and text handling in the rest of the thread, after a failure too.
    const locale_t threadLocale = ::uselocale(locale_t(nullptr));
    EXPECT_EQ(refused.connect(), -1);
    EXPECT_EQ(::uselocale(locale_t(nullptr)), threadLocale) << "the thread's locale is its own again after the connect";
    EXPECT_EQ(refused.sqlDbCode(), 10005);
    EXPECT_EQ(refused.serverFault(), Transaction::ServerFault::Refused);
    EXPECT_EQ(refused.serverFaultText(),
              QStringLiteral("数据库服务器 127.0.0.1:1 拒绝连接：该地址上没有运行数据库服务，或它不接受网络连接。"));
    // The error text is the explained fault, a line break and then the answer as it came. Only the
    // start is compared, since the rest is the driver's own wording.
    EXPECT_TRUE(refused.sqlErrText().startsWith(refused.serverFaultText() + QStringLiteral("\r\n服务器的答复：")))
        << refused.sqlErrText().toStdString();
    // Only a server's fault is one; a file's or a bad name's is not.
    EXPECT_EQ(notADatabase.serverFault(), Transaction::ServerFault::None);
    EXPECT_EQ(notADatabase.serverFaultText(), QString());
    EXPECT_EQ(noServer.serverFault(), Transaction::ServerFault::None);
    EXPECT_EQ(noServer.sqlErrText(), QStringLiteral("连接数据库失败：没有数据库服务器名。"));
}

// What the driver reports of a failed connect, as libpq words it (its own
// text around the system's and the server's, both in the C locale, as the
// connect reads them), and what it is taken for. The server's words follow
// its lc_messages: the Chinese ones as a server set to zh_CN.UTF-8 sent them.
TEST(TransactionConnect, TheDriversReportTellsWhatHappenedToTheServer)
{
    using F = Transaction::ServerFault;
    // Texts that look alike have to come apart here: a role that "does not exist" is
    // LoginNotAllowed, while a database that "does not exist" is NoDatabase; a password that
    // failed is Login, while none supplied is NoPassword. Two wordings of a refused connection are
    // listed because the driver's lead-in differs. What fits no rule, including question marks and
    // an empty text, is Other.
    const struct {
        const char* said;
        F fault;
    } cases[] = {
        {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n\tIs the server running on that "
         "host and accepting TCP/IP connections?",
         F::Refused},
        {"could not connect to server: Connection refused\n\tIs the server running on host \"db\" (10.0.0.5) and "
         "accepting\n\tTCP/IP connections on port 5432?",
         F::Refused},
        {"connection to server at \"10.0.0.5\", port 5432 failed: No route to host", F::Unreachable},
        {"connection to server at \"10.0.0.5\", port 5432 failed: Network is unreachable", F::Unreachable},
        {"could not translate host name \"db-office\" to address: Name or service not known", F::UnknownHost},
        {"could not translate host name \"db-office\" to address: Temporary failure in name resolution",
         F::UnknownHost},
        {"connection to server at \"10.0.0.5\", port 5432 failed: timeout expired", F::TimedOut},
        {"connection to server at \"10.0.0.5\", port 5432 failed: Connection timed out", F::TimedOut},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password authentication failed for user "
         "\"clerk\"",
         F::Login},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  role \"clerk\" does not exist",
         F::LoginNotAllowed},
        {"connection to server at \"10.0.0.5\", port 5432 failed: fe_sendauth: no password supplied", F::NoPassword},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no pg_hba.conf entry for host "
         "\"10.0.0.9\", user \"clerk\", database \"office\", no encryption",
         F::LoginNotAllowed},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  database \"office\" does not exist",
         F::NoDatabase},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  the database system is starting up",
         F::Other},
        {"connection to server at \"10.0.0.5\", port 5432 failed: 致命错误:  用户 \"clerk\" Password 认证失败",
         F::Login},
        {"connection to server at \"10.0.0.5\", port 5432 failed: 致命错误:  角色 \"clerk\" 不存在",
         F::LoginNotAllowed},
        {"connection to server at \"10.0.0.5\", port 5432 failed: 致命错误:  没有用于主机 \"10.0.0.9\", 用户 "
         "\"clerk\", 数据库 \"office\", no encryption 的 pg_hba.conf 记录",
         F::LoginNotAllowed},
        {"connection to server at \"10.0.0.5\", port 5432 failed: 致命错误:  数据库 \"office\" 不存在", F::NoDatabase},
        {"connection to server at \"10.0.0.5\", port 5432 failed: 致命错误:  数据库系统启动中", F::Other},
        // A server started in the C locale cannot write its Chinese.
        {"connection to server at \"10.0.0.5\", port 5432 failed: ????:  ?? \"clerk\" Password ????", F::Other},
        {"", F::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // This form gets no login or database name to look out for. The catalogue test below uses
        // the form that also takes the names, for texts in which they are quoted.
        EXPECT_EQ(Transaction::serverFaultOf(QString::fromUtf8(c.said)), c.fault);
    }
}

namespace {

// A gettext catalogue (.mo, little-endian as this system makes them): each
// message to its translation; empty when the file cannot be read as one.
std::map<QByteArray, QByteArray> readCatalogue(const QString& path)
{
    std::map<QByteArray, QByteArray> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    const QByteArray mo = file.readAll();
    // Reads four bytes at an offset. The offset is widened to 64 bits before 4 is added, so one
    // near the 32-bit limit cannot wrap round and pass the check. Past the end the result is 0: in
    // a file of 20 bytes word(16) is read, while word(17) would need 21 bytes and gives 0.
    const auto word = [&mo](quint32 at) {
        return qint64(at) + 4 <= mo.size() ? qFromLittleEndian<quint32>(mo.constData() + at) : 0u;
    };
    // A table entry is eight bytes: the text's length, then its place in the file. For entry 2 of
    // a table at 28, the length is read at 28 + 16 = 44 and the place at 48. A text that would run
    // past the end of the file comes back empty.
    const auto text = [&](quint32 table, quint32 i) {
        const quint32 length = word(table + 8 * i), at = word(table + 8 * i + 4);
        return qint64(at) + length <= mo.size() ? mo.mid(at, length) : QByteArray();
    };
    // The first word of a .mo file is this fixed number. A file written in the other byte order
    // reads as a different value, and one shorter than four bytes reads as 0, so both end as the
    // empty map that the caller takes for unreadable.
    if (word(0) != 0x950412deu)
        return messages;
    // The header holds the number of messages at 8, the table of originals at 12 and the table of
    // translations at 16. Both tables are in the same order, so entry i of one belongs to entry i
    // of the other.
    for (quint32 i = 0, n = word(8); i < n; ++i)
        messages[text(word(12), i)] = text(word(16), i);
    return messages;
}

// The Chinese catalogue of the newest PostgreSQL server installed here.
QString serverCatalogue()
{
    // A folder that does not exist lists no files, so the result stays empty and the test that
    // asked is skipped.
    const QDir folder(QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES"));
    QString newest;
    // Starting below zero lets a name whose middle part is no whole number, which toInt reads as
    // 0, still be chosen when nothing better is there.
    int newestVersion = -1;
    for (const QString& name : folder.entryList({QStringLiteral("postgres-*.mo")}, QDir::Files)) {
        // "postgres-" is 9 characters and ".mo" is 3, hence the 12: "postgres-16.mo" has 14
        // characters, and the 2 from position 9 are "16". The versions are compared as numbers
        // because as text "9" would come after "16".
        const int version = name.mid(9, name.size() - 12).toInt();
        if (version > newestVersion) {
            newest = folder.filePath(name);
            newestVersion = version;
        }
    }
    return newest;
}

// A server's message with its %s filled in, in turn.
QString filledIn(QString message, const std::vector<const char*>& values)
{
    for (const char* value : values) {
        // The search starts from the beginning for each value, so the first place still open is
        // the one filled. A value must therefore not contain "%s" itself, or the next value would
        // land inside it. Values left over when no place is open are dropped.
        const qsizetype at = message.indexOf(QLatin1String("%s"));
        if (at >= 0)
            message.replace(at, 2, QString::fromUtf8(value));
    }
    return message;
}

}  // namespace

// What a server answers a connect it refuses, in English and as the Chinese
// catalogue of the PostgreSQL server installed here words it (a server whose
// lc_messages is zh_CN.UTF-8): a refused login (every method's), no such role,
// no line of pg_hba.conf for it, no such database; any other refusal is Other.
TEST(TransactionConnect, TheServersRefusalsAreReadInEnglishAndInChinese)
{
    const QString path = serverCatalogue();
    if (path.isEmpty())
        GTEST_SKIP() << "the PostgreSQL server's Chinese messages are not installed here "
                        "(/usr/share/locale/zh_CN/LC_MESSAGES/postgres-*.mo)";
    const std::map<QByteArray, QByteArray> catalogue = readCatalogue(path);
    ASSERT_FALSE(catalogue.empty()) << path.toStdString() << " cannot be read as a message catalogue";
    // An empty result means there is no translation, whether the message is absent or its entry is
    // empty. Callers test for that, since a missing translation is normal for a message that this
    // server's catalogue does not have.
    const auto chinese = [&catalogue](const QByteArray& message) {
        const auto found = catalogue.find(message);
        return found == catalogue.end() ? QString() : QString::fromUtf8(found->second);
    };
    // The severity is a message of its own in the catalogue, and the server puts it in front of
    // the refusal. Without it no Chinese line could be put together, so the test stops here.
    const QString fatal = chinese("FATAL");
    ASSERT_FALSE(fatal.isEmpty()) << path.toStdString() << " has no Chinese for FATAL";

    using F = Transaction::ServerFault;
    // The message is the catalogue's key byte for byte, places included, so any change to its
    // spelling loses the translation. The values stand in the order in which the message takes
    // them.
    struct Case {
        QByteArray message;
        std::vector<const char*> values;
        F fault;
    };
    // The missing pg_hba.conf line appears with and without the closing words on encryption, as
    // two separate keys of the catalogue. The messages that are Other show that a server's refusal
    // is not put down to the login or the database merely because it names one, as "too many
    // connections for database" does.
    std::vector<Case> cases = {
        {"password authentication failed for user \"%s\"", {"clerk"}, F::Login},
        {"authentication failed for user \"%s\": host rejected", {"clerk"}, F::Login},
        {"role \"%s\" does not exist", {"clerk"}, F::LoginNotAllowed},
        {"no pg_hba.conf entry for host \"%s\", user \"%s\", database \"%s\", %s",
         {"10.0.0.9", "clerk", "office", "no encryption"},
         F::LoginNotAllowed},
        {"no pg_hba.conf entry for host \"%s\", user \"%s\", database \"%s\"",
         {"10.0.0.9", "clerk", "office"},
         F::LoginNotAllowed},
        {"database \"%s\" does not exist", {"office"}, F::NoDatabase},
        {"too many connections for database \"%s\"", {"office"}, F::Other},
        {"sorry, too many clients already", {}, F::Other},
        {"the database system is starting up", {}, F::Other},
        {"the database system is shutting down", {}, F::Other},
    };
    // These refusals differ only in the method's name in front, so they are built instead of
    // written out. The quotes around "trust" belong to the message and have to match the
    // catalogue's key.
    for (const char* method : {"Ident", "Peer", "PAM", "LDAP", "RADIUS", "GSSAPI", "SSPI", "BSD", "certificate",
                               "\"trust\""})
        cases.push_back({QByteArray(method) + " authentication failed for user \"%s\"", {"clerk"}, F::Login});

    // Logins and databases named with a server's or the system's words, of
    // every fault, in both languages: the server quotes them in its answer,
    // and they never change what it is taken for. One longer than the 63
    // bytes the server keeps is quoted cut, a character cut in two.
    const QString cutName = QStringLiteral("connection refused ") + QString(20, QChar(0x7968));  // 票
    // The first text is the name as the client knows it, the second the name as the server quotes
    // it, left empty when they are alike. The long name has 19 bytes of English and 20 characters
    // of 3 bytes, 79 in all. Of the first 63, 44 fall to the Chinese part: 14 whole characters and
    // 2 bytes of the next, which fromUtf8 turns into a replacement character.
    const std::vector<std::pair<QString, QString>> names = {
        {QStringLiteral("connection refused"), {}},
        {QStringLiteral("timeout expired"), {}},
        {QStringLiteral("No route to host"), {}},
        {QStringLiteral("Name or service not known"), {}},
        {QStringLiteral("database \"office\" does not exist"), {}},
        {QStringLiteral("数据库 \"office\" 不存在"), {}},
        {QStringLiteral("role \"clerk\" does not exist"), {}},
        {QStringLiteral("password authentication failed for user \"clerk\""), {}},
        {QStringLiteral("用户 \"clerk\" Password 认证失败"), {}},
        {QStringLiteral("角色 \"clerk\" 不存在"), {}},
        {QStringLiteral("no pg_hba.conf entry"), {}},
        {cutName, QString::fromUtf8(cutName.toUtf8().left(63))},
    };

    // Counts the messages that had a translation, so the test cannot pass after trying the English
    // texts alone.
    int translated = 0;
    for (const Case& c : cases) {
        // The English pair is tried in any case and the Chinese one is added when the catalogue
        // has it. Severity and message are kept together so that one line never mixes the two
        // languages.
        std::vector<std::pair<QString, QString>> said = {{QStringLiteral("FATAL"), QString::fromUtf8(c.message)}};
        if (const QString zh = chinese(c.message); !zh.isEmpty()) {
            said.emplace_back(fatal, zh);
            ++translated;
        }
        for (const auto& [severity, message] : said) {
            // The two spaces after the colon are how the server writes its severity. Both texts go
            // into one arg call, which fills the places in a single pass, so a percent sign in the
            // first text cannot be taken for the place of the second.
            const QString driverText = QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: %1:  %2")
                                           .arg(severity, filledIn(message, c.values));
            SCOPED_TRACE(driverText.toStdString());
            EXPECT_EQ(Transaction::serverFaultOf(driverText), c.fault);
            // The login and the database named so.
            for (const auto& [name, quoted] : names) {
                // The bytes live in a variable of their own because the values below keep bare
                // pointers into them. A temporary would be gone before filledIn reads it.
                const QByteArray asQuoted = (quoted.isEmpty() ? name : quoted).toUtf8();
                std::vector<const char*> values = c.values;
                // The loop changes a copy of the case's values, so the next name starts again from
                // "clerk" and "office". The host and the words on encryption stay as they are,
                // since they are neither a login nor a database.
                for (const char*& value : values)
                    if (qstrcmp(value, "clerk") == 0 || qstrcmp(value, "office") == 0)
                        value = asQuoted.constData();
                const QString named = QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: %1:  %2")
                                          .arg(severity, filledIn(message, values));
                // The same name is given as login and as database, and uncut: for the long one the
                // text holds only its first 63 bytes, so the reading has to recognise a quoted
                // name that is shorter than the one it was given and ends in a broken character.
                EXPECT_EQ(Transaction::serverFaultOf(named, {name, name}), c.fault) << named.toStdString();
            }
        }
    }
    EXPECT_GT(translated, 0) << path.toStdString() << " translates none of these messages";
}

// Server names ---------------------------------------------------------------

namespace {

// The refusals below are compared with this whole text, because code 10005 alone would also fit a
// server that was asked and did not answer.
const QString kBadServerName = QString::fromUtf8("数据库服务器名无效：应为主机名或地址，可带端口");

// The test server's host and port, or a local address when there is none.
QString liveHost() { return qEnvironmentVariable("TICKETRY_PG_HOST", QStringLiteral("127.0.0.1")); }
QString livePort() { return qEnvironmentVariable("TICKETRY_PG_PORT", QStringLiteral("5432")); }

}  // namespace

TEST(TransactionServerName, OnlyHostsAndAddressesWithAnOptionalPortAreServerNames)
{
    // Spaces around the name are trimmed, letters may be of either case, and the ports run from 1
    // to 65535. An IPv6 address stands in brackets, since its own colons could not be told from
    // the one before a port.
    const char* const accepted[] = {
        "dbhost", "db-01.office.example", "DBHOST:5433", "10.1.2.3", "10.1.2.3:5432", " dbhost:1 ",
        "dbhost:65535", "[::1]", "[::1]:5432", "[fe80::1:2]:6543", "[::ffff:10.0.0.1]:5432",
    };
    // Blanks, quotes, "=" and slashes would let a name carry further connection settings or a
    // whole URL, so a name holding them is refused. Port 0 and 65536 lie just outside the range. A
    // tab before the port is refused although spaces at the ends are trimmed, and brackets take an
    // address but no host name.
    const char* const refused[] = {
        "db host", "dbhost;", "host=dbhost", "host=dbhost dbname=ticketry", "dbhost:5432 sslmode=disable",
        "'dbhost'", "\"dbhost\"", "db/host", "postgresql://dbhost/ticketry", "user@dbhost", ":5432", "[]:5432",
        "dbhost:", "dbhost:0", "dbhost:65536", "dbhost:99999999", "dbhost:+5432", "dbhost:54x", "dbhost:1:2",
        "::1", "[::1", "[::1]5432", "[::1]:", "[dbhost]:5432", "主机", "dbhost\t:5432",
    };
    for (const char* name : accepted)
        EXPECT_TRUE(Transaction::isValidServerName(QString::fromUtf8(name))) << name;
    for (const char* name : refused)
        EXPECT_FALSE(Transaction::isValidServerName(QString::fromUtf8(name))) << name;
}

TEST(TransactionServerName, ARefusedNameFailsTheConnectBeforeAnyServer)
{
    // Each would reach the test server if its text were handed on.
    const QString host = liveHost(), port = livePort();
    // The names are built from the test server's real host and port, so that handing their text on
    // unchecked could end in a connection and not in a failure that looks right by chance.
    const QString names[] = {
        host + QStringLiteral(" port=") + port,
        QStringLiteral("host=") + host + QStringLiteral(" port=") + port,
        host + QLatin1Char(':') + port + QStringLiteral(";"),
        QStringLiteral("'") + host + QStringLiteral("':") + port,
        host + QStringLiteral(":0"),
        QStringLiteral(":") + port,
        QStringLiteral("/tmp"),   // a socket folder
    };
    for (const QString& name : names) {
        Transaction tr;
        // With the dbms named, "/tmp" is treated as a server's name too. By its slash alone it
        // would be taken for an SQLite file and never reach the check tested here.
        tr.setDbms(QStringLiteral("PostgreSQL"));
        tr.setServerName(name);
        // Database, login and password are the test server's own, so that they give the connect no
        // other reason to fail than the name.
        tr.setDatabase(qEnvironmentVariable("TICKETRY_PG_DB", QStringLiteral("postgres")));
        tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        EXPECT_EQ(tr.connect(), -1) << name.toStdString();
        EXPECT_EQ(tr.sqlDbCode(), 10005);
        // The text shows that the name check refused the connect. A name that had gone on to the
        // driver would leave a server's fault and another text.
        EXPECT_EQ(tr.sqlErrText(), kBadServerName) << name.toStdString();
        EXPECT_EQ(tr.dbHandle(), 0);
    }
}

// SQLite files and the data folder -----------------------------------------------

namespace {

// Points TICKETRY_DATA_DIR at `folder` for the length of a test.
class DataFolderOverride {
public:
    // qgetenv returns an empty value both for a variable that is empty and for one that is not
    // set, so whether it was set is kept separately. Both members are read before the body
    // overwrites the variable.
    explicit DataFolderOverride(const QString& folder)
        : old_(qgetenv("TICKETRY_DATA_DIR")), had_(qEnvironmentVariableIsSet("TICKETRY_DATA_DIR"))
    {
        qputenv("TICKETRY_DATA_DIR", QFile::encodeName(folder));
    }
    // Puts back the earlier value, or removes the variable if there was none. Overrides may be
    // nested, as in the test of the file's faults: they end in reverse order, so each finds the
    // value it replaced.
    ~DataFolderOverride()
    {
        if (had_)
            qputenv("TICKETRY_DATA_DIR", old_);
        else
            qunsetenv("TICKETRY_DATA_DIR");
    }
    // A copy would restore the variable a second time at its own end, possibly while the first
    // override is still meant to hold.
    DataFolderOverride(const DataFolderOverride&) = delete;
    DataFolderOverride& operator=(const DataFolderOverride&) = delete;

private:
    QByteArray old_;
    bool had_;
};

}  // namespace

// The rule has three outcomes: a plain name of a missing file is created in the data folder, an
// existing file is opened by any name that leads to it, and any other missing file is refused with
// nothing made. The cases run in one folder and in order, and the two listings at the end look for
// leftovers of them all.
TEST(TransactionSqliteFile, NewFilesOnlyFromAPlainNameInTheDataFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(testsupport::madeFolder(root));
    // The temporary folder may itself be reached through a link. The resolved path is used so that
    // the expected paths and the paths in the error texts are spelled alike.
    const QString top = QFileInfo(root.path()).canonicalFilePath();
    auto at = [&](const QString& name) { return top + QLatin1Char('/') + name; };
    DataFolderOverride data(at(QStringLiteral("data")));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("data"))));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("outside"))));
    // The unnamed QFile creates an empty file and closes it at the end of the statement. SQLite
    // accepts a file of zero length as an empty database, so it can be opened below and given a
    // table.
    ASSERT_TRUE(QFile(at(QStringLiteral("outside/existing.db"))).open(QIODevice::WriteOnly));
    // The three links test that places are judged after links are followed: "to-data" leads into
    // the data folder from outside, "data/out" leads out of it, and "data/dangling.db" is a plain
    // name whose target outside does not exist.
    ASSERT_TRUE(QFile::link(at(QStringLiteral("data")), at(QStringLiteral("to-data"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("data/out"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("outside/ghost.db")), at(QStringLiteral("data/dangling.db"))));

    ASSERT_TRUE(QFile(at(QStringLiteral("data/kept.db"))).open(QIODevice::WriteOnly));

    enum Outcome { Created, Opened, Refused };
    struct Case {
        QString serverName;
        QString file;      // the file the connect opens, or must not create
        Outcome outcome;
    };
    // For a refused name with folders in it, the file given is the topmost part that could have
    // been made: "sub/deeper/office.db" checks "data/sub", which covers the folders and the file
    // below. The name ".." has nothing to look for, so its file is left empty and the check on it
    // is skipped.
    const Case cases[] = {
        // A plain name: made in the data folder.
        {QStringLiteral("sqlite:office.db"), at("data/office.db"), Created},
        {QStringLiteral(" second.db "), at("data/second.db"), Created},
        {QStringLiteral("sqlite:票务"), at("data/票务"), Created},
        // Existing files: opened wherever they are, by any name.
        {QStringLiteral("kept.db"), at("data/kept.db"), Opened},
        {at("data/kept.db"), at("data/kept.db"), Opened},
        {QStringLiteral("sqlite:") + at("to-data/kept.db"), at("data/kept.db"), Opened},
        {at("outside/../data/kept.db"), at("data/kept.db"), Opened},
        {at("outside/existing.db"), at("outside/existing.db"), Opened},
        {QStringLiteral("out/existing.db"), at("outside/existing.db"), Opened},
        // Any other name of a missing file: refused, nothing made, inside the
        // data folder as well (a mistyped server address is no new database).
        {QStringLiteral("10.1.2.3/5432"), at("data/10.1.2.3"), Refused},
        {QStringLiteral("dbhost/ticketry.db"), at("data/dbhost"), Refused},
        {QStringLiteral("sub/deeper/office.db"), at("data/sub"), Refused},
        {at("data/abs/office.db"), at("data/abs"), Refused},
        {at("data/new.db"), at("data/new.db"), Refused},
        {QStringLiteral("sqlite:") + at("to-data/linked.db"), at("data/linked.db"), Refused},
        {QStringLiteral("sqlite:C:\\data\\office.db"), at("data/C:\\data\\office.db"), Refused},
        {QStringLiteral("sqlite:.."), QString(), Refused},
        {at("outside/new.db"), at("outside/new.db"), Refused},
        {QStringLiteral("sqlite:") + at("outside/sub/new.db"), at("outside/sub"), Refused},
        {QStringLiteral("sqlite:../escape.db"), at("escape.db"), Refused},
        {QStringLiteral("out/new.db"), at("outside/new.db"), Refused},
        {QStringLiteral("out/../up.db"), at("up.db"), Refused},  // ".." of the link's target
        {QStringLiteral("dangling.db"), at("outside/ghost.db"), Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverName.toStdString());
        Transaction tr;
        tr.setServerName(c.serverName);
        if (c.outcome != Refused) {
            ASSERT_DB_OK(tr, tr.connect());
            // Tells a database just made from one that was there before. An empty existing file
            // such as kept.db counts as opened, although it holds no table yet.
            EXPECT_EQ(tr.createdFile(), c.outcome == Created);
            EXPECT_EQ(tr.connectFault(), Transaction::ConnectFault::None);
            // Several cases open the same file by different names, and the first of them has
            // already made the table, hence IF NOT EXISTS. Writing and committing also proves that
            // the connection is usable and not merely open.
            ASSERT_DB_OK(tr, tr.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t (id INTEGER)")));
            ASSERT_COMMITS(tr);
            EXPECT_TRUE(QFileInfo(c.file).isFile());
            EXPECT_EQ(tr.disconnect(), 0);
        } else {
            EXPECT_EQ(tr.connect(), -1);
            EXPECT_EQ(tr.sqlDbCode(), 10005);
            EXPECT_EQ(tr.connectFault(), Transaction::ConnectFault::Refused);
            EXPECT_TRUE(tr.sqlErrText().startsWith(QString::fromUtf8("数据库文件不存在："))) << tr.sqlErrText().toStdString();
            // The check follows links, so for the dangling link it is the missing target outside
            // that counts, and the link itself may stay.
            EXPECT_TRUE(c.file.isEmpty() || !QFileInfo::exists(c.file));
            EXPECT_EQ(tr.dbHandle(), 0);
        }
    }
    // AllEntries with System also lists links whose target is missing, which would be left out
    // otherwise. The prefix test below then lets existing.db and any side file beside it pass.
    QStringList madeOutside = QDir(at("outside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    madeOutside.removeIf([](const QString& f) { return f.startsWith(QLatin1String("existing.db")); });
    EXPECT_EQ(madeOutside, QStringList()) << "nothing else appeared outside the data folder";
    // Here the names may appear with an ending, so that the side files of the databases opened
    // above pass as well. The two links were made by the test itself and are taken out by their
    // exact names.
    QStringList madeInside = QDir(at("data")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    madeInside.removeIf([](const QString& f) {
        return f == QLatin1String("out") || f == QLatin1String("dangling.db") || f.contains(QLatin1String("kept.db"))
               || f.contains(QLatin1String("office.db")) || f.contains(QLatin1String("second.db"))
               || f.startsWith(QString::fromUtf8("票务"));
    });
    EXPECT_EQ(madeInside, QStringList()) << "the refused names made nothing in the data folder";

    Transaction named;   // the error names the file
    named.setServerName(at("outside/missing.db"));
    EXPECT_EQ(named.connect(), -1);
    EXPECT_EQ(named.sqlErrText(), QString::fromUtf8("数据库文件不存在：") + at("outside/missing.db"));
}

TEST(TransactionSqliteFile, FaultsOfTheFileAreNamedAndTellTheirKind)
{
    QTemporaryDir root;
    ASSERT_TRUE(testsupport::madeFolder(root));
    const QString top = QFileInfo(root.path()).canonicalFilePath();
    auto at = [&](const QString& name) { return top + QLatin1Char('/') + name; };
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("data"))));
    DataFolderOverride data(at(QStringLiteral("data")));

    // No database at all, and one whose schema page is overwritten.
    QFile junk(at(QStringLiteral("data/junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    {
        // The block ends the connection before the file is overwritten. Its last connection takes
        // the side files along, so no log is left that could supply the page again.
        Transaction made;
        made.setServerName(QStringLiteral("broken.db"));
        ASSERT_DB_OK(made, made.connect());
        ASSERT_DB_OK(made, made.execute(QStringLiteral("CREATE TABLE t (id INTEGER, name VARCHAR(20))")));
        ASSERT_COMMITS(made);
    }
    QFile broken(at(QStringLiteral("data/broken.db")));
    ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
    // The first 100 bytes of an SQLite file are its header, which is left whole, so the file still
    // looks like a database. The 400 bytes after it belong to the first page, where the list of
    // tables begins, and damage there shows only once that page is read.
    ASSERT_TRUE(broken.seek(100));
    broken.write(QByteArray(400, '\xa5'));
    broken.close();

    struct Case {
        QString serverName;
        Transaction::ConnectFault fault;
        QString text;
    };
    // The text names the full path even when a plain name was given, so the user can find the
    // file. An address typed with a slash for the colon is taken as a path in the data folder and
    // refused as missing, not reported as a server that does not answer.
    const Case cases[] = {
        {QStringLiteral("junk.db"), Transaction::ConnectFault::DamagedFile,
         QString::fromUtf8("数据库文件已损坏：") + at(QStringLiteral("data/junk.db"))},
        {at(QStringLiteral("data/broken.db")), Transaction::ConnectFault::DamagedFile,
         QString::fromUtf8("数据库文件已损坏：") + at(QStringLiteral("data/broken.db"))},
        {QStringLiteral("127.0.0.1/5432"), Transaction::ConnectFault::Refused,
         QString::fromUtf8("数据库文件不存在：") + at(QStringLiteral("data/127.0.0.1/5432"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverName.toStdString());
        Transaction tr;
        tr.setServerName(c.serverName);
        EXPECT_EQ(tr.connect(), -1);
        EXPECT_EQ(tr.sqlDbCode(), 10005);
        EXPECT_EQ(tr.connectFault(), c.fault);
        EXPECT_EQ(tr.sqlErrText(), c.text) << tr.sqlErrText().toStdString();
        EXPECT_EQ(tr.dbHandle(), 0);
    }

    // A data folder that cannot be made (a file stands where a folder of its
    // path should be): the new database is refused naming the folder.
    ASSERT_TRUE(QFile(at(QStringLiteral("plain-file"))).open(QIODevice::WriteOnly));
    // A folder cannot be made beneath a plain file, whoever tries, so this case works for root as
    // well. The name is a plain one, which would be created in a usable data folder, so only the
    // folder can be the reason for the refusal.
    DataFolderOverride unmakeable(at(QStringLiteral("plain-file/data")));
    Transaction nowhere;
    nowhere.setServerName(QStringLiteral("ticketry.db"));
    EXPECT_EQ(nowhere.connect(), -1);
    EXPECT_EQ(nowhere.connectFault(), Transaction::ConnectFault::ReadOnly);
    EXPECT_EQ(nowhere.sqlErrText(), QString::fromUtf8("数据文件夹不能写入：") + at(QStringLiteral("plain-file/data")));
}

// A refused connect removes the side files it made while another process
// holds a lock on a file of the same number on another disk: two disks
// number their files alike (here two in memory, each of a process of its
// own, whose first files both have number 2), and the system's list of
// locks names a file by its disk too.
TEST(TransactionSqliteFile, ALockOnAnotherDisksFileOfTheSameNumberKeepsNoSideFiles)
{
    if (const QString why = testsupport::smallDiskUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "flock (util-linux) is not installed";
    QTemporaryDir other, mine;
    ASSERT_TRUE(testsupport::madeFolder(other));
    ASSERT_TRUE(testsupport::madeFolder(mine));
    // A process on a disk of its own holding a lock on its first file there
    // until its input ends.
    QProcess holder;
    // The process is set up for its small disk before it is started, so the shell already works on
    // that disk when it creates its first file.
    testsupport::onSmallDisk(holder, other.path(), 1024 * 1024);
    // The shell creates the file and then gives way to flock through exec, which keeps the process
    // number. That matters because the lock is looked up by that number below. The command cat
    // holds the lock for as long as its input stays open.
    holder.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && : > held && exec \"$2\" held cat"),
                  QStringLiteral("sh"), other.path(), flock});
    ASSERT_TRUE(holder.waitForStarted(30000)) << holder.errorString().toStdString();
    // The guard runs when an assertion leaves the test early as well. Closing the input ends cat
    // and with it the lock; only a holder that has not ended after 30 seconds is killed.
    const auto stopHolder = qScopeGuard([&holder] {
        holder.closeWriteChannel();
        if (!holder.waitForFinished(30000))
            holder.kill();
    });
    // Its lock as the system lists it, once the holder has taken it.
    std::optional<rt::LockedFile> locked;
    // The spaces on both sides keep a number from matching inside a longer one: " 123 " is not
    // found in " 1234 ".
    const QByteArray pid = ' ' + QByteArray::number(holder.processId()) + ' ';
    // The lock shows up some time after the start, so the list is read until it does. The loop
    // also stops when the holder ends, and the assertion after it then reports what the holder
    // wrote to its error output.
    while (!locked && holder.state() == QProcess::Running) {
        // The list is opened anew each time, since the system produces its content when it is
        // read.
        QFile locks(QStringLiteral("/proc/locks"));
        ASSERT_TRUE(locks.open(QIODevice::ReadOnly)) << "the system's list of locks cannot be read";
        for (const QByteArray& line : locks.readAll().split('\n'))
            if (line.contains("FLOCK") && line.contains(pid))
                locked = rt::lockedFileOf(line);
        // This is the pause of at most 20 ms between two readings. It also brings the state tested
        // by the loop up to date, which would otherwise need a running event loop.
        if (!locked)
            holder.waitForFinished(20);
    }
    ASSERT_TRUE(locked) << "the holder ended without its lock: " << holder.readAllStandardError().toStdString();
    // Disk and file number travel to the other process as one text, "major:minor:inode", which the
    // test below splits at the colons into three parts.
    const ScopedEnv lockedFile("TICKETRY_TEST_LOCKED_FILE",
                               QStringLiteral("%1:%2:%3").arg(locked->major).arg(locked->minor).arg(locked->inode));
    // The named test is disabled so that an ordinary run leaves it out. It makes sense only in a
    // process started here, with a small disk of its own and the lock's numbers in its
    // environment.
    testsupport::runOnSmallDisk(
        QStringLiteral("TransactionSqliteFileOnASmallDisk.DISABLED_ALockOnAnotherDisksFileKeepsNoSideFiles"),
        mine.path(), 8 * 1024 * 1024, {});
}

// The copy on the other disk: a database file of the number locked, and a
// connect to it refused (a file-size limit too small for the log's index).
TEST(TransactionSqliteFileOnASmallDisk, DISABLED_ALockOnAnotherDisksFileKeepsNoSideFiles)
{
    const QString disk = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK");
    const QStringList held = qEnvironmentVariable("TICKETRY_TEST_LOCKED_FILE").split(u':');
    ASSERT_FALSE(disk.isEmpty()) << "run by runOnSmallDisk";
    ASSERT_EQ(held.size(), 3) << "no lock named in TICKETRY_TEST_LOCKED_FILE";
    const quint64 number = held[2].toULongLong();
    QString file;
    struct stat st {};
    // Files are created until one gets the number wanted; for number 2 that can be the very first.
    // The numbers are expected to rise, so the search ends as soon as one is past the goal. On a
    // hit the loop ends before the next stat, and st still describes the file found.
    for (int i = 0; file.isEmpty() && i < 1000; ++i) {
        const QString name = disk + QStringLiteral("/n%1.db").arg(i);
        ASSERT_NO_FATAL_FAILURE(putFile(name, {}));
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0) << name.toStdString();
        if (st.st_ino == number)
            file = name;
        else if (st.st_ino > number)
            break;
    }
    ASSERT_FALSE(file.isEmpty()) << "no file of number " << number
                                 << " on this disk: this system numbers the files of its disks apart";
    // The numbers of the two files must agree and their disks must differ. Were both on one disk,
    // the test would say nothing about telling disks apart.
    ASSERT_FALSE(held[0].toUInt() == major(st.st_dev) && held[1].toUInt() == minor(st.st_dev))
        << "the file locked is on this disk";
    {
        // The file found is still empty, so it is made a real database first. The connection
        // closes with the block, before the limit is set.
        Transaction made;
        made.setServerName(file);
        ASSERT_DB_OK(made, made.connect());
        ASSERT_DB_OK(made, made.execute(QStringLiteral("CREATE TABLE t (id INTEGER)")));
        ASSERT_COMMITS(made);
    }
    // Returns the names of the side files as one text, so a failed comparison prints which of them
    // were left.
    const auto sideFiles = [&file] {
        QStringList left;
        for (const char* suffix : {"-wal", "-shm"})
            if (QFileInfo::exists(file + QLatin1String(suffix)))
                left << QFileInfo(file).fileName() + QLatin1String(suffix);
        return left.join(u' ').toStdString();
    };
    // Without this starting point, a side file found at the end could be one left by the
    // connection above and not by the refused connect.
    ASSERT_EQ(sideFiles(), "") << "the last connection to close takes its side files along";
    rt::setUpProcess();  // as the programs run: a write past the limit fails
    {
        const testsupport::FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.isSet());
        // Declared after the limit, so it is destroyed while the limit still exists. The side
        // files are looked for only after the block, when this transaction is gone too.
        Transaction refused;
        refused.setServerName(file);
        EXPECT_EQ(refused.connect(), -1) << "the log's index (32 KB) fitted under a limit of 16 KB";
    }
    EXPECT_EQ(sideFiles(), "") << "the refused connect left the side files it made";
}

TEST(TransactionSqliteFile, AFolderOrFileThatCannotBeWrittenIsNamed)
{
    // Read-only folders hold only for a user without the right to override
    // them: the checks run in a child that drops root to "nobody".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the "threadsafe" style the child starts the program anew and runs this test from its
    // beginning up to the statement below. It therefore makes a temporary folder of its own here
    // and has to remove it itself.
    QTemporaryDir root;
    ASSERT_TRUE(testsupport::madeFolder(root));
    const QString top = QFileInfo(root.path()).canonicalFilePath();
    EXPECT_EXIT(
        {
            if (::geteuid() == 0) {
                // The order matters: the folder is handed over while the process is still root,
                // then the group is changed, and the user last, because after setuid there is no
                // right left to change the group. The first step that fails stops the rest.
                if (::chown(QFile::encodeName(top).constData(), 65534, 65534) != 0 || ::setgid(65534) != 0
                    || ::setuid(65534) != 0) {
                    // Exit code 2 makes the parent report a failure, and the text on the error
                    // output says that the rights, not the checks, were the cause.
                    std::fprintf(stderr, "cannot become user 65534 to lose root's rights: %s\n", std::strerror(errno));
                    std::_Exit(2);
                }
            }
            int failures = 0;
            auto check = [&](bool ok, const char* what, const Transaction& tr) {
                // Failures are printed and counted by hand because the parent sees only the
                // child's output and exit code. The count becomes that code, so 0 means that each
                // check held.
                if (!ok) {
                    std::fprintf(stderr, "FAILED %s: %d %s\n", what, int(tr.connectFault()),
                                 tr.sqlErrText().toUtf8().constData());
                    ++failures;
                }
            };
            const QString folder = top + QStringLiteral("/data");
            DataFolderOverride data(folder);
            {
                Transaction made;
                made.setServerName(QStringLiteral("kept.db"));
                check(made.connect() == 0, "made", made);
                check(made.execute(QStringLiteral("CREATE TABLE t (id INTEGER)")) == 0 && made.commit() == 0, "written",
                      made);
            }
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            const QString folderText = QString::fromUtf8("数据文件夹不能写入：") + folder;
            for (const char* name : {"new.db", "kept.db"}) {
                // The existing database is refused as well as the new one, although its own file
                // can still be written: SQLite needs to create side files next to it. Both errors
                // therefore name the folder and not the file.
                Transaction tr;
                tr.setServerName(QString::fromLatin1(name));
                check(tr.connect() == -1 && tr.connectFault() == Transaction::ConnectFault::ReadOnly
                          && tr.sqlErrText() == folderText,
                      name, tr);
            }
            check(!QFile::exists(folder + QStringLiteral("/new.db")), "nothing made", Transaction());

            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(folder + QStringLiteral("/kept.db"), QFileDevice::ReadOwner);
            Transaction readOnly;
            readOnly.setServerName(QStringLiteral("kept.db"));
            check(readOnly.connect() == -1 && readOnly.connectFault() == Transaction::ConnectFault::ReadOnly
                      && readOnly.sqlErrText()
                             == QString::fromUtf8("数据库文件不能写入：") + folder + QStringLiteral("/kept.db"),
                  "read-only file", readOnly);
            QFile::setPermissions(folder + QStringLiteral("/kept.db"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QDir(top).removeRecursively();   // the child's own folder: its destructor does not run
            std::_Exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

class TransactionTest : public DbTest {
protected:
    // Adds the table that the tests of this fixture share to what the base fixture sets up.
    void setUpFixture() override
    {
        // A skip or a fatal failure in the base leaves only that function and not this one, so
        // both are asked for before the connection is used.
        DbTest::setUpFixture();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        // The commit lets other connections see the table and keeps it when a test rolls back or
        // disconnects.
        ASSERT_COMMITS(tr());
    }
};

TEST_F(TransactionTest, ConnectsAndGivesAHandle)
{
    EXPECT_NE(tr().dbHandle(), 0);
    EXPECT_EQ(tr().backend(), testsupport::testBackend());
    // The refusal must leave the first connection as it is: the disconnect that follows still
    // finds it and returns 0. Afterwards the same object connects again with the settings it kept.
    EXPECT_EQ(tr().connect(), -1) << "a second connect on a connected transaction is refused";
    EXPECT_EQ(tr().disconnect(), 0);
    EXPECT_EQ(tr().dbHandle(), 0);
    EXPECT_DB_OK(tr(), tr().connect());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

// A read leaves no transaction open, so a program that only shows data holds none on the server or
// the file. The first write opens one, and commit ends it. Commit and rollback with nothing open
// succeed, so callers need not ask first.
TEST_F(TransactionTest, BeginsLazilyAtTheFirstWrite)
{
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_COMMITS(tr()) << "commit with nothing open";
    EXPECT_DB_OK(tr(), tr().rollback()) << "rollback with nothing open";
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
    EXPECT_FALSE(tr().inTransaction()) << "a read alone opens no transaction";
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "a"});
    EXPECT_TRUE(tr().inTransaction());
    EXPECT_COMMITS(tr());
    EXPECT_FALSE(tr().inTransaction());
}

TEST_F(TransactionTest, RollbackDropsCommitKeepsAndOthersSeeOnlyCommitted)
{
    // The second connection shows what others see. Its counts must come back while the first one
    // has a write open, so a reader neither waits for the writer nor sees its row.
    auto other = connectAnother();
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "dropped"});
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 1) << "own uncommitted row is visible";
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 0);
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);

    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "kept"});
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 0);
    EXPECT_COMMITS(tr());
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 1);
    // After a successful commit the code is back at 0, so callers may test it instead of the
    // return value.
    EXPECT_EQ(tr().sqlCode(), 0);
}

TEST_F(TransactionTest, AutoCommitMakesEveryStatementPermanent)
{
    auto other = connectAnother();
    tr().setAutoCommit(true);
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "auto"});
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 1);
    // The rollback succeeds but has nothing left to undo, since the insert was made permanent by
    // itself. The second connection still counts one row.
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(countRows(*other, QStringLiteral("item")), 1);
}

TEST_F(TransactionTest, DisconnectAndDestructionRollBack)
{
    // The insert is left uncommitted on purpose. The disconnect returns 0 even so, and the row
    // must be gone after the reconnect.
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "gone"});
    EXPECT_EQ(tr().disconnect(), 0);
    ASSERT_DB_OK(tr(), tr().connect());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);

    {
        // The block ends the second transaction by its destructor alone, without commit, rollback
        // or disconnect. Row 2 must not be there when the first connection counts afterwards.
        auto other = connectAnother();
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "gone"}));
    }
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

TEST_F(TransactionTest, StatementsAfterDisconnectFail)
{
    // The cursor is an object of its own that outlives the connection it reads from. After the
    // disconnect its fetch has to fail with -1 and not use the closed connection.
    rt::Cursor cursor = tr().declareCursor(QStringLiteral("SELECT id FROM item"));
    EXPECT_EQ(cursor.open(), 0);
    EXPECT_EQ(tr().disconnect(), 0);
    std::vector<Value> row;
    EXPECT_EQ(cursor.fetch(row), -1) << "a disconnect closes the cursors";
    EXPECT_EQ(tr().execute(QStringLiteral("DELETE FROM item")), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10005);
}

// A statement prepared ahead of its run: nothing is said or opened then; on
// PostgreSQL the server holds it prepared once the next statement has gone,
// and its run uses it; a text the server refuses is reported by its run.
TEST_F(TransactionTest, AStatementPreparedAheadIsRunAsPreparedOrReportedByItsRun)
{
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "a"});
    ASSERT_COMMITS(tr());
    const QString read = QStringLiteral("SELECT name FROM item WHERE id = ?");
    std::vector<Value> row;
    // pg_prepared_statements lists the statements of the asking session only, so the count goes
    // through the same transaction. The text looked for has "$1" where the caller wrote "?",
    // because that is the form the server receives.
    auto preparedCount = [&] {
        std::vector<Value> n;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement = ?"),
                                     {QStringLiteral("SELECT name FROM item WHERE id = $1")}, n));
        return n.empty() ? -1 : n[0].toLong();
    };

    tr().prepareAhead(read);
    EXPECT_FALSE(tr().inTransaction());
    // This count is the next statement after the prepare and the one that brings it to the server.
    // Its own result must not be disturbed by it.
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 1);
    if (isPg()) {
        EXPECT_EQ(preparedCount(), 1);
    }
    // The count stays at 1 after this run on PostgreSQL: the run used the statement held ready and
    // did not prepare it a second time.
    ASSERT_DB_OK(tr(), tr().selectInto(read, {1}, row));
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("a"));
    if (isPg()) {
        EXPECT_EQ(preparedCount(), 1) << "prepared once";
    }

    const QString refused = QStringLiteral("SELECT no_such_column FROM item");
    tr().prepareAhead(refused);
    // The server's refusal of the prepared text must not show up in the rollback, which did not
    // ask for it. It is reported by the select with the same text below.
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(tr().selectInto(refused, {}, row), -1);
    EXPECT_TRUE(tr().sqlErrText().contains(QStringLiteral("no_such_column"))) << tr().sqlErrText().toStdString();

    // A prepare still waiting to be sent must not get in the way of a write: the insert opens its
    // transaction as usual, and the commit keeps the row.
    tr().prepareAhead(read);
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "b"});
    EXPECT_TRUE(tr().inTransaction());
    EXPECT_COMMITS(tr());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 2);
}

// The server's refusals of a connect, told by its code (SQLSTATE), never by
// its words: each login and database below is named with another refusal's
// words. A role without LOGIN is a login the server does not let in (28000),
// told with what its administrator does, as is a login without the CONNECT
// right on the database (42501); a wrong password (28P01) and a missing
// database (3D000) by their cause; a server that asks for a password when
// none was given and the password file has none (or is another's to read)
// as that, naming the file. Each is one attempt at the server: the proxy in
// front of it sees one connection.
TEST_F(TransactionTest, AServersRefusalIsToldByItsCode)
{
    using F = Transaction::ServerFault;
    // The second argument is used when there is no code at all, as when no server answered: an
    // empty state with Refused gives Refused. A code that is present but has no rule, such as
    // 53300, gives Other and not that fallback.
    const struct {
        const char* state;
        F fault;
    } codes[] = {{"28P01", F::Login},     {"28000", F::LoginNotAllowed}, {"3D000", F::NoDatabase},
                 {"42501", F::NoConnectRight}, {"53300", F::Other},     {"57P03", F::Other}, {"", F::Refused}};
    for (const auto& c : codes)
        EXPECT_EQ(Transaction::serverFaultOfState(c.state, F::Refused), c.fault) << c.state;
    if (!isPg())
        GTEST_SKIP() << "a login is refused by a server on PostgreSQL only";

    // Roles and databases belong to the whole server, not to one database. The process number in
    // their names keeps test runs at the same time from meeting each other's.
    const qint64 pid = QCoreApplication::applicationPid();
    const QString noLogin = QStringLiteral("password authentication failed %1").arg(pid);
    const QString clerk = QStringLiteral("database \"office\" does not exist %1").arg(pid);
    const QString closed = QStringLiteral("closed_%1").arg(pid);
    const QString password = QStringLiteral("pw-%1").arg(pid);
    // PostgreSQL does not allow CREATE DATABASE and DROP DATABASE inside a transaction block, so
    // the statements below have to stand alone.
    tr().setAutoCommit(true);
    // Quotes an SQL name by doubling the quotes within it, so database "office" turns into
    // "database ""office""" when put in quotes. The name is copied first because replace changes
    // the string it is called on.
    const auto quoted = [](const QString& name) {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    // Set up before the first CREATE, so it also runs when an assertion below ends the test
    // halfway. IF EXISTS lets each statement pass for what was never made.
    const auto cleanUp = qScopeGuard([&] {
        tr().executeImmediate(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(closed));
        tr().executeImmediate(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoted(noLogin)));
        tr().executeImmediate(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoted(clerk)));
    });
    // The role gets a valid password, which the case below uses, so that the missing LOGIN right
    // is the one reason for its refusal.
    ASSERT_DB_OK(tr(), tr().executeImmediate(
                           QStringLiteral("CREATE ROLE %1 NOLOGIN PASSWORD '%2'").arg(quoted(noLogin), password)));
    ASSERT_DB_OK(tr(), tr().executeImmediate(
                           QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(quoted(clerk), password)));
    ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("CREATE DATABASE %1").arg(closed)));
    // A new database may be connected to by everyone through PUBLIC. Taking that away leaves the
    // clerk a good login and password but no right on this database.
    ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(closed)));

    // Through a proxy that counts the connections the server is asked for.
    const testsupport::PgProxy proxy;
    ASSERT_TRUE(proxy.listening());
    const QString server = proxy.serverName();
    const QString open = tr().database();
    // No password file of the user's is read: one of the test's own, not there yet.
    QTemporaryDir home;
    ASSERT_TRUE(testsupport::madeFolder(home));
    const QString passFile = home.filePath(QStringLiteral("pgpass"));
    // libpq also takes a password from PGPASSWORD and from the file named by PGPASSFILE. Both are
    // overridden so that nothing from the user's own surroundings fills in the password that the
    // last case leaves out.
    const ScopedEnv passFileEnv("PGPASSFILE", passFile);
    const ScopedEnv noPassword("PGPASSWORD", QString());
    struct Case {
        QString login, password, database;
        F fault;
        QString text;
    };
    // The order of these cases is fixed by the list of states after them, which is read by the
    // same index, so a case added here needs its state at the same place there.
    const Case cases[] = {
        {noLogin, password, open, F::LoginNotAllowed,
         QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：服务器不允许它登录（它没有登录权限 LOGIN，或服务器上"
                        "没有这个登录名，或服务器不允许它从本机登录）。请数据库服务器的管理员给它登录权限（ALTER ROLE "
                        "\"%2\" LOGIN），或允许它从本机登录（pg_hba.conf）。")
             .arg(server, noLogin)},
        {clerk, password, closed, F::NoConnectRight,
         QStringLiteral(
             "数据库服务器 %1 拒绝了登录名“%2”的登录：它没有连接数据库“%3”的权限。请数据库服务器的管理员执行 "
             "GRANT CONNECT ON DATABASE \"%3\" TO %4;")
             .arg(server, clerk, closed, quoted(clerk))},
        {clerk, QStringLiteral("not-the-password"), open, F::Login,
         QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：登录名或它的密码不对。").arg(server, clerk)},
        {clerk, password, QStringLiteral("no_such_%1").arg(pid), F::NoDatabase,
         QStringLiteral("数据库服务器 %1 上没有数据库“no_such_%2”。").arg(server).arg(pid)},
        {clerk, QString(), open, F::NoPassword,
         QStringLiteral(
             "数据库服务器 %1 要登录名“%2”的密码，但没有给出密码，密码文件 %3 中也没有这台服务器和这个登录名的"
             "密码（该文件每行一个密码，写作“主机:端口:数据库:登录名:密码”，只许本人读写）。")
             .arg(server, clerk, passFile)},
    };
    // The last state is empty because no code comes with that failure: the client itself stops
    // when it is asked for a password and has none.
    const char* const states[] = {"28000", "42501", "28P01", "3D000", ""};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE((c.login + QStringLiteral(" / ") + c.database).toStdString());
        // The proxy's count keeps growing over the cases, so the difference is what tells how
        // often this one connect tried.
        const int tried = proxy.connectionsTried();
        Transaction refused;
        refused.setDbms(QStringLiteral("PostgreSQL"));
        refused.setServerName(server);
        refused.setDatabase(c.database);
        refused.setLogId(c.login);
        refused.setLogPass(c.password);
        EXPECT_EQ(refused.connect(), -1);
        EXPECT_EQ(refused.connectFault(), Transaction::ConnectFault::Refused);
        EXPECT_EQ(refused.serverFault(), c.fault);
        EXPECT_EQ(refused.serverFaultText(), c.text);
        EXPECT_TRUE(refused.sqlErrText().startsWith(c.text + QStringLiteral("\r\n服务器的答复：")))
            << refused.sqlErrText().toStdString();
        EXPECT_EQ(refused.sqlReturnData(), QLatin1String(states[i]));
        EXPECT_EQ(proxy.connectionsTried() - tried, 1) << "one attempt at the server";
    }

    // A password file others may read is not used: told so.
    ASSERT_TRUE(testsupport::written(
        rt::writeFileAtomic(passFile, QStringLiteral("*:*:*:%1:%2\n").arg(clerk, password).toUtf8())));
    ASSERT_TRUE(QFile::setPermissions(passFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // No password is set here, so the password file is the one place it can come from. The same
    // object connects again once the file's rights are changed, which shows that the file is
    // looked at for each connect and that the failure left nothing behind.
    Transaction clerkTr;
    clerkTr.setServerName(server);
    clerkTr.setDatabase(open);
    clerkTr.setLogId(clerk);
    EXPECT_EQ(clerkTr.connect(), -1);
    EXPECT_EQ(clerkTr.serverFault(), F::NoPassword);
    EXPECT_EQ(
        clerkTr.serverFaultText(),
        QStringLiteral("数据库服务器 %1 要登录名“%2”的密码，但没有给出密码；密码文件 %3 别人也能读写，为了密码的安全"
                       "不用它（请执行 chmod 600 %3）。")
            .arg(server, clerk, passFile));
    // Its owner's alone, it gives the password.
    ASSERT_TRUE(QFile::setPermissions(passFile, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_DB_OK(clerkTr, clerkTr.connect());
}

TEST_F(TransactionTest, PostgresAbortedTransactionIsNotReportedAsCommitted)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite keeps the transaction after a failed statement";
    exec(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "a"});
    // The same key again makes PostgreSQL abort the whole transaction, not just this statement.
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "dup"}), -1);
    // The server answers a COMMIT of an aborted transaction with a rollback and no error, so
    // success here would hide that the first row is lost too. The commit has to give -1 and a
    // code, and the transaction is over afterwards: the count below is 0.
    EXPECT_EQ(tr().commit(), -1);
    EXPECT_EQ(tr().sqlDbCode(), 3998);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

TEST_F(TransactionTest, PostgresLostConnectionGivesNetworkCode)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    EXPECT_FALSE(tr().connectionLost());
    auto other = connectAnother();
    // The process number is asked for while the connection still works. Ending that process needs
    // the second connection, since the first is the one to be cut.
    const qint64 pid = testsupport::backendPid(tr());
    // A save cut off before its COMMIT: its first row written, then the
    // connection gone. The texts are the system's, without the driver's.
    ASSERT_DB_OK(tr(), tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {1, "x"}));
    ASSERT_NO_FATAL_FAILURE(testsupport::terminateBackend(*other, pid));
    EXPECT_TRUE(tr().connectionLost()) << "found without a statement";
    EXPECT_TRUE(tr().connectionLost()) << "and still";
    EXPECT_FALSE(other->connectionLost());

    // A lost connection gives 10025 and not the 10005 of a transaction that was never connected,
    // so a caller can tell that work may have been under way.
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO item (id, name) VALUES (?, ?)"), {2, "y"}), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10025) << tr().sqlErrText().toStdString();
    EXPECT_EQ(tr().sqlErrText(), QStringLiteral("与数据库服务器的连接已断开。"));
    // The connection was gone before COMMIT could be sent, so the text can say for certain that
    // nothing was committed. This differs from the commit in doubt in the timeout test below.
    EXPECT_EQ(tr().commit(), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10025);
    EXPECT_EQ(tr().sqlErrText(), QStringLiteral("与数据库服务器的连接已断开，本次修改没有提交。"));
    // A lost connection still has to be closed before a new connect, and closing it succeeds
    // although no server is there to answer.
    EXPECT_EQ(tr().disconnect(), 0);
    ASSERT_DB_OK(tr(), tr().connect());
    EXPECT_FALSE(tr().connectionLost());
    EXPECT_EQ(countRows(tr(), QStringLiteral("item")), 0);
}

TEST_F(TransactionTest, PostgresServerNameFormsReachTheServer)
{
    if (!isPg())
        GTEST_SKIP() << "PostgreSQL server names";
    const QString host = liveHost(), port = livePort();
    // The second form has blanks around it, which are trimmed before the name is used. Counting
    // the fixture's rows shows that the connect reached the same server and database, and not just
    // any that answered.
    const QString names[] = {host + QLatin1Char(':') + port, QStringLiteral("  ") + host + QLatin1Char(':') + port + u' ',
                             QStringLiteral("localhost:") + port};
    for (const QString& name : names) {
        auto other = newTransaction();
        other->setServerName(name);
        EXPECT_DB_OK(*other, other->connect()) << name.toStdString();
        EXPECT_EQ(countRows(*other, QStringLiteral("item")), 0);
    }
}

// Waiting on the server ---------------------------------------------------------

TEST(TransactionConnect, AServerThatNeverAnswersFailsTheConnectAfterTheConnectTimeout)
{
    // A socket that takes connections and never says a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0, so the system picks a free one, and getsockname reads back which it
    // was.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    // The system completes connections to a listening socket by itself, up to the backlog,
    // although accept is never called. The connect therefore gets through at the network level and
    // then waits for a first answer, which is the wait tested here.
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

    Transaction tr;
    tr.setDbms(QStringLiteral("PostgreSQL"));
    tr.setServerName(QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port)));
    tr.setDatabase(QStringLiteral("ticketry"));
    // Keeps the test short and gives the "2" in the expected text. The fault has to be TimedOut
    // and not Refused, as the port did take the connection.
    tr.setConnectTimeout(2);
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_EQ(tr.sqlDbCode(), 10005);
    EXPECT_EQ(tr.connectFault(), Transaction::ConnectFault::Refused);
    EXPECT_EQ(tr.serverFault(), Transaction::ServerFault::TimedOut);
    EXPECT_EQ(tr.serverFaultText(), QStringLiteral("数据库服务器 %1 在 2 秒内没有响应（连接超时）。").arg(tr.serverName()));
    EXPECT_EQ(tr.dbHandle(), 0);
    ::close(silent);
}

TEST_F(TransactionTest, PostgresServerThatStopsAnsweringIsGivenUpAfterTheStatementTimeout)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no server to wait for";
    // The cursor case reads 1000 rows before the server is stopped, so 500 are left that its next
    // fetch must ask the server for.
    exec(QStringLiteral("INSERT INTO item (id, name) SELECT i, 'row' FROM generate_series(1, 1500) i"));
    ASSERT_COMMITS(tr());
    const QString read = QStringLiteral("SELECT name FROM item WHERE id = ?");
    const QString write = QStringLiteral("UPDATE item SET name = ? WHERE id = ?");
    std::vector<Value> row;
    // Declared outside the cases because one lambda opens it and another reads from it.
    rt::Cursor cursor;
    int id = 0;  // each case writes its own row

    // Each kind of wait, on a server process stopped right before it.
    struct Case {
        const char* what;
        // Runs while the server still answers and brings the connection to the point right before
        // the wait. It is empty when nothing has to be prepared.
        std::function<void(Transaction&)> before;
        // The one call made while the server process is stopped; its return value is what the loop
        // judges.
        std::function<long(Transaction&)> wait;
        bool givesUp;          // else it goes on without the server
        bool inDoubt = false;  // the server may carry the sent work out once it goes on
    };
    const Case cases[] = {
        {"a statement prepared", {}, [&](Transaction& t) { return t.selectInto(read, {1}, row); }, true},
        {"a prepared statement run again", [&](Transaction& t) { t.selectInto(read, {1}, row); },
         [&](Transaction& t) { return t.selectInto(read, {1}, row); }, true},
        {"a statement prepared ahead", [&](Transaction& t) { t.prepareAhead(read); },
         [&](Transaction& t) { return t.selectInto(read, {1}, row); }, true},
        {"the begin of a write",
         [&](Transaction& t) {
             // The first run leaves the update prepared and the commit closes its transaction, so
             // the next write has to wait at its begin. It stores "row", the value already there,
             // so the check at the end of the loop still holds.
             t.execute(write, {"row", id}), t.commit();
         },
         [&](Transaction& t) {
             return t.execute(write, {"x", id});
         },
         true},
        {"a commit",
         [&](Transaction& t) {
             t.execute(write, {"x", id});
         },
         [](Transaction& t) { return t.commit(); }, true, true},
        {"a rollback",
         [&](Transaction& t) {
             t.execute(write, {"x", id});
         },
         [](Transaction& t) { return t.rollback(); }, true},
        {"the next rows of a cursor",
         [&](Transaction& t) {
             cursor = t.declareCursor(QStringLiteral("SELECT id FROM item ORDER BY id"));
             // An assertion in a lambda leaves just the lambda. The loop wraps the call in
             // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
             ASSERT_EQ(cursor.open(), 0);
             for (int i = 0; i < 1000; ++i)
                 ASSERT_EQ(cursor.fetch(row), 0);
         },
         [&](Transaction&) { return cursor.fetch(row); }, true},
        {"a disconnect with work open",
         [&](Transaction& t) {
             // The work left open would need a rollback on the server, yet the disconnect has to
             // return 0 without an answer: a program must be able to close when its server hangs.
             t.execute(write, {"x", id});
         },
         [](Transaction& t) { return t.disconnect(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambdas hold this variable by reference, so raising it here gives each case its own
        // row: 1 for the first, 2 for the second. A dropped session may still hold the lock on its
        // row for a while, and the next case does not run into it.
        ++id;
        auto t = newTransaction();
        t->setStatementTimeout(1);
        ASSERT_DB_OK(*t, t->connect());
        // The first case has no preparation, and calling an empty std::function would throw.
        if (c.before) {
            ASSERT_NO_FATAL_FAILURE(c.before(*t));
        }
        EXPECT_FALSE(t->connectionLost());
        // The process number is fetched while the connection still answers. The stopped process
        // keeps its socket open, so the client sees no broken connection, only silence.
        testsupport::StoppedBackend stopped(testsupport::backendPid(*t));
        if (!stopped.isStopped())
            GTEST_SKIP() << "no right to stop the server's processes";
        const long rc = c.wait(*t);
        // The process has to go on before the reconnect and the checks below: while stopped it
        // would keep its session and its locks on the rows.
        stopped.resume();
        if (c.givesUp) {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(t->sqlDbCode(), 10025);
            // 08007 is the standard's state for a transaction whose outcome is unknown, and 57014
            // that for a cancelled statement. Only a COMMIT already sent is in doubt, since the
            // server may still carry it out. It is not marked as timed out either, so a caller
            // cannot take it for work that certainly did not happen.
            EXPECT_EQ(t->sqlReturnData(), c.inDoubt ? QStringLiteral("08007") : QStringLiteral("57014"));
            EXPECT_EQ(t->commitInDoubt(), c.inDoubt);
            EXPECT_EQ(t->timedOut(), !c.inDoubt);
            EXPECT_FALSE(t->busy()) << "no answer is no busy database";
            EXPECT_EQ(t->sqlErrText(), c.inDoubt ? QString::fromUtf8("数据库服务器在 1 秒内没有响应，连接已断开；"
                                                                     "提交是否已完成不能确定。")
                                                 : QString::fromUtf8("数据库服务器在 1 秒内没有响应，连接已断开。"))
                << t->sqlErrText().toStdString();
            EXPECT_TRUE(t->connectionLost());
            // The connection is not used again after a missed answer, because that answer could
            // still arrive and be taken for the next statement's.
            EXPECT_EQ(t->selectInto(QStringLiteral("SELECT 1"), {}, row), -1) << "the connection was dropped";
            EXPECT_EQ(t->sqlDbCode(), 10025);
            EXPECT_EQ(t->disconnect(), 0);
        } else {
            EXPECT_EQ(rc, 0);
        }
        EXPECT_DB_OK(*t, t->connect()) << "the server answers again";
        EXPECT_DB_OK(*t, t->selectInto(read, {id}, row));
        // The commit case is left out because its row may rightly hold either value, depending on
        // whether the server finished the work after it went on.
        if (!c.inDoubt) {
            EXPECT_EQ(row.at(0).toString(), QStringLiteral("row")) << "no write of a dropped connection stayed";
        }
    }
}

// The session compiles no query just in time, on its first connection and
// after a reconnect.
TEST_F(TransactionTest, PostgresSessionsRunWithoutJit)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database compiles no query";
    std::vector<Value> row;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT current_setting('jit')"), {}, row));
    EXPECT_EQ(row[0].toString(), QStringLiteral("off"));
    // A session's settings end with it, so a value set just once at the first connect would be
    // lost here.
    ASSERT_DB_OK(tr(), tr().reconnect());
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT current_setting('jit')"), {}, row));
    EXPECT_EQ(row[0].toString(), QStringLiteral("off"));
}

TEST_F(TransactionTest, PostgresStatementRunningPastTheTimeoutFailsAndKeepsTheConnection)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no server to wait for";
    auto t = newTransaction();
    t->setStatementTimeout(1);
    ASSERT_DB_OK(*t, t->connect());
    std::vector<Value> row;
    // The server process is alive this time and ends the statement by itself after 1 second of the
    // 5. The state 57014 is the same as for a silent server, so the code other than 10025 and
    // connectionLost tell the two apart, and the next select runs on the same connection.
    EXPECT_EQ(t->selectInto(QStringLiteral("SELECT 1 FROM pg_sleep(5)"), {}, row), -1);
    EXPECT_EQ(t->sqlReturnData(), QStringLiteral("57014")) << "the server gave it up itself";
    EXPECT_NE(t->sqlDbCode(), 10025);
    EXPECT_TRUE(t->timedOut());
    EXPECT_TRUE(t->busy()) << "a keyed statement that ran that long waited for a lock";
    EXPECT_FALSE(t->connectionLost());
    EXPECT_DB_OK(*t, t->selectInto(QStringLiteral("SELECT 2"), {}, row));
}

// While work's progress is watched, a long statement run through the cached
// path (a select: SQLite's engine calling back as it steps, PostgreSQL's
// wait for the answer in slices) beats, each beat with the step and its
// time; anything asked of the connection meanwhile is refused, and the
// statement's own result is whole. Unwatched, nothing beats.
TEST_F(TransactionTest, ALongStatementBeatsWhileItsProgressIsWatched)
{
    // Both statements give 7, so one check serves both backends. SQLite has no sleep in its SQL,
    // so it counts to 4,000,000 instead, and 4,000,000 / 571,428 is 7 in whole numbers.
    const QString slow = isPg() ? QStringLiteral("SELECT 7 FROM (SELECT pg_sleep(1)) AS s")
                                : QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                                 "WHERE i < 4000000) SELECT count(*) / 571428 FROM c");
    std::vector<rt::Progress> beats;
    QStringList refusals;
    // The observer is called from within the running select, on the same connection. It tries a
    // statement of its own, with its own row so that the outer result is not touched, and keeps
    // the text of each refusal. The observer set before is returned and put back later.
    const rt::ProgressObserver before = rt::setProgressObserver([&](const rt::Progress& p) {
        // Other reports, such as the start of a step, come through the same observer and are no
        // beats.
        if (!p.beat)
            return;
        beats.push_back(p);
        std::vector<Value> row;
        if (tr().selectInto(QStringLiteral("SELECT 1"), {}, row) == -1)
            refusals << tr().sqlErrText();
    });
    std::vector<Value> row;
    // The first run has no ProgressRun around it. The observer is already in place, so the absence
    // of beats is due to that alone.
    long rc = tr().selectInto(slow, {}, row);
    EXPECT_EQ(rc, 0) << tr().sqlErrText().toStdString();
    EXPECT_TRUE(beats.empty()) << "no run, no beat";
    {
        // The run has one step, which is why each beat must carry step 1 and the text given below.
        // It ends with the block, right after the statement.
        const rt::ProgressRun run(1);
        rt::progressStep(QStringLiteral("长语句"));
        rc = tr().selectInto(slow, {}, row);
    }
    // The observer refers to local variables of this test, so it has to be replaced before the
    // function ends. It is done ahead of the assertions because a failed one returns at once.
    rt::setProgressObserver(before);
    ASSERT_EQ(rc, 0) << tr().sqlErrText().toStdString();
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].toLong(), 7);
    ASSERT_FALSE(beats.empty());
    for (const rt::Progress& b : beats) {
        EXPECT_EQ(b.step, 1);
        EXPECT_EQ(b.what, QStringLiteral("长语句"));
        // Each beat tells the time the step has taken so far, so none may come before 200 ms:
        // short statements are meant to pass without one.
        EXPECT_GE(b.elapsedMs, 200);
    }
    // Equal counts show that each attempt made during a beat was refused. An attempt that got
    // through would have left no text and made this list shorter.
    ASSERT_EQ(refusals.size(), qsizetype(beats.size()));
    EXPECT_TRUE(refusals.front().startsWith(QStringLiteral("该数据库连接上还有一条语句正在执行")))
        << refusals.front().toStdString();
}
