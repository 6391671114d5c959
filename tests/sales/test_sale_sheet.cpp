// The sale entry sheet as a whole: what a freshly opened sheet shows and how
// other parts of the program reach it.
#include "sales_fixture.h"
#include "support/fieldkeys.h"
#include "support/helpviewer.h"
#include "support/uidriver.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using SaleSheet = salestest::SaleSheetTest;

TEST_F(SaleSheet, OpensAsAnEmptyNewSale)
{
    EXPECT_EQ(w->text(), QStringLiteral("机票维护"));
    EXPECT_EQ(w_tkt_input::running(), w.data());
    EXPECT_FALSE(w->cb_pass_check->isVisible());
    EXPECT_TRUE(w->cb_co_no_fill->isVisible());
    EXPECT_FALSE(w->cb_co_no_fill->isEnabled());
    EXPECT_FALSE(w->st_pass->isEnabled());
    EXPECT_EQ(w->dw_pass->rowCount(), 0);
    EXPECT_EQ(w->dw_seg->rowCount(), 0);
    EXPECT_FALSE(w->ib_bro_save);
    EXPECT_EQ(w->il_tkt_id_old, 0);
    ASSERT_TRUE(w->tab_face);
    EXPECT_EQ(w->tab_face->uf_get_index(), 1);
    const QStringList pages{"国内机打本票", "国内BSP票", "国际机打本票", "国际BSP票", "国际手开本票"};
    const std::vector<rt::ui::TabPage*> shown{w->tab_face->tabpage_1, w->tab_face->tabpage_2, w->tab_face->tabpage_3,
                                              w->tab_face->tabpage_4, w->tab_face->tabpage_5};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(shown[i]) << i;
        EXPECT_EQ(shown[i]->text(), pages[i]);
    }
}

// F1, also with Shift, pressed in a control of the sheet (the passenger
// grid's editor, the customer number) opens "orvexhelp.hlp" (its HTML form)
// of the installation folder at the keyword's anchor; without the file
// nothing opens and the error log says so.
TEST_F(SaleSheet, F1OpensTheHelpAtItsKeyword)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    gnv_app->of_set_errorlogsvr(true);
    testsupport::click(w->cb_pass_i);
    auto inGrid = [&] {
        EXPECT_EQ(w->dw_pass->setColumn(QStringLiteral("tkt_no")), 1);
        return testsupport::gridFocus(w->dw_pass);
    };
    auto inCustomer = [&] {
        testsupport::giveFocus(w->sle_co_no->widget());
        return QApplication::focusWidget();
    };
    QWidget* grid = inGrid();
    ASSERT_TRUE(grid && w->dw_pass->widget()->isAncestorOf(grid));
    testsupport::keyClick(grid, Qt::Key_F1);
    testsupport::settle();
    QTest::qWait(200);
    EXPECT_FALSE(viewer.started());
    QFile log(appFolder() + QStringLiteral("error1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("orvexhelp.hlp"))) << qPrintable(logged);

    QFile file(viewer.installFolder() + QStringLiteral("/orvexhelp.html"));
    QFile index(viewer.installFolder() + QStringLiteral("/orvexhelp.index"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(QStringLiteral("票面信息录入=ticket-face\n").toUtf8());
    file.close();
    index.close();
    const std::function<QWidget*()> controls[] = {inGrid, inCustomer};
    for (const auto& focus : controls) {
        for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QFile::remove(viewer.installFolder() + QStringLiteral("/../args.txt"));
            QWidget* into = focus();
            ASSERT_TRUE(into && w->widget()->isAncestorOf(into));
            testsupport::keyClick(into, Qt::Key_F1, modifiers);
            ASSERT_TRUE(viewer.waitForViewer()) << int(modifiers);
            EXPECT_TRUE(viewer.recorded().contains(QStringLiteral("orvexhelp.html#ticket-face")))
                << qPrintable(viewer.recorded());
        }
    }
}

// "&W外开票入库" opens the stock-in of tickets issued elsewhere once, brings
// it forward when it is open, and closing the sale entry closes it too (the
// passenger row added is a change: the save question, answered 否).
TEST_F(SaleSheet, OutsideStockInOpensOnceAndClosesWithTheSheet)
{
    testsupport::click(w->cb_pass_i);
    testsupport::click(w->cb_wkp);
    testsupport::settle();
    rt::ui::Window* wk = rt::ui::findOpenWindow(QStringLiteral("w_tkt_in_wk"));
    ASSERT_TRUE(wk);
    EXPECT_EQ(wk->frame(), w->frame());
    testsupport::click(w->cb_wkp);
    testsupport::settle();
    int open = 0;
    for (rt::ui::Window* sheet = rt::ui::getFirstSheet(w->frame()); sheet;
         sheet = rt::ui::getNextSheet(w->frame(), sheet))
        open += sheet->className() == QLatin1String("w_tkt_in_wk");
    EXPECT_EQ(open, 1);
    testsupport::click(w->cb_tkt_type);  // bound to nothing
    clearMessages();
    QPointer<rt::ui::Window> stockIn = wk;
    answerWith({2});
    EXPECT_EQ(rt::ui::close(w), 1);
    testsupport::settle();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
    EXPECT_FALSE(stockIn);
    EXPECT_EQ(w_tkt_input::running(), nullptr);
}

// "&N 新机票": the grids emptied, every face one fresh row with its coupons,
// kind and the operator, browse-and-modify left and saving enabled; the page
// in front and the typed customer number stay; twice leaves one row a face.
TEST_F(SaleSheet, ResetStartsANewSale)
{
    testsupport::click(w->cb_pass_i);
    testsupport::click(w->cb_seg_i);
    w->tab_face->selectTab(3);
    w->tab_face->uf_face(1)->setItem(1, QStringLiteral("tkt_i_d"), QStringLiteral("I"));
    w->sle_co_no->setText(QStringLiteral("C001"));
    w->ib_bro_save = true;
    w->il_tkt_id_old = 9;
    w->cb_save->setEnabled(false);
    testsupport::click(w->cb_reset);
    testsupport::click(w->cb_reset);
    EXPECT_EQ(w->dw_pass->rowCount(), 0);
    EXPECT_EQ(w->dw_seg->rowCount(), 0);
    EXPECT_FALSE(w->ib_bro_save);
    EXPECT_EQ(w->il_tkt_id_old, 0);
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->tab_face->uf_get_index(), 3);
    EXPECT_EQ(w->sle_co_no->text(), QStringLiteral("C001"));
    const char* faces[] = {"2 D E01", "2 D E01", "4 I E01", "4 I E01", "4 I E01"};
    for (int page = 1; page <= 5; ++page) {
        u_dw* face = w->tab_face->uf_face(page);
        ASSERT_TRUE(face);
        ASSERT_EQ(face->rowCount(), 1) << page;
        EXPECT_EQ(QStringList({face->getItemString(1, QStringLiteral("jpls")),
                               face->getItemString(1, QStringLiteral("tkt_i_d")),
                               face->getItemString(1, QStringLiteral("emp_no"))})
                      .join(QLatin1Char(' ')),
                  QString::fromLatin1(faces[page - 1]));
    }
}

// "&S 保存" refuses a sale without segments; with segments it runs the
// check, and a sale without passengers stores nothing after the check's
// question: the save ran and stored nothing, so the button stays enabled.
TEST_F(SaleSheet, SaveRunsTheSegmentTestAndTheCheck)
{
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("无航段？"));
    testsupport::click(w->cb_seg_i);
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("无乘客？"));
    EXPECT_TRUE(stored(QStringLiteral("tick_saled"), QStringLiteral("flow_id")).isEmpty());
    EXPECT_TRUE(w->cb_save->isEnabled());
}

}  // namespace
