// The airline settlement from the main window, with real keys and clicks: a
// range stocked in through "票证入库", listed on "航空结算及后返", a face
// fare typed into the grid, a sub-range filled with a settle price and a
// rebate, saved; the sheet opened again lists the values, and the stock
// history holds one "ASET" line per saved ticket. The grid printed into a
// file through its service dialog holds every column whole.
#include "office_fixture.h"

#include "support/tempfolder.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/pdftext.h"
#include "support/printui.h"
#include "support/queryrows.h"

#include "finance/w_settle_air.h"
#include "runtime/datetime.h"
#include "runtime/ui/datawindow_print.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using testsupport::settle;

class SettleAirRound : public testsupport::OfficeTest {
protected:
    w_settle_air* openSettlement()
    {
        testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("航空结算及后返"));
        auto* w = sheet<w_settle_air>();
        settle();
        return w;
    }
    void listRange(w_settle_air* w)
    {
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), QStringLiteral("12345678"));
        typeInto(w->em_max->lineEdit(), QStringLiteral("12345682"));
        ASSERT_TRUE(w->cb_check->isEnabled());
        testsupport::click(w->cb_check);
        settle();
    }
    // Each row as shown: number|face|price|settled|rebate|returned|remark.
    static QStringList rows(u_dw* dw)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            QStringList row;
            for (const char* c : {"tkt_no", "face_fare", "settle_fare", "if_settle_air", "tkt_bouns_back",
                                  "if_bouns_back", "tkt_live_cmt"})
                row << testsupport::shownText(dw, r, QString::fromLatin1(c)).trimmed();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(SettleAirRound, ListEditFillSaveAndReopen)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockInFromMenu(QStringLiteral("12345678"), QStringLiteral("12345682"));
    ASSERT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_status")).size(), 5) << qPrintable(lastText());
    clearMessages();

    auto* w = openSettlement();
    ASSERT_TRUE(w);
    listRange(w);
    ASSERT_EQ(w->dw_1->rowCount(), 5) << qPrintable(lastText());
    EXPECT_TRUE(w->cb_save->isEnabled());

    // A face fare typed into the first row (no rate yet: nothing priced).
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("face_fare"), QStringLiteral("1280"));
    EXPECT_EQ(w->dw_1->getItemDecimal(1, QStringLiteral("face_fare")), rt::Decimal(1280));

    // The fill: its range typed over the one copied from the search, a
    // price, a rebate and a remark; 确定 to the question.
    typeInto(w->em_ts->lineEdit(), QString());
    testsupport::keyClick(w->em_ts->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_ts->lineEdit(), QStringLiteral("12345679"));
    typeInto(w->em_te->lineEdit(), QString());
    testsupport::keyClick(w->em_te->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_te->lineEdit(), QStringLiteral("12345680"));
    typeInto(w->em_settle_fare->lineEdit(), QString());
    testsupport::keyClick(w->em_settle_fare->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_settle_fare->lineEdit(), QStringLiteral("1241.6"));
    typeInto(w->em_back->lineEdit(), QString());
    testsupport::keyClick(w->em_back->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w->em_back->lineEdit(), QStringLiteral("25.6"));
    typeInto(w->sle_cmt->lineEdit(), QStringLiteral("MARCH"));
    ASSERT_TRUE(w->cb_fill->isEnabled());
    answerWith({1});
    testsupport::click(w->cb_fill);
    settle();
    EXPECT_FALSE(w->cb_fill->isEnabled());

    // 保存: 是 to the save question.
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    settle();
    EXPECT_EQ(lastText(), QStringLiteral("保存成功！"));
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(rt::ui::close(w), 1);

    // Opened again: the values stand; one history line per saved ticket.
    w = openSettlement();
    ASSERT_TRUE(w);
    listRange(w);
    EXPECT_EQ(rows(w->dw_1),
              QStringList({"12345678|1,280.00||未结|||", "12345679||1,241.60|已结|25.60|已返|MARCH",
                           "12345680||1,241.60|已结|25.60|已返|MARCH", "12345681|||未结|||", "12345682|||未结|||"}));
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT t.tkt_no, l.tkt_sub_type, l.emp_no FROM "
                                                          "tkt_status_log l JOIN ticket t ON t.tkt_id = l.tkt_id "
                                                          "WHERE l.tkt_sub_type = 'ASET' ORDER BY t.tkt_no")),
              QStringList({"12345678|ASET|E01", "12345679|ASET|E01", "12345680|ASET|E01"}));
}

// 服务 ..., the print page, 打印至文件, 确定, as the clerk does it: the file
// proposed after the sheet, keeping that name; the grid, wider than the
// paper, goes on over a second sheet, and every column prints whole, the
// rightmost ones too; the document is titled as the sheet.
TEST_F(SettleAirRound, PrintedIntoAFileEveryColumnStandsWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockInFromMenu(QStringLiteral("12345678"), QStringLiteral("12345682"));
    // The last ticket taken out and voided: values in the rightmost columns.
    exec(QStringLiteral("UPDATE ticket SET co_no_take = 'C001', dt_take = ?, tkt_waste_fare = 50, "
                        "tkt_material_fare = 20, dt_tkt_waste = ? WHERE tkt_no = '12345682'"),
         {rt::Value(rt::datetime(QStringLiteral("2026-03-02 09:30:00"))),
          rt::Value(rt::datetime(QStringLiteral("2026-03-05 16:45:00")))});
    ASSERT_COMMITS(tr());
    clearMessages();
    auto* w = openSettlement();
    ASSERT_TRUE(w);
    listRange(w);
    ASSERT_EQ(w->dw_1->rowCount(), 5) << qPrintable(lastText());

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    QString proposed;
    testsupport::UiDriver files;
    files.onFileDialog([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        proposed = name->text();
        // Another folder chosen, the name proposed kept.
        dialog->setDirectory(dir.path());
        EXPECT_EQ(name->text(), proposed);
        testsupport::pressSave(dialog);
    });
    testsupport::printFromServiceDialog(ui, w->dw_1, 1, QStringLiteral("tkt_no"), true);
    EXPECT_EQ(files.driven, 1);
    EXPECT_EQ(proposed, QStringLiteral("航空结算及后返.pdf"));
    const QString pdf = dir.filePath(QStringLiteral("航空结算及后返.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(testsupport::pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("航空结算及后返"));
    EXPECT_EQ(testsupport::pdfPages(pdf), 3);  // five rows, the grid three times as wide as the paper

    QStringList shown;
    for (const char* title :
         {"序号",     "票证号",       "票号",       "票种",         "状态",         "面价",       "结算扣率",
          "结算价",   "航空结算情况", "航空后返额", "航空后返情况", "活动备注",     "放票结算价", "放票结算",
          "领票公司", "领票时间",     "废票费",     "工本费",       "空票作废时间", "累计"})
        shown << QString::fromUtf8(title);
    for (const char* column :
         {"tkt_no", "co_no_take", "dt_take", "tkt_waste_fare", "tkt_material_fare", "dt_tkt_waste"})
        shown += testsupport::shownText(w->dw_1, 5, QString::fromLatin1(column)).split(QLatin1Char(' '));
    const QRect printable = rt::ui::DwPrintSupport::of(w->dw_1)->pageLayout()->printablePixels();
    EXPECT_EQ(testsupport::notPrintedWhole(pdf, shown, printable.left() * 0.75, (printable.right() + 1) * 0.75)
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "");
    EXPECT_TRUE(messages().empty()) << qPrintable(lastText());
}

}  // namespace
