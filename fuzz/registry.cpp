// The registry reader: the input is the registry file. Every key and value it
// lists must read back with its type; a value written into a listed key (a
// slice of the input) must read back exactly and leave the other values of
// the key as they were.
#include "fuzz/fuzz.h"

#include "runtime/profile.h"
#include "runtime/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

using namespace rt;

namespace {

// Every value of a key: its name, and its type and text.
using Values = std::vector<std::pair<QString, QString>>;

Values valuesOf(const QString& key)
{
    QStringList names;
    Values out;
    registryValues(key, names);
    for (const QString& name : names) {
        const auto type = registryType(key, name);
        QString text;
        quint32 number = 0;
        if (type == RegType::String) {
            FUZZ_CHECK(registryGet(key, name, text) == 1, key + QLatin1Char('/') + name);
        } else if (type == RegType::ULong && registryGet(key, name, number) == 1) {
            text = QString::number(number);   // a number value whose data is not a number reads as -1
        }
        out.emplace_back(name, QString::number(type ? int(*type) : -1) + QLatin1Char(':') + text);
    }
    return out;
}

}  // namespace

FUZZ_TARGET(data, size)
{
    // Every input is written and rewritten: in memory where the machine allows.
    static QTemporaryDir dir((QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                   : QDir::tempPath())
                             + QStringLiteral("/fuzz-registry-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    setRegistryFile(file);
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // Keys are the sections that name a registry path.
    const IniDocument doc = IniDocument::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString target;
    for (const QString& section : doc.sections()) {
        QStringList sub;
        if (registryKeys(section, sub) != 1)
            continue;
        for (const QString& s : sub)
            valuesOf(section + QLatin1Char('\\') + s);
        valuesOf(section);
        if (target.isEmpty())
            target = section;
    }
    if (target.isEmpty())
        return;

    // Write a value named and filled from the input into the first key.
    const QString all = fuzz::text(data, size);
    const QString name = all.left(8);
    const QString value = all.mid(8, 48);
    Values before = valuesOf(target);
    if (registrySet(target, name, value) != 1)
        return;
    QString back;
    FUZZ_CHECK(registryGet(target, name, back) == 1 && back == value,
               QStringLiteral("[%1] \"%2\" = \"%3\" read back as \"%4\"").arg(target, name, value, back));
    Values after = valuesOf(target);
    const auto isWritten = [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; };
    std::erase_if(before, isWritten);
    std::erase_if(after, isWritten);
    FUZZ_CHECK(before == after, QStringLiteral("[%1] \"%2\": the other values changed").arg(target, name));
}
