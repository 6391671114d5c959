// Printing and print preview of the DataWindow control.
//
// Pages. Every page is the paper of DataWindow.Print.Paper.Size (0: the
// current printer's; 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, 12 B4, 13 B5) in
// DataWindow.Print.Orientation (1 landscape, 2 portrait, anything else the
// printer's), less the margins DataWindow.Print.Margin.Top/Bottom/Left/Right
// (in the object's DataWindow.Units; a margin the object does not give is a
// quarter inch, 96 / 110 layout units, which Describe answers in the
// object's units). It shows the header band at the top, then as many lines
// of the body (group headers, detail rows, group trailers, the summary) as
// fit, and the footer band at the bottom; a group whose "newpage" is yes
// starts each of its groups on a new page; a line taller than the page
// stands alone, cut. Everything is drawn by the control's DwPainter at the
// DataWindow's zoom, so the pages look like the screen. A graph
// presentation prints its chart on one page.
//
// Pages across. An object wider than the paper is not cut off at its edge
// (its width is what it shows: an object never shown, such as a hidden
// column the object places after all the others, takes no room):
// its rows' pages continue on further sheets to the right, each sheet of a
// row page followed by its continuations (row page 1 left, 1 right, row
// page 2 left ...). A sheet ends before the first detail object that would
// not fit whole (an object wider than a sheet is cut). A continuation sheet
// repeats the key columns at its left, side by side: those left of the
// grid's HorizontalScrollSplit when the object sets one, else the leftmost
// whole detail objects within a quarter of the sheet's width, and with
// them, wherever they stand, the columns that tell its rows apart
// (rt::dw::rowIdentityColumns: the group columns, the sort or ORDER BY
// columns, the key columns), as many as fit in half the sheet, most
// telling first. Such sheets carry a
// mark in the bottom margin, right: "第2页/共4页，左接第1页" (and
// "右接第n页" where the row page goes on). An object that fits the paper
// prints exactly as before, without marks.
//
// While the preview shows and while pages print, the page layout is the
// engine's page source (DataStore::setPageSource) in place of the pages on
// screen: page(), pagecount() and "for page" aggregates, so also
// Describe("Evaluate('page()', 12)"), answer the pages printed, and
// DataWindow.FirstRowOnPage / LastRowOnPage the sheet at the top of the
// preview. Pages count sheets: pagecount() is every sheet, page() of a row
// the first sheet of its row page (on a continuation sheet being drawn, that
// sheet), and "for page" aggregates the rows of the row page.
//
// Printing (DataWindow::print) reads at print time: Print.Copies and
// Print.Collate, Print.Page.Range ("3,5,12-16"; "" all pages) with
// Print.Page.RangeInclude (0 all, 1 the even, 2 the odd pages of the
// range), Print.FileName (the pages go into that file as PDF instead of to
// the printer; so does rt::ui::setPrintToFile() for all printing; the PDF
// is written whole, its text layer mended, or the print fails with
// "无法写入文件 <file>" and why (the full disk, the file-size limit),
// whatever page it stopped at, and the file stays as it was: pdfoutput.h),
// Print.DocumentName
// (without one: the title of the window holding the DataWindow, else its
// Title, else the object's name), Print.Color (2 monochrome), Print.Duplex (1 simplex,
// 2 long edge, 3 short edge), Print.Quality (the printer resolution, see
// printQualityResolution in printjob.h: 0 the layout's own 96 dpi, 1 600
// dpi, 2 300, 3 150, 4 draft 75), Print.Prompt (the print dialog first) and
// DataWindow.Printer (a printer of its own; "" the current one). Copies into
// a file or on a printer that cannot copy are repeated page by page
// (collated 1 2 3 1 2 3, else 1 1 2 2 3 3).
//
// Print preview: DataWindow.Print.Preview = yes shows the pages in place of
// the rows, at DataWindow.Print.Preview.Zoom percent, with rulers in
// centimetres along the top and the left when DataWindow.Print.Preview.Rulers
// = yes. Setting the preview off and on again lays the pages out anew (for
// a printer chosen in between).
#pragma once

#include "runtime/dw/datastore.h"
#include "runtime/export.h"
#include "runtime/ui/datawindow_paint.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <memory>
#include <vector>

class QPainter;

namespace rt::ui {

class DataWindow;

// The DataWindow.Print.* settings of a datastore.
struct RT_EXPORT DwPrintSettings {
    int paperSize = 0;
    int orientation = 0;
    int units = 0;     // DataWindow.Units of the margins (runtime/units.h)
    int marginTop = 96, marginBottom = 96, marginLeft = 110, marginRight = 110;
    int copies = 1;
    bool collate = true;
    QString pageRange;
    int rangeInclude = 0;
    QString fileName;
    QString documentName;
    QString printer;
    int color = 0;
    int duplex = 0;
    int quality = 0;   // Print.Quality, 0 to 4
    bool prompt = false;
    bool preview = false;
    bool rulers = false;
    int previewZoom = 100;

    static DwPrintSettings read(const rt::dw::DataStore& ds);
};

// The pages of "3,5,12-16" (blanks allowed) that exist among 1..pageCount,
// ascending and once each, then narrowed by the include code (1 even,
// 2 odd). "" gives every page. False for text that is not such a list.
RT_EXPORT bool parsePageRange(const QString& text, int pageCount, int include, QList<int>* pages);

// The paper layout for the settings on top of the current printer's.
RT_EXPORT QPageLayout dataWindowPageLayout(const DwPrintSettings& settings);

// The pages of one datastore, laid out with a DwPainter on it. Pixels are
// device-independent (96 per inch), the unit the painter draws in.
class RT_EXPORT DwPageLayout : public rt::dw::PageSource {
public:
    DwPageLayout(rt::dw::DataStore* ds, DwPainter* painter);
    ~DwPageLayout() override;

    // Lays out again at the next use (paper or printer changed).
    void invalidate();
    QPageLayout pageLayout() const;
    QSize paperPixels() const;       // the whole sheet
    QRect printablePixels() const;   // within the margins, from the sheet's corner

    int pages() const;  // sheets, continuations across included
    // Sheets side by side for one row page: 1 when the object fits the
    // paper's width.
    int pagesAcross() const;
    // Draws page `page` (from 1) with the sheet's top-left corner at (0, 0).
    void paintPage(QPainter& p, int page) const;

    // PageSource; the page on show is the one setShownPage() names (1 at
    // first).
    std::pair<long, long> pageRange(long row) const override;
    long pageOf(long row) const override;
    long pageCount() const override { return pages(); }
    std::pair<long, long> shownPage() const override;
    void setShownPage(int page) { shown_ = page; }

private:
    struct Page {            // a row page: the lines of the body it holds
        int firstLine = 0;   // index into lines_
        int lineCount = 0;
        long firstRow = 0, lastRow = 0;
    };
    struct Slice {  // the object's x range [left, right) one sheet across shows
        int left = 0, right = 0;
    };
    void layout() const;
    void sliceAcross(int width) const;
    long rowPageOf(long row) const;
    const Page* rowPage(int sheet) const;
    void paintBands(QPainter& p, const Page* page, const QPoint& origin, const Slice& shown) const;
    void paintMark(QPainter& p, int sheet) const;

    rt::dw::DataStore* ds_;
    DwPainter* painter_;
    mutable quint64 version_ = 0;
    mutable bool valid_ = false;
    mutable QPageLayout pageLayout_;
    mutable int headerHeight_ = 0, footerHeight_ = 0;
    mutable std::vector<BandLine> lines_;
    mutable std::vector<Page> pages_;
    mutable std::vector<std::pair<long, int>> rowStarts_;  // first detail row -> row page, ascending
    mutable std::vector<Slice> slices_;                    // one per sheet across
    mutable std::vector<Slice> keys_;                      // key columns repeated on continuation sheets, left to right
    mutable int keyWidth_ = 0;                             // their width
    mutable int painting_ = 0;                             // the sheet being drawn, 0 when none
    mutable bool laying_ = false;
    int shown_ = 1;
};

// The preview widget: the pages one below the other on a grey desk.
class RT_EXPORT DwPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    DwPreview(DwPageLayout* layout, QWidget* parent = nullptr);
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    void setRulers(bool on);
    bool rulers() const { return rulers_; }
    void relayout();
    // The page whose sheet is at the top of the view.
    int currentPage() const;
    // Sheet rectangle of a page in content pixels (zoom applied).
    QRect sheetRect(int page) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class DwRuler;
    void updateScrollBars();
    void placeRulers();

    DwPageLayout* layout_;
    int zoom_ = 100;
    bool rulers_ = false;
    QWidget* hRuler_ = nullptr;
    QWidget* vRuler_ = nullptr;
};

// Printing and preview of one DataWindow control; attached to every
// DataWindow at construction (the control's print() and saveAs() dialog
// live here).
class RT_EXPORT DwPrintSupport : public QObject {
    Q_OBJECT
public:
    explicit DwPrintSupport(DataWindow* dw);
    ~DwPrintSupport() override;
    static DwPrintSupport* of(const DataWindow* dw);

    DwPageLayout* pageLayout() { return layout_.get(); }
    // Prints with the settings (see above); 1 or -1 (lastError() tells why,
    // in a short text in the system's language, Chinese, for the operator).
    int print(bool showPrintDialog = false);
    QString lastError() const { return error_; }
    bool isPreview() const;   // the preview shows in place of the rows
    DwPreview* preview() const { return preview_.data(); }
    // The printer the DataWindow prints on: its own or the current one.
    QString printerName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    int fail(const QString& message);

    QPointer<DataWindow> dw_;
    QPointer<rt::dw::DataStore> ds_;
    std::unique_ptr<DwPainter> painter_;
    std::unique_ptr<DwPageLayout> layout_;
    // The page source the layout stands in for (the pages on screen) while
    // the preview shows.
    const rt::dw::PageSource* screenPages_ = nullptr;
    QPointer<DwPreview> preview_;
    bool previewOn_ = false;
    bool scheduled_ = false;
    QString error_;
};

}  // namespace rt::ui
