#include "runtime/dw/objectregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace rt::dw {

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, QString> sources;                          // lower-case name -> YAML text
    QHash<QString, std::shared_ptr<const Definition>> cache;  // lower-case name -> parsed
};

Registry& registry()
{
    static Registry r;
    return r;
}

// The text of a resource ":/dw/<name>.yaml", trying the name as given and
// in lower case.
bool resourceText(const QString& name, QString* text, QString* fileName)
{
    for (const QString& n : {name, name.toLower()}) {
        QFile f(QStringLiteral(":/dw/%1.yaml").arg(n));
        if (f.open(QIODevice::ReadOnly)) {
            *text = QString::fromUtf8(f.readAll());
            *fileName = n;
            return true;
        }
    }
    // Resource names are case-sensitive: fall back to a scan of the folder.
    const QDir dir(QStringLiteral(":/dw"));
    for (const QString& entry : dir.entryList({QStringLiteral("*.yaml")}, QDir::Files)) {
        const QString base = QFileInfo(entry).completeBaseName();
        if (base.compare(name, Qt::CaseInsensitive) == 0) {
            QFile f(dir.filePath(entry));
            if (f.open(QIODevice::ReadOnly)) {
                *text = QString::fromUtf8(f.readAll());
                *fileName = base;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void registerObjectSource(const QString& name, const QString& yamlText)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const QString key = name.trimmed().toLower();
    r.sources.insert(key, yamlText);
    r.cache.remove(key);
}

int registerObjectFolder(const QString& folder)
{
    const QDir dir(folder);
    int n = 0;
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.yaml")}, QDir::Files)) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        registerObjectSource(fi.completeBaseName(), QString::fromUtf8(f.readAll()));
        ++n;
    }
    return n;
}

void clearObjectRegistry()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.sources.clear();
    r.cache.clear();
}

std::shared_ptr<Definition> findObject(const QString& name, QString* error)
{
    Registry& r = registry();
    const QString key = name.trimmed().toLower();
    if (key.isEmpty()) {
        if (error)
            *error = QStringLiteral("no DataWindow object name");
        return nullptr;
    }
    QMutexLocker lock(&r.mutex);
    auto cached = r.cache.constFind(key);
    if (cached != r.cache.constEnd())
        return std::make_shared<Definition>(**cached);
    QString text;
    QString fileName = name.trimmed();
    auto src = r.sources.constFind(key);
    if (src != r.sources.constEnd())
        text = *src;
    else if (!resourceText(name.trimmed(), &text, &fileName)) {
        if (error)
            *error = QStringLiteral("DataWindow object \"%1\" not found").arg(name);
        return nullptr;
    }
    QString err;
    std::shared_ptr<Definition> def = parseDefinition(text, fileName, &err);
    if (!def) {
        if (error)
            *error = err;
        return nullptr;
    }
    r.cache.insert(key, def);
    return std::make_shared<Definition>(*def);
}

bool objectExists(const QString& name)
{
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        if (r.sources.contains(name.trimmed().toLower()))
            return true;
    }
    QString text, fileName;
    return resourceText(name.trimmed(), &text, &fileName);
}

QStringList objectNames()
{
    Registry& r = registry();
    QStringList names;
    {
        QMutexLocker lock(&r.mutex);
        names = r.sources.keys();
    }
    for (const QString& entry : QDir(QStringLiteral(":/dw")).entryList({QStringLiteral("*.yaml")}, QDir::Files)) {
        const QString base = QFileInfo(entry).completeBaseName();
        if (!names.contains(base, Qt::CaseInsensitive))
            names << base;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace rt::dw
