/*
 * Follows a PDF's cross-reference sections from the end of the file back, checks that objects lie
 * where the sections say, and turns a font's text map into a table of codes and back into text.
 * readCrossReference() takes the newest section first and readSection() adds only object numbers
 * not yet known, so the newest offset found wins; isWholePdf() then tests each offset against the
 * file. parseTextMap() reads the code space before the mappings, because each code is checked
 * against it. When a function returns false, its output may be partly filled and must not be used.
 */
#include "runtime/pdffile.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <set>

namespace rt::pdf {

namespace {

constexpr qint64 kTailBytes = 1024;      // where "startxref ... %%EOF" must lie
constexpr qint64 kTrailerBytes = 16384;  // a trailer's dictionary at most
constexpr int kMaxSections = 256;        // incremental updates followed at most
constexpr int kEntryBytes = 20;          // "oooooooooo ggggg n\r\n"
constexpr int kMaxCodes = 65536;         // a font's glyphs at most
constexpr int kMaxDestinationBytes = 512;

// Reads exactly `length` bytes or fails, so callers need no check for a short read. The length is
// compared with size - at, not added to `at`, so large values cannot overflow; `at` is known to be
// within the file by then.
bool readAt(QIODevice* file, qint64 at, qint64 length, QByteArray* out)
{
    if (at < 0 || length < 0 || at > file->size() || length > file->size() - at || !file->seek(at))
        return false;
    *out = file->read(length);
    return out->size() == length;
}

// The non-negative whole number of `digits`; -1 for anything else.
qint64 number(QByteArrayView digits)
{
    // Fifteen digits stay far below the limit of qint64, so the loop needs no overflow check.
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    qint64 n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// The dictionary starting at the first "<<" of `text` (nested ones
// included), without its outer << >>; false when it does not close.
bool dictionaryIn(const QByteArray& text, QByteArray* dict)
{
    const qsizetype open = text.indexOf("<<");
    if (open < 0)
        return false;
    int depth = 0;
    // Both characters of a pair are stepped over, so that ">>>>" counts as two closings and not
    // three: "<</A<</B 1>>>>" gives "/A<</B 1>>".
    for (qsizetype i = open; i + 1 < text.size(); ++i) {
        if (text[i] == '<' && text[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (text[i] == '>' && text[i + 1] == '>') {
            if (--depth == 0) {
                *dict = text.mid(open + 2, i - open - 2);
                return true;
            }
            ++i;
        }
    }
    return false;
}

// One section at `at`: its entries (older versions of an object already
// found are left alone) and its trailer's dictionary.
bool readSection(QIODevice* file, qint64 at, std::map<int, qint64>* objects, QByteArray* trailer)
{
    const qint64 size = file->size();
    if (at <= 0 || at >= size || !file->seek(at))
        return false;
    if (file->readLine(64).trimmed() != "xref")
        return false;
    for (;;) {
        // Kept because the dictionary may start on the same line as the word "trailer"; the
        // trailer is read again from here.
        const qint64 lineAt = file->pos();
        const QByteArray line = file->readLine(64).trimmed();
        if (line.startsWith("trailer")) {
            QByteArray text;
            return readAt(file, lineAt, std::min(kTrailerBytes, size - lineAt), &text) && dictionaryIn(text, trailer);
        }
        // A subsection starts with its first object number and its count: "4 3" announces objects
        // 4, 5 and 6. At the end of the file the line is empty, so both become -1 and the loop
        // ends in failure.
        const qsizetype blank = line.indexOf(' ');
        const qint64 first = blank < 0 ? -1 : number(QByteArrayView(line).first(blank));
        const qint64 count = blank < 0 ? -1 : number(QByteArrayView(line).sliced(blank + 1));
        if (first < 0 || count < 0 || first + count > std::numeric_limits<int>::max())
            return false;
        // Compared before anything is multiplied or allocated: with 2000 bytes left, a count above
        // 100 is refused at once.
        if (count > (size - file->pos()) / kEntryBytes)
            return false;
        const QByteArray entries = file->read(count * kEntryBytes);
        if (entries.size() != count * kEntryBytes)
            return false;
        for (qint64 i = 0; i < count; ++i) {
            // Bytes 0 to 9 are the offset, 11 to 15 the generation, 17 the kind, and 18 and 19 the
            // line end, with a space at 10 and 16.
            const QByteArrayView e = QByteArrayView(entries).sliced(i * kEntryBytes, kEntryBytes);
            const qint64 offset = number(e.first(10));
            if (offset < 0 || e[10] != ' ' || number(e.sliced(11, 5)) < 0 || e[16] != ' '
                || (e[17] != 'n' && e[17] != 'f') || !isBlank(e[18]) || !isBlank(e[19]))
                return false;
            if (e[17] != 'n')
                continue;
            // Tested only for entries in use, as the first field of a free one is an object number
            // and not an offset.
            if (offset >= size)
                return false;
            // emplace() keeps an offset already there; assigning would let an older section
            // overwrite a newer one. The limit on first + count makes the cast to int fit.
            objects->emplace(int(first + i), offset);
        }
    }
}

}  // namespace

bool readCrossReference(QIODevice* file, CrossReference* xref)
{
    *xref = CrossReference();
    const qint64 size = file->size();
    QByteArray tail;
    // A file shorter than the tail is read whole, from offset 0.
    if (!readAt(file, std::max<qint64>(0, size - kTailBytes), std::min(size, kTailBytes), &tail))
        return false;
    // The anchor at the end picks the last startxref, as a small incremental update can leave an
    // earlier one within the same tail.
    static const QRegularExpression startXref(QStringLiteral("startxref\\s+(\\d{1,15})\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch m = startXref.match(QString::fromLatin1(tail));
    if (!m.hasMatch())
        return false;
    xref->at = m.captured(1).toLongLong();
    std::set<qint64> read;
    static const QRegularExpression prev(QStringLiteral("/Prev\\s+(\\d{1,15})"));
    for (qint64 at = xref->at; at >= 0;) {
        // An offset seen before means the /Prev chain loops. Either test failing rejects the file,
        // so the walk ends.
        if (!read.insert(at).second || int(read.size()) > kMaxSections)
            return false;
        QByteArray trailer;
        if (!readSection(file, at, &xref->objects, &trailer))
            return false;
        // Older trailers serve only to find the next /Prev.
        if (read.size() == 1)
            xref->trailer = trailer;
        const QRegularExpressionMatch p = prev.match(QString::fromLatin1(trailer));
        at = p.hasMatch() ? p.captured(1).toLongLong() : -1;
    }
    return true;
}

bool isWholePdf(QIODevice* file)
{
    QByteArray head;
    CrossReference xref;
    if (!readAt(file, 0, 5, &head) || head != "%PDF-" || !readCrossReference(file, &xref)
        || !xref.trailer.contains("/Root"))
        return false;
    // Anchored at the start, so the offset must hit the object number's first digit. Comparing
    // that number as well catches an offset that lands on another object: entry 12 pointing at "13
    // 0 obj" fails.
    static const QRegularExpression object(QStringLiteral("^(\\d+)\\s+\\d+\\s+obj\\b"));
    for (const auto& [n, at] : xref.objects) {
        QByteArray text;
        if (!readAt(file, at, std::min<qint64>(32, file->size() - at), &text))
            return false;
        const QRegularExpressionMatch m = object.match(QString::fromLatin1(text));
        if (!m.hasMatch() || m.captured(1).toLongLong() != n)
            return false;
    }
    return true;
}

bool isWholePdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isWholePdf(&file);
}

// Text maps ------------------------------------------------------------------------------------

namespace {

// Codes of one length, from `low` to `high` inclusive. The length counts because <41> and <0041>
// have the same value but are different codes.
struct CodeRange {
    int bytes = 0;
    quint32 low = 0, high = 0;
};

// A hex string token "<...>": its digits.
bool hexToken(const QString& token, QString* digits)
{
    // The length test keeps a lone "<" or ">" out. "<>" passes with no digits: codeOf() refuses
    // that, unitsOf() takes it as empty text.
    if (token.size() < 2 || !token.startsWith(QLatin1Char('<')) || !token.endsWith(QLatin1Char('>')))
        return false;
    *digits = token.mid(1, token.size() - 2);
    return true;
}

// The value of at most 8 hex digits, nothing else among them.
bool hexValue(QStringView digits, quint32* value)
{
    *value = 0;
    // Eight digits fill the 32 bits exactly, so the shift below loses nothing.
    if (digits.size() > 8)
        return false;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const int d = u >= '0' && u <= '9'
                          ? u - '0'
                          : (u >= 'a' && u <= 'f' ? u - 'a' + 10 : (u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1));
        if (d < 0)
            return false;
        *value = *value << 4 | quint32(d);
    }
    return true;
}

// A code of 1 to 4 bytes: its length and value.
bool codeOf(const QString& digits, int* bytes, quint32* value)
{
    *bytes = int(digits.size() / 2);
    // The limit of 4 bytes comes from hexValue(), which takes 8 digits at most. The length is set
    // even when this fails.
    return !digits.isEmpty() && digits.size() % 2 == 0 && hexValue(digits, value);
}

// A destination: UTF-16 code units, at most kMaxDestinationBytes.
bool unitsOf(const QString& digits, QString* units)
{
    // Four digits make one unit, so the limit is 1024 digits or 256 units. A character outside the
    // basic plane takes two units.
    if (digits.size() % 4 != 0 || digits.size() > kMaxDestinationBytes * 2)
        return false;
    units->clear();
    for (qsizetype i = 0; i < digits.size(); i += 4) {
        quint32 unit = 0;
        if (!hexValue(QStringView(digits).sliced(i, 4), &unit))
            return false;
        *units += QChar(char16_t(unit));
    }
    return true;
}

}  // namespace

bool parseTextMap(const QByteArray& cmap, TextMap* map)
{
    *map = TextMap();
    // Latin-1: one character a byte, so positions are byte offsets.
    const QString text = QString::fromLatin1(cmap);
    // Hex strings are tried first, so "<0041><0042>" splits without a blank between. The last
    // alternative turns a stray "<" or ">" into a token of its own, which the checks then refuse
    // instead of it vanishing.
    static const QRegularExpression token(QStringLiteral("<[^<>\\s]*>|\\[|\\]|[^\\s<>\\[\\]]+|\\S"));
    auto tokensOf = [](const QString& body) {
        QStringList tokens;
        for (auto t = token.globalMatch(body); t.hasNext();)
            tokens << t.next().captured(0);
        return tokens;
    };

    static const QRegularExpression spaceSection(
        QStringLiteral("\\bbegincodespacerange\\b(.*?)\\bendcodespacerange\\b"),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<CodeRange> space;
    for (auto s = spaceSection.globalMatch(text); s.hasNext();) {
        const QStringList tokens = tokensOf(s.next().captured(1));
        if (tokens.size() % 2 != 0)
            return false;
        for (qsizetype i = 0; i < tokens.size(); i += 2) {
            QString low, high;
            CodeRange r;
            int highBytes = 0;
            if (!hexToken(tokens[i], &low) || !hexToken(tokens[i + 1], &high) || !codeOf(low, &r.bytes, &r.low)
                || !codeOf(high, &highBytes, &r.high) || highBytes != r.bytes || r.high < r.low)
                return false;
            space.push_back(r);
        }
    }
    // A code of the map: a hex token of a length and value its code space
    // holds.
    auto codeAt = [&](const QStringList& tokens, qsizetype i, int* bytes, quint32* value) {
        // With <0000> <FFFF> as the only code space, <0041> is accepted and <41> refused. The
        // index is tested here and in unitsAt(), so a section that ends too early fails without
        // reading past the list.
        QString digits;
        if (i >= tokens.size() || !hexToken(tokens[i], &digits) || !codeOf(digits, bytes, value))
            return false;
        return std::any_of(space.begin(), space.end(), [&](const CodeRange& r) {
            return r.bytes == *bytes && r.low <= *value && *value <= r.high;
        });
    };
    auto unitsAt = [&](const QStringList& tokens, qsizetype i, QString* units) {
        QString digits;
        return i < tokens.size() && hexToken(tokens[i], &digits) && unitsOf(digits, units);
    };
    auto add = [&](int bytes, quint32 code, const QString& units) {
        // A code mapped twice keeps its last text and counts once towards the limit.
        map->codes[{bytes, code}] = units;
        return map->codes.size() <= size_t(kMaxCodes);
    };

    // The back reference makes bfchar close only with endbfchar, and bfrange with endbfrange. The
    // count in front belongs to the match, so it does not stay behind in `head`; writeTextMap()
    // writes counts of its own.
    static const QRegularExpression section(QStringLiteral("(\\d+)\\s+begin(bfchar|bfrange)\\b(.*?)\\bend\\2\\b"),
                                            QRegularExpression::DotMatchesEverythingOption);
    qsizetype first = -1, last = -1;
    for (auto sections = section.globalMatch(text); sections.hasNext();) {
        const QRegularExpressionMatch s = sections.next();
        // The sections follow one another with nothing but blanks between.
        if (first >= 0 && !QStringView(text).sliced(last, s.capturedStart() - last).trimmed().isEmpty())
            return false;
        if (first < 0)
            first = s.capturedStart();
        last = s.capturedEnd();
        const bool range = s.captured(2) == QLatin1String("bfrange");
        const QStringList tokens = tokensOf(s.captured(3));
        qsizetype i = 0;
        // Each branch moves `i` past what it used: two tokens for a single code, three for a range
        // with one destination, and four plus the number of codes for a range with a list.
        while (i < tokens.size()) {
            int bytes = 0, highBytes = 0;
            quint32 low = 0, high = 0;
            QString units;
            if (!codeAt(tokens, i, &bytes, &low))
                return false;
            if (!range) {
                if (!unitsAt(tokens, i + 1, &units) || !add(bytes, low, units))
                    return false;
                i += 2;
                continue;
            }
            // A range covers the codes whose bytes but the last are the same:
            // 256 codes at most, and no count past the code's last value.
            if (!codeAt(tokens, i + 1, &highBytes, &high) || highBytes != bytes || high < low
                || (high >> 8) != (low >> 8))
                return false;
            const quint32 count = high - low + 1;
            if (i + 2 < tokens.size() && tokens[i + 2] == QLatin1String("[")) {
                i += 3;
                // The list needs one destination for each code: <0003> <0005> takes exactly three
                // before the "]".
                for (quint32 k = 0; k < count; ++k, ++i)
                    if (!unitsAt(tokens, i, &units) || !add(bytes, low + k, units))
                        return false;
                if (i >= tokens.size() || tokens[i] != QLatin1String("]"))
                    return false;
                ++i;
                continue;
            }
            // An empty text is refused here because units.back() below needs a last unit.
            if (!unitsAt(tokens, i + 2, &units) || units.isEmpty())
                return false;
            for (quint32 k = 0; k < count; ++k) {
                if (!add(bytes, low + k, units))
                    return false;
                // Only the last unit counts up: <0010> <0012> <0041> maps the three codes to A, B
                // and C.
                units.back() = QChar(char16_t(units.back().unicode() + 1));
            }
            i += 3;
        }
    }
    if (first < 0 || space.empty() || map->codes.empty())
        return false;
    // The code space has no field of its own in the map; its text stays in `head` or `tail`, and
    // so returns when the map is written.
    map->head = cmap.left(first);
    map->tail = cmap.mid(last);
    // No section left open or begun elsewhere.
    for (const QByteArray* around : {&map->head, &map->tail})
        if (around->contains("bfchar") || around->contains("bfrange"))
            return false;
    return true;
}

QByteArray writeTextMap(const TextMap& map)
{
    QByteArray out = map.head;
    auto it = map.codes.begin();
    while (it != map.codes.end()) {
        // The lines are gathered first because the count stands before them and the last section
        // may be shorter: 250 codes give sections of 100, 100 and 50.
        QByteArray lines;
        int n = 0;
        for (; it != map.codes.end() && n < 100; ++it, ++n) {
            const auto& [bytes, code] = it->first;
            // Padding restores the code's length: 0x41 is written as <41> for one byte and <0041>
            // for two. Without it the code could be read back as one of another length.
            lines += '<' + QByteArray::number(code, 16).rightJustified(bytes * 2, '0').toUpper() + "> <";
            for (const QChar c : it->second)
                lines += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
            lines += ">\n";
        }
        out += QByteArray::number(n) + " beginbfchar\n" + lines + "endbfchar\n";
    }
    return out + map.tail;
}

}  // namespace rt::pdf
