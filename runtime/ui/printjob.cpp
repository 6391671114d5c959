/*
 * Keeps print jobs as lists of text and page-break entries and turns them into pages only when a
 * job is closed, so a cancelled job sends nothing. The printer choice, the PDF target and the
 * numbered jobs are process-wide statics behind small accessor functions. open() checks that there
 * is a destination, print() and newPage() append entries, and close() builds a fresh QPrinter,
 * applies the choice, lays the text out and paints it. The functions by number wrap the same
 * calls.
 */
#include "runtime/ui/printjob.h"

#include "runtime/ui/appearance.h"
#include "runtime/ui/pdfoutput.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <map>
#include <memory>
#include <optional>

namespace rt::ui {

namespace {

// The application's printer choice, kept as plain settings so that every job
// builds its own QPrinter from it.
struct PrinterChoice {
    bool chosen = false;   // false: follow the system's default printer
    QString name;
    QPageLayout layout;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode color = QPrinter::Color;
};

PrinterChoice& choice()
{
    static PrinterChoice c;
    return c;
}

QString& pdfTarget()
{
    static QString path;
    return path;
}

// Owns the jobs: erasing an entry destroys its job, and a pointer got from printJob() dies with
// it.
std::map<long, std::unique_ptr<PrintJob>>& jobs()
{
    static std::map<long, std::unique_ptr<PrintJob>> map;
    return map;
}

// Only counts up, so the number of a closed job is not given to a later one.
long nextJobNumber = 1;

QFont defaultJobFont()
{
    QFont font = QApplication::font();
    font.setPointSize(10);
    return font;
}

}  // namespace

// The application's printer --------------------------------------------------

int printQualityResolution(int quality)
{
    switch (quality) {
    case 1: return 600;
    case 2: return 300;
    case 3: return 150;
    case 4: return 75;
    default: return 0;
    }
}

void applyPrintQuality(QPrinter* printer, int quality)
{
    if (const int dpi = printQualityResolution(quality); dpi > 0)
        printer->setResolution(dpi);
}

QString currentPrinterName()
{
    if (choice().chosen)
        return choice().name;
    return QPrinterInfo::defaultPrinterName();
}

void applyCurrentPrinter(QPrinter* printer)
{
    const PrinterChoice& c = choice();
    if (!c.chosen) {
        const QString def = QPrinterInfo::defaultPrinterName();
        // setPrinterName() with a valid name switches a QPrinter to native output, and with an
        // empty name to PDF. The two tests keep the output format that the caller set.
        if (!def.isEmpty() && printer->outputFormat() == QPrinter::NativeFormat)
            printer->setPrinterName(def);
        return;
    }
    if (printer->outputFormat() == QPrinter::NativeFormat && !c.name.isEmpty())
        printer->setPrinterName(c.name);
    if (c.layout.isValid())
        printer->setPageLayout(c.layout);
    printer->setCopyCount(c.copies);
    printer->setCollateCopies(c.collate);
    printer->setDuplex(c.duplex);
    printer->setColorMode(c.color);
}

void setCurrentPrinter(const QPrinter& printer)
{
    PrinterChoice& c = choice();
    c.chosen = true;
    c.name = printer.printerName();
    c.layout = printer.pageLayout();
    c.copies = printer.copyCount();
    c.collate = printer.collateCopies();
    c.duplex = printer.duplex();
    c.color = printer.colorMode();
}

int printSetup(QWidget* parent)
{
    // Works on a scratch printer loaded with the current choice, so the dialog starts from it.
    // Cancelling leaves the choice untouched.
    QPrinter printer(QPrinter::HighResolution);
    applyCurrentPrinter(&printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印机设置"));
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    setCurrentPrinter(printer);
    return 1;
}

void setPrintToFile(const QString& pdfPath)
{
    pdfTarget() = pdfPath;
}

QString printToFile()
{
    return pdfTarget();
}

// PrintJob -----------------------------------------------------------------------

PrintJob::PrintJob(const QString& name) : name_(name), font_(defaultJobFont()) {}

PrintJob::~PrintJob()
{
    cancel();
}

QString PrintJob::outputFile() const
{
    // Looked up at each call, so a job without its own file follows a setPrintToFile() made
    // between open() and close().
    return outputFile_.isEmpty() ? pdfTarget() : outputFile_;
}

bool PrintJob::open(bool showDialog, QWidget* dialogParent)
{
    error_.clear();
    entries_.clear();
    pages_ = 0;
    if (open_) {
        error_ = QStringLiteral("打印任务已经打开");
        return false;
    }
    if (outputFile().isEmpty() && currentPrinterName().isEmpty()) {
        error_ = QStringLiteral("没有可用的打印机");
        return false;
    }
    // The dialog's result becomes the application's choice, so it holds for later jobs too.
    if (showDialog && printSetup(dialogParent) != 1) {
        error_ = QStringLiteral("打印已取消");
        return false;
    }
    open_ = true;
    return true;
}

bool PrintJob::print(const QString& text)
{
    if (!open_)
        return false;
    entries_.append({text, false});
    return true;
}

bool PrintJob::newPage()
{
    if (!open_)
        return false;
    entries_.append({QString(), true});
    return true;
}

void PrintJob::cancel()
{
    open_ = false;
    entries_.clear();
}

bool PrintJob::close()
{
    if (!open_) {
        error_ = QStringLiteral("打印任务没有打开");
        return false;
    }
    // Closed before anything can fail, so each return below leaves the job closed and empty.
    open_ = false;
    const QList<Entry> entries = std::move(entries_);
    entries_.clear();

    QPrinter printer(QPrinter::HighResolution);
    std::optional<PdfOutput> pdf;
    // The output format has to be set before applyCurrentPrinter(), which looks at it to decide
    // whether to set a printer name.
    if (!outputFile().isEmpty()) {
        pdf.emplace(outputFile());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf->writingName());
    }
    applyCurrentPrinter(&printer);
    if (!name_.isEmpty())
        printer.setDocName(name_);
    if (printer.pageLayout().margins().isNull())
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    QPainter painter;
    // An empty output file name turns printing to file off in QPrinter, so begin() must not run
    // then: the pages would go to a real printer.
    if ((pdf && pdf->writingName().isEmpty()) || !painter.begin(&printer)) {
        error_ = pdf ? pdf->error() : QStringLiteral("打印机 %1 无法打印").arg(printer.printerName());
        return false;
    }
    const QFont font = printFont(font_);
    painter.setFont(font);
    // Painter coordinates start at the corner of the printable area, so only the size of this
    // rectangle matters.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal width = page.width();
    const qreal height = page.height();
    QFontMetricsF metrics(font, &printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(metrics.horizontalAdvance(QLatin1Char(' ')) * 8);

    // painter.begin() has already started the first page, so a job with no entries still yields
    // one blank page.
    pages_ = 1;
    qreal y = 0;
    auto breakPage = [&] {
        printer.newPage();
        ++pages_;
        y = 0;
    };
    for (const Entry& entry : entries) {
        if (entry.pageBreak) {
            breakPage();
            continue;
        }
        QString text = entry.text;
        // CRLF goes first, since replacing lone CRs first would make two breaks of it. A text that
        // ends in a break gets an empty last paragraph, which takes a line of its own.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font, &printer);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal top = 0;
            QList<QTextLine> lines;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, top));
                top += line.height();
                lines.append(line);
            }
            layout.endLayout();
            if (lines.isEmpty()) {   // an empty line still takes its place
                if (y + metrics.lineSpacing() > height && y > 0)
                    breakPage();
                y += metrics.lineSpacing();
                continue;
            }
            for (const QTextLine& line : lines) {
                // The y > 0 test puts a line taller than the page on the current empty page
                // instead of leaving a blank one before it.
                if (y + line.height() > height && y > 0)
                    breakPage();
                // line.y() is the place within the paragraph, y the place on the page. If a line
                // at 80 in its paragraph opens a new page, the offset is 0 - 80 and it lands at 0.
                line.draw(&painter, QPointF(0, y - line.y()));
                y += line.height();
            }
        }
    }
    if (!painter.end()) {
        if (pdf)
            pdf->notWritten();
        error_ = pdf ? pdf->error() : QStringLiteral("打印机 %1 没有接受打印任务").arg(printer.printerName());
        return false;
    }
    // Comes after painter.end(), because the PDF is complete only once the painter has ended.
    if (pdf && !pdf->finish()) {
        error_ = pdf->error();
        return false;
    }
    return true;
}

// Jobs by number ------------------------------------------------------------------

long printOpen(const QString& jobName, bool showDialog)
{
    auto job = std::make_unique<PrintJob>(jobName);
    if (!job->open(showDialog))
        return -1;
    // Registered only after a successful open, so a failed one uses up no number and its job is
    // destroyed on return.
    const long number = nextJobNumber++;
    jobs()[number] = std::move(job);
    return number;
}

PrintJob* printJob(long job)
{
    const auto it = jobs().find(job);
    return it == jobs().end() ? nullptr : it->second.get();
}

int print(long job, const QString& text)
{
    PrintJob* j = printJob(job);
    return j && j->print(text) ? 1 : -1;
}

int printPage(long job)
{
    PrintJob* j = printJob(job);
    return j && j->newPage() ? 1 : -1;
}

int printClose(long job)
{
    const auto it = jobs().find(job);
    if (it == jobs().end())
        return -1;
    const bool done = it->second->close();
    // The number is spent whether or not the pages went out; a second printClose() with it gives
    // -1.
    jobs().erase(it);
    return done ? 1 : -1;
}

int printCancel(long job)
{
    const auto it = jobs().find(job);
    if (it == jobs().end())
        return -1;
    it->second->cancel();
    jobs().erase(it);
    return 1;
}

}  // namespace rt::ui
