// w_tkt_in's input controls driven by real key presses: type-ahead in the
// code lists, the ten-digit number masks, the rules that enable the four
// buttons, the stock-in form's field rules, what the form shows, and the
// sheet's layout.
#include "stock_fixture.h"

#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/recordedboxes.h"

#include "stock/w_tkt_in_wk.h"

#include "framework-ext/w_response.h"
#include "runtime/strings.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using stocktest::StockSheetTest;
using testsupport::giveFocus;
using testsupport::keyClicks;

// A stand-in for the customer finder, registered only where no loaded
// library has the real one: it notes the number it was opened with and
// answers finderAnswer.
QString finderParm;
QString finderAnswer;
class w_find_co_no : public w_response {
    Q_OBJECT
public:
    using w_response::w_response;
    Q_INVOKABLE qint32 open() override
    {
        w_response::open();
        finderParm = rt::message()->stringParm();
        rt::ui::closeWithReturn(this, finderAnswer);
        return 0;
    }
};
void standInForFinder()
{
    if (!rt::findClass(QStringLiteral("w_find_co_no")))
        rt::registerClass(&w_find_co_no::staticMetaObject, [] { return new w_find_co_no; });
}

class StockControls : public StockSheetTest {};

TEST_F(StockControls, TypeAheadCompletesTheCodeAndTheRuleEnablesStockIn)
{
    giveFocus(w->em_min->lineEdit());
    keyClicks(w->em_min->lineEdit(), QStringLiteral("12345678"));
    giveFocus(w->em_max->lineEdit());
    keyClicks(w->em_max->lineEdit(), QStringLiteral("12345679"));
    EXPECT_FALSE(w->cb_1->isEnabled()) << "no code yet";

    QLineEdit* list = w->ddlb_1->lineEdit();
    ASSERT_NE(list, nullptr);
    giveFocus(list);
    keyClicks(list, QStringLiteral("7"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("781-东航"));
    EXPECT_EQ(list->selectedText(), QStringLiteral("81-东航")) << "the completed tail is selected";
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 2);
    EXPECT_TRUE(w->cb_1->isEnabled()) << "enabled on the keystroke that makes the choice";
    // Text that begins no item keeps the choice until Enter, which moves on
    // to the start number and leaves no code chosen; 确定 stays until the
    // next change and then reports the missing code.
    keyClicks(list, QStringLiteral("x"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("7x"));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 2);
    testsupport::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->em_min->lineEdit()->hasFocus(); }, 2000));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    ASSERT_TRUE(w->cb_1->isEnabled());
    testsupport::mouseClick(w->cb_1->widget());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text, QStringLiteral("请选择票证号"));

    // Emptying a number disables it again.
    giveFocus(w->em_max->lineEdit());
    w->em_max->lineEdit()->selectAll();
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(w->cb_1->isEnabled());
}

// The code list takes what a ticket code holds, three characters: a key
// typed past them goes nowhere, a long paste keeps its first three and the
// clerk is told naming the list; an item picked shows whole.
TEST_F(StockControls, TheCodeListTakesAtMostWhatATicketCodeHolds)
{
    testsupport::RecordedBoxes recorded;
    QLineEdit* list = w->ddlb_1->lineEdit();
    ASSERT_NE(list, nullptr);
    giveFocus(list);
    keyClicks(list, QStringLiteral("1234"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("123"));
    EXPECT_TRUE(recorded.boxes.isEmpty()) << "keys typed are not told";

    list->selectAll();
    QApplication::clipboard()->setText(QString(32767, QLatin1Char('5')));
    testsupport::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("555"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.boxes.isEmpty(); }, 5000)) << "the cut was not told";
    EXPECT_EQ(recorded.boxes,
              QStringList({QStringLiteral("提示|粘贴的内容太长，数据项“票证号”最多3个字符，超出的部分已截去！")}));

    list->selectAll();
    keyClicks(list, QStringLiteral("7"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("781-东航"));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 2);
}

TEST_F(StockControls, NumberEditsTakeTenDigitsAndKeepLeadingZeros)
{
    QLineEdit* e = w->em_min->lineEdit();
    giveFocus(e);
    keyClicks(e, QStringLiteral("00a12-345678999"));
    EXPECT_EQ(rt::trim(w->em_min->text()), QStringLiteral("0012345678")) << "digits only, ten at most";
    // Enter with a number moves to the end number; with none it stays.
    testsupport::keyClick(e, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->em_max->lineEdit()->hasFocus(); }, 2000));
}

TEST_F(StockControls, TheEndNumberSwitchesMaintenanceToDelete)
{
    QLineEdit* end = w->em_tick_no_e->lineEdit();
    giveFocus(end);
    keyClicks(end, QStringLiteral("1"));
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_TRUE(w->cb_del->isEnabled());
    testsupport::keyClick(end, Qt::Key_Backspace);
    EXPECT_TRUE(w->cb_check->isEnabled()) << "even without a code or number";
    EXPECT_FALSE(w->cb_save->isEnabled()) << "保存 only over a ticket looked up";
    EXPECT_FALSE(w->cb_del->isEnabled());

    // With an end number, the lookup rule enables 检索 again.
    keyClicks(end, QStringLiteral("1"));
    giveFocus(w->em_tick_no->lineEdit());
    keyClicks(w->em_tick_no->lineEdit(), QStringLiteral("1"));
    EXPECT_FALSE(w->cb_check->isEnabled()) << "no code chosen";
    giveFocus(w->ddlb_2->lineEdit());
    keyClicks(w->ddlb_2->lineEdit(), QStringLiteral("9"));
    EXPECT_TRUE(w->cb_check->isEnabled());
}

struct FormRuleStep {
    const char* column;
    const char* data;
    const char* jpls;  // expected afterwards
};

TEST_F(StockControls, CouponsFollowKindAndDomesticOrInternational)
{
    // Operator's edits, one after another, on a fresh form (P, D, 2).
    const FormRuleStep steps[] = {
        {"tkt_i_d", "I", "4"}, {"tkt_i_d", "D", "2"},  {"tkt_type", "A", "2"}, {"tkt_i_d", "I", "2"},
        {"jpls", "1", "1"},    {"tkt_type", "B", "4"}, {"tkt_i_d", "D", "2"},
    };
    for (const FormRuleStep& s : steps) {
        SCOPED_TRACE(std::string(s.column) + "=" + s.data);
        w->dw_1->setItem(1, QString::fromLatin1(s.column), rt::Value(QString::fromLatin1(s.data)));
        rt::ui::DwObjectRef col(QString::fromLatin1(s.column), QStringLiteral("column"), QStringLiteral("detail"));
        w->dw_1_qarn_after_itemchanged(1, &col, QString::fromLatin1(s.data));
        EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("jpls")), QString::fromLatin1(s.jpls));
    }
}

TEST_F(StockControls, TheOperatorsEditOfTheFormRunsTheRules)
{
    // 国内 to 国际 by the keyboard in the form's own editor: 二联 becomes 四联.
    ASSERT_TRUE(testsupport::focusCell(w->dw_1, 1, QStringLiteral("tkt_i_d")));
    testsupport::keyClick(Qt::Key_Space);  // the next choice
    testsupport::keyClick(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("tkt_i_d")), QStringLiteral("I"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("jpls")), QStringLiteral("4"));
}

// With 机票种类 the current column, a click on the company number (which
// takes no input while the tickets come from an airline) leaves no cell
// taking the keys: Space moves no kind, and the range stocked in next is
// stored 机打本票 as the form shows. Once the clerk moves (Tab and back)
// Space picks the next kind again.
TEST_F(StockControls, SpaceAfterAClickOnACellThatTakesNoInputMovesNoKind)
{
    const QString kind = QStringLiteral("tkt_type");
    ASSERT_TRUE(testsupport::focusCell(w->dw_1, 1, kind));
    ASSERT_EQ(w->dw_1->describe(QStringLiteral("co_no.protect")), QStringLiteral("1"));
    testsupport::clickFaceObject(w->dw_1, QStringLiteral("co_no"));
    EXPECT_EQ(w->dw_1->getColumnName(), kind);
    ASSERT_TRUE(testsupport::gridKeyTarget(w->dw_1)) << "the form holds the focus";
    testsupport::keyClick(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(w->dw_1->getItemString(1, kind), QStringLiteral("P"));

    setRange(1, QStringLiteral("12345678"), QStringLiteral("12345679"));
    answerWith({1});
    w->cb_1_clicked();
    EXPECT_EQ(stored(QStringLiteral("ticket"), QStringLiteral("tkt_type")),
              QStringList({QStringLiteral("P"), QStringLiteral("P")}));

    ASSERT_TRUE(testsupport::focusCell(w->dw_1, 1, kind));
    testsupport::clickFaceObject(w->dw_1, QStringLiteral("co_no"));
    ASSERT_TRUE(testsupport::gridKeyTarget(w->dw_1)) << "the form holds the focus";
    testsupport::keyClick(Qt::Key_Tab);
    testsupport::keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(w->dw_1->getColumnName(), kind);
    testsupport::keyClick(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(w->dw_1->getItemString(1, kind), QStringLiteral("B"));
}

TEST_F(StockControls, APeerAgencyOpensTheCompanyNumberAndAirlineClearsIt)
{
    rt::ui::DwObjectRef origin(QStringLiteral("origin_type"), QStringLiteral("column"), QStringLiteral("detail"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("co_no.protect")), QStringLiteral("1"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("find_cono.visible")), QStringLiteral("0"));
    w->dw_1_qarn_after_itemchanged(1, &origin, QStringLiteral("G"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("co_no.protect")), QStringLiteral("0"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("find_cono.visible")), QStringLiteral("1"));
    w->dw_1->setItem(1, QStringLiteral("co_no"), rt::Value(QStringLiteral("C001")));
    w->dw_1_qarn_after_itemchanged(1, &origin, QStringLiteral("a"));
    EXPECT_TRUE(w->dw_1->getItem(1, QStringLiteral("co_no")).isNull());
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("co_no.protect")), QStringLiteral("1"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("find_cono.visible")), QStringLiteral("0"));
}

TEST_F(StockControls, ThePeerAgencysNumberComesFromTheFinder)
{
    standInForFinder();
    const bool realFinder = rt::findClass(QStringLiteral("w_find_co_no")) != &w_find_co_no::staticMetaObject;
    rt::ui::DwObjectRef origin(QStringLiteral("origin_type"), QStringLiteral("column"), QStringLiteral("detail"));
    rt::ui::DwObjectRef button(QStringLiteral("find_cono"), QStringLiteral("button"), QStringLiteral("detail"));
    w->dw_1->setItem(1, QStringLiteral("origin_type"), rt::Value(QStringLiteral("G")));
    w->dw_1_qarn_after_itemchanged(1, &origin, QStringLiteral("G"));
    if (realFinder)
        GTEST_SKIP() << "the real finder is loaded; its own tests drive it";
    w->dw_1->setItem(1, QStringLiteral("co_no"), rt::Value(QStringLiteral(" C001 ")));
    finderAnswer = QStringLiteral("cancel");
    w->dw_1_buttonclicked(1, 0, &button);
    EXPECT_EQ(finderParm, QStringLiteral("C001")) << "trimmed";
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("co_no")), QStringLiteral(" C001 "));
    finderAnswer = QStringLiteral("C002");
    w->dw_1->setItem(1, QStringLiteral("co_no"), rt::Value::null(rt::Type::String));
    w->dw_1_buttonclicked(1, 0, &button);
    EXPECT_EQ(finderParm, QString()) << "none: the empty text";
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C002"));
}

// The stock-in form of both stock-in sheets shows the six rows the clerk
// fills in and nothing else, scrolled to its end too: the stock row's other
// columns (the status, the keys, the number, the stamps) lie below the
// form's end, as do their captions, never drawn.
TEST_F(StockControls, TheStockInFormShowsOnlyWhatTheClerkFillsIn)
{
    const QSet<QString> shown = {"origin_type_t", "origin_type", "co_no_t", "co_no", "find_cono",
                                 "tkt_type_t", "tkt_type", "tkt_i_d_t", "tkt_i_d", "jpls_t", "jpls",
                                 "cplb_t", "cplb", "tkt_material_fare_t", "tkt_material_fare",
                                 "tkt_waste_fare_t", "tkt_waste_fare", "tkt_comment_t", "tkt_comment"};
    auto* outside = openSheet<w_tkt_in_wk>();
    ASSERT_TRUE(outside);
    for (w_tkt_stock* sheet : {static_cast<w_tkt_stock*>(w.data()), static_cast<w_tkt_stock*>(outside)}) {
        SCOPED_TRACE(sheet->metaObject()->className());
        u_dw* form = sheet->dw_1;
        ASSERT_EQ(form->rowCount(), 1);
        QScrollBar* down = form->view()->verticalScrollBar();
        down->setValue(down->maximum());
        testsupport::settle();
        rt::ui::DwPainter* p = form->painter();
        p->sync();
        QSet<QString> drawn;
        for (const rt::ui::DwItem& it : p->items())
            if (!it.outside && p->isVisible(it, 1))
                drawn << it.name;
        EXPECT_EQ(drawn - shown, QSet<QString>()) << "drawn on the form besides what the clerk fills in";
        // The lookup shows for a peer agency's stock only.
        EXPECT_EQ(shown - drawn - QSet<QString>{"find_cono"}, QSet<QString>()) << "not drawn";
        // Nothing but the band's empty foot lies below the remark: the
        // form scrolls no further than its end.
        const rt::ui::DwItem* remark = p->item(QStringLiteral("tkt_comment"));
        ASSERT_TRUE(remark);
        EXPECT_LT(p->bandHeight(rt::ui::BandKind::Detail) - remark->rect.bottom(), 24);
    }
    rt::ui::close(outside);
}

TEST_F(StockControls, TheSheetLaysItselfOutAndTheSplitterKeepsItsShare)
{
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    EXPECT_EQ(w->dw_1->height(), (w->workSpaceHeight() - 472) / 2);
    EXPECT_EQ(w->st_1->y(), w->dw_1->y() + w->dw_1->height());
    EXPECT_EQ(w->st_f->width(), 0);
    EXPECT_EQ(w->dw_3->y() + w->dw_3->height(), w->workSpaceHeight() - 16);

    // Dropped lower: dw_1 taller, and a resize keeps the proportion.
    w->st_1->setY(w->st_1->y() + 100);
    w->st_1_qarn_mouseup(0, 0, 0);
    const double share = double(w->dw_1->height()) / (w->workSpaceHeight() - 472);
    w->setSize(w->width() + 200, w->height() + 300);
    EXPECT_NEAR(double(w->dw_1->height()) / (w->workSpaceHeight() - 472), share, 0.01);
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    // A work space lower than the rows gives the forms no height, never a
    // negative one, and a drop there keeps the share.
    const int height = w->height();
    w->setSize(w->width(), 500);
    EXPECT_GE(w->dw_1->height(), 0);
    EXPECT_GE(w->dw_3->height(), 0);
    const rt::Decimal kept = w->id_bl1;
    w->st_1_qarn_mouseup(0, 0, 0);
    EXPECT_EQ(w->id_bl1, kept);
    w->setSize(w->width(), height);

    // The progress bar: a share of the track, emptied by 0, a zero total
    // changes nothing.
    w->of_run(1, 4);
    EXPECT_EQ(w->st_f->width(), w->st_b->width() / 4);
    w->of_run(3, 0);
    EXPECT_EQ(w->st_f->width(), w->st_b->width() / 4);
    w->of_run(0, 4);
    EXPECT_EQ(w->st_f->width(), 0);

    // A fixture range on screen for the documentation.
    w->ddlb_1->of_selectitem(1);
    w->em_min->setText(QStringLiteral("0012345678"));
    w->em_max->setText(QStringLiteral("0012345699"));
    w->ddlb_2->of_selectitem(2);
    w->em_tick_no->setText(QStringLiteral("12345678"));
    w->em_max_qarn_editchanged();
    w->em_tick_no_qarn_editchanged();
    testsupport::screenshot(w, QStringLiteral("w_tkt_in.png"));
}

}  // namespace

#include "test_stock_controls.moc"
