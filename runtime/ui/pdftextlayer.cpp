#include "runtime/ui/pdftextlayer.h"

#include "runtime/ui/appearance.h"

#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <map>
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

// A ToUnicode CMap: its text around the mapping sections, and the text of
// each code (UTF-16 units).
struct TextMap {
    QString head, tail;
    std::map<uint, QString> codes;
};

QString hexUnits(const QString& hex)
{
    QString units;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        units += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return units;
}

// Reads the bfchar and bfrange sections; false for anything else in them.
bool parseTextMap(const QString& cmap, TextMap* map)
{
    static const QRegularExpression section(QStringLiteral("(\\d+)\\s+begin(bfchar|bfrange)\\b(.*?)\\bend\\2"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]|\\S+"));
    qsizetype first = -1, last = -1;
    for (auto sections = section.globalMatch(cmap); sections.hasNext();) {
        const QRegularExpressionMatch s = sections.next();
        if (first < 0)
            first = s.capturedStart();
        last = s.capturedEnd();
        const bool range = s.captured(2) == QLatin1String("bfrange");
        QStringList tokens;
        for (auto t = token.globalMatch(s.captured(3)); t.hasNext();)
            tokens << t.next().captured(0);
        auto hexAt = [&](qsizetype i, QString* out) {
            if (i >= tokens.size() || !tokens[i].startsWith(QLatin1Char('<')))
                return false;
            *out = tokens[i].mid(1, tokens[i].size() - 2);
            return true;
        };
        qsizetype i = 0;
        while (i < tokens.size()) {
            QString lo, hi, dst;
            if (!hexAt(i, &lo))
                return false;
            if (!range) {
                if (!hexAt(i + 1, &dst))
                    return false;
                map->codes[lo.toUInt(nullptr, 16)] = hexUnits(dst);
                i += 2;
                continue;
            }
            if (!hexAt(i + 1, &hi))
                return false;
            const uint from = lo.toUInt(nullptr, 16), to = hi.toUInt(nullptr, 16);
            if (to < from)
                return false;
            if (i + 2 < tokens.size() && tokens[i + 2] == QLatin1String("[")) {
                i += 3;
                for (uint code = from; code <= to; ++code, ++i) {
                    if (!hexAt(i, &dst))
                        return false;
                    map->codes[code] = hexUnits(dst);
                }
                if (i >= tokens.size() || tokens[i] != QLatin1String("]"))
                    return false;
                ++i;
                continue;
            }
            if (!hexAt(i + 2, &dst))
                return false;
            QString text = hexUnits(dst);
            if (text.isEmpty())
                return false;
            for (uint code = from; code <= to; ++code) {
                map->codes[code] = text;
                text.back() = QChar(char16_t(text.back().unicode() + 1));
            }
            i += 3;
        }
    }
    if (first < 0)
        return false;
    map->head = cmap.left(first);
    map->tail = cmap.mid(last);
    return true;
}

QString writeTextMap(const TextMap& map)
{
    QString out = map.head;
    auto it = map.codes.begin();
    while (it != map.codes.end()) {
        QString lines;
        int n = 0;
        for (; it != map.codes.end() && n < 100; ++it, ++n) {
            lines += QStringLiteral("<%1> <").arg(it->first, 4, 16, QLatin1Char('0')).toUpper();
            for (const QChar c : it->second)
                lines += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
            lines += QStringLiteral(">\n");
        }
        out += QStringLiteral("%1 beginbfchar\n").arg(n) + lines + QStringLiteral("endbfchar\n");
    }
    return out + map.tail;
}

}  // namespace

bool mendPdfTextLayer(const QString& pdfFile)
{
    QFile in(pdfFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    if (!bytes.startsWith("%PDF-"))
        return false;
    // Latin-1: one character a byte, so positions are file offsets.
    const QString pdf = QString::fromLatin1(bytes);
    const QHash<char16_t, char16_t>& ideographs = radicalIdeographs();

    static const QRegularExpression mapRef(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    std::map<int, QString> mended;  // object number -> its new map
    for (auto refs = mapRef.globalMatch(pdf); refs.hasNext();) {
        const int object = refs.next().captured(1).toInt();
        if (mended.count(object))
            continue;
        // The object's last version: a plain stream of the length given.
        const qsizetype at = pdf.lastIndexOf(QStringLiteral("\n%1 0 obj").arg(object));
        static const QRegularExpression stream(
            QStringLiteral("\\n\\d+ 0 obj\\s*<<\\s*/Length\\s+(\\d+)\\s*>>\\s*stream\\r?\\n"));
        const QRegularExpressionMatch m = at < 0 ? QRegularExpressionMatch()
                                                 : stream.match(pdf, at, QRegularExpression::NormalMatch,
                                                                QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return false;
        const qsizetype length = m.captured(1).toLongLong();
        if (m.capturedEnd() + length > pdf.size())
            return false;
        TextMap map;
        if (!parseTextMap(pdf.mid(m.capturedEnd(), length), &map))
            return false;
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
            mended[object] = writeTextMap(map);
    }
    if (mended.empty())
        return true;

    // The incremental update: the new maps, their xref section, a trailer.
    static const QRegularExpression startXref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch xrefMatch = startXref.match(pdf);
    const qsizetype trailerAt = pdf.lastIndexOf(QStringLiteral("trailer"));
    const qsizetype dictFrom = trailerAt < 0 ? -1 : pdf.indexOf(QStringLiteral("<<"), trailerAt);
    const qsizetype dictTo = dictFrom < 0 ? -1 : pdf.indexOf(QStringLiteral(">>"), dictFrom);
    if (!xrefMatch.hasMatch() || dictTo < 0)
        return false;
    static const QRegularExpression prev(QStringLiteral("/Prev\\s+\\d+"));
    const QString dict = pdf.mid(dictFrom + 2, dictTo - dictFrom - 2).remove(prev);
    QByteArray update = bytes.endsWith('\n') ? QByteArray() : QByteArray("\n");
    std::vector<std::pair<int, qint64>> offsets;
    for (const auto& [object, map] : mended) {
        const QByteArray text = map.toLatin1();
        offsets.emplace_back(object, bytes.size() + update.size());
        update += QByteArray::number(object) + " 0 obj\n<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n"
                  + text + "\nendstream\nendobj\n";
    }
    const qint64 xrefAt = bytes.size() + update.size();
    update += "xref\n";
    for (const auto& [object, offset] : offsets)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
                  + " 00000 n \n";
    update += "trailer\n<<" + dict.toLatin1() + "/Prev " + xrefMatch.captured(1).toLatin1() + "\n>>\nstartxref\n"
              + QByteArray::number(xrefAt) + "\n%%EOF\n";

    QSaveFile out(pdfFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || out.write(update) != update.size())
        return false;
    return out.commit();
}

}  // namespace rt::ui
