#include "runtime/pastedtext.h"

#include "runtime/strings.h"

#include <algorithm>

namespace rt {

namespace {

// The text as a field of one or several lines takes it, before any limit.
QString cleaned(QStringView text, bool lines)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The line and paragraph separators (U+2028, U+2029) are line
        // breaks too, as a text editor or a web page's copy brings them.
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += lines ? QChar(u'\n') : QChar(u' ');
        } else if (c == u'\t') {
            out += lines ? c : QChar(u' ');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (!isControlCharacter(c) && !c.isSurrogate()) {
            out += c;
        }
    }
    return out;
}

// GBK bytes and characters of a text as its field stores it.
struct Size {
    qsizetype bytes = 0;
    qsizetype characters = 0;
};

Size sizeOf(QStringView text, bool lines)
{
    Size size{0, characterCount(text)};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            size.bytes += 1;  // written as "?"
            ++i;
        } else {
            size.bytes += gbkWidth(text[i]);
        }
    }
    if (lines) {
        const qsizetype breaks = text.count(u'\n');
        size.bytes += breaks;
        size.characters += breaks;
    }
    return size;
}

// What is left of `limit` beside `used`; -1 for no limit.
qsizetype room(int limit, qsizetype used) { return limit > 0 ? std::max<qsizetype>(0, limit - used) : -1; }

}  // namespace

PasteKept keptOfPaste(QStringView text, QStringView rest, const TextField& field)
{
    PasteKept kept;
    kept.text = cleaned(text, field.lines);
    const Size used = sizeOf(rest, field.lines);
    qsizetype bytes = room(field.byteLimit, used.bytes);
    qsizetype characters = room(field.characterLimit, used.characters);
    qsizetype i = 0;
    const QString& t = kept.text;
    while (i < t.size()) {
        const qsizetype n = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        const Size one = sizeOf(QStringView(t).mid(i, n), field.lines);
        if (bytes >= 0 && one.bytes > bytes) {
            kept.byBytes = true;
            break;
        }
        if (characters >= 0 && one.characters > characters)
            break;
        if (bytes >= 0)
            bytes -= one.bytes;
        if (characters >= 0)
            characters -= one.characters;
        i += n;
    }
    if (i < t.size()) {
        kept.cut = true;
        kept.holds = kept.byBytes ? field.byteLimit : field.characterLimit;
        kept.text.truncate(i);
    }
    return kept;
}

QString pasteCutText(const QString& caption, const PasteKept& kept)
{
    if (!kept.cut)
        return QString();
    const QString most = kept.byBytes ? QStringLiteral("最多%1个字符（一个汉字算两个）").arg(kept.holds)
                                      : QStringLiteral("最多%1个字符").arg(kept.holds);
    if (caption.isEmpty())
        return QStringLiteral("粘贴的内容太长，%1，超出的部分已截去！").arg(most);
    return QStringLiteral("粘贴的内容太长，数据项“%1”%2，超出的部分已截去！").arg(caption, most);
}

}  // namespace rt
