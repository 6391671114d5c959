#include "runtime/dbsettings.h"

#include "runtime/paths.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace rt {

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
}

QString DatabaseSettings::defaultPath() { return configFolder() + QStringLiteral("database.ini"); }

QString DatabaseSettings::shippedDefaultsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/db/defaults.ini");
}

bool DatabaseSettings::load(const QString& path, const QString& defaultsPath)
{
    error_.clear();
    if (!QFileInfo::exists(path)) {
        QFile shipped(defaultsPath);
        if (!shipped.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("No database settings: neither %1 nor %2 can be read.").arg(path, defaultsPath);
            return false;
        }
        if (writePrivateFile(path, shipped.readAll()) != 1) {
            error_ = QStringLiteral("Cannot write the database settings file %1.").arg(path);
            return false;
        }
    } else if (QFile::permissions(path) & kOthers) {
        QFile::setPermissions(path, kOwnerOnly);
    }

    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        error_ = QStringLiteral("Cannot read the database settings file %1.").arg(path);
        return false;
    }
    ini.beginGroup(QStringLiteral("database"));
    dbms = ini.value(QStringLiteral("dbms")).toString();
    database = ini.value(QStringLiteral("database")).toString();
    logId = ini.value(QStringLiteral("logid")).toString();
    logPass = ini.value(QStringLiteral("logpass")).toString();
    ini.endGroup();
    // An unquoted value with commas comes back as a list: put it together again.
    const QVariant support = ini.value(QStringLiteral("office/support"));
    supportLine = support.typeId() == QMetaType::QStringList ? support.toStringList().join(QStringLiteral(", "))
                                                             : support.toString();
    return true;
}

void DatabaseSettings::applyTo(Transaction& tr) const
{
    if (!dbms.isEmpty())
        tr.setDbms(dbms);
    tr.setDatabase(database);
    tr.setLogId(logId);
    tr.setLogPass(logPass);
}

}  // namespace rt
