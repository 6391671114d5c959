// The profile (INI) reader and writer: the input is the bytes of a file. Each
// value read must survive a rewrite of the file unchanged, and a value set
// (a slice of the input itself) must read back exactly, in a fresh parse of
// the written bytes, with every other entry kept.
#include "fuzz/fuzz.h"

#include "runtime/profile.h"

#include <QByteArray>

using namespace rt;

namespace {

// Every (section, key) with its value, in file order.
QStringList entries(const IniDocument& doc)
{
    QStringList out;
    for (const QString& section : doc.sections())
        for (const QString& key : doc.keys(section))
            out << section + QLatin1Char('\x1f') + key + QLatin1Char('\x1f') + doc.value(section, key).value_or(QStringLiteral("<none>"));
    return out;
}

}  // namespace

FUZZ_TARGET(data, size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument doc = IniDocument::parse(bytes);
    const QStringList read = entries(doc);

    // An untouched document writes back to the same entries.
    const QByteArray written = doc.serialize();
    FUZZ_CHECK(entries(IniDocument::parse(written)) == read, QString::fromUtf8(bytes.toHex()));

    // A value taken from the input goes into the first section (or a new one).
    const QString value = decodeUtf8OrGbk(bytes.left(64));
    IniDocument changed = doc;
    const QString section = doc.sections().value(0, QStringLiteral("fuzz"));
    if (!changed.setValue(section, QStringLiteral("fuzz_key"), value))
        return;
    const IniDocument reread = IniDocument::parse(changed.serialize());
    FUZZ_CHECK(reread.value(section, QStringLiteral("fuzz_key")) == value,
               QStringLiteral("%1 -> %2").arg(QString::fromUtf8(bytes.toHex()), reread.value(section, QStringLiteral("fuzz_key")).value_or("<none>")));
    // Every other entry is as it was.
    QStringList others = entries(reread);
    others.removeIf([&](const QString& e) { return e.startsWith(section + QLatin1Char('\x1f') + QStringLiteral("fuzz_key\x1f"), Qt::CaseInsensitive); });
    QStringList expected = read;
    expected.removeIf([&](const QString& e) { return e.startsWith(section + QLatin1Char('\x1f') + QStringLiteral("fuzz_key\x1f"), Qt::CaseInsensitive); });
    FUZZ_CHECK(others == expected, QString::fromUtf8(bytes.toHex()));
}
