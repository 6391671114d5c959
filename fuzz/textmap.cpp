// The PDF reading of the printed files' text layer: the input as a text map
// (ToUnicode CMap) and, whole, as a PDF file's cross-reference table and
// objects. Nothing may crash, hang or take memory without end; a map read
// writes back as a map that reads to the same codes, and every object the
// table gives lies inside the input.
#include "fuzz/fuzz.h"

#include "runtime/pdffile.h"

#include <QBuffer>

FUZZ_TARGET(data, size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    rt::pdf::TextMap map;
    if (rt::pdf::parseTextMap(bytes, &map)) {
        FUZZ_CHECK(map.codes.size() <= 65536, QString::number(map.codes.size()));
        const QByteArray written = rt::pdf::writeTextMap(map);
        rt::pdf::TextMap again;
        FUZZ_CHECK(rt::pdf::parseTextMap(written, &again) && again.codes == map.codes, QString::fromLatin1(written));
    }

    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    rt::pdf::CrossReference xref;
    if (rt::pdf::readCrossReference(&file, &xref))
        for (const auto& [object, at] : xref.objects)
            FUZZ_CHECK(at >= 0 && at < qint64(size), QStringLiteral("object %1 at %2").arg(object).arg(at));
    rt::pdf::isWholePdf(&file);
}
