// A PDF that printing writes whole or not at all.
//
// The printer writes the temporary file of a replacement of the one named
// (writingName(), rt::FileReplacement: a hidden name in the same folder);
// finish() checks that what it wrote is a whole PDF (rt::pdf::isWholePdf:
// the trailer at its end, every object where its table says), mends its
// text layer (pdftextlayer.h) and only then commits it: flushed to disk and
// put in place of the file named, over an older one. A PDF not written
// whole (a full disk, a file size limit, a write cut short), or whose text
// layer could not be mended (no room for the mended copy; a PDF the mending
// cannot read), is removed, the file named stays as it was, and error()
// says so for the operator in the words of every failed write
// (rt::cannotWriteText, runtime/files.h): "无法写入文件 <file>", with
// - "，超出文件大小的限制（<limit>）" when the process's file-size limit
//   stopped it (the printer's file grew to the limit, or the file whose
//   mended copy could not be written is within 64 KB of it); the limit
//   reads as "<n> MB", "<n> KB" or "<n> 字节";
// - else "，磁盘已满" when the disk the file goes on has no room left (less
//   than 64 KB besides what the failed write needed: nothing for the
//   printer's own file, the file's size for the mended copy);
// - "，PDF 的文字层无法修正" when the mending could not read it.
// The mended copy that cannot be written, and a commit that fails (the
// flush, the rename), say what the system said (rt::cannotWriteText).
// A printer that stops writing on the way (a page or the end refused) fails
// the print through notWritten(), with the same words. A PDF is never put
// in place with a text layer that reads radicals where its pages show
// ideographs. An output dropped before finish() removes what was written. A
// folder, or a read-only file, in the way is not replaced, nor is a file
// made in a folder that is not there: writingName() is "" and the print
// fails at its start, error() saying why.
#pragma once

#include "runtime/export.h"
#include "runtime/files.h"

#include <QString>

namespace rt::ui {

class RT_EXPORT PdfOutput {
public:
    explicit PdfOutput(const QString& file);
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;
    ~PdfOutput() = default;

    QString file() const { return file_; }
    QString writingName() const { return writing_; }
    bool finish();
    // The printer could not go on writing the file (a new page or the end
    // refused): fails the print as a file not written whole; false.
    bool notWritten() { return writing_.isEmpty() ? false : failed(0); }
    // Why the file could not be written ("无法写入文件 <file>" ...).
    QString error() const;

private:
    // Fails the print with error() set: the file-size limit, or "，磁盘已满"
    // when the disk has less than 64 KB left besides `needed` bytes (what the
    // failed write asked for).
    bool failed(qint64 needed);
    bool failedWith(const WriteResult& written);

    QString file_;  // as named
    FileReplacement replacement_;
    QString writing_;  // "" once finished, or when nothing may be written
    QString error_;
};

}  // namespace rt::ui
