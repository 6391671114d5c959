/*
 * Reads the database settings from an INI file, first creating it from the shipped defaults when
 * it is missing, and hands them to a Transaction. load() goes in a fixed order: create the file or
 * narrow its permissions, prove that it can be read, parse it, then check the waits. The first
 * failure to stop it leaves its message in error_ and returns false. After a refused login,
 * loginCorrection() names the key of the same file to put right.
 */
#include "runtime/dbsettings.h"

#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <sys/stat.h>

namespace rt {

namespace {
// The file can hold logpass, so it is kept to its owner.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// Upper limit in seconds for each wait read from the file.
constexpr int kLongestWait = 3600;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
}  // namespace

QString DatabaseSettings::defaultPath() { return configFolder() + QStringLiteral("database.ini"); }

QString DatabaseSettings::shippedDefaultsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/db/defaults.ini");
}

bool DatabaseSettings::load(const QString& path, const QString& defaultsPath)
{
    // The whole object goes back to its defaults, so a second load() keeps nothing of the first,
    // and a wait missing from the file has its default value.
    error_.clear();
    *this = DatabaseSettings();
    // Missing: nothing there, or a link to nothing (seeded through it). A
    // loop of links is there, and is told as a file that cannot be read.
    struct stat st {};
    const bool missing = ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno != ELOOP;
    if (missing) {
        QByteArray shipped;
        if (!readWholeFile(defaultsPath, shipped, nullptr, SettingsFileLimit)) {
            error_ = QStringLiteral("数据库设置文件不存在，也无法从出厂设置 %1 建立：%2")
                         .arg(shown(defaultsPath), shown(path));
            return false;
        }
        // The new file is then read back by the code below like an existing one, so shipped
        // defaults with a fault are caught by the same checks.
        if (const WriteResult written = writePrivateFile(path, shipped); !written) {
            error_ = QStringLiteral("无法建立数据库设置文件：") + written.text();
            return false;
        }
    } else if (QFile::permissions(path) & kOthers) {
        QFile::setPermissions(path, kOwnerOnly);
    }

    // QSettings reads what it can and says little: whether the file can be
    // read at all is asked first, and only a regular file is (a FIFO or a
    // device there would keep the start waiting).
    // A file past SettingsFileLimit is named by its size, not read.
    QByteArray bytes;
    // The read serves as the test; QSettings opens the path again for itself.
    if (WriteResult why; !readWholeFile(path, bytes, &why, SettingsFileLimit)) {
        error_ = QStringLiteral("数据库设置文件无法读取：%1").arg(shown(path)) + readFailureCause(why);
        return false;
    }
    const QString damaged = QStringLiteral("数据库设置文件已损坏：%1").arg(shown(path));
    QSettings ini(path, QSettings::IniFormat);
    // An empty or unrelated file can parse without an error, so the group [database] is asked for
    // as well.
    if (ini.status() != QSettings::NoError || !ini.childGroups().contains(QStringLiteral("database"))) {
        error_ = damaged;
        return false;
    }
    ini.beginGroup(QStringLiteral("database"));
    dbms = ini.value(QStringLiteral("dbms")).toString();
    database = ini.value(QStringLiteral("database")).toString();
    logId = ini.value(QStringLiteral("logid")).toString();
    logPass = ini.value(QStringLiteral("logpass")).toString();
    const std::pair<const char*, int*> waits[] = {{"connect_timeout", &connectTimeout},
                                                  {"statement_timeout", &statementTimeout},
                                                  {"upgrade_lock_timeout", &upgradeLockTimeout}};
    for (const auto& [key, value] : waits) {
        const QString name = QLatin1String(key);
        if (!ini.contains(name))
            continue;
        bool ok = false;
        const int seconds = ini.value(name).toString().trimmed().toInt(&ok);
        // "30" passes; "0", "3601" and "30s" are refused, and loading stops instead of falling
        // back to the default. Members read before that point stay set, so callers must go by the
        // result.
        if (!ok || seconds < 1 || seconds > kLongestWait) {
            error_ = damaged + QStringLiteral("（%1 应为 1 到 %2 秒）").arg(name).arg(kLongestWait);
            return false;
        }
        *value = seconds;
    }
    // The group must be closed first, or "office/support" would be looked up inside [database].
    ini.endGroup();
    // An unquoted value with commas comes back as a list: put it together again.
    const QVariant support = ini.value(QStringLiteral("office/support"));
    // An unquoted "a,b" arrives as two strings and becomes "a, b".
    supportLine = support.typeId() == QMetaType::QStringList ? support.toStringList().join(QStringLiteral(", "))
                                                             : support.toString();
    return true;
}

void DatabaseSettings::applyTo(Transaction& tr) const
{
    // An empty dbms leaves the Transaction's own in place; the other values are set even when
    // empty.
    if (!dbms.isEmpty())
        tr.setDbms(dbms);
    tr.setDatabase(database);
    tr.setLogId(logId);
    tr.setLogPass(logPass);
    tr.setConnectTimeout(connectTimeout);
    tr.setStatementTimeout(statementTimeout);
}

QString DatabaseSettings::loginCorrection(const Transaction& tr, const QString& path)
{
    using F = Transaction::ServerFault;
    const QString file = QDir::toNativeSeparators(path);
    switch (tr.serverFault()) {
    case F::Login:
        return QStringLiteral("请改正数据库设置文件 %1 中 [database] 的 logid（登录名）或 logpass（密码）。").arg(file);
    case F::NoPassword:
        return QStringLiteral(
                   "请在数据库设置文件 %1 中 [database] 的 logpass（密码）填上它的密码，或把密码写进密码文件。")
            .arg(file);
    // The login name may be right and merely lack the permission, so the advice is worded as a
    // condition.
    case F::LoginNotAllowed:
    case F::NoConnectRight:
        return QStringLiteral("登录名不对时，请改正数据库设置文件 %1 中 [database] 的 logid（登录名）。").arg(file);
    case F::NoDatabase:
        return QStringLiteral("请改正数据库设置文件 %1 中 [database] 的 database（数据库名）。").arg(file);
    // Other faults give an empty string, meaning there is no correction to suggest.
    default: return {};
    }
}

}  // namespace rt
