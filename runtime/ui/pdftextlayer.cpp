#include "runtime/ui/pdftextlayer.h"

#include "runtime/files.h"
#include "runtime/pdffile.h"
#include "runtime/ui/appearance.h"

#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace rt::ui {

namespace {

// The radicals the Chinese face draws with the glyph of an ideograph, each
// with that ideograph.
const QHash<char16_t, char16_t>& radicalIdeographs()
{
    static const QHash<char16_t, char16_t> map = [] {
        QHash<char16_t, char16_t> m;
        const QRawFont face = QRawFont::fromFont(platformFont(QString(), 12));
        if (!face.isValid())
            return m;
        auto run = [](char16_t from, char16_t to) {
            QString s;
            for (char16_t c = from; c <= to; ++c)
                s += QChar(c);
            return s;
        };
        const QString ideographs = run(0x3400, 0x4DBF) + run(0x4E00, 0x9FFF);
        const QList<quint32> glyphs = face.glyphIndexesForString(ideographs);
        QHash<quint32, char16_t> byGlyph;
        for (qsizetype i = 0; i < glyphs.size() && i < ideographs.size(); ++i)
            if (glyphs[i] != 0 && !byGlyph.contains(glyphs[i]))
                byGlyph.insert(glyphs[i], ideographs[i].unicode());
        const QString radicals = run(0x2E80, 0x2FDF);
        const QList<quint32> shared = face.glyphIndexesForString(radicals);
        for (qsizetype i = 0; i < shared.size() && i < radicals.size(); ++i) {
            const auto it = byGlyph.constFind(shared[i]);
            if (shared[i] != 0 && it != byGlyph.constEnd())
                m.insert(radicals[i].unicode(), *it);
        }
        return m;
    }();
    return map;
}

constexpr qint64 kPiece = 1 << 20;         // bytes read or copied at a time
constexpr qint64 kMaxMapBytes = 16 << 20;  // a text map's stream at most

// The object numbers of the text maps the file's fonts name
// ("/ToUnicode 12 0 R"), read piece by piece.
bool textMapObjects(QFile* in, std::set<int>* objects)
{
    static const QByteArray name("/ToUnicode");
    constexpr qsizetype kOverlap = 64;  // longer than a whole reference
    if (!in->seek(0))
        return false;
    // The number of the reference "<blanks><digits><blanks>0<blanks>R" at
    // `i`, with *end after it; -1 when there is none (or it runs past the
    // end of the text).
    auto reference = [](const QByteArray& text, qsizetype i, qsizetype* end) {
        auto blank = [&] {
            return i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t');
        };
        auto blanks = [&] {
            const bool any = blank();
            while (blank())
                ++i;
            return any;
        };
        if (!blanks())
            return -1;
        int number = 0;
        const qsizetype digits = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 9; ++i)
            number = number * 10 + (text[i] - '0');
        if (i == digits || !blanks() || i >= text.size() || text[i] != '0')
            return -1;
        ++i;
        if (!blanks() || i >= text.size() || text[i] != 'R')
            return -1;
        *end = i + 1;
        return number;
    };
    QByteArray text;
    for (;;) {
        const QByteArray piece = in->read(kPiece);
        if (piece.isEmpty())
            return in->atEnd();
        // A reference across two pieces is found with the second; one
        // wholly in the bytes carried over was found before.
        const qsizetype carried = text.size();
        text += piece;
        for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
            qsizetype end = 0;
            const int object = reference(text, at + name.size(), &end);
            if (object >= 0 && end > carried)
                objects->insert(object);
        }
        text = text.right(kOverlap);
    }
}

// The stream of object `object` at `at`: a plain stream of the length given.
bool readTextMapStream(QFile* in, int object, qint64 at, QByteArray* stream)
{
    static const QRegularExpression head(
        QStringLiteral("^(\\d+) 0 obj\\s*<<\\s*/Length\\s+(\\d{1,15})\\s*>>\\s*stream\\r?\\n"));
    if (!in->seek(at))
        return false;
    const QRegularExpressionMatch m = head.match(QString::fromLatin1(in->read(256)));
    if (!m.hasMatch() || m.captured(1).toLongLong() != object)
        return false;
    const qint64 length = m.captured(2).toLongLong();
    const qint64 from = at + m.capturedEnd();
    if (length > kMaxMapBytes || length > in->size() - from || !in->seek(from))
        return false;
    *stream = in->read(length);
    return stream->size() == length;
}

}  // namespace

TextLayerMend mendPdfTextLayer(const QString& pdfFile, WriteResult* written)
{
    if (written)
        *written = WriteResult();
    QFile in(pdfFile);
    if (!in.open(QIODevice::ReadOnly) || in.read(5) != "%PDF-")
        return TextLayerMend::NotRead;
    const qint64 size = in.size();
    rt::pdf::CrossReference xref;
    std::set<int> objects;
    if (!rt::pdf::readCrossReference(&in, &xref) || !textMapObjects(&in, &objects))
        return TextLayerMend::NotRead;
    const QHash<char16_t, char16_t>& ideographs = radicalIdeographs();

    std::map<int, QByteArray> mended;  // object number -> its new map
    for (const int object : objects) {
        const auto at = xref.objects.find(object);
        QByteArray stream;
        rt::pdf::TextMap map;
        if (at == xref.objects.end() || !readTextMapStream(&in, object, at->second, &stream)
            || !rt::pdf::parseTextMap(stream, &map))
            return TextLayerMend::NotRead;
        bool changed = false;
        for (auto& [code, text] : map.codes) {
            if (text.size() != 1)
                continue;
            const auto it = ideographs.constFind(text.front().unicode());
            if (it != ideographs.constEnd()) {
                text = QChar(*it);
                changed = true;
            }
        }
        if (changed)
            mended[object] = rt::pdf::writeTextMap(map);
    }
    if (mended.empty())
        return TextLayerMend::Mended;

    // The incremental update: the new maps, their xref section, a trailer
    // pointing back to the file's newest section.
    static const QRegularExpression prev(QStringLiteral("/Prev\\s+\\d+"));
    const QByteArray dict = QString::fromLatin1(xref.trailer).remove(prev).toLatin1();
    QByteArray lastByte;
    if (!in.seek(size - 1) || (lastByte = in.read(1)).size() != 1)
        return TextLayerMend::NotRead;
    QByteArray update = lastByte == "\n" ? QByteArray() : QByteArray("\n");
    std::vector<std::pair<int, qint64>> offsets;
    for (const auto& [object, map] : mended) {
        offsets.emplace_back(object, size + update.size());
        update += QByteArray::number(object) + " 0 obj\n<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n"
                  + map + "\nendstream\nendobj\n";
    }
    const qint64 xrefAt = size + update.size();
    update += "xref\n";
    for (const auto& [object, offset] : offsets)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
                  + " 00000 n \n";
    update += "trailer\n<<" + dict + "/Prev " + QByteArray::number(xref.at) + "\n>>\nstartxref\n"
              + QByteArray::number(xrefAt) + "\n%%EOF\n";

    // The copy replaces the file only when it is whole: every piece and the
    // update written and flushed to disk (a copy dropped before that leaves
    // the file as it was).
    if (!in.seek(0))
        return TextLayerMend::NotRead;
    FileReplacement out(pdfFile);
    const auto notWritten = [&](const WriteResult& failed) {
        if (written)
            *written = failed;
        return TextLayerMend::NotWritten;
    };
    for (qint64 copied = 0; copied < size;) {
        const QByteArray piece = in.read(std::min(kPiece, size - copied));
        if (piece.isEmpty())
            return TextLayerMend::NotRead;
        if (const WriteResult put = out.write(piece); !put)
            return notWritten(put);
        copied += piece.size();
    }
    if (const WriteResult put = out.write(update); !put)
        return notWritten(put);
    if (const WriteResult put = out.commit(); !put)
        return notWritten(put);
    return TextLayerMend::Mended;
}

}  // namespace rt::ui
