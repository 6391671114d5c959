/*
 * Finds DataWindow definitions by name, from registered YAML texts first and then from compiled
 * resources. The functions share one process-wide table guarded by a mutex. findObject() fills the
 * cache on first use and hands out copies, so a caller's changes never reach the cached
 * definition. Registering a text only stores it and drops the cached entry; errors in it surface
 * at the next findObject().
 */
#include "runtime/dw/objectregistry.h"

#include "runtime/dw/compiled.h"
#include "runtime/namedresources_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace rt::dw {

using rt::internal::namedResourceNames;
using rt::internal::readNamedResourceData;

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

const QString kFolder = QStringLiteral(":/dw");
const QString kCompiled = QStringLiteral(".dwo");   // the libraries' objects, compiled by the build

}  // namespace

void registerObjectSource(const QString& name, const QString& yamlText)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // The same trimming and lower-casing is needed wherever a key is built, or lookups miss.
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
        // Takes the mutex itself for each file. QMutex is not recursive, so holding it around this
        // loop would deadlock.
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
    // Held through parsing and the insert, so two threads never load the same object twice. The
    // loaders called below must therefore not call back into the registry.
    QMutexLocker lock(&r.mutex);
    auto cached = r.cache.constFind(key);
    if (cached != r.cache.constEnd())
        return std::make_shared<Definition>(**cached);
    QString err;
    std::shared_ptr<Definition> def;
    auto src = r.sources.constFind(key);
    QByteArray compiled;
    QString fileName;
    bool inPlace = false;
    if (src != r.sources.constEnd()) {
        def = parseDefinition(*src, name.trimmed(), &err);
    } else if (readNamedResourceData(kFolder, name.trimmed(), kCompiled, &compiled, &fileName, &inPlace)) {
        // The library's resource, read in place, outlasts the definitions.
        def = loadCompiledObject(compiled, fileName, &err,
                                 inPlace ? CompiledTexts::InPlace : CompiledTexts::Copied);
    } else {
        if (error)
            *error = QStringLiteral("DataWindow object \"%1\" not found").arg(name);
        return nullptr;
    }
    if (!def) {
        if (error)
            *error = err;
        return nullptr;
    }
    // Only successes are cached; a failed load is tried again on the next call.
    r.cache.insert(key, def);
    return std::make_shared<Definition>(*def);
}

// Tells whether a source exists, not whether it loads.
bool objectExists(const QString& name)
{
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        if (r.sources.contains(name.trimmed().toLower()))
            return true;
    }
    QByteArray compiled;
    QString fileName;
    return readNamedResourceData(kFolder, name.trimmed(), kCompiled, &compiled, &fileName);
}

QStringList objectNames()
{
    Registry& r = registry();
    QStringList names;
    {
        QMutexLocker lock(&r.mutex);
        names = r.sources.keys();
    }
    for (const QString& base : namedResourceNames(kFolder, kCompiled))
        if (!names.contains(base, Qt::CaseInsensitive))
            names << base;
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace rt::dw
