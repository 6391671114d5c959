/*
 * Reads resources by folder, name and suffix, letting the name's case differ from the stored one.
 * readNamedResourceData tries the name as given, then in lower case, and only then compares it
 * with the listing from namedResourceNames; readNamedResource is the same lookup for ".yaml" text.
 * On success base receives the spelling that matched, and on failure the outputs stay as they
 * were.
 */
#include "runtime/namedresources_p.h"

#include <QDir>
#include <QFile>
#include <QResource>

namespace rt::internal {

namespace {

// A resource kept uncompressed is read where the library holds it, not
// copied.
bool readResourceFile(const QString& path, QByteArray* data, bool* inPlace)
{
    const QResource resource(path);
    // fromRawData borrows the bytes, so they are valid only while the resource stays registered;
    // inPlace tells the caller so. Anything else is read through QFile into a copy of its own.
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data()) {
        *data = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
        if (inPlace)
            *inPlace = true;
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    if (inPlace)
        *inPlace = false;
    return true;
}

}  // namespace

bool readNamedResourceData(const QString& folder, const QString& name, const QString& suffix, QByteArray* data,
                           QString* base, bool* inPlace)
{
    for (const QString& n : {name, name.toLower()})
        if (readResourceFile(folder + QLatin1Char('/') + n + suffix, data, inPlace)) {
            *base = n;
            return true;
        }
    // Resource names are case-sensitive: fall back to a scan of the folder.
    for (const QString& b : namedResourceNames(folder, suffix))
        if (b.compare(name, Qt::CaseInsensitive) == 0
            && readResourceFile(folder + QLatin1Char('/') + b + suffix, data, inPlace)) {
            *base = b;
            return true;
        }
    return false;
}

bool readNamedResource(const QString& folder, const QString& name, QString* text, QString* base)
{
    QByteArray data;
    if (!readNamedResourceData(folder, name, QStringLiteral(".yaml"), &data, base))
        return false;
    *text = QString::fromUtf8(data);
    return true;
}

QStringList namedResourceNames(const QString& folder, const QString& suffix)
{
    QStringList names;
    // The suffix is cut off because readNamedResourceData adds it again.
    for (const QString& entry : QDir(folder).entryList({QLatin1Char('*') + suffix}, QDir::Files))
        names << entry.chopped(suffix.size());
    return names;
}

}  // namespace rt::internal
