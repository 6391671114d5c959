// A sale typed in from the main window, with real keys and clicks: tickets
// stocked in through "票证入库" and issued through "票证领用", then
// "机票维护" opened from the menu (a second choice brings the same sheet
// forward), two passengers typed with their properties filling while the
// numbers are typed, a repeated number refused, the customer picked with the
// finder and filled into both rows, the face and two segments typed, and the
// save pressed: the check passes and asks its question; answered 否, the
// sale stays unsaved, and closing the sheet asks the save question.
#include "office_fixture.h"
#include "support/gridui.h"
#include "support/helpviewer.h"
#include "support/menubar.h"

#include "sales/faces_support.h"

#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"
#include "finance/w_tkt_refund.h"

#include <QFile>
#include <QLineEdit>

namespace {

using testsupport::settle;

class SaleEntryRound : public testsupport::SaleRoundTest {};

TEST_F(SaleEntryRound, TwoPassengersTypedAndChecked)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockAndIssue(QStringLiteral("23000011"), QStringLiteral("23000013"));
    ASSERT_TRUE(main->sheets().empty());

    auto* w = openSaleEntry();
    ASSERT_TRUE(w);
    testsupport::chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票维护"));
    EXPECT_EQ(main->sheets().size(), 1);
    EXPECT_EQ(w_tkt_input::running(), w);

    // Passenger 1: the properties fill at the number's eighth digit.
    testsupport::click(w->cb_pass_i);
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("pass"), QStringLiteral("zhang/san"));
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
    ASSERT_TRUE(testsupport::focusCell(w->dw_pass, 1, QStringLiteral("tkt_no")));
    for (QChar digit : QStringLiteral("2300001")) {
        testsupport::keyClicks(QString(digit));
        EXPECT_TRUE(w->dw_pass->getItem(1, QStringLiteral("tkt_status")).isNull());
    }
    testsupport::keyClicks(QStringLiteral("1"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("cplb")), QStringLiteral("S"));
    testsupport::keyClick(Qt::Key_Tab);
    settle();

    // Passenger 2: the first number again is refused, then the next one.
    testsupport::click(w->cb_pass_i);
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("pass"), QStringLiteral("li/si"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("air_code3"), QStringLiteral("999"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("tkt_no"), QStringLiteral("23000011"));
    EXPECT_EQ(lastText(), QStringLiteral("票号重复！\r\n重复位置：第1行"));
    EXPECT_EQ(w->dw_pass->getColumnName(), QStringLiteral("tkt_no"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("tkt_no"), QStringLiteral("23000012"));
    EXPECT_EQ(w->dw_pass->getItemString(2, QStringLiteral("tkt_status")), QStringLiteral("N"));

    // The customer picked with the finder and filled into both rows.
    ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C001"));
    EXPECT_EQ(w->dw_pass->getItemString(2, QStringLiteral("co_no")), QStringLiteral("C001"));

    // The face in front and two segments.
    ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/SHA"), 2));
    u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
    EXPECT_EQ(face->getItemString(1, QStringLiteral("origin_des")), QStringLiteral("PEK/SHA"));
    EXPECT_EQ(w->dw_seg->getItemString(2, QStringLiteral("seg_id")), QStringLiteral("2"));

    clearMessages();
    answerWith({2});
    testsupport::click(w->cb_save);
    settle();
    ASSERT_EQ(messages().size(), 1u) << qPrintable(lastText());
    EXPECT_EQ(lastText(), QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));

    // Closed with the sale not saved: the save question, answered 否.
    clearMessages();
    answerWith({2});
    EXPECT_EQ(rt::ui::close(w), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
    EXPECT_TRUE(stored(QStringLiteral("tick_saled"), QStringLiteral("flow_id")).isEmpty());
}

// In the main window, whose menu binds F1 to the system's help and Shift+F1
// to the about box: both keys pressed in a control of the sale entry open
// the shipped help at the ticket face's section, and the frame's items do
// not follow.
TEST_F(SaleEntryRound, HelpKeysInsideTheSheetOpenItsHelp)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    ASSERT_TRUE(viewer.putShippedHelp());  // the help as it ships
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票维护"));
    auto* w = sheet<w_tkt_input>();
    ASSERT_TRUE(w);
    settle();
    bool aboutShown = false;
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_about")) != nullptr; },
            [&] {
                aboutShown = true;
                rt::ui::close(rt::ui::findOpenWindow(QStringLiteral("w_about")));
            });

    testsupport::click(w->cb_pass_i);
    ASSERT_EQ(w->dw_pass->setColumn(QStringLiteral("tkt_no")), 1);
    const struct {
        QWidget* into;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {{testsupport::gridFocus(w->dw_pass), Qt::NoModifier}, {w->sle_co_no->widget(), Qt::ShiftModifier}};
    for (const auto& p : presses) {
        ASSERT_TRUE(p.into && w->widget()->isAncestorOf(p.into));
        testsupport::giveFocus(p.into);
        settle();
        QFile::remove(viewer.installFolder() + QStringLiteral("/../args.txt"));
        testsupport::keyClick(p.into, Qt::Key_F1, p.modifiers);
        settle();
        ASSERT_TRUE(viewer.waitForViewer()) << int(p.modifiers);
        EXPECT_TRUE(viewer.recorded().contains(QStringLiteral("orvexhelp.html#ticket-face")))
            << qPrintable(viewer.recorded());
    }
    QTest::qWait(200);  // a second viewer, had the frame's help followed
    EXPECT_TRUE(viewer.recorded().contains(QStringLiteral("orvexhelp.html#ticket-face")));
    EXPECT_FALSE(aboutShown);
    answerWith({2});  // the passenger row added: the save question, 否
    EXPECT_EQ(rt::ui::close(w), 1);
}

// F1 in any sheet the help indexes opens its own section (the frame's help
// does not follow); Shift+F1 stays the about box; a sheet the index does
// not name leaves F1 to the frame, whose help is the start page.
TEST_F(SaleEntryRound, F1InASheetOpensItsSectionOfTheHelp)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    ASSERT_TRUE(viewer.putShippedHelp());
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
    auto* w = sheet<w_tkt_refund>();
    ASSERT_TRUE(w);
    settle();
    QWidget* into = w->em_tkt_no->lineEdit();
    testsupport::giveFocus(into);
    testsupport::keyClick(into, Qt::Key_F1);
    settle();
    ASSERT_TRUE(viewer.waitForViewer());
    EXPECT_EQ(viewer.recorded().count(u'\n'), 1) << qPrintable(viewer.recorded());
    EXPECT_TRUE(viewer.recorded().contains(QStringLiteral("orvexhelp.html#w_tkt_refund")))
        << qPrintable(viewer.recorded());

    // The index without the sheet: the frame's start page.
    QFile index(viewer.installFolder() + QStringLiteral("/orvexhelp.index"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(index.readAll()).split(u'\n');
    index.close();
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("w_tkt_refund=")); });
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(lines.join(u'\n').toUtf8());
    index.close();
    QFile::remove(viewer.installFolder() + QStringLiteral("/../args.txt"));
    testsupport::giveFocus(into);
    testsupport::keyClick(into, Qt::Key_F1);
    settle();
    ASSERT_TRUE(viewer.waitForViewer());
    EXPECT_TRUE(viewer.recorded().endsWith(QStringLiteral("/kovhlp.html\n"))) << qPrintable(viewer.recorded());
    EXPECT_EQ(rt::ui::close(w), 1);
}

}  // namespace
