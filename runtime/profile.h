// Profile (INI) files: sections in square brackets, "key=value" lines, ";"
// comments. IniDocument is the parsed file; the free functions read or write
// one key of a file on disk, the way application code uses them.
//
// Rules of this implementation:
// - Section and key names compare without regard to case and without their
//   surrounding blanks; the first section and the first key of a name count.
// - Values come back exactly as they were written. A value that would not
//   survive the plain "key=value" form (blanks or tabs at either end, a
//   leading double quote, a line break) is written in double quotes, with \\ \" \n \r \t as escapes inside. Reading
//   takes the text after the first "=" without surrounding blanks; when that
//   text starts and ends with a double quote, the quotes are removed and the
//   escapes above are resolved (any other backslash stays as it is).
//   ";" and "=" inside a value are plain characters.
// - Comments, blank lines and lines that are neither a section nor an entry
//   are kept unchanged when the file is rewritten; so are untouched entries.
// - Encoding: a file is read as UTF-8 (a byte-order mark is skipped); a file
//   whose bytes are not valid UTF-8 is read as GBK. Files are always written
//   in UTF-8, so the first write converts an old GBK file as a whole.
//   Line ends: LF and CR LF are read; a rewrite keeps each line's own end
//   (so untouched lines stay byte for byte, a CR before a CR LF included),
//   added lines get the end of the file's first line, new files LF.
// - Text UTF-8 cannot hold (a lone UTF-16 surrogate) is refused in file,
//   section and key names and in values, rather than stored changed.
// - A file name without any "/" is looked up in the application folder
//   (runtime/paths.h) and kept by the rules of the program's own files
//   (runtime/files.h): a link there is not followed, only a regular file of
//   at most 16 MiB is read, and only a file of the program's own is
//   replaced; anything else reads as unreadable and is not written. Other
//   names are used as they are.
// - Writes replace the file in one step (temporary file + rename) and create
//   a missing file; a missing folder is not created. A read-only file cannot
//   be written. Concurrent writers in different processes are not merged: the
//   last rename wins.
#pragma once

#include "runtime/export.h"
#include "runtime/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rt {

// A parsed profile file that can be changed and written back with every line
// it did not change kept as it was.
class RT_EXPORT IniDocument {
public:
    IniDocument() = default;

    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // Loads `path`; a missing file gives an empty document and true, an
    // unreadable one false: a folder, a device, FIFO or socket (read as no
    // file, without waiting on it) and a file longer than
    // rt::SettingsFileLimit (not read) among them. `why`: the cause, in the
    // words of a failed write of the file (rt::readWholeFile).
    static bool load(const QString& path, IniDocument& out, WriteResult* why = nullptr);
    // Writes the document to `path` in one step (rt::writeFileAtomic).
    WriteResult save(const QString& path) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets a value, adding the key (at the end of its section) or the section
    // (at the end of the document) when missing. False for a name the file
    // format cannot hold: an empty or "="-holding key, a key starting with
    // ";" or "[", a line break in either name; and for a lone surrogate in
    // either name or the value.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    // Removes the section header, its entries and the lines among them.
    bool removeSection(const QString& section);

    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    static bool validSectionName(const QString& section);
    static bool validKeyName(const QString& key);
    // The stored form of a value, and back.
    static QString encodeValue(const QString& value);
    static QString decodeValue(const QString& stored);

private:
    struct Line {
        enum class Kind { Other, Section, Entry };
        Kind kind = Kind::Other;
        QString text;  // the line as read or as last written, without its line end
        QString name;  // section or key name, trimmed
        QString value; // decoded value of an entry
        bool crlf = false; // ends in CR LF (else LF)
    };

    Line newLine() const;

    // Index of the first header of `section`, or -1.
    qsizetype findSection(const QString& section) const;
    // One past the last line that belongs to the section starting at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString& key) const;

    std::vector<Line> lines_;
    bool crlf_ = false;
};

// Decodes file text: UTF-8 when valid (BOM skipped), otherwise GBK.
RT_EXPORT QString decodeUtf8OrGbk(const QByteArray& bytes);

// The file a profile name refers to (see the rule for bare names above).
RT_EXPORT QString profilePath(const QString& file);

// The value, or `defaultValue` when the file, section or key is missing.
RT_EXPORT QString profileString(const QString& file, const QString& section, const QString& key,
                                const QString& defaultValue);

// The value as a decimal integer (blanks around it and a sign allowed);
// `defaultValue` when missing or not a number in the int range.
RT_EXPORT int profileInt(const QString& file, const QString& section, const QString& key, int defaultValue);

// Writes one value, creating the file, section or key when missing.
// 1, or -1 when the names or the value are unusable (see setValue) or the
// file cannot be read or written (the file as it was; `written` says why:
// a folder, device or FIFO at the name, a link among the program's own
// files, a file name holding half a surrogate pair, ... as the writers
// word it).
RT_EXPORT int setProfileString(const QString& file, const QString& section, const QString& key, const QString& value,
                               WriteResult* written = nullptr);

} // namespace rt
