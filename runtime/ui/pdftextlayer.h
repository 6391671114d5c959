// The text layer of the PDF files the program prints.
//
// Qt writes the text map of each font it embeds (its ToUnicode CMap) by
// giving every glyph the lowest code point the font draws with it. The
// Chinese face draws the radicals (⼯ U+2F2F, ⽩ U+2F69, ⻚ U+2EDA ...) with
// the glyphs of their ideographs (工, 白, 页), so the text of such a PDF
// reads radicals where the page shows 工本费 or 第1页, and searching or
// copying finds nothing. (A glyph no character maps to, a contextual form,
// gets no entry at all and reads as nothing: printing draws in printFont,
// appearance.h, which keeps to the characters' own glyphs.)
//
// mendPdfTextLayer gives those glyphs their ideographs back: a radical
// (U+2E80..U+2FDF) that the Chinese face (appearance.h) draws with the glyph
// of a CJK unified ideograph reads as that ideograph. The mended text maps
// are appended to the file as an incremental update (new versions of the
// map objects, an xref section for them and a trailer pointing back to the
// file's own), so the pages stay byte for byte as written; a file whose maps
// name no such radical is left untouched. It reads the PDFs Qt writes: maps
// given as plain streams, a classic xref table (runtime/pdffile.h, which
// refuses a map or table it cannot trust).
//
// The file is read and copied in pieces (a few megabytes at most in memory,
// whatever its size) into a replacement of it (rt::FileReplacement), which
// takes its place only when it is complete: every piece and the update
// written. A copy cut short (a full disk, a file size limit) is dropped and
// the file stays as printed; the caller learns it (NotWritten, and why
// through `written`), and printing (pdfoutput.h) fails whole then rather
// than leave a PDF whose text reads radicals.
#pragma once

#include "runtime/export.h"
#include "runtime/files.h"

#include <QString>

namespace rt::ui {

enum class TextLayerMend {
    Mended,      // the file holds what its pages show (mended, or nothing to mend)
    NotRead,     // it could not be read, or is not such a PDF: left as it was
    NotWritten,  // the mended copy could not be written (no room): left as it was
};

RT_EXPORT TextLayerMend mendPdfTextLayer(const QString& pdfFile, WriteResult* written = nullptr);

}  // namespace rt::ui
