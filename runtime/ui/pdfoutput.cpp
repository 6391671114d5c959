#include "runtime/ui/pdfoutput.h"

#include "runtime/files.h"
#include "runtime/pdffile.h"
#include "runtime/ui/pdftextlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstdio>

namespace rt::ui {

namespace {

// Less room than this left on a disk that refused a write: it is full.
constexpr qint64 kFullDisk = 64 * 1024;

bool readOnly(const QString& file)
{
    return !(QFile::permissions(file)
             & (QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

}  // namespace

PdfOutput::PdfOutput(const QString& file) : file_(file)
{
    const QFileInfo named(file);
    target_ = named.isSymLink() ? named.symLinkTarget() : named.absoluteFilePath();
    const QFileInfo target(target_);
    // A folder, or a file that may not be written, is not replaced.
    if (target.exists() && (!target.isFile() || readOnly(target_)))
        return;
    const QDir folder = target.absoluteDir();
    for (int n = 0; writing_.isEmpty(); ++n) {
        const QString name = folder.filePath(
            QStringLiteral(".%1.%2-%3.part").arg(target.fileName()).arg(QCoreApplication::applicationPid()).arg(n));
        if (!QFileInfo::exists(name))
            writing_ = name;
    }
}

PdfOutput::~PdfOutput()
{
    if (!writing_.isEmpty())
        QFile::remove(writing_);
}

bool PdfOutput::failed(qint64 needed)
{
    // Why, asked before what was written goes: the printer's file grown to
    // the file-size limit, or the mended copy (`needed` bytes and its
    // update) too close to it; else less than kFullDisk left on the disk
    // besides the `needed` bytes a write asked for.
    error_ = QStringLiteral("无法写入文件 %1").arg(file_);
    const qint64 limit = fileSizeLimit();
    if (limit >= 0 && (QFileInfo(writing_).size() >= limit || (needed > 0 && needed + kFullDisk > limit))) {
        error_ += QStringLiteral("，超出文件大小的限制（%1）").arg(sizeText(limit));
        return false;
    }
    const QStorageInfo disk(QFileInfo(writing_).absolutePath());
    if (disk.isValid() && disk.isReady() && disk.bytesAvailable() < needed + kFullDisk)
        error_ += QStringLiteral("，磁盘已满");
    return false;
}

QString PdfOutput::error() const { return error_.isEmpty() ? QStringLiteral("无法写入文件 %1").arg(file_) : error_; }

bool PdfOutput::finish()
{
    if (writing_.isEmpty())
        return false;
    if (!rt::pdf::isWholePdf(writing_))
        return failed(0);
    // The text layer is mended in a copy of the file: without room for it,
    // the print fails whole as on a full disk (its text would read radicals).
    switch (mendPdfTextLayer(writing_)) {
    case TextLayerMend::Mended: break;
    case TextLayerMend::NotWritten: return failed(QFileInfo(writing_).size());
    case TextLayerMend::NotRead:
        error_ = QStringLiteral("无法写入文件 %1，PDF 的文字层无法修正").arg(file_);
        return false;
    }
    if (QFileInfo::exists(target_))
        QFile::setPermissions(writing_, QFile::permissions(target_));
    // rename(2) puts it in place in one step, over an older file.
    if (std::rename(QFile::encodeName(writing_).constData(), QFile::encodeName(target_).constData()) != 0)
        return false;
    writing_.clear();
    return true;
}

}  // namespace rt::ui
