#include "runtime/namedresources_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rt {

namespace {

bool readFile(const QString& path, QString* text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

}  // namespace

bool readNamedResource(const QString& folder, const QString& name, QString* text, QString* base)
{
    for (const QString& n : {name, name.toLower()})
        if (readFile(QStringLiteral("%1/%2.yaml").arg(folder, n), text)) {
            *base = n;
            return true;
        }
    // Resource names are case-sensitive: fall back to a scan of the folder.
    for (const QString& b : namedResourceNames(folder))
        if (b.compare(name, Qt::CaseInsensitive) == 0 && readFile(QStringLiteral("%1/%2.yaml").arg(folder, b), text)) {
            *base = b;
            return true;
        }
    return false;
}

QStringList namedResourceNames(const QString& folder)
{
    QStringList names;
    for (const QString& entry : QDir(folder).entryList({QStringLiteral("*.yaml")}, QDir::Files))
        names << QFileInfo(entry).completeBaseName();
    return names;
}

}  // namespace rt
