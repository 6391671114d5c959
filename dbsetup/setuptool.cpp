#include "dbsetup/setuptool.h"

#include "runtime/dbsettings.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>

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

QString quoted(const rt::Transaction& tr, const QString& identifier)
{
    return tr.sqlDatabase().driver()->escapeIdentifier(identifier, QSqlDriver::TableName);
}

CreateResult failed(const QString& step, const rt::Transaction& tr)
{
    return {Outcome::Failed, step + QStringLiteral("：") + tr.sqlErrText()};
}

CreateResult failed(const QString& cause) { return {Outcome::Failed, cause}; }

// The migrations on an open connection.
CreateResult migrate(rt::Transaction& tr)
{
    if (rt::Schema::builtIn().upgrade(tr) != 0)
        return failed(QStringLiteral("建立数据库结构失败"), tr);
    return {Outcome::Created, {}};
}

CreateResult createOnServer(const CreateRequest& rq)
{
    rt::DatabaseSettings app;
    if (!app.load())
        return failed(app.error());
    Connection admin;
    admin.tr.setDbms(rq.dbms);
    admin.tr.setServerName(rq.server);
    admin.tr.setDatabase(kMaintenanceDb);
    admin.tr.setLogId(rq.login);
    admin.tr.setLogPass(rq.password);
    if (admin.tr.connect() != 0)
        return {Outcome::ConnectFailed, admin.tr.sqlErrText()};
    std::vector<rt::Value> row;
    if (admin.tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {rq.dbName}, row)
        != 0)
        return failed(QStringLiteral("查询数据库失败"), admin.tr);
    admin.tr.setAutoCommit(true);
    if (row.at(0).toLong() > 0) {
        if (!rq.replace || !rq.replace())
            return {Outcome::Kept, {}};
        const QString aside = rq.dbName + QLatin1Char('_') + stamp();
        if (admin.tr.executeImmediate(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                          .arg(quoted(admin.tr, rq.dbName), quoted(admin.tr, aside)))
            != 0)
            return failed(QStringLiteral("原数据库改名失败"), admin.tr);
    }
    if (admin.tr.executeImmediate(
            QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(quoted(admin.tr, rq.dbName), quoted(admin.tr, app.logId)))
        != 0)
        return failed(QStringLiteral("建立数据库失败"), admin.tr);
    admin.tr.disconnect();

    Connection owner;
    app.applyTo(owner.tr);
    owner.tr.setServerName(rq.server);
    owner.tr.setDatabase(rq.dbName);
    if (owner.tr.connect() != 0)
        return failed(QStringLiteral("以应用程序的登录名连接新数据库失败"), owner.tr);
    return migrate(owner.tr);
}

// The file a SQLite server name stands for (runtime/transaction.h).
QString sqliteTarget(const QString& server)
{
    QString name = server.trimmed();
    if (name.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        name = name.mid(7);
    if (QDir::isRelativePath(name))
        name = rt::dataFolder() + QLatin1Char('/') + name;
    return QFileInfo(name).absoluteFilePath();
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

CreateResult createFile(const CreateRequest& rq)
{
    const QString target = sqliteTarget(rq.server);
    if (QFileInfo::exists(target)) {
        if (!rq.replace || !rq.replace())
            return {Outcome::Kept, {}};
        const QString aside = stamped(target);
        if (!QFile::rename(target, aside))
            return failed(QStringLiteral("原数据库文件改名失败：") + QDir::toNativeSeparators(target));
        for (const char* companion : {"-wal", "-shm"})
            if (QFileInfo::exists(target + QLatin1String(companion)))
                QFile::rename(target + QLatin1String(companion), aside + QLatin1String(companion));
    }
    const QString temp = rq.folder + QStringLiteral("/db/temp");
    const QString shipped = temp + QLatin1Char('/') + rq.dbName + QStringLiteral(".db");
    QString serverName = rq.server;
    if (QFileInfo::exists(shipped)) {
        const QString copy = target + QStringLiteral(".part");
        QFile::remove(copy);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(shipped, copy)) {
            QFile::remove(copy);
            return failed(QStringLiteral("复制数据库文件失败：") + QDir::toNativeSeparators(shipped));
        }
        if (const QString fault = checkCopy(copy); !fault.isEmpty()) {
            QFile::remove(copy);
            return failed(fault);
        }
        if (!QFile::rename(copy, target)) {
            QFile::remove(copy);
            return failed(QStringLiteral("数据库文件不能放到位：") + QDir::toNativeSeparators(target));
        }
        QFile::remove(shipped);
        QDir().rmdir(temp);
        serverName = target;
    }
    Connection c;
    c.tr.setDbms(QStringLiteral("sqlite"));
    c.tr.setServerName(serverName);
    if (c.tr.connect() != 0)
        return {Outcome::ConnectFailed, c.tr.sqlErrText()};
    return migrate(c.tr);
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

QString connectIni(const QString& folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("connect.ini")}, QDir::Files);
    for (const QString& name : found)
        if (name.compare(QLatin1String("connect.ini"), Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + name;
    return folder + QStringLiteral("/connect.ini");
}

ToolSettings readSettings(const QString& iniFile)
{
    ToolSettings s;
    s.dbName = rt::profileString(iniFile, QStringLiteral("Database"), QStringLiteral("Database"), QString());
    s.serverMode = rt::profileString(iniFile, QStringLiteral("config"), QStringLiteral("sorc"), QString())
                   == QLatin1String("s");
    s.dbms = rt::profileString(iniFile, QStringLiteral("database"), QStringLiteral("dbms"), QString());
    s.logId = rt::profileString(iniFile, QStringLiteral("database"), QStringLiteral("LogId"), QString());
    return s;
}

void saveSettings(const QString& iniFile, const QString& server, const QString& login)
{
    rt::setProfileString(iniFile, QStringLiteral("database"), QStringLiteral("servername"), server);
    rt::setProfileString(iniFile, QStringLiteral("database"), QStringLiteral("LogId"), login);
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
