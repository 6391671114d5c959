// Reading the PDF files the program prints (Qt's PDF writer, and the
// incremental updates the text-layer mending appends): the cross-reference
// table behind "startxref" at the end, chained to older sections by /Prev,
// and the text maps (ToUnicode CMaps) of the fonts. Nothing read is
// trusted: every offset, count and range is checked against the file and
// the map before it is used, and no read goes past what the file holds, so
// a cut or damaged file is refused, never followed.
#pragma once

#include "runtime/export.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

class QIODevice;

namespace rt::pdf {

// Where a PDF's objects are: the offset of each object's newest version in
// use, and the newest trailer's dictionary (between its << and >>).
struct RT_EXPORT CrossReference {
    qint64 at = 0;  // the newest section (startxref)
    QByteArray trailer;
    std::map<int, qint64> objects;  // object number -> offset
};

// Reads the cross-reference sections of the PDF in `file` (open for
// reading), newest first. False when the file does not end in
// "startxref <offset> %%EOF" naming a readable table with its trailer, or
// when the sections loop, name objects or offsets past the file's end or are
// not in the table's fixed format.
RT_EXPORT bool readCrossReference(QIODevice* file, CrossReference* xref);

// True when `file` holds a PDF written whole: its header, the trailer at
// its end with the document's /Root, and every object in use where the
// table says ("<n> <gen> obj" at its offset). A file cut short (a full disk,
// a size limit) fails.
RT_EXPORT bool isWholePdf(QIODevice* file);
RT_EXPORT bool isWholePdf(const QString& path);

// A text map: the text of each character code, with the map's text around
// its mapping sections kept as it was. A code is its value and its length in
// bytes (1 to 4, as the map's code space gives it).
struct RT_EXPORT TextMap {
    QByteArray head, tail;
    std::map<std::pair<int, quint32>, QString> codes;  // (bytes, code) -> text (UTF-16)
};

// Reads the code space and the bfchar and bfrange sections of a text map
// (one run of them, nothing but blanks between, at least one code). False
// for anything else in them, and for a map that asks for more than a
// font can have: a code outside the map's code space (or of a length it
// has none of), a range whose ends differ in more than their last byte or
// run backwards, a destination of more than 512 bytes, more than 65,536
// codes in all.
RT_EXPORT bool parseTextMap(const QByteArray& cmap, TextMap* map);
// The map again with every code in bfchar sections of 100.
RT_EXPORT QByteArray writeTextMap(const TextMap& map);

}  // namespace rt::pdf
