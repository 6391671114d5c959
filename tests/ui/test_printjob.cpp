// The simple text print job, printed into PDF files and read back with
// pdftotext; the printer set-up dialog cancelled by a real key press.
#include "runtime/application.h"
#include "runtime/pdffile.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/pdfoutput.h"
#include "runtime/ui/pdftextlayer.h"
#include "runtime/ui/printjob.h"
#include "support/filesizelimit.h"
#include "support/pdftext.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

using testsupport::pdfPages;
using testsupport::pdfText;

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(testsupport::madeFolder(dir));
        pdf = dir.filePath("job.pdf");
        setPrintToFile(pdf);
    }
    void TearDown() override { setPrintToFile(QString()); }

    QTemporaryDir dir;
    QString pdf;
};

}  // namespace

TEST_F(PrintJobTest, MessageTextPrintsIntoPdf)
{
    // What the message box's print button does: open, print the text, close.
    const long job = printOpen();
    ASSERT_GT(job, 0);
    ASSERT_EQ(print(job, QStringLiteral("连接数据库失败！！！\r\nServer: TICKETDB01\r\n\r\nCode\t1205")), 1);
    ASSERT_EQ(printClose(job), 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("连接数据库失败！！！"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Server: TICKETDB01")) << text.toStdString();
    EXPECT_TRUE(text.contains("1205"));
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(printClose(job), -1);   // the number is gone
    EXPECT_EQ(print(job, "late"), -1);
}

TEST_F(PrintJobTest, LongTextBreaksPagesAndWraps)
{
    PrintJob job("listing");
    ASSERT_TRUE(job.open());
    for (int i = 1; i <= 150; ++i)
        job.print(QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0')));
    job.newPage();
    job.print(QString("word ").repeated(80) + "END");   // wider than the page
    ASSERT_TRUE(job.close()) << job.errorText().toStdString();
    const int pages = pdfPages(pdf);
    EXPECT_EQ(job.pageCount(), pages);
    ASSERT_GE(pages, 3);
    EXPECT_TRUE(pdfText(pdf, 1).contains("line 001"));
    EXPECT_FALSE(pdfText(pdf, 1).contains("line 150"));
    EXPECT_TRUE(pdfText(pdf, pages - 1).contains("line 150"));
    const QString last = pdfText(pdf, pages);
    EXPECT_TRUE(last.contains("END"));   // wrapped, not cut off
    EXPECT_GE(last.count('\n'), 2);
}

// The PDF's text layer holds the characters printed, in the system's face,
// regular and bold: not the radicals the face draws with the same glyphs
// (工 and ⼯ share one), and the digits after a letter too ("C001", which
// the face draws with glyphs of their own). A search for 工本费 finds it.
TEST_F(PrintJobTest, TheTextLayerHoldsTheCharactersPrinted)
{
    const QStringList lines = {QStringLiteral("工本费 空白票 面价 第1页"),
                               QStringLiteral("长门车见马民黄 十一人大日月口 龙鱼鸟风飞"),
                               QStringLiteral("C001 TICKETDB01 No.12")};
    static const QRegularExpression radical(QStringLiteral("[\\x{2E80}-\\x{2FDF}]"));
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        PrintJob job;
        QFont font = platformFont(QString::fromUtf8(kDefaultFaceName), -10);
        font.setBold(bold);
        job.setFont(font);
        ASSERT_TRUE(job.open());
        for (const QString& line : lines)
            job.print(line);
        ASSERT_TRUE(job.close()) << job.errorText().toStdString();
        ASSERT_EQ(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        for (const QString& line : lines)
            EXPECT_TRUE(text.contains(line)) << text.toStdString();
        EXPECT_FALSE(text.contains(radical)) << text.toStdString();
    }
}

TEST_F(PrintJobTest, CancelledJobPrintsNothing)
{
    const long job = printOpen("cancelled");
    ASSERT_GT(job, 0);
    print(job, "never printed");
    EXPECT_EQ(printCancel(job), 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(printCancel(job), -1);
}

TEST_F(PrintJobTest, UnwritableFileFailsAtClose)
{
    PrintJob job;
    job.setOutputFile(dir.filePath("no/such/dir/out.pdf"));
    ASSERT_TRUE(job.open());
    job.print("x");
    EXPECT_FALSE(job.close());
    EXPECT_EQ(job.errorText(),
              QStringLiteral("无法写入文件 ") + dir.filePath("no/such/dir/out.pdf") + QStringLiteral("，文件夹不存在"));
    EXPECT_FALSE(job.isOpen());
    // Closing it again: said in the system's language too.
    EXPECT_FALSE(job.close());
    EXPECT_EQ(job.errorText(), QStringLiteral("打印任务没有打开"));
}

// A disk that fills up while printing (a file size limit in its place):
// the PDF is written whole, its text layer mended, or the close fails and
// the file keeps what it held. Qt's own PDF cut short fails the print; so
// does the text layer's mended copy cut short (the file would read
// radicals where its pages show 工, 白, 页), with the same message.
TEST_F(PrintJobTest, APdfIsWrittenWholeOrNotAtAll)
{
    rt::setUpProcess();  // as the programs run: a write past the limit fails
    auto printed = [&] {
        PrintJob job;
        EXPECT_TRUE(job.open());
        job.print(QStringLiteral("工本费 空白票 第1页"));
        const bool done = job.close();
        return std::make_pair(done, job.errorText());
    };
    auto others = [&] {  // files beside the PDF, none left behind
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    };
    ASSERT_TRUE(printed().first);
    const QByteArray mended = getFile(pdf);
    // Qt's PDF ends at its own %%EOF; the mended text maps follow it.
    const qsizetype own = mended.indexOf("%%EOF\n") + 6;
    ASSERT_GT(own, 6);
    ASSERT_GT(mended.size(), own + 200) << "nothing mended";

    struct Case {
        const char* what;
        qint64 limit;
        bool printed;
    };
    const Case cases[] = {
        {"Qt's PDF cut short", own / 2 | 1, false},
        {"the mended copy cut short", (own + mended.size()) / 2 | 1, false},
        {"room for the mended copy", mended.size() + 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(pdf));
        putFile(pdf, "an older file");
        std::pair<bool, QString> result;
        {
            const testsupport::FileSizeLimit full(rlim_t(c.limit));
            ASSERT_TRUE(full.isSet());
            result = printed();
        }
        EXPECT_EQ(result.first, c.printed);
        EXPECT_EQ(others(), "job.pdf");
        if (!c.printed) {
            // The limit is named, not a full disk.
            EXPECT_EQ(
                result.second.toStdString(),
                QStringLiteral("无法写入文件 %1，超出文件大小的限制（%2 字节）").arg(pdf).arg(c.limit).toStdString());
            EXPECT_EQ(getFile(pdf), QByteArray("an older file"));
            continue;
        }
        EXPECT_TRUE(rt::pdf::isWholePdf(pdf));
        EXPECT_EQ(getFile(pdf).size(), mended.size());
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("工本费 空白票 第1页"))) << pdfText(pdf).toStdString();
    }

    // The mending alone, on Qt's PDF as it wrote it: with too little room it
    // says so and leaves the file as it is; with room, the text reads what
    // was printed.
    const QString qts = dir.filePath("qt.pdf");
    putFile(qts, mended.left(own));
    ASSERT_TRUE(rt::pdf::isWholePdf(qts));
    EXPECT_FALSE(pdfText(qts).contains(QStringLiteral("工本费"))) << "Qt's own map reads radicals";
    {
        const testsupport::FileSizeLimit full(rlim_t(own + 100));
        ASSERT_TRUE(full.isSet());
        EXPECT_EQ(mendPdfTextLayer(qts), TextLayerMend::NotWritten);
    }
    EXPECT_EQ(getFile(qts), mended.left(own));
    EXPECT_EQ(mendPdfTextLayer(qts), TextLayerMend::Mended);
    EXPECT_EQ(getFile(qts), mended);
    EXPECT_TRUE(pdfText(qts).contains(QStringLiteral("工本费 空白票 第1页"))) << pdfText(qts).toStdString();
    // A file that is no PDF the mending reads is left as it is.
    putFile(qts, "%PDF-1.4 not a PDF");
    EXPECT_EQ(mendPdfTextLayer(qts), TextLayerMend::NotRead);
    EXPECT_EQ(getFile(qts), QByteArray("%PDF-1.4 not a PDF"));
}

// The PDF written whole and mended, but its name taken meanwhile (here by a
// folder): putting it in place fails, and says why; nothing is left beside.
TEST_F(PrintJobTest, APdfThatCannotBePutInPlaceSaysWhy)
{
    PdfOutput out(pdf);
    ASSERT_FALSE(out.writingName().isEmpty()) << out.error().toStdString();
    {
        QPdfWriter writer(out.writingName());
        QPainter painter(&writer);
        painter.setFont(printFont(QFont()));
        painter.drawText(100, 100, QStringLiteral("工本费 空白票 第1页"));
    }
    ASSERT_TRUE(rt::pdf::isWholePdf(out.writingName()));
    ASSERT_TRUE(QDir().mkdir(pdf));
    EXPECT_FALSE(out.finish());
    EXPECT_EQ(out.error(), QStringLiteral("无法写入文件 %1，那里是一个文件夹").arg(pdf));
    EXPECT_TRUE(QFileInfo(pdf).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A PDF printed into a name a link holds: the file the link names is
// written whole (there yet or not), the link stays, nothing is left beside.
TEST_F(PrintJobTest, APdfPrintedThroughALinkWritesTheFileItNames)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("away"));
    const QString named = dir.filePath("away/job.pdf");
    ASSERT_TRUE(QFile::link(named, pdf));
    for (const char* what : {"not there yet", "there"}) {
        SCOPED_TRACE(what);
        PrintJob job;
        ASSERT_TRUE(job.open());
        job.print(QStringLiteral("工本费 空白票 第1页"));
        ASSERT_TRUE(job.close()) << job.errorText().toStdString();
        EXPECT_TRUE(QFileInfo(pdf).isSymLink());
        EXPECT_TRUE(rt::pdf::isWholePdf(named));
        EXPECT_TRUE(pdfText(named).contains(QStringLiteral("工本费 空白票 第1页")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"job.pdf"});
    EXPECT_EQ(QDir(dir.filePath("away")).entryList(QDir::Files | QDir::Hidden), QStringList{"job.pdf"});
}

TEST(PrintJobPrinter, WithoutPrinterOrFileTheJobDoesNotOpen)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty() || !currentPrinterName().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    setPrintToFile(QString());
    EXPECT_EQ(printOpen(), -1);
    PrintJob job;
    EXPECT_FALSE(job.open());
    EXPECT_EQ(job.errorText(), QStringLiteral("没有可用的打印机"));
    EXPECT_FALSE(job.print("x"));
}

TEST(PrintJobPrinter, PrintSetupCancelledByEscape)
{
    testsupport::UiDriver ui;
    QString title;
    ui.onModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        testsupport::keyClick(dialog, Qt::Key_Escape);
    });
    const QString before = currentPrinterName();
    EXPECT_EQ(printSetup(), -1);
    EXPECT_EQ(ui.driven, 1);
    EXPECT_EQ(title, QStringLiteral("打印机设置"));
    EXPECT_EQ(currentPrinterName(), before);
}
