// Printing and previewing a DataWindow, and its graph presentation: a long
// report printed into PDF files read back with pdftotext, page() of rows as
// the pages fall, the preview and print commands the service dialog sends,
// and the charts a graph DataWindow builds from its rows.
#include "runtime/application.h"
#include "runtime/dw/literal.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_graph.h"
#include "runtime/ui/datawindow_print.h"
#include "runtime/ui/printjob.h"
#include "support/filesizelimit.h"
#include "support/pdftext.h"
#include "support/shown.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

using testsupport::pdfText;

// The footer texts "第n页/共m页" of the printed pages, in order.
QStringList footers(const QString& pdf)
{
    QStringList out;
    for (const QString& page : pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        const int at = page.indexOf(QStringLiteral("第"));
        if (at >= 0)
            out << page.mid(at, page.indexOf(QStringLiteral("页"), page.indexOf(QStringLiteral("共"), at)) - at + 1);
    }
    return out;
}

QString rowName(int i) { return QStringLiteral("旅客%1").arg(i, 3, 10, QLatin1Char('0')); }

QString reportRows(int rows)
{
    QString text;
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("%1\t%2\t%3.50\n").arg(7810000000LL + i).arg(rowName(i)).arg(1000 + i);
    return text;
}

// A DataWindow on the long report with `rows` tickets (or on `object` with
// the rows of `text`).
struct Report {
    DataWindow* dw = nullptr;
    QTemporaryDir dir;

    explicit Report(int rows = 120) : Report(QStringLiteral("d_ui_report"), reportRows(rows), rows) {}
    Report(const QString& object, const QString& text, int rows)
    {
        EXPECT_TRUE(testsupport::madeFolder(dir));   // its files go nowhere else
        dw = rt::create<DataWindow>();
        dw->setSize(2400, 1600);
        EXPECT_EQ(dw->setDataObject(object), 1);
        EXPECT_EQ(dw->importString(text), rows);
        dw->widget()->show();
        QApplication::processEvents();
    }
    ~Report() { rt::destroy(dw); }

    QString pdf(const char* name = "dw.pdf") const { return dir.filePath(QString::fromUtf8(name)); }
    // The printed pages (on screen the pages are the rows in view).
    int pageOf(long row) const
    {
        return dw->describePrinted(QStringLiteral("Evaluate('page()', %1)").arg(row)).toInt();
    }
    int pageCount() const { return dw->describePrinted(QStringLiteral("Evaluate('pagecount()', 0)")).toInt(); }
    int printTo(const QString& file)
    {
        EXPECT_EQ(dw->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(file))), QString());
        return dw->print();
    }
};

bool havePdfTools()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

}  // namespace

TEST(DwPrint, PrintsEveryPageIntoPdfWithHeaderFooterAndSummary)
{
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Report r;
    const int pages = r.pageCount();
    ASSERT_GE(pages, 3);
    ASSERT_EQ(r.printTo(r.pdf()), 1);

    const QStringList feet = footers(r.pdf());
    ASSERT_EQ(feet.size(), pages);
    for (int p = 1; p <= pages; ++p)
        EXPECT_EQ(feet[p - 1], QStringLiteral("第%1页/共%2页").arg(p).arg(pages));
    // Every page repeats the header; the summary closes the last page.
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(pdfText(r.pdf(), p).contains(QStringLiteral("机票利润表"))) << "page " << p;
    const QString last = pdfText(r.pdf(), pages);
    EXPECT_TRUE(last.contains(QStringLiteral("合计")));
    EXPECT_TRUE(last.contains(QStringLiteral("127,320.00")));   // 120 * 1000.50 + (1 + ... + 120)
    EXPECT_TRUE(last.contains(rowName(120)));
    EXPECT_FALSE(pdfText(r.pdf(), 1).contains(QStringLiteral("合计")));
}

TEST(DwPrint, PageOfARowIsThePageItPrintsOn)
{
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Report r;
    EXPECT_EQ(r.pageOf(1), 1);
    long firstOnTwo = 0;
    for (long row = 1; row <= 120 && !firstOnTwo; ++row)
        if (r.pageOf(row) == 2)
            firstOnTwo = row;
    ASSERT_GT(firstOnTwo, 1);
    EXPECT_EQ(r.pageOf(firstOnTwo - 1), 1);
    EXPECT_EQ(r.pageOf(120), r.pageCount());
    // "for page" aggregates follow the same pages.
    EXPECT_EQ(r.dw->describePrinted(QStringLiteral("Evaluate('count(tkt_no for page)', %1)").arg(firstOnTwo)).toLong(),
              r.dw->describePrinted(QStringLiteral("Evaluate('count(tkt_no for page)', 1)")).toLong());

    ASSERT_EQ(r.printTo(r.pdf()), 1);
    EXPECT_FALSE(pdfText(r.pdf(), 1).contains(rowName(int(firstOnTwo))));
    EXPECT_TRUE(pdfText(r.pdf(), 1).contains(rowName(int(firstOnTwo - 1))));
    EXPECT_TRUE(pdfText(r.pdf(), 2).contains(rowName(int(firstOnTwo))));

    // Landscape paper holds fewer lines: more pages, and the row moves.
    const int portrait = r.pageCount();
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Orientation= '1'")), QString());
    EXPECT_GT(r.pageCount(), portrait);
    EXPECT_EQ(r.pageOf(firstOnTwo - 1), 2);
    // Bigger margins likewise; the default orientation comes back with 3.
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Orientation= '3'")), QString());
    EXPECT_EQ(r.pageCount(), portrait);
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Margin.Top='1200' DataWindow.Print.Margin.Bottom='1200'")),
              QString());
    EXPECT_GT(r.pageCount(), portrait);
}

TEST(DwPrint, TheCommandOfThePrintPageSelectsPagesCopiesAndOrder)
{
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Report r;
    const int pages = r.pageCount();
    ASSERT_GE(pages, 3);
    struct Case {
        QString range;
        int include;
        int copies;
        bool collate;
        QList<int> printed;
    };
    const QList<Case> cases = {
        {QStringLiteral("1,3"), 0, 1, true, {1, 3}},
        {QStringLiteral("1-3"), 1, 1, true, {2}},                        // even pages of the range
        {QStringLiteral("1-3"), 2, 1, true, {1, 3}},                     // odd pages
        {QStringLiteral("1-2"), 0, 2, true, {1, 2, 1, 2}},
        {QStringLiteral("1-2"), 0, 2, false, {1, 1, 2, 2}},
        {QStringLiteral("2, 2-2,99"), 0, 1, true, {2}},                  // once each, beyond the end ignored
    };
    for (const Case& c : cases) {
        // The command exactly as the print page builds it.
        const QString file = r.pdf("range.pdf");
        const QString command = QStringLiteral("datawindow.print.page.rangeinclude = %1 datawindow.print.collate = %2"
                                               " datawindow.print.page.range = '%3' datawindow.print.copies = %4"
                                               " datawindow.print.filename = '%5' DataWindow.Print.Color='2'"
                                               " DataWindow.Print.quality='0' DataWindow.Print.DocumentName='利润表'")
                                    .arg(c.include)
                                    .arg(c.collate ? "yes" : "no")
                                    .arg(c.range)
                                    .arg(c.copies)
                                    .arg(file);
        ASSERT_EQ(r.dw->modify(command), QString()) << command.toStdString();
        QFile::remove(file);
        ASSERT_EQ(r.dw->print(), 1) << c.range.toStdString();
        QStringList expected;
        for (int p : c.printed)
            expected << QStringLiteral("第%1页/共%2页").arg(p).arg(pages);
        EXPECT_EQ(footers(file), expected) << c.range.toStdString();
    }
    // The current page: the printed page of the row as the range.
    const QString current = r.dw->describePrinted(QStringLiteral("evaluate('page()',%1)").arg(120));
    EXPECT_EQ(r.dw->modify(QStringLiteral("datawindow.print.page.rangeinclude = 0 datawindow.print.page.range = '%1'"
                                          " datawindow.print.copies = 1")
                               .arg(current)),
              QString());
    ASSERT_EQ(r.dw->print(), 1);
    EXPECT_EQ(footers(r.pdf("range.pdf")), QStringList{QStringLiteral("第%1页/共%1页").arg(pages)});

    // A range that is no list of pages, or holds no page: nothing printed.
    for (const char* bad : {"a-b", "3-1", "500"}) {
        QFile::remove(r.pdf("range.pdf"));
        EXPECT_EQ(r.dw->modify(QStringLiteral("datawindow.print.page.range = '%1'").arg(QString::fromUtf8(bad))), QString());
        EXPECT_EQ(r.dw->print(), -1) << bad;
        EXPECT_FALSE(QFile::exists(r.pdf("range.pdf"))) << bad;
    }
}

// A grid wider than the paper goes on over sheets to the right of each of
// its row pages: nothing is cut off at the paper's edge, the continuation
// sheets repeat the key columns, a mark in the margin tells the order, and
// the preview shows the same sheets. At half the size it fits one sheet
// across and prints as ever.
TEST(DwPrint, AReportWiderThanThePaperGoesOnOverSheetsAcross)
{
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    constexpr int kRows = 60;
    QString text;
    for (int i = 1; i <= kRows; ++i)
        text += QStringLiteral("%1\t旅客%2\t%3.00\t%4.00\t10.00\t5.00\t%2\tC%5\t2026-03-%6\t白云机场%2\n")
                    .arg(7810000000LL + i)
                    .arg(i)
                    .arg(1000 + i)
                    .arg(990 + i)
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    const QStringList titles = {"票号",   "旅客",   "面价",     "结算价",   "工本费",
                                "废票费", "空白票", "领票公司", "领票时间", "备注"};
    const QStringList lastRow = {"7810000060", "旅客60", "1,060.00", "1,050.00",   "10.00",
                                 "5.00",       "60",     "C060",     "2026-03-05", "白云机场60"};
    struct Case {
        const char* what;
        QString settings;
        int across;
        QStringList keys;      // titles repeated on the continuation sheets
        QStringList firstRow;  // values of the first row repeated there
    };
    const Case cases[] = {
        {"the first column within a quarter of the sheet", QString(), 3, {"票号"}, {}},
        {"the columns left of the split",
         QStringLiteral("DataWindow.HorizontalScrollSplit='232'"),
         3,
         {"票号", "旅客"},
         {}},
        {"with them the column the rows are sorted by",
         QStringLiteral("DataWindow.Table.Sort='holder A'"),
         3,
         {"票号", "旅客"},
         {}},
        {"a sort column far to the right, beside the first column",
         QStringLiteral("DataWindow.Table.Sort='co_take A'"),
         3,
         {"票号", "领票公司"},
         {"C001"}},
        {"at half the size", QStringLiteral("DataWindow.Zoom='50'"), 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report r(QStringLiteral("d_ui_wide"), text, kRows);
        if (!c.settings.isEmpty())
            ASSERT_EQ(r.dw->modify(c.settings), QString());
        DwPageLayout* layout = DwPrintSupport::of(r.dw)->pageLayout();
        ASSERT_EQ(layout->pagesAcross(), c.across);
        const int sheets = r.pageCount();
        ASSERT_EQ(sheets % c.across, 0);
        const int rowPages = sheets / c.across;
        ASSERT_EQ(rowPages, c.across > 1 ? 2 : 1);
        // page() of a row: the first sheet of its row page.
        EXPECT_EQ(r.pageOf(1), 1);
        EXPECT_EQ(r.pageOf(kRows), (rowPages - 1) * c.across + 1);

        ASSERT_EQ(r.printTo(r.pdf()), 1);
        ASSERT_EQ(testsupport::pdfPages(r.pdf()), sheets);
        // Every column whole within the printable width: none cut at the edge.
        const QRect printable = layout->printablePixels();
        EXPECT_EQ(testsupport::notPrintedWhole(r.pdf(), titles + lastRow, printable.left() * 0.75,
                                               (printable.right() + 1) * 0.75)
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "");
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            const QString page = pdfText(r.pdf(), sheet);
            const int across = (sheet - 1) % c.across;
            if (c.across == 1) {
                EXPECT_FALSE(page.contains(QStringLiteral("接第"))) << sheet;
                continue;
            }
            QString mark = QStringLiteral("第%1页/共%2页").arg(sheet).arg(sheets);
            if (across > 0)
                mark += QStringLiteral("，左接第%1页").arg(sheet - 1);
            if (across + 1 < c.across)
                mark += QStringLiteral("，右接第%1页").arg(sheet + 1);
            EXPECT_TRUE(page.contains(mark)) << mark.toStdString() << "\n" << page.toStdString();
            // The rows of the row page on each of its sheets, by their key.
            EXPECT_EQ(page.contains(QStringLiteral("7810000001")), sheet <= c.across) << sheet;
            EXPECT_EQ(page.contains(QStringLiteral("7810000060")), sheet > c.across) << sheet;
            if (across == 0)
                continue;
            // Continuation sheets repeat the key columns, and only them.
            for (const QString& key : c.keys)
                EXPECT_TRUE(page.contains(key)) << key.toStdString() << " on sheet " << sheet;
            EXPECT_EQ(page.contains(QStringLiteral("旅客")), c.keys.contains(QStringLiteral("旅客"))) << sheet;
            for (const QString& value : c.firstRow)
                EXPECT_EQ(page.contains(value), sheet <= c.across) << value.toStdString() << " on sheet " << sheet;
        }

        // The preview: the same sheets; the rows of the sheet on show.
        ASSERT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Preview=yes")), QString());
        QApplication::processEvents();
        DwPreview* preview = DwPrintSupport::of(r.dw)->preview();
        ASSERT_TRUE(preview && DwPrintSupport::of(r.dw)->isPreview());
        EXPECT_EQ(layout->pages(), sheets);
        const long onSecondRowPage = r.dw->describe(QStringLiteral("Evaluate('count(tkt_no for page)', 1)")).toLong()
                                     + 1;
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            preview->verticalScrollBar()->setValue(preview->sheetRect(sheet).top() - preview->sheetRect(1).top());
            EXPECT_EQ(preview->currentPage(), sheet);
            EXPECT_EQ(r.dw->describe(QStringLiteral("DataWindow.FirstRowOnPage")).toLong(),
                      sheet <= c.across ? 1 : onSecondRowPage)
                << sheet;
        }
    }
}

// A card of one record narrower than the paper prints on one sheet, without
// a mark, whatever column it keeps hidden: the object places a column given
// no place after all the others, far beyond the paper's edge, and a hidden
// object takes no room on paper or on screen. Shown, it takes its room.
TEST(DwPrint, ACardOfOneRecordWithAHiddenColumnPrintsOnOneSheet)
{
    Report r(QStringLiteral("d_ui_card"), QStringLiteral("C0001\t张三\tCO1\t北京\ta@b.c\t3\n"), 1);
    r.dw->setSize(4000, 1600);  // wider than the card, narrower than its hidden column
    QApplication::processEvents();
    DwPageLayout* layout = DwPrintSupport::of(r.dw)->pageLayout();
    ASSERT_GT(r.dw->describe(QStringLiteral("payment_id.x")).toInt(), layout->printablePixels().width());
    EXPECT_EQ(layout->pagesAcross(), 1);
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.dw->view()->horizontalScrollBar()->maximum(), 0);
    if (havePdfTools()) {
        ASSERT_EQ(r.printTo(r.pdf()), 1);
        EXPECT_EQ(testsupport::pdfPages(r.pdf()), 1);
        const QString page = pdfText(r.pdf(), 1);
        EXPECT_TRUE(page.contains(QStringLiteral("C0001")) && page.contains(QStringLiteral("a@b.c")))
            << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("页/共"))) << page.toStdString();
    }

    ASSERT_EQ(r.dw->modify(QStringLiteral("payment_id.visible=1")), QString());
    QApplication::processEvents();
    EXPECT_GT(layout->pagesAcross(), 1);
    EXPECT_GT(r.dw->view()->horizontalScrollBar()->maximum(), 0);
}

// A PDF not written whole (a full disk, here a file size limit) fails the
// print, and the file keeps what it held; so does a PDF whose text layer
// could not be mended for lack of room (its text would read radicals).
TEST(DwPrint, APdfNotWrittenWholeFailsThePrint)
{
    rt::setUpProcess();  // as the programs run: a write past the limit fails
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Report r;
    ASSERT_EQ(r.printTo(r.pdf()), 1);
    QFile file(r.pdf());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_GT(testsupport::pdfPages(r.pdf()), 1);
    // Qt's PDF ends at its own %%EOF; the mended text maps follow it.
    const qsizetype own = before.indexOf("%%EOF\n") + 6;
    ASSERT_GT(own, 6);
    ASSERT_GT(before.size(), own + 200) << "nothing mended";
    for (const qint64 limit : {before.size() / 2 | 1, (own + before.size()) / 2 | 1}) {
        SCOPED_TRACE(limit);
        {
            const testsupport::FileSizeLimit full{rlim_t(limit)};
            ASSERT_TRUE(full.isSet());
            EXPECT_EQ(r.printTo(r.pdf()), -1);
        }
        const QString why = DwPrintSupport::of(r.dw)->lastError();
        EXPECT_EQ(
            why.toStdString(),
            QStringLiteral("无法写入文件 %1，超出文件大小的限制（%2 字节）").arg(r.pdf()).arg(limit).toStdString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        EXPECT_EQ(QDir(r.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dw.pdf")});
    }
}

TEST(DwPrint, QualityChoosesThePrinterResolution)
{
    struct Case {
        int quality;
        int dpi;   // 0: the printer left as it is
    };
    const Case cases[] = {{0, 0}, {1, 600}, {2, 300}, {3, 150}, {4, 75}, {5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(printQualityResolution(c.quality), c.dpi) << c.quality;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const int own = printer.resolution();
        applyPrintQuality(&printer, c.quality);
        EXPECT_EQ(printer.resolution(), c.dpi ? c.dpi : own) << c.quality;
    }
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The DataWindow reads its quality and prints the same pages at each.
    Report r(60);
    const int pages = r.pageCount();
    for (int quality = 0; quality <= 4; ++quality) {
        ASSERT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.quality='%1'").arg(quality)), QString());
        EXPECT_EQ(DwPrintSettings::read(*r.dw->dataStore()).quality, quality);
        QFile::remove(r.pdf());
        ASSERT_EQ(r.printTo(r.pdf()), 1) << quality;
        const QStringList feet = footers(r.pdf());
        ASSERT_EQ(feet.size(), pages) << quality;
        EXPECT_EQ(feet.constLast(), QStringLiteral("第%1页/共%1页").arg(pages)) << quality;
        EXPECT_TRUE(pdfText(r.pdf(), 1).contains(rowName(1))) << quality;
    }
}

TEST(DwPrint, PreviewCommandsOfTheServiceDialogTakeEffect)
{
    Report r(40);
    DwPrintSupport* support = DwPrintSupport::of(r.dw);
    ASSERT_NE(support, nullptr);
    EXPECT_FALSE(support->isPreview());

    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Preview=yes")), QString());
    QApplication::processEvents();
    ASSERT_TRUE(support->isPreview());
    EXPECT_EQ(r.dw->overlayWidget(), support->preview());
    EXPECT_FALSE(support->preview()->rulers());

    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Preview.Rulers=yes")), QString());
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Preview.Zoom='50'")), QString());
    QApplication::processEvents();
    EXPECT_TRUE(support->preview()->rulers());
    EXPECT_EQ(support->preview()->zoom(), 50);
    const QSize half = support->preview()->sheetRect(1).size();
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Preview.Zoom='100'")), QString());
    QApplication::processEvents();
    EXPECT_NEAR(support->preview()->sheetRect(1).width(), 2 * half.width(), 2);
    // Landscape in the preview: the sheet turns.
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Orientation= '1'")), QString());
    QApplication::processEvents();
    const QRect sheet = support->preview()->sheetRect(1);
    EXPECT_GT(sheet.width(), sheet.height());

    // Page Down pages through the sheets, not the rows: the grid holds the
    // keys as its window's first focus once the window is active, in the
    // cell editor hidden beneath the sheets, which takes no key.
    support->preview()->resize(400, 300);
    ASSERT_TRUE(testsupport::makeActive(r.dw->widget()));
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    const QString typed = cell->text();
    const long row = r.dw->getRow();
    testsupport::keyClick(r.dw->view(), Qt::Key_PageDown);
    EXPECT_GT(support->preview()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(r.dw->getRow(), row);
    testsupport::keyClicks(r.dw->view(), QStringLiteral("9"));
    EXPECT_EQ(cell->text(), typed);

    // The printer set-up refresh: off and on again within SetRedraw.
    r.dw->setRedraw(false);
    r.dw->modify(QStringLiteral("datawindow.print.preview=no"));
    r.dw->modify(QStringLiteral("datawindow.print.preview=yes"));
    r.dw->setRedraw(true);
    QApplication::processEvents();
    EXPECT_TRUE(support->isPreview());

    // The service dialog's copy of all print settings, as one Modify.
    const QStringList props = {"DataWindow.zoom", "DataWindow.Print.Quality", "DataWindow.Print.Prompt",
                               "DataWindow.Print.Preview.Zoom", "DataWindow.Print.Preview.Rulers",
                               "DataWindow.Print.Preview.Buttons", "DataWindow.Print.Preview",
                               "DataWindow.Print.Paper.Source", "DataWindow.Print.Paper.Size",
                               "DataWindow.Print.Page.RangeInclude", "DataWindow.Print.Page.Range",
                               "DataWindow.Print.Orientation", "DataWindow.Print.Margin.Top",
                               "DataWindow.Print.Margin.Right", "DataWindow.Print.Margin.Left",
                               "DataWindow.Print.Margin.Bottom", "DataWindow.Print.FileName",
                               "DataWindow.Print.Duplex", "DataWindow.Print.DocumentName", "DataWindow.Print.Copies",
                               "DataWindow.Print.Columns.Width", "DataWindow.Print.Columns", "DataWindow.Print.Color",
                               "DataWindow.Print.Collate", "DataWindow.Print.Buttons"};
    const QStringList before = {"DataWindow.zoom='", " DataWindow.Print.Quality='", " DataWindow.Print.Prompt=",
                                " DataWindow.Print.Preview.Zoom='", " DataWindow.Print.Preview.Rulers=",
                                " DataWindow.Print.Preview.Buttons=", " DataWindow.Print.Preview=",
                                " DataWindow.Print.Paper.Source='", " DataWindow.Print.Paper.Size='",
                                " DataWindow.Print.Page.RangeInclude='", " DataWindow.Print.Page.Range='",
                                " DataWindow.Print.Orientation= '", " DataWindow.Print.Margin.Top='",
                                " DataWindow.Print.Margin.Right='", " DataWindow.Print.Margin.Left='",
                                " DataWindow.Print.Margin.Bottom='", " DataWindow.Print.FileName='",
                                " DataWindow.Print.Duplex='", " DataWindow.Print.DocumentName='",
                                " DataWindow.Print.Copies='", " DataWindow.Print.Columns.Width='",
                                " DataWindow.Print.Columns='", " DataWindow.Print.Color='", " DataWindow.Print.Collate=",
                                " DataWindow.Print.Buttons="};
    const QStringList after = {"' ", "' ", "", "'", "", "", "", "' ", "' ", "' ", "' ", "'", "'",
                               "'", "'", "'", "'", "' ", "'", "'", "'", "'", "' ", "", ""};
    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.zoom='150'")), QString());
    QString command;
    for (int i = 0; i < props.size(); ++i)
        command += before[i] + r.dw->describe(props[i]) + after[i];
    Report sample(1);
    EXPECT_EQ(sample.dw->modify(command), QString()) << command.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(sample.dw->describe(QStringLiteral("DataWindow.zoom")), QStringLiteral("150"));
    EXPECT_EQ(sample.dw->describe(QStringLiteral("DataWindow.Print.Orientation")), QStringLiteral("1"));
    ASSERT_NE(DwPrintSupport::of(sample.dw), nullptr);
    EXPECT_TRUE(DwPrintSupport::of(sample.dw)->isPreview());
    EXPECT_TRUE(DwPrintSupport::of(sample.dw)->preview()->rulers());

    EXPECT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.Preview=no")), QString());
    QApplication::processEvents();
    EXPECT_FALSE(support->isPreview());
    EXPECT_EQ(r.dw->overlayWidget(), nullptr);
}

TEST(DwPrint, ThePrinterIsDescribedAndAMissingPrinterIsAnError)
{
    Report r(5);
    const QString printer = r.dw->describe(QStringLiteral("datawindow.printer"));
    EXPECT_EQ(printer, currentPrinterName());
    if (printer.isEmpty()) {
        EXPECT_EQ(r.dw->print(), -1);   // no printer and no file: a clear failure
        EXPECT_FALSE(DwPrintSupport::of(r.dw)->lastError().isEmpty());
    }
}

// The reasons a failed print gives are for the operator: in the system's
// language, with nothing in Latin letters but the values the settings gave.
TEST(DwPrint, AFailedPrintSaysWhyInTheSystemsLanguage)
{
    setPrintToFile(QString());
    Report r(5);
    const QString unwritable = r.dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    const QString file = r.pdf();
    struct Case {
        const char* what;
        QString settings;  // a Modify
        QString given;     // the value the reason may repeat
    };
    const Case cases[] = {
        {"no such printer", QStringLiteral("DataWindow.Printer='ticketry missing printer'"),
         QStringLiteral("ticketry missing printer")},
        {"no list of pages",
         QStringLiteral("DataWindow.Print.FileName=%1 DataWindow.Print.Page.Range='x-y'").arg(rt::dw::quotedLiteral(file)),
         QStringLiteral("x-y")},
        {"no page in the range",
         QStringLiteral("DataWindow.Print.FileName=%1 DataWindow.Print.Page.Range='99'").arg(rt::dw::quotedLiteral(file)),
         QStringLiteral("99")},
        {"a file that cannot be written", QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(unwritable)), unwritable},
    };
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(r.dw->modify(QStringLiteral("DataWindow.Printer='' DataWindow.Print.FileName=''"
                                              " DataWindow.Print.Page.Range=''")),
                  QString());
        ASSERT_EQ(r.dw->modify(c.settings), QString());
        ASSERT_EQ(r.dw->print(), -1);
        const QString why = DwPrintSupport::of(r.dw)->lastError();
        EXPECT_TRUE(why.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << why.toStdString();
        EXPECT_FALSE(QString(why).remove(c.given).contains(latin)) << why.toStdString();
    }
    // The print dialog asked for first, and cancelled.
    ASSERT_EQ(r.dw->modify(QStringLiteral("DataWindow.Print.FileName=%1 DataWindow.Print.Page.Range=''"
                                          " DataWindow.Print.Prompt=yes")
                               .arg(rt::dw::quotedLiteral(file))),
              QString());
    testsupport::UiDriver ui;
    QString title;
    ui.onModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        testsupport::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(r.dw->print(), -1);
    EXPECT_EQ(ui.driven, 1);
    EXPECT_EQ(title, QStringLiteral("打印"));
    EXPECT_EQ(DwPrintSupport::of(r.dw)->lastError(), QStringLiteral("打印已取消"));
}

TEST(DwPrint, SaveAsAsksForTheFileAndItsType)
{
    Report r(3);
    struct Case {
        QString filter;
        QString typed;
        QString written;
    };
    const QList<Case> cases = {
        {QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("tickets"), QStringLiteral("tickets.csv")},
        {QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("report"), QStringLiteral("report.pdf")},
    };
    for (const Case& c : cases) {
        testsupport::UiDriver ui;
        ui.onFileDialog([&](QFileDialog* dialog) {
            // As the operator does it: choose the folder and the type, type
            // the file name.
            dialog->setDirectory(r.dir.path());
            dialog->selectNameFilter(c.filter);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            testsupport::keyClicks(name, c.typed);
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible())   // not taken: fail, never hang
                QMetaObject::invokeMethod(dialog, "reject");
        });
        ASSERT_EQ(r.dw->saveAs(), 1) << c.filter.toStdString();
        const QString file = r.dir.filePath(c.written);
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        if (c.written.endsWith(".pdf")) {
            if (havePdfTools()) {
                EXPECT_TRUE(pdfText(file).contains(rowName(3)));
            }
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(rowName(2)));
        }
    }
    // Saving into a PDF leaves the print settings as they were.
    EXPECT_EQ(r.dw->describe(QStringLiteral("DataWindow.Print.FileName")), QString());
    // The dialog cancelled: nothing saved.
    testsupport::UiDriver ui;
    ui.onFileDialog([](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    EXPECT_EQ(r.dw->saveAs(), 0);
}

TEST(DwPrint, SaveAsTakesTheDialogsStandInsAnswer)
{
    Report r(3);
    struct Case {
        DataWindow::SaveAsFormat format;
        QString given;
        QString written;
        QString holds;   // a text the file shows, "" for a PDF
    };
    const QList<Case> cases = {
        {DataWindow::SaveAsFormat::Text, QStringLiteral("plain"), QStringLiteral("plain.txt"), rowName(1)},
        {DataWindow::SaveAsFormat::Html, QStringLiteral("page.html"), QStringLiteral("page.html"), QStringLiteral("<")},
        {DataWindow::SaveAsFormat::Pdf, QStringLiteral("pages"), QStringLiteral("pages.pdf"), {}},
    };
    QList<DataWindow*> asked;
    for (const Case& c : cases) {
        DataWindow::setSaveAsDialogHook([&](DataWindow* control) {
            asked << control;
            return std::optional(DataWindow::SaveAsChoice{r.dir.filePath(c.given), c.format});
        });
        ASSERT_EQ(r.dw->saveAs(), 1) << c.written.toStdString();
        QFile f(r.dir.filePath(c.written));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written.toStdString();
        if (!c.holds.isEmpty())
            EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(c.holds)) << c.written.toStdString();
        else
            EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    }
    EXPECT_EQ(asked, QList<DataWindow*>({r.dw, r.dw, r.dw}));
    // Cancelled: nothing written, no dialog shown.
    DataWindow::setSaveAsDialogHook([](DataWindow*) { return std::optional<DataWindow::SaveAsChoice>(); });
    EXPECT_EQ(r.dw->saveAs(), 0);
    EXPECT_EQ(QDir(r.dir.path()).entryList(QDir::Files).size(), 3);
    DataWindow::setSaveAsDialogHook({});
}

// Graph presentation -----------------------------------------------------------------------------

namespace {

struct Chart {
    DataWindow* dw = nullptr;

    explicit Chart(const char* object)
    {
        dw = rt::create<DataWindow>();
        dw->setSize(2400, 1600);
        EXPECT_EQ(dw->setDataObject(QString::fromUtf8(object)), 1);
        dw->widget()->show();
    }
    ~Chart() { rt::destroy(dw); }

    void add(const QString& code, long num, const QString& kind = {})
    {
        const long row = dw->insertRow(0);
        dw->setItem(row, QStringLiteral("air_code2"), rt::Value(code));
        dw->setItem(row, QStringLiteral("tkt_num"), rt::Value(qint64(num)));
        if (!kind.isEmpty())
            dw->setItem(row, QStringLiteral("tkt_i_d"), rt::Value(kind));
    }
    QChart* chart()
    {
        QApplication::processEvents();
        DwGraphPresenter* g = DwGraphPresenter::of(dw);
        return g ? g->chart() : nullptr;
    }
};

}  // namespace

TEST(DwGraph, PieShowsEachCategorysShareThroughItsLabelExpression)
{
    Chart c("d_ui_chart_share");
    for (auto [code, n] : {std::pair{"MU", 100}, {"FM", 150}, {"CA", 100}, {"CJ", 300}})
        c.add(QString::fromUtf8(code), n);
    QChart* chart = c.chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(c.dw->overlayWidget(), DwGraphPresenter::of(c.dw)->chartView());
    EXPECT_EQ(chart->title(), QStringLiteral("销量比例"));
    ASSERT_EQ(chart->series().size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart->series().first());
    ASSERT_NE(pie, nullptr);
    QStringList labels;
    for (QPieSlice* s : pie->slices())
        labels << s->label();
    EXPECT_EQ(labels, (QStringList{"15.38%", "23.08%", "15.38%", "46.15%"}));
    EXPECT_EQ(DwGraphPresenter::of(c.dw)->data().spec.categories, (QStringList{"MU", "FM", "CA", "CJ"}));

    // One airline: one slice of the whole; no rows: no slice.
    c.dw->reset();
    c.add(QStringLiteral("MU"), 7);
    pie = qobject_cast<QPieSeries*>(c.chart()->series().first());
    ASSERT_EQ(pie->count(), 1);
    EXPECT_EQ(pie->slices().first()->label(), QStringLiteral("100.00%"));
    c.dw->reset();
    pie = qobject_cast<QPieSeries*>(c.chart()->series().first());
    EXPECT_EQ(pie->count(), 0);
}

TEST(DwGraph, ColumnsGroupRowsBySeriesAndCategoryWithAxisTitles)
{
    Chart c("d_ui_chart_compare");
    c.add("MU", 10, "总计");
    c.add("MU", 10, "国内");
    c.add("MU", 0, "国际");
    c.add("CA", 5, "总计");
    c.add("CA", 2, "国内");
    c.add("CA", 3, "国际");
    QChart* chart = c.chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->title(), QStringLiteral("各航空公司销量对比"));
    auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    ASSERT_NE(bars, nullptr);
    QStringList sets;
    for (QBarSet* s : bars->barSets())
        sets << s->label();
    EXPECT_EQ(sets, (QStringList{"总计", "国内", "国际"}));
    EXPECT_EQ(bars->barSets()[0]->at(0), 10);
    EXPECT_EQ(bars->barSets()[2]->at(0), 0);
    EXPECT_EQ(bars->barSets()[2]->at(1), 3);
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categories(), (QStringList{"MU", "CA"}));
    EXPECT_EQ(axis->titleText(), QStringLiteral("航空公司"));
    EXPECT_EQ(chart->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("票量"));

    // The graph is an object of the DataWindow: Describe and Modify reach it.
    EXPECT_EQ(c.dw->describe(QStringLiteral("gr_1.type gr_1.graphtype")), QStringLiteral("graph\n7"));
    EXPECT_EQ(c.dw->modify(QStringLiteral("gr_1.graphtype='12' gr_1.title='历史'")), QString());
    chart = c.chart();
    EXPECT_EQ(chart->title(), QStringLiteral("历史"));
    EXPECT_EQ(chart->series().size(), 3);   // one line per series
}

TEST(DwGraph, AGraphDataWindowPrintsItsChart)
{
    if (!havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Chart c("d_ui_chart_compare");
    c.add("MU", 10, "总计");
    c.add("CA", 4, "总计");
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString pdf = dir.filePath("chart.pdf");
    EXPECT_EQ(c.dw->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(pdf))), QString());
    ASSERT_EQ(c.dw->print(), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("各航空公司销量对比")));
    EXPECT_TRUE(text.contains(QStringLiteral("航空公司")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
}
