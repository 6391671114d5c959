// Printing of plain text and the application's printer choice.
//
// PrintJob is the simple print job: open it, print text line by line, close
// it to send the pages to the printer (or cancel it to send nothing). The
// lines are kept until close and laid out then, in the job's font (10 pt of
// the application's font family unless set), wrapped at the page width,
// with a new page whenever the next line does not fit; line breaks inside a
// text start new lines, tabs advance to the next tab stop (8 characters).
//
// The printer: every job prints on the application's current printer, the
// system's default printer until PrintSetup chooses another one. With
// setPrintToFile() every job goes into that PDF file instead (for machines
// without a printer and for tests); a job may also name its own PDF file.
// A PDF is written whole or not at all, its text layer mended (pdfoutput.h):
// one that cannot be written whole, or mended, fails the close with
// "无法写入文件 <file>".
//
// The job functions by number (printOpen, print, printClose ...) follow the
// platform: printOpen gives a job number above 0 or -1, the others 1 or -1.
// A job that cannot be opened (no printer, the print dialog cancelled) is -1,
// never an error raised.
#pragma once

#include "runtime/export.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace rt::ui {

// The application's printer --------------------------------------------------

// The current printer's name; "" when the system has no printer.
RT_EXPORT QString currentPrinterName();
// Puts the current printer's settings (name, paper, orientation, margins,
// copies, collation, duplex, colour) onto a printer about to print.
RT_EXPORT void applyCurrentPrinter(QPrinter* printer);
// Takes a printer's settings as the current printer's (what PrintSetup does
// with the dialog's result).
RT_EXPORT void setCurrentPrinter(const QPrinter& printer);
// The printer set-up dialog ("打印机设置") on the current printer: 1 when
// confirmed (the choice becomes current), -1 when cancelled or no dialog can
// be shown.
RT_EXPORT int printSetup(QWidget* parent = nullptr);

// Print quality (a DataWindow's Print.Quality) as the printer resolution in
// dots per inch: 1 high 600, 2 medium 300, 3 low 150, 4 draft 75; 0 (the
// default) and any other code give 0: the resolution the print uses anyway
// (a DataWindow's 96, the pixels it lays its pages out in).
RT_EXPORT int printQualityResolution(int quality);
// Sets the resolution of `quality` on a printer before a painter begins on
// it; code 0 leaves the printer as it is.
RT_EXPORT void applyPrintQuality(QPrinter* printer, int quality);

// PDF output for every job: a file path, or "" for the printer again.
RT_EXPORT void setPrintToFile(const QString& pdfPath);
RT_EXPORT QString printToFile();

// PrintJob -----------------------------------------------------------------------

class RT_EXPORT PrintJob {
public:
    explicit PrintJob(const QString& name = {});
    ~PrintJob();   // an open job is cancelled
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QString name() const { return name_; }
    // This job's own PDF file (before open); "" follows setPrintToFile().
    void setOutputFile(const QString& pdfPath) { outputFile_ = pdfPath; }
    QString outputFile() const;   // the PDF file the job writes, "" for the printer
    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }

    // Opening checks that there is somewhere to print; with showDialog the
    // print dialog asks first (cancel fails the open).
    bool open(bool showDialog = false, QWidget* dialogParent = nullptr);
    bool isOpen() const { return open_; }
    bool print(const QString& text);   // one or more lines
    bool newPage();
    // Lays out and sends the pages; false when the printer or file refused
    // (see errorText()). The job is closed either way.
    bool close();
    void cancel();                     // closes without printing anything

    int pageCount() const { return pages_; }   // pages sent by the last close
    // Why the last open or close failed, in a short text in the system's
    // language (Chinese) for the operator.
    QString errorText() const { return error_; }

private:
    struct Entry {
        QString text;
        bool pageBreak = false;
    };
    QString name_;
    QString outputFile_;
    QFont font_;
    QList<Entry> entries_;
    bool open_ = false;
    int pages_ = 0;
    QString error_;
};

// Jobs by number ------------------------------------------------------------------

RT_EXPORT long printOpen(const QString& jobName = {}, bool showDialog = false);
RT_EXPORT int print(long job, const QString& text);
RT_EXPORT int printPage(long job);
RT_EXPORT int printClose(long job);
RT_EXPORT int printCancel(long job);
RT_EXPORT PrintJob* printJob(long job);  // the job behind a number, or nullptr

}  // namespace rt::ui
