/*
 * Reads and edits INI files as a list of lines, each holding its original text beside the parsed
 * name and value. Lookups use the parsed fields, while serialize() writes only the text, so every
 * edit has to keep the two in step. The free functions hold nothing between calls: a read loads
 * and parses the whole file, and a write loads it, changes one entry and saves everything. Bare
 * file names go through the own-file functions, other names through IniDocument's load and save.
 */
#include "runtime/profile.h"

#include "runtime/files.h"
#include "runtime/paths.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace rt {

namespace {

// Only space and tab count, so a trailing carriage return or a full-width space stays part of a
// name or value.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decodeGbk(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray out;
    // A two-byte GBK character mostly becomes three bytes of UTF-8, hence the factor: 100 bytes
    // reserve 166.
    out.reserve(bytes.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Appended before the error check, since iconv may have converted part of the input before
        // it stopped.
        out.append(buffer, qsizetype(outPtr - buffer));
        if (r == size_t(-1)) {
            // The buffer is full; iconv has already moved `in` forward, so the next pass goes on
            // from there.
            if (errno == E2BIG)
                continue;
            // A byte that is not GBK: show it as the replacement character.
            out.append("\xEF\xBF\xBD");
            // Skipping one byte guarantees progress, also for a character cut off at the end of
            // the input.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

} // namespace

QString decodeUtf8OrGbk(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // wait for more bytes and the text would pass as valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return decodeGbk(bytes);
}

// ---- IniDocument ---------------------------------------------------------

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument doc;
    const QString text = decodeUtf8OrGbk(bytes);
    const qsizetype firstLf = text.indexOf(u'\n');
    doc.crlf_ = firstLf > 0 && text.at(firstLf - 1) == u'\r';

    QStringList rows = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty rest that is no line. Empty input gives just that
    // rest, so the document ends up with no lines.
    const bool lastHasEnd = !rows.isEmpty() && rows.last().isEmpty();
    if (lastHasEnd)
        rows.removeLast(); // the line end of the last line
    bool inSection = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString& row = rows[i];
        Line line;
        // Takes off one CR only; a second one stays in the text and is written back.
        const bool cr = row.endsWith(u'\r');
        if (cr)
            row.chop(1);
        // A last line without an end gets the file's own when rewritten.
        line.crlf = cr || (!lastHasEnd && i == rows.size() - 1 && doc.crlf_);
        line.text = row;
        const QString trimmed = trimBlanks(row);
        // The last "]" closes the name, so "[a]b]" is the section "a]b" and text after that
        // bracket is ignored.
        if (trimmed.startsWith(u'[') && trimmed.lastIndexOf(u']') > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimBlanks(trimmed.mid(1, trimmed.lastIndexOf(u']') - 1));
            inSection = true;
        } else if (inSection && !trimmed.startsWith(u';') && trimmed.indexOf(u'=') > 0) {
            const qsizetype eq = row.indexOf(u'=');
            line.kind = Line::Kind::Entry;
            line.name = trimBlanks(row.left(eq));
            line.value = decodeValue(row.mid(eq + 1));
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    for (const Line& line : lines_) {
        out += line.text.toUtf8();
        out += line.crlf ? "\r\n" : "\n";
    }
    return out;
}

IniDocument::Line IniDocument::newLine() const
{
    Line line;
    line.crlf = crlf_;
    return line;
}

bool IniDocument::load(const QString& path, IniDocument& out, WriteResult* why)
{
    // Emptied first, so a failed load never leaves the caller with older content.
    out = IniDocument();
    if (why)
        *why = WriteResult();
    QByteArray bytes;
    WriteResult read;
    if (!readWholeFile(path, bytes, &read, SettingsFileLimit)) {
        // Nothing there, nor a folder for it: an empty document.
        if (read.error() == ENOENT || read.error() == ENOTDIR)
            return true;
        if (why)
            *why = read;
        return false;
    }
    out = parse(bytes);
    return true;
}

WriteResult IniDocument::save(const QString& path) const { return writeFileAtomic(path, serialize()); }

QString IniDocument::encodeValue(const QString& value)
{
    // These are the values decodeValue would change: it trims outer blanks and may strip quotes. A
    // value such as C:\new needs no quotes and keeps its single backslash, because escapes are
    // resolved only inside quotes.
    bool quote = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) || value.front() == u'"');
    quote = quote || value.contains(u'\n') || value.contains(u'\r');
    if (!quote)
        return value;
    QString out;
    out.reserve(value.size() + 8);
    out += u'"';
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

QString IniDocument::decodeValue(const QString& stored)
{
    const QString text = trimBlanks(stored);
    // The length check matters for a lone double quote, which is both first and last character and
    // is returned as it is.
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < last) {
            const char16_t next = text.at(i + 1).unicode();
            const char16_t resolved = next == '\\' ? u'\\'
                                    : next == '"'  ? u'"'
                                    : next == 'n'  ? u'\n'
                                    : next == 'r'  ? u'\r'
                                    : next == 't'  ? u'\t'
                                                   : 0;
            // For an unknown escape the backslash is kept and the next character is handled by the
            // next pass, so \q stays \q.
            if (resolved) {
                out += QChar(resolved);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool IniDocument::validSectionName(const QString& section)
{
    // A "]" is allowed, since parse() closes the name at the last one.
    return !section.contains(u'\n') && !section.contains(u'\r') && QStringView(section).isValidUtf16();
}

bool IniDocument::validKeyName(const QString& key)
{
    // Checked in trimmed form because that is what setValue writes. A leading ";" or "[" could
    // make the line read back as a comment or a header, and "=" would end the name early.
    const QString name = trimBlanks(key);
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(u'\n') && !name.contains(u'\r')
        && !name.startsWith(u';') && !name.startsWith(u'[') && QStringView(name).isValidUtf16();
}

qsizetype IniDocument::findSection(const QString& section) const
{
    const QString name = trimBlanks(section);
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        if (lines_[i].kind == Line::Kind::Section && sameName(lines_[i].name, name))
            return i;
    }
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    // Gives the number of lines for the last section, so the result is a valid end of range but
    // not always a line.
    qsizetype i = header + 1;
    while (i < qsizetype(lines_.size()) && lines_[i].kind != Line::Kind::Section)
        ++i;
    return i;
}

qsizetype IniDocument::findKey(qsizetype header, const QString& key) const
{
    const QString name = trimBlanks(key);
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Kind::Entry && sameName(lines_[i].name, name))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype at = findKey(header, key);
    if (at < 0)
        return std::nullopt;
    // An entry "key=" gives an empty string, which differs from the nullopt of a missing key.
    return lines_[at].value;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // Everything is checked before the first change, so false means the document is untouched.
    if (!validSectionName(section) || !validKeyName(key) || !QStringView(value).isValidUtf16())
        return false;
    Line entry = newLine();
    entry.kind = Line::Kind::Entry;
    entry.name = trimBlanks(key);
    entry.value = value;
    entry.text = entry.name + u'=' + encodeValue(value);

    qsizetype header = findSection(section);
    if (header < 0) {
        // Sets the new section off with a blank line, unless the document is empty or already ends
        // in one. Adding y=2 in section b after "[a]", "x=1" gives "[a]", "x=1", "", "[b]", "y=2".
        if (!lines_.empty() && !trimBlanks(lines_.back().text).isEmpty())
            lines_.push_back(newLine());
        Line head = newLine();
        head.kind = Line::Kind::Section;
        head.name = trimBlanks(section);
        head.text = u'[' + head.name + u']';
        lines_.push_back(std::move(head));
        lines_.push_back(std::move(entry));
        return true;
    }
    const qsizetype at = findKey(header, key);
    if (at >= 0) {
        entry.name = lines_[at].name; // keep the spelling and the line end already in the file
        entry.crlf = lines_[at].crlf;
        // The text was built with the caller's spelling and has to be rebuilt. Setting "WIDTH" to
        // 5 over "Width = 3" writes "Width=5", so blanks around the "=" are lost.
        entry.text = entry.name + u'=' + encodeValue(value);
        lines_[at] = std::move(entry);
        return true;
    }
    // After the section's last entry, or right after its header when it has
    // none, so that comments and blank lines before the next section stay
    // where they are.
    qsizetype insertAt = header + 1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Kind::Entry)
            insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + insertAt, std::move(entry));
    return true;
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const qsizetype header = findSection(section);
    // The header test comes first because findKey with -1 would search from the top of the
    // document.
    const qsizetype at = header < 0 ? -1 : findKey(header, key);
    if (at < 0)
        return false;
    // Removes the first match only; if the key is repeated in the section, the next one becomes
    // its value.
    lines_.erase(lines_.begin() + at);
    return true;
}

bool IniDocument::removeSection(const QString& section)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return false;
    // The range runs up to the next header, so comments standing just above that header go too.
    lines_.erase(lines_.begin() + header, lines_.begin() + sectionEnd(header));
    return true;
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Line& line : lines_) {
        if (line.kind == Line::Kind::Section) {
            bool seen = false;
            // Repeated sections are listed once, in file order and with the spelling of the first.
            for (const QString& n : names)
                seen = seen || sameName(n, line.name);
            if (!seen)
                names << line.name;
        }
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    // Only the first section of the name is read, the same one value() searches, so each key
    // listed here can be looked up.
    const qsizetype header = findSection(section);
    if (header < 0)
        return names;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind != Line::Kind::Entry)
            continue;
        bool seen = false;
        for (const QString& n : names)
            seen = seen || sameName(n, lines_[i].name);
        if (!seen)
            names << lines_[i].name;
    }
    return names;
}

// ---- profile functions ---------------------------------------------------

QString profilePath(const QString& file)
{
    // An empty name stays empty instead of turning into the folder's own path.
    if (file.isEmpty() || file.contains(u'/'))
        return file;
    return appFolder() + file;
}

namespace {

// A bare name is a file of the application folder, kept by the rules of the
// program's own files.
bool inAppFolder(const QString& file) { return !file.isEmpty() && !file.contains(u'/'); }

// Reads the file into `doc`: false when it cannot be read (`why`: why, as a
// write of it would say).
bool loadProfile(const QString& file, IniDocument& doc, WriteResult* why)
{
    doc = IniDocument();
    if (!inAppFolder(file))
        return !file.isEmpty() && IniDocument::load(file, doc, why);
    QByteArray bytes;
    FileRefusal refusal = FileRefusal::None;
    const int read = ownFileRead(appFolder(), file, bytes, OwnFileReadLimit, &refusal);
    // Saved at once, because parsing and building strings below may change errno.
    const int error = errno;
    // A result of 0 leaves the document empty and still counts as success, so setProfileString can
    // go on and write a new file.
    if (read > 0)
        doc = IniDocument::parse(bytes);
    if (read < 0 && why) {
        const QString named = withTrailingSlash(appFolder()) + file;
        *why = refusal == FileRefusal::None || refusal == FileRefusal::Failed ? WriteResult::failed(named, error)
                                                                              : WriteResult::refused(named, refusal);
    }
    return read >= 0;
}

WriteResult saveProfile(const QString& file, const IniDocument& doc)
{
    if (!inAppFolder(file))
        return doc.save(file);
    // Replacing by rename needs rights on the folder, not on the file, so a read-only file has to
    // be turned away here.
    if (ownFileInfo(appFolder(), file).readOnly)
        return WriteResult::failed(withTrailingSlash(appFolder()) + file, EACCES);
    return ownFileReplace(appFolder(), file, doc.serialize(), false, 0666);
}

}  // namespace

QString profileString(const QString& file, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    IniDocument doc;
    if (!loadProfile(file, doc, nullptr))
        return defaultValue;
    return doc.value(section, key).value_or(defaultValue);
}

int profileInt(const QString& file, const QString& section, const QString& key, int defaultValue)
{
    // The empty default fails the conversion, so a missing key ends at defaultValue like bad text.
    // " +5 " gives 5; "0x10" and "12abc" give the default.
    const QString text = profileString(file, section, key, QString()).trimmed();
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : defaultValue;
}

int setProfileString(const QString& file, const QString& section, const QString& key, const QString& value,
                     WriteResult* written)
{
    // Reset first, so no earlier result shows through. It stays like this when -1 comes from an
    // empty file name or from a section, key or value that setValue refuses.
    if (written)
        *written = WriteResult();
    if (file.isEmpty())
        return -1;
    if (!QStringView(file).isValidUtf16()) {
        // Half a surrogate pair names no file: refused as every writer
        // refuses such a name, before anything is read under another.
        if (written)
            *written = WriteResult::refused(file, FileRefusal::UnusableCharacter);
        return -1;
    }
    IniDocument doc;
    WriteResult read;
    // Stops here because going on with the empty document would replace a file that merely
    // couldn't be read, losing its other entries.
    if (!loadProfile(file, doc, &read)) {
        if (written)
            *written = read;
        return -1;
    }
    if (!doc.setValue(section, key, value))
        return -1;
    const WriteResult saved = saveProfile(file, doc);
    if (written)
        *written = saved;
    return saved ? 1 : -1;
}

} // namespace rt
