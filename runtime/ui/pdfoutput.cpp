#include "runtime/ui/pdfoutput.h"

#include "runtime/files.h"
#include "runtime/pdffile.h"
#include "runtime/ui/pdftextlayer.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace rt::ui {

namespace {

// Less room than this left on a disk that refused a write: it is full.
constexpr qint64 kFullDisk = 64 * 1024;

}  // namespace

PdfOutput::PdfOutput(const QString& file) : file_(file), replacement_(file)
{
    writing_ = replacement_.temporaryPath();
    if (!replacement_.result())
        error_ = replacement_.result().text();
}

bool PdfOutput::failed(qint64 needed)
{
    // Why, asked before what was written goes: the printer's file grown to
    // the file-size limit, or the mended copy (`needed` bytes and its
    // update) too close to it; else less than kFullDisk left on the disk
    // besides the `needed` bytes a write asked for. The printer tells no
    // error number: these stand for the ones its writes met.
    int cause = 0;
    const qint64 limit = rt::fileSizeLimit();
    if (limit >= 0 && (QFileInfo(writing_).size() >= limit || (needed > 0 && needed + kFullDisk > limit))) {
        cause = EFBIG;
    } else {
        const QStorageInfo disk(QFileInfo(writing_).absolutePath());
        if (disk.isValid() && disk.isReady() && disk.bytesAvailable() < needed + kFullDisk)
            cause = ENOSPC;
    }
    error_ = rt::cannotWriteText(file_, cause);
    return false;
}

// A write that told why it failed: its cause, under the name the file has
// for the operator.
bool PdfOutput::failedWith(const WriteResult& written)
{
    error_ = written.failure() ? rt::cannotWriteText(file_, *written.failure()) : rt::cannotWriteText(file_, 0);
    return false;
}

QString PdfOutput::error() const { return error_.isEmpty() ? rt::cannotWriteText(file_, 0) : error_; }

bool PdfOutput::finish()
{
    if (writing_.isEmpty())
        return false;
    if (!rt::pdf::isWholePdf(writing_))
        return failed(0);
    // The text layer is mended in a copy of the file: without room for it,
    // the print fails whole as on a full disk (its text would read radicals).
    WriteResult mended;
    switch (mendPdfTextLayer(writing_, &mended)) {
    case TextLayerMend::Mended: break;
    case TextLayerMend::NotWritten: return mended.error() ? failedWith(mended) : failed(QFileInfo(writing_).size());
    case TextLayerMend::NotRead:
        error_ = QStringLiteral("无法写入文件 %1，PDF 的文字层无法修正").arg(file_);
        return false;
    }
    if (const WriteResult written = replacement_.commit(); !written)
        return failedWith(written);
    writing_.clear();
    return true;
}

}  // namespace rt::ui
