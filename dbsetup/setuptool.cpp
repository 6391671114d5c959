#include "dbsetup/setuptool.h"

#include "runtime/dbsettings.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "runtime/progress.h"
#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vaultsetup {

namespace {

const QString kOdbc = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\");
const QString kMaintenanceDb = QStringLiteral("postgres");

QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")); }

// Closes the connection however the step ends.
struct Connection {
    rt::Transaction tr;
    ~Connection()
    {
        if (tr.isConnected())
            tr.disconnect();
    }
};

// A PostgreSQL identifier in double quotes, a quote inside doubled. Not the
// driver's escapeIdentifier: that leaves a text beginning or ending with a
// quote as it stands, so a login read from the settings file could add
// words to the statement.
QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

CreateResult failed(const QString& step, const rt::Transaction& tr)
{
    return {Outcome::Failed, step + QStringLiteral("：") + tr.sqlErrText(), {}};
}

CreateResult failed(const QString& cause) { return {Outcome::Failed, cause, {}}; }

// A step the server refused, told by its SQLSTATE (never its words: an
// office's server answers in its own language): a right the login lacks
// (42501) as `lacking` says, a database others are connected to (55006) as
// such; the server's own text follows for the record. Anything else as
// failed() tells it.
CreateResult refused(const QString& step, const rt::Transaction& tr, const QString& lacking)
{
    const QString state = tr.sqlReturnData();
    QString why;
    if (state == QLatin1String("42501"))
        why = lacking;
    else if (state == QLatin1String("55006"))
        why = QStringLiteral("有程序正连接着这个数据库。请先关闭所有连接它的程序，再按“确定”。");
    if (why.isEmpty())
        return failed(step, tr);
    return failed(step + QStringLiteral("：") + why
                  + QStringLiteral("\r\n（数据库服务器的答复：%1）").arg(tr.sqlErrText()));
}

// What the login typed lacks to put the application's database in place,
// asked of the server before anything is made: the right to make databases
// (CREATEDB) and, since the database is to be owned by the application's
// login, the privileges of that role (PostgreSQL lets only a member of a
// role make a database owned by it, and only the owner or a member of the
// owner rename or drop one); a database of that name already there must be
// renamed aside by the same rule. "" when nothing is lacking, else the
// administrator's sentence with the statements that grant it.
QString lackingRights(rt::Transaction& admin, const QString& appLogin, const QString& dbName)
{
    std::vector<rt::Value> row;
    if (admin.selectInto(QStringLiteral("SELECT r.rolname, (r.rolsuper OR r.rolcreatedb)::int, "
                                        "pg_has_role(r.oid, a.oid, 'USAGE')::int, "
                                        "(SELECT pg_has_role(r.oid, d.datdba, 'USAGE')::int FROM pg_database d "
                                        "WHERE d.datname = ?), "
                                        "(SELECT o.rolname FROM pg_database d JOIN pg_roles o ON o.oid = d.datdba "
                                        "WHERE d.datname = ?) "
                                        "FROM pg_roles r, pg_roles a WHERE r.rolname = current_user AND a.rolname = ?"),
                         {dbName, dbName, appLogin}, row)
        != 0)
        return QStringLiteral("查询登录名的权限失败：") + admin.sqlErrText();
    if (row.empty())
        return {};  // the application's login was just seen logging in: a role dropped since fails later
    const QString login = row.at(0).toString();
    const bool mayCreate = row.at(1).toLong() != 0;
    const bool actsAsApp = row.at(2).toLong() != 0;
    const bool mayRenameOld = row.at(3).isNull() || row.at(3).toLong() != 0;
    const QString oldOwner = row.at(4).toString();
    QStringList lacks, grants;
    if (!mayCreate) {
        lacks << QStringLiteral("没有建立数据库的权限（CREATEDB）");
        grants << QStringLiteral("ALTER ROLE %1 CREATEDB;").arg(quoted(login));
    }
    if (!actsAsApp) {
        lacks << QStringLiteral("不是应用程序的登录名“%1”的成员，不能建立归它所有的数据库").arg(appLogin);
        grants << QStringLiteral("GRANT %1 TO %2;").arg(quoted(appLogin), quoted(login));
    }
    // No grant is proposed for another owner's database: that owner may be
    // a superuser, whose membership gives far more than a rename.
    if (!mayRenameOld && oldOwner != appLogin)
        lacks << QStringLiteral("不是已有数据库“%1”的所有者“%2”的成员，不能给它改名").arg(dbName, oldOwner);
    if (lacks.isEmpty())
        return {};
    const QString what = QStringLiteral("登录名“%1”%2。\r\n").arg(login, lacks.join(QStringLiteral("，")));
    if (grants.isEmpty())
        return what + QStringLiteral("请用超级用户登录，再按“确定”。");
    return what
           + QStringLiteral("请数据库服务器的管理员（超级用户）执行 %1 后再按“确定”，或者用超级用户登录。")
                 .arg(grants.join(QLatin1Char(' ')));
}

// The schema the new database gets.
const rt::Schema& schemaOf(const CreateRequest& rq)
{
    if (rq.schema)
        return *rq.schema;
    static const rt::Schema builtIn = rt::Schema::builtIn();
    return builtIn;
}

// The steps of a run that makes a database: `own` of the tool's, then one
// for each migration (the upgrade's steps count in this run).
int stepsOf(const CreateRequest& rq, int own) { return own + int(schemaOf(rq).migrations().size()); }

// The migrations on an open connection.
CreateResult migrate(rt::Transaction& tr, const CreateRequest& rq)
{
    if (schemaOf(rq).upgrade(tr) != 0)
        return failed(QStringLiteral("建立数据库结构失败"), tr);
    return {Outcome::Created, {}, {}};
}

// Why the login typed could not connect to the server, in the operator's
// words: what happened (the connect's sentence, never libpq's or the
// server's own words, which an Other fault alone shows), and for a login
// refused or without a password what to type.
QString typedLoginFault(const rt::Transaction& tr)
{
    using F = rt::Transaction::ServerFault;
    switch (tr.serverFault()) {
    case F::None:
    case F::Other: return tr.sqlErrText();
    case F::Login: return tr.serverFaultText() + QStringLiteral("\r\n请改正“登录名”或“密码”，再按“确定”。");
    case F::NoPassword:
        return tr.serverFaultText()
               + QStringLiteral("\r\n请在“密码”中输入它的密码，或把密码写进密码文件，再按“确定”。"
                                "刚安装的数据库服务器上，超级用户 postgres 在设置密码之前没有密码（见 README）。");
    default: return tr.serverFaultText();
    }
}

// The application's login (database.ini) can log in to the server: "" when
// it can, else what to fix, in the system's words.
QString checkApplicationLogin(const rt::DatabaseSettings& app, const QString& server)
{
    Connection c;
    app.applyTo(c.tr);
    c.tr.setServerName(server);
    c.tr.setDatabase(kMaintenanceDb);
    if (c.tr.connect() == 0)
        return {};
    // A refused login told by its cause with the key of the settings file
    // to correct; anything else with the connect's own text. The database
    // here is the server's own, never the settings'.
    const QString correction = c.tr.serverFault() == rt::Transaction::ServerFault::NoDatabase
                                   ? QString()
                                   : rt::DatabaseSettings::loginCorrection(c.tr);
    if (correction.isEmpty())
        return QStringLiteral("应用程序的登录名“%1”不能登录数据库服务器 %2（%3）。")
            .arg(app.logId, server, c.tr.sqlErrText());
    return QStringLiteral("应用程序的登录名不能登录：%1\r\n%2改好后再按“确定”。")
        .arg(c.tr.serverFaultText(), correction);
}

// The name of the successor while it is made: "_new" and a 10-digit stamp
// after the name, within PostgreSQL's 63 bytes as the aside name is.
QString successorName(const QString& dbName)
{
    return dbName + QStringLiteral("_new") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
}

CreateResult createOnServer(const CreateRequest& rq)
{
    rt::DatabaseSettings app;
    if (!app.load())
        return failed(app.error());
    // Its steps shown as they come (runtime/progress.h).
    const rt::ProgressRun progress(stepsOf(rq, 4));
    rt::progressStep(QStringLiteral("连接数据库服务器"));
    Connection admin;
    admin.tr.setDbms(rq.dbms);
    admin.tr.setServerName(rq.server);
    admin.tr.setDatabase(kMaintenanceDb);
    admin.tr.setLogId(rq.login);
    admin.tr.setLogPass(rq.password);
    if (admin.tr.connect() != 0)
        return {Outcome::ConnectFailed, typedLoginFault(admin.tr), {}};
    rt::progressStep(QStringLiteral("检查登录名和权限"));
    if (const QString fault = checkApplicationLogin(app, rq.server); !fault.isEmpty())
        return failed(fault);
    std::vector<rt::Value> row;
    if (admin.tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {rq.dbName}, row)
        != 0)
        return failed(QStringLiteral("查询数据库失败"), admin.tr);
    if (const QString lacking = lackingRights(admin.tr, app.logId, rq.dbName); !lacking.isEmpty())
        return failed(lacking);
    admin.tr.setAutoCommit(true);
    const bool exists = row.at(0).toLong() > 0;
    const QString aside = exists ? rq.dbName + QLatin1Char('_') + stamp() : QString();
    if (exists && (!rq.replace || !rq.replace(rq.dbName, aside)))
        return {Outcome::Kept, {}, {}};

    // The successor first, under its own name, with its schema.
    const QString work = successorName(rq.dbName);
    const auto rename = [&admin](const QString& from, const QString& to) {
        return admin.tr.executeImmediate(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(from), quoted(to)))
               == 0;
    };
    // What this run made goes again; a failure to drop it is named.
    const auto abandon = [&admin, &work](CreateResult result) {
        if (admin.tr.executeImmediate(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(work))) != 0)
            result.cause += QStringLiteral("\r\n未完成的新数据库 %1 未能删除：%2").arg(work, admin.tr.sqlErrText());
        return result;
    };
    rt::progressStep(QStringLiteral("建立数据库"));
    if (admin.tr.executeImmediate(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(quoted(work), quoted(app.logId)))
        != 0)
        return refused(QStringLiteral("建立数据库失败"), admin.tr,
                       QStringLiteral("登录名没有建立归“%1”所有的数据库的权限（需要 CREATEDB，并且是“%1”的成员）。")
                           .arg(app.logId));
    CreateResult made;
    {
        Connection owner;  // closed before the successor is renamed or dropped
        app.applyTo(owner.tr);
        owner.tr.setServerName(rq.server);
        owner.tr.setDatabase(work);
        made = owner.tr.connect() == 0 ? migrate(owner.tr, rq)
                                       : failed(QStringLiteral("以应用程序的登录名连接新数据库失败"), owner.tr);
    }
    if (made.outcome != Outcome::Created)
        return abandon(made);
    // Then the old one aside and the successor in its place.
    rt::progressStep(QStringLiteral("启用新数据库"));
    const QString renameRight = QStringLiteral(
        "登录名没有给数据库改名的权限（需要 CREATEDB，并且是数据库所有者的成员）。");
    if (exists && !rename(rq.dbName, aside))
        return abandon(refused(QStringLiteral("原数据库改名失败"), admin.tr, renameRight));
    if (!rename(work, rq.dbName)) {
        CreateResult result = refused(QStringLiteral("新数据库改名失败"), admin.tr, renameRight);
        if (exists && !rename(aside, rq.dbName))
            result.cause += QStringLiteral("\r\n原数据库现名为 %1，未能改回：%2").arg(aside, admin.tr.sqlErrText());
        return abandon(result);
    }
    return {Outcome::Created, {}, aside};
}

// The file name a SQLite server name gives, and the file it stands for
// (runtime/transaction.h: a relative name lies in the data folder).
QString sqliteName(const QString& server)
{
    QString name = server.trimmed();
    if (name.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        name = name.mid(7);
    return name;
}

// Empty when the data folder cannot be made: never the current folder.
QString sqliteTarget(const QString& name)
{
    if (!QDir::isRelativePath(name))
        return QFileInfo(name).absoluteFilePath();
    const QString folder = rt::dataFolder();
    return folder.isEmpty() ? QString() : QFileInfo(folder + name).absoluteFilePath();
}

// The runtime makes a new database file only from a plain file name.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// `file` with "_<stamp>" before its suffix.
QString stamped(const QString& file)
{
    const QFileInfo fi(file);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_') + stamp() + suffix;
}

// A copy of the shipped file is a sound database of this system.
QString checkCopy(const QString& copy)
{
    Connection c;
    c.tr.setDbms(QStringLiteral("sqlite"));
    c.tr.setServerName(copy);
    if (c.tr.connect() != 0)
        return QStringLiteral("复制的数据库文件不能打开：") + c.tr.sqlErrText();
    std::vector<rt::Value> row;
    if (c.tr.selectInto(QStringLiteral("SELECT integrity_check FROM pragma_integrity_check"), {}, row) != 0
        || row.at(0).toString() != QLatin1String("ok"))
        return QStringLiteral("复制的数据库文件已损坏");
    int version = 0;
    const auto state = rt::Schema::builtIn().inspect(c.tr, &version);
    if (!state || *state == rt::Schema::State::Foreign || *state == rt::Schema::State::Newer)
        return QStringLiteral("复制的数据库文件不是本系统可用的版本");
    return {};
}

// Renames a database file with its -wal and -shm files; false when the
// file itself does not move.
bool renameDatabaseFile(const QString& from, const QString& to)
{
    if (!QFile::rename(from, to))
        return false;
    for (const char* companion : {"-wal", "-shm"})
        if (QFileInfo::exists(from + QLatin1String(companion)))
            QFile::rename(from + QLatin1String(companion), to + QLatin1String(companion));
    return true;
}

void removeDatabaseFile(const QString& file)
{
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(companion));
}

CreateResult createFile(const CreateRequest& rq)
{
    const QString name = sqliteName(rq.server);
    const QString target = sqliteTarget(name);
    if (name.isEmpty())
        return {Outcome::ConnectFailed, QStringLiteral("没有数据库文件名"), {}};
    if (target.isEmpty())
        return failed(QStringLiteral("数据文件夹不能建立"));
    // An existing file is replaced by its successor; any other new file
    // only from a plain name, in the data folder.
    const bool exists = QFileInfo(target).isFile();
    const QString aside = exists ? stamped(target) : QString();
    if (exists) {
        if (!rq.replace || !rq.replace(QFileInfo(target).fileName(), QFileInfo(aside).fileName()))
            return {Outcome::Kept, {}, {}};
    } else if (!isPlainFileName(name)) {
        return {Outcome::ConnectFailed, QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(target), {}};
    }

    // The successor beside the target: the shipped file's checked copy, or
    // a new file; then its schema. Its steps shown as they come.
    const rt::ProgressRun progress(stepsOf(rq, 2));
    const QString temp = rq.folder + QStringLiteral("/db/temp");
    const QString shipped = temp + QLatin1Char('/') + rq.dbName + QStringLiteral(".db");
    const bool fromShipped = QFileInfo::exists(shipped);
    const QString successor = target + QStringLiteral(".part");
    rt::progressStep(fromShipped ? QStringLiteral("复制数据库文件") : QStringLiteral("建立数据库文件"));
    removeDatabaseFile(successor);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return failed(QStringLiteral("不能建立数据库文件：") + QDir::toNativeSeparators(target));
    // What could not be written is the database file to be: named as the
    // operator knows it, with why.
    const auto notWritten = [&target](const QString& what, const rt::WriteResult& written) {
        const rt::WriteFailure why = written.failure().value_or(rt::WriteFailure{});
        return failed(what + rt::cannotWriteText(QDir::toNativeSeparators(target), why));
    };
    rt::WriteResult written;
    if (fromShipped) {
        // Copied whole beside the target, or not at all.
        const int copied = rt::fileCopy(shipped, successor, false, &written);
        if (copied != 1) {
            const CreateResult result = copied == -1 ? failed(QStringLiteral("复制数据库文件失败：无法读取文件 ")
                                                              + QDir::toNativeSeparators(shipped))
                                                     : notWritten(QStringLiteral("复制数据库文件失败："), written);
            removeDatabaseFile(successor);
            return result;
        }
        if (const QString fault = checkCopy(successor); !fault.isEmpty()) {
            removeDatabaseFile(successor);
            return failed(fault);
        }
    } else if (written = rt::writeFileAtomic(successor, QByteArray()); !written) {
        return notWritten(QStringLiteral("不能建立数据库文件："), written);
    }
    {
        Connection c;
        c.tr.setDbms(QStringLiteral("sqlite"));
        c.tr.setServerName(successor);
        if (c.tr.connect() != 0) {
            const QString why = c.tr.sqlErrText();
            removeDatabaseFile(successor);
            return {Outcome::ConnectFailed, why, {}};
        }
        if (CreateResult made = migrate(c.tr, rq); made.outcome != Outcome::Created) {
            c.tr.disconnect();
            removeDatabaseFile(successor);
            return made;
        }
    }
    // Then the old file aside and the successor in its place.
    rt::progressStep(QStringLiteral("启用新数据库文件"));
    if (exists && !renameDatabaseFile(target, aside)) {
        removeDatabaseFile(successor);
        return failed(QStringLiteral("原数据库文件改名失败：") + QDir::toNativeSeparators(target));
    }
    if (!renameDatabaseFile(successor, target)) {
        QString cause = QStringLiteral("数据库文件不能放到位：") + QDir::toNativeSeparators(target);
        if (exists && !renameDatabaseFile(aside, target))
            cause += QStringLiteral("\r\n原数据库文件现名为 %1，未能改回。").arg(QDir::toNativeSeparators(aside));
        removeDatabaseFile(successor);
        return failed(cause);
    }
    if (fromShipped) {
        QFile::remove(shipped);
        QDir().rmdir(temp);
    }
    return {Outcome::Created, {}, exists ? QFileInfo(aside).fileName() : QString()};
}

}  // namespace

QString toolFolder(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dir") && i + 1 < arguments.size())
            return QDir(arguments[i + 1]).absolutePath();
        if (arguments[i].startsWith(QLatin1String("--dir=")))
            return QDir(arguments[i].mid(6)).absolutePath();
    }
    return QCoreApplication::applicationDirPath();
}

QString connectIniName(const QString& folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("connect.ini")},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden);
    for (const QString& name : found)
        if (name.compare(QLatin1String("connect.ini"), Qt::CaseInsensitive) == 0)
            return name;
    return QStringLiteral("connect.ini");
}

QString connectIni(const QString& folder) { return folder + QLatin1Char('/') + connectIniName(folder); }

ToolSettings readSettings(const QString& folder)
{
    ToolSettings s;
    const QString name = connectIniName(folder);
    QByteArray bytes;
    rt::FileRefusal why = rt::FileRefusal::None;
    const int read = rt::ownFileRead(folder, name, bytes, ConnectIniLimit, &why);
    if (read < 0) {
        s.refusal = rt::ownFileRefusalText(connectIni(folder),
                                           why == rt::FileRefusal::None ? rt::FileRefusal::Failed : why);
        return s;
    }
    s.found = read > 0;
    const rt::IniDocument doc = rt::IniDocument::parse(bytes);
    const auto value = [&doc](const char* section, const char* key) {
        return doc.value(QLatin1String(section), QLatin1String(key)).value_or(QString());
    };
    s.dbName = value("Database", "Database");
    s.serverMode = value("config", "sorc") == QLatin1String("s");
    s.dbms = value("database", "dbms");
    s.logId = value("database", "LogId");
    return s;
}

QString saveSettings(const QString& folder, const QString& server, const QString& login)
{
    const QString name = connectIniName(folder);
    const QString path = connectIni(folder);
    QByteArray bytes;
    rt::FileRefusal why = rt::FileRefusal::None;
    if (rt::ownFileRead(folder, name, bytes, ConnectIniLimit, &why) < 0)
        return rt::ownFileRefusalText(path, why == rt::FileRefusal::None ? rt::FileRefusal::Failed : why);
    const rt::OwnFileInfo info = rt::ownFileInfo(folder, name);
    if (info.exists && info.readOnly)
        return QStringLiteral("连接文件是只读的，不能写入：") + QDir::toNativeSeparators(path);
    rt::IniDocument doc = rt::IniDocument::parse(bytes);
    if (!doc.setValue(QStringLiteral("database"), QStringLiteral("servername"), server)
        || !doc.setValue(QStringLiteral("database"), QStringLiteral("LogId"), login))
        return QStringLiteral("服务器名或登录名不能写入连接文件：") + QDir::toNativeSeparators(path);
    if (const rt::WriteResult written = rt::ownFileReplace(folder, name, doc.serialize(), false, 0666, &why); !written)
        return written.text();
    return {};
}

bool isValidDatabaseName(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,47}$"));
    return rule.match(name).hasMatch();
}

QString backendDriver(const QString& dbms, const QString& server)
{
    return rt::Transaction::backendFor(dbms, server) == rt::Backend::SQLite ? QStringLiteral("SQLite")
                                                                            : QStringLiteral("PostgreSQL");
}

void registerDataSources(const QString& dbName, const QString& driver, const QString& login)
{
    rt::registrySet(kOdbc + QStringLiteral("ODBC Data Sources"), dbName, driver);
    const struct {
        QString key;
        QString database;
    } sources[] = {{kOdbc + dbName, dbName}, {kOdbc + QStringLiteral("mssql"), kMaintenanceDb}};
    for (const auto& s : sources) {
        rt::registrySet(s.key, QStringLiteral("Driver"), driver);
        QString server;
        if (rt::registryGet(s.key, QStringLiteral("Server"), server) != 1)
            rt::registrySet(s.key, QStringLiteral("Server"), QStringLiteral("(local)"));
        rt::registrySet(s.key, QStringLiteral("Database"), s.database);
        rt::registrySet(s.key, QStringLiteral("LastUser"), login);
    }
}

void pointDataSource(const QString& dbName, const QString& driver, const QString& server, const QString& login)
{
    rt::registrySet(kOdbc + QStringLiteral("ODBC Data Sources"), dbName, driver);
    rt::registrySet(kOdbc + dbName, QStringLiteral("Driver"), driver);
    rt::registrySet(kOdbc + dbName, QStringLiteral("Server"), server);
    rt::registrySet(kOdbc + dbName, QStringLiteral("LastUser"), login);
}

CreateResult createDatabase(const CreateRequest& rq)
{
    if (!isValidDatabaseName(rq.dbName))
        return failed(QStringLiteral("数据库名无效"));
    if (rt::Transaction::backendFor(rq.dbms, rq.server) == rt::Backend::SQLite)
        return createFile(rq);
    return createOnServer(rq);
}

}  // namespace vaultsetup
