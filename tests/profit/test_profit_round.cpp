// The profit reports from the main window: "机票利润" opens on the default
// period and prints it through the report's service dialog into a PDF;
// "员工毛利" lists a number range typed as the operator does; the saves'
// closing by title closes both.
#include "profit_fixture.h"

#include "support/tempfolder.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/pdftext.h"
#include "support/printui.h"
#include "support/shown.h"

#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"
#include "shell/sheets.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::settle;

// Plays the operator's round in the main window: rows are stored first, then the window is opened,
// a report is chosen from the menu and worked by keys or its print dialog. The tests look the
// sheet up among the main window's sheets after each menu choice or close, so openMain must have
// succeeded before that.
class ProfitRound : public profittest::ProfitTest {
protected:
    template <class T> T* sheet() const
    {
        // Compares the exact class. A qobject_cast to w_profit would also accept an open w_ml_rp,
        // which derives from it, and the check that the profit sheet has closed could then find
        // the wrong sheet. T needs its own Q_OBJECT, or its staticMetaObject would be its base's.
        for (rt::ui::Window* s : main->sheets())
            if (s->metaObject() == &T::staticMetaObject)
                return static_cast<T*>(s);
        return nullptr;
    }
    void TearDown() override
    {
        // The print target outlives the sheet and the test's temporary folder, so it is cleared
        // here, where it also happens after a failed ASSERT has cut the test short.
        rt::ui::setPrintToFile(QString());
        ProfitTest::TearDown();
    }
};

TEST_F(ProfitRound, TheProfitReportShowsTheWeekAndPrintsIt)
{
    // The two tickets of the week make the totals looked for in print: 18.60 and 21.40 are 40.00,
    // 980.00 and 1,020.00 are 2,000.00. The third, if listed, would change both.
    addTicket(1, "999", "66000001", "2004-02-25 09:00:00", "18.60", "980.00");
    addTicket(2, "999", "66000002", "2004-03-02 15:00:00", "21.40", "1020.00");
    addTicket(3, "999", "66000003", "2004-02-20 09:00:00", "99.00", "1.00");  // before the week
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("机票利润"));
    auto* w = sheet<w_profit>();
    ASSERT_TRUE(w);
    settle();
    EXPECT_EQ(w->text(), QStringLiteral("机票利润"));
    EXPECT_EQ(w->em_s->text(), QStringLiteral("2004/02/25 00:00:00"));
    EXPECT_EQ(w->em_e->text(), QStringLiteral("2004/03/03 23:59:59"));
    ASSERT_EQ(w->dw_1->rowCount(), 2);

    // Printed from the report's own menu: 服务 ..., the print page, 确定.
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString pdf = dir.filePath(QStringLiteral("profit.pdf"));
    // Set before the dialog runs, so that the job goes into the PDF and not to a printer.
    rt::ui::setPrintToFile(pdf);
    testsupport::printFromServiceDialog(ui, w->dw_1, 1, QStringLiteral("tkt_no"), false);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(testsupport::pdfPages(pdf), 2);  // the grid, its amounts whole, wider than the paper
    EXPECT_EQ(testsupport::pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("机票利润"));  // the sheet's title
    const QString text = testsupport::pdfText(pdf);
    // Column captions, both ticket numbers, both totals and the count's label: the print holds the
    // heading, the rows and the summary.
    for (const char* shown : {"利润", "结算价", "66000001", "66000002", "40.00", "2,000.00", "张数"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("66000003")));
    // The temporary folder is deleted with dir at the end of the test, so the PDF is copied out
    // when a folder for pictures is named.
    if (const QByteArray folder = qgetenv("TICKETRY_SCREENSHOTS"); !folder.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(folder) + QStringLiteral("/w_profit_print.pdf"));
    EXPECT_TRUE(messages().empty());
}

// Goes from field to field with Return alone, the way the sheet is worked without a mouse.
TEST_F(ProfitRound, TheGrossMarginListsATypedRangeAndTheSavesCloseBothSheets)
{
    // The stock-ins and the sales are all in January, before the opening week, so the sheet opens
    // empty and the two rows can come only from the typed range.
    addTicket(1, "999", "77000001", "2004-01-02 09:00:00", "0.00");
    addTicket(2, "999", "77000002", "2004-01-02 09:00:00", "0.00");
    addSale(1, 1, "999", "77000001", "2004-01-05 09:00:00", "E01", "12.00");
    addSale(2, 2, "999", "77000002", "2004-01-06 09:00:00", "E02", "8.50");
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("员工毛利"));
    auto* w = sheet<w_ml_rp>();
    ASSERT_TRUE(w);
    settle();
    EXPECT_EQ(w->dw_1->rowCount(), 0) << "nothing this week";

    QLineEdit* list = w->ddlb_1->lineEdit();
    testsupport::giveFocus(list);
    // A single 9 begins both entries of the list; the first, 999, is taken, as the rows found
    // below show.
    testsupport::keyClicks(list, QStringLiteral("9"));
    QLineEdit* start = w->em_min->lineEdit();
    testsupport::giveFocus(start);
    testsupport::keyClicks(start, QStringLiteral("77000001"));
    testsupport::keyClick(start, Qt::Key_Return);
    QLineEdit* end = w->em_max->lineEdit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return end->hasFocus(); }, 2000));
    // No ticket has this number: a bound only limits the range and need not exist.
    testsupport::keyClicks(end, QStringLiteral("77000009"));
    testsupport::keyClick(end, Qt::Key_Return);
    // A disabled widget cannot take the focus in Qt, so this wait also shows that the finished
    // entry has enabled the button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->cb_tkt_no->widget()->hasFocus(); }, 2000));
    testsupport::keyClick(w->cb_tkt_no->widget(), Qt::Key_Return);  // Enter clicks the focused button
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->dw_1->rowCount() == 2; }, 2000));
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_no")), QStringList({"77000001", "77000002"}));
    // 12.00 and 8.50, the margins of both operators.
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("sum_tkt_ml")), QStringLiteral("20.50"));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 2, QStringLiteral("emp_no")), QStringLiteral("李四"));

    // The sale, refund and void saves close the two reports by title.
    testsupport::chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("机票利润"));
    ASSERT_TRUE(sheet<w_profit>());
    // Each call must return true, so each title has to match a sheet that is open; that is why the
    // profit report was opened beside the gross margin first.
    for (const char* title : {"机票利润", "员工毛利"})
        EXPECT_TRUE(rt::callFunction(QStringLiteral("uf_close_sheet"), {rt::Value(QString::fromUtf8(title))})->toBool())
            << title;
    settle();
    // Looked up afresh, since the pointer w may no longer be used once its sheet is closed.
    EXPECT_FALSE(sheet<w_profit>());
    EXPECT_FALSE(sheet<w_ml_rp>());
    EXPECT_TRUE(messages().empty());
}

}  // namespace
