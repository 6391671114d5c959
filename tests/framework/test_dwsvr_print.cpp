// The print page of the service dialog on real widgets: the settings that
// 确定 sends to the DataWindow, the page field's refusal, a real print into
// a PDF through the save-file dialog, a failed print, and the printer
// set-up refreshing the printer name.
#include "dwsvr_fixture.h"

#include "framework-ext/n_msgattributes.h"
#include "framework/base/qarn_base.h"
#include "runtime/dw/literal.h"
#include "runtime/ui/datawindow_print.h"
#include "runtime/ui/printjob.h"
#include "support/pdftext.h"
#include "support/uidriver.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::shownFileDialog;

using testsupport::click;

// Types into a single-line field as the operator does: all of it replaced.
void type(rt::ui::Visual* field, const QString& text)
{
    // Focus goes to the field first because the final `keyClicks` is given no widget, unlike the
    // two calls before it. Selecting all and deleting comes before typing, so an empty `text`
    // leaves the field empty.
    QWidget* w = field->widget();
    w->setFocus();
    testsupport::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(w, Qt::Key_Delete);
    testsupport::keyClicks(text);
}

// The page objects of a PDF file.
int pdfPages(const QString& file)
{
    // Returns -1 when the file cannot be opened, so a missing PDF is told apart from one in which
    // no page was found.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps out the page tree's own nodes: `/Type /Page` counts, `/Type /Pages` does
    // not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // Latin-1 turns each byte into one character, so binary streams in the file cannot upset the
    // search. The count relies on the page objects standing uncompressed in the file.
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// The message boxes shown meanwhile, as title and text.
struct Boxes {
    // The hook captures `this`, so the object has to stay where it was built for as long as the
    // hook is set.
    Boxes()
    {
        qarn_set_messagebox_hook([this](n_msgattributes& a) {
            shown.push_back({a.is_title, a.is_text});
            // Answers the box with its first button, so that no test waits for an operator.
            a.ii_buttonclicked = 1;
        });
    }
    // Sets an empty hook and does not put an earlier one back. Two `Boxes` should therefore not
    // overlap: the one that ends first would leave the other recording nothing.
    ~Boxes() { qarn_set_messagebox_hook({}); }
    std::vector<std::pair<QString, QString>> shown;
};

}  // namespace

// Turns the print service on and sends prints into `all.pdf` in a temporary folder of the test's
// own. The tests read the presence of that file as "something was printed", and its absence as
// "nothing was" or "it went elsewhere".
class DwSvrPrint : public dwsvrtest::DwSvrTest {
protected:
    void setUpFixture() override
    {
        DwSvrTest::setUpFixture();
        ASSERT_TRUE(testsupport::madeFolder(dir));
        dw->of_set_printsvr(true);
        // Printing goes into a file, never to a printer of the machine.
        rt::ui::setPrintToFile(dir.filePath(QStringLiteral("all.pdf")));
    }
    void TearDown() override
    {
        // The redirection is set through a free function and does not end with the fixture, so it
        // is lifted here. Otherwise a later test could inherit a path into a folder that is
        // already deleted.
        rt::ui::setPrintToFile(QString());
        DwSvrTest::TearDown();
    }
    // Describes as the view sees it. For page numbers this can differ from `describePrinted`,
    // which the tests use when they need the page on paper.
    QString d(const char* property) const { return dw->describe(QString::fromLatin1(property)); }
    // Enough rows for several pages, after the three cities.
    void addRows()
    {
        QString rows;
        // Tab-separated id, code and name, one row per line. Row 104 becomes `104`, `C04`,
        // `城市104`; codes repeat after a hundred rows, so only the id tells such rows apart.
        for (int i = 4; i <= 200; ++i)
            rows += QStringLiteral("%1\tC%2\t城市%1\n").arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(dw->importString(rows), 197);
        // The page ranges typed in the tests go up to 3, and row 150 has to print beyond page 1;
        // with fewer pages those checks would prove nothing.
        ASSERT_GE(dw->describePrinted(QStringLiteral("evaluate('pagecount()',0)")).toInt(), 3);
    }

    // Removed together with the fixture object, which is new for each test, so no PDF of one test
    // is seen by the next.
    QTemporaryDir dir;
};

// Runs a table of settings through one opening of the dialog. Both the controls and the DataWindow
// keep their state between cases, so the order of the table is part of the test.
TEST_F(DwSvrPrint, OkSendsThePagesSettingsAndPrints)
{
    addRows();
    ASSERT_EQ(dw->setRow(150), 1);
    // The current page is the page the row prints on, whatever the view shows.
    const QString currentPage = dw->describePrinted(QStringLiteral("evaluate('page()',150)"));
    // The two checks keep the case meaningful: page 1 would look like the range set beforehand,
    // and a page equal to the view's would not show which of the two numbers was sent.
    ASSERT_NE(currentPage, QStringLiteral("1"));
    ASSERT_NE(currentPage, d("evaluate('page()',150)"));
    // The sheet's title names the document, one value however it is typed.
    sheet->setText(QStringLiteral("O'Brien ~t' datawindow.zoom='400"));
    // Fields without a trailing underscore are what is entered or set beforehand; those with one
    // are what the DataWindow must describe after the print.
    struct Case {
        const char* name;
        int include;          // item of ddlb_range, from 0
        bool collate;
        char mode;            // 'a' all, 'c' current page, 'p' typed
        const char* typed;
        const char* copies;
        bool color;
        int quality;
        const char* docname;  // set on the DataWindow before, "" none
        // Expected afterwards (range nullptr: the current row's page).
        const char* include_;
        const char* collate_;
        const char* range_;
        const char* copies_;
        // A ticked colour box is expected as "1", an unticked one as "2".
        const char* color_;
        const char* docname_;  // nullptr: the sheet's title
    };
    const QString title = sheet->text();
    // Some expectations come from the row before. The empty copies field of the third case keeps
    // the 3 sent by the second, and the empty page field of the last case leaves the two blanks
    // sent by the fourth.
    const Case cases[] = {
        {"the page as it opens", 0, true, 'a', "", "1", false, 0, "", "0", "yes", "1", "1", "2", nullptr},
        {"even pages typed, three copies", 1, false, 'p', "1-3", "3", true, 4, "月报", "1", "no", "1-3", "3", "1",
         "月报"},
        {"the current page, copies kept", 0, true, 'c', "", "", false, 2, "", "0", "yes", nullptr, "3", "2", nullptr},
        {"odd pages, blanks only sent as they are", 2, true, 'p', "  ", "2", false, 1, "", "2", "yes", "  ", "2", "2",
         nullptr},
        {"pages mode with an empty field", 0, true, 'p', "", "1", false, 3, "", "0", "yes", "  ", "1", "2", nullptr},
    };
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        // `indexOf` counts from 0 and `selectTab` from 1, hence the added one.
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        QApplication::processEvents();
        EXPECT_EQ(t->is_page_range, QStringLiteral("a"));
        EXPECT_FALSE(t->sle_page_range->isEnabled());
        // Gives the range a known value, which the first case, printing all pages, expects to find
        // afterwards.
        ASSERT_EQ(dw->modify(QStringLiteral("datawindow.print.page.range='1'")), QString());
        const QString zoom = d("datawindow.zoom"), orientation = d("datawindow.print.orientation");
        Boxes boxes;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Set anew for each case, because the print before has left its own document name on
            // the DataWindow. With an empty name the sheet's title is expected instead.
            ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.DocumentName=")
                                 + rt::dw::quotedLiteral(QString::fromUtf8(c.docname))),
                      QString());
            t->ddlb_range->selectItem(c.include + 1);   // the items in their own order, not sorted
            // A click toggles, and the box still stands as the last case left it, so it is clicked
            // only when it differs from the wanted state. The colour box below is handled the same
            // way.
            if (t->cbx_collate->isChecked() != c.collate)
                click(t->cbx_collate);
            if (t->cbx_color->isChecked() != c.color)
                click(t->cbx_color);
            click(QList<rt::ui::RadioButton*>{t->rb_quality_0, t->rb_quality_1, t->rb_quality_2, t->rb_quality_3,
                                              t->rb_quality_4}[c.quality]);
            click(c.mode == 'a' ? t->rb_all : c.mode == 'c' ? t->rb_current_page : t->rb_pages);
            EXPECT_EQ(t->is_page_range, QString(QLatin1Char(c.mode)));
            EXPECT_EQ(t->sle_page_range->isEnabled(), c.mode == 'p');
            if (c.mode == 'p')
                type(t->sle_page_range, QString::fromUtf8(c.typed));
            type(t->em_copies, QString::fromUtf8(c.copies));
            // Removes the PDF of the case before; otherwise the existence check at the end of the
            // loop would pass without a new print.
            QFile::remove(dir.filePath(QStringLiteral("all.pdf")));
            click(t->cb_print_ok);

            EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].second.toStdString());
            EXPECT_EQ(d("datawindow.print.page.rangeinclude"), c.include_);
            EXPECT_EQ(d("datawindow.print.collate"), c.collate_);
            EXPECT_EQ(d("datawindow.print.page.range"), c.range_ ? QString::fromUtf8(c.range_) : currentPage);
            EXPECT_EQ(d("datawindow.print.copies"), c.copies_);
            EXPECT_EQ(d("datawindow.print.color"), c.color_);
            EXPECT_EQ(d("datawindow.print.quality"), QString::number(c.quality));
            EXPECT_EQ(d("datawindow.print.documentname"), c.docname_ ? QString::fromUtf8(c.docname_) : title);
            EXPECT_EQ(d("datawindow.print.filename"), QString());   // no file clause unless asked
            // The typed Title is one value: nothing else changed.
            EXPECT_EQ(d("datawindow.zoom"), zoom);
            EXPECT_EQ(d("datawindow.print.orientation"), orientation);
            EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("all.pdf"))));   // printed
            boxes.shown.clear();
        }
    });
}

// Four times the size the grid is wider than the paper: "current page"
// prints the row's page with its sheet across.
TEST_F(DwSvrPrint, TheCurrentPageOfAGridWiderThanThePaperTakesInItsSheetAcross)
{
    addRows();
    ASSERT_EQ(dw->modify(QStringLiteral("datawindow.zoom='400'")), QString());
    ASSERT_EQ(dw->setRow(150), 1);
    const int across = rt::ui::DwPrintSupport::of(dw)->pageLayout()->pagesAcross();
    // With a single sheet across, the expected range would shrink to one page and the test would
    // show nothing about width.
    ASSERT_GE(across, 2);
    const int first = dw->describePrinted(QStringLiteral("evaluate('page()',150)")).toInt();
    ASSERT_GT(first, 1);
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        QApplication::processEvents();
        click(t->rb_current_page);
        Boxes boxes;
        click(t->cb_print_ok);
        EXPECT_TRUE(boxes.shown.empty());
    });
    // The sheets across are numbered one after the other from the row's page: were that page 5 and
    // the grid two sheets wide, the range would be "5-6" and the PDF would hold 2 pages.
    EXPECT_EQ(d("datawindow.print.page.range"), QStringLiteral("%1-%2").arg(first).arg(first + across - 1));
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("all.pdf"))), across);
}

TEST_F(DwSvrPrint, APageFieldWithOtherCharactersIsRefusedAndNothingPrints)
{
    sheet->setText(QStringLiteral("O'Brien"));
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        QApplication::processEvents();
        click(t->cbx_print_to_file);   // refused before any file is asked for
        click(t->rb_pages);
        // Three settings joined into one string, to be compared in one go after each refusal. Zoom
        // is among them because the first typed text tries to add a zoom clause.
        const QString before = d("datawindow.print.page.range") + d("datawindow.zoom") + d("datawindow.print.copies");
        // The texts are a quote that would end the literal and start another clause, a semicolon,
        // a letter, and full-width digits. `QChar::isDigit` accepts the last, so they pin the
        // field to plain digits.
        for (const char* typed : {"1' datawindow.zoom='400", "3;5", "x", "３-５"}) {
            SCOPED_TRACE(typed);
            // New for each text, so that the count of one box below belongs to this refusal alone.
            Boxes boxes;
            type(t->sle_page_range, QString::fromUtf8(typed));
            click(t->cb_print_ok);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].first, QStringLiteral("错误信息"));
            const QString text = boxes.shown[0].second;
            EXPECT_TRUE(text.startsWith(QStringLiteral("设置有误："))) << text.toStdString();
            // The message quotes the whole command: the typed text appears as entered, while the
            // title's quote is escaped as `O~'Brien`.
            EXPECT_TRUE(text.endsWith(
                QStringLiteral("\r\ncommand = datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes"
                               " datawindow.print.page.range = '%1' datawindow.print.copies = 1"
                               " DataWindow.Print.Color='2' DataWindow.Print.quality='0'"
                               " DataWindow.Print.DocumentName='O~'Brien'")
                    .arg(QString::fromUtf8(typed))))
                << text.toStdString();
            EXPECT_EQ(d("datawindow.print.page.range") + d("datawindow.zoom") + d("datawindow.print.copies"), before);
            EXPECT_EQ(shownFileDialog(), nullptr);
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("all.pdf"))));
        }
    });
}

TEST_F(DwSvrPrint, PrintToFileWritesThePageRangeTwiceIntoAPdfOfTheChosenName)
{
    addRows();
    sheet->setText(QStringLiteral("城市/机场"));
    const QString chosen = dir.filePath(QStringLiteral("it's ~report"));   // typed without extension
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        QApplication::processEvents();
        click(t->rb_pages);
        type(t->sle_page_range, QStringLiteral("2-3"));
        type(t->em_copies, QStringLiteral("2"));
        click(t->cbx_print_to_file);

        testsupport::UiDriver ui;
        QString title, filters, proposed;
        // The handler has to be in place before the print button is clicked, since the dialog is
        // dealt with while that click is still running.
        ui.onFileDialog([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters().join(u'|');
            // These are the object names inside Qt's own widget dialog; a native file dialog would
            // not offer such children.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && buttons);
            proposed = name->text();
            // The folder is changed first, so the bare file name typed below lands in the
            // temporary folder.
            dialog->setDirectory(dir.path());
            QPushButton* save = buttons->button(QDialogButtonBox::Save);
            name->clear();
            testsupport::keyClicks(name, QFileInfo(chosen).fileName());
            EXPECT_TRUE(QTest::qWaitFor([save] { return save->isEnabled(); }, 3000));
            testsupport::keyClick(name, Qt::Key_Return);
            // Closes a dialog that refused the name; left open, it would keep the test waiting
            // instead of failing.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the save dialog did not take the name";
                dialog->reject();
            }
        });
        Boxes boxes;
        click(t->cb_print_ok);
        EXPECT_EQ(ui.driven, 1);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(title, QStringLiteral("Print To File"));
        EXPECT_EQ(filters, QStringLiteral("PDF (*.pdf *.PDF)"));
        EXPECT_EQ(proposed, QStringLiteral("城市-机场.pdf"));  // the sheet's title, a PDF
    });
    const QString file = chosen + QStringLiteral(".pdf");
    EXPECT_EQ(d("datawindow.print.filename"), file);   // the quote and tilde kept
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_EQ(pdfPages(file), 4);   // pages 2 and 3, two copies
    // The document title keeps its slash; only the proposed file name had it replaced by a hyphen.
    EXPECT_EQ(testsupport::pdfInfo(file, QStringLiteral("Title")), QStringLiteral("城市/机场"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("all.pdf"))));
}

TEST_F(DwSvrPrint, AFailedPrintIsShownAndTheCancelledFileDialogSendsNothing)
{
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        QApplication::processEvents();
        // A file dialog cancelled: no command, no print, no message.
        click(t->cbx_print_to_file);
        // Differs from the quality of 0 in force, so a command sent in spite of the cancelled
        // dialog would show.
        click(t->rb_quality_3);
        {
            // The block ends this `Boxes` before the second half creates its own, as its
            // destructor clears the hook.
            testsupport::UiDriver ui;
            ui.onFileDialog([](QFileDialog* dialog) { testsupport::keyClick(dialog, Qt::Key_Escape); });
            Boxes boxes;
            click(t->cb_print_ok);
            EXPECT_EQ(ui.driven, 1);
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(d("datawindow.print.quality"), QStringLiteral("0"));
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("all.pdf"))));
        }
        // A printer that is not there: the print fails and says why.
        click(t->cbx_print_to_file);
        // Without the redirection the print has to look up the named printer, and that name is
        // made not to exist.
        rt::ui::setPrintToFile(QString());
        ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Printer='ticketry missing printer'")), QString());
        Boxes boxes;
        click(t->cb_print_ok);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first, QStringLiteral("错误信息"));
        EXPECT_EQ(boxes.shown[0].second, QStringLiteral("打印失败：找不到打印机 ticketry missing printer"));
        EXPECT_EQ(d("datawindow.print.quality"), QStringLiteral("3"));   // the command was applied
    });
}

TEST_F(DwSvrPrint, PrinterSetUpCancelledStillReadsThePrinterAgain)
{
    // Switched on beforehand so that the last check can tell whether the printer set-up leaves the
    // preview as it was.
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.Preview=yes")), QString());
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        QApplication::processEvents();
        // A text no printer query would return, so the match below proves that the field was
        // filled again even though the dialog was cancelled.
        t->sle_printer->setText(QStringLiteral("stale"));
        testsupport::UiDriver ui;
        ui.onModal([](QWidget* dialog) { testsupport::keyClick(dialog, Qt::Key_Escape); });
        click(t->cb_print_printer);
        EXPECT_EQ(ui.driven, 1);
        EXPECT_EQ(t->sle_printer->text(), d("datawindow.printer"));
        EXPECT_EQ(d("datawindow.print.preview"), QStringLiteral("yes"));
    });
}
