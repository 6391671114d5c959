// The sale history sheet and its tab, read on both backends through the
// sheet as the operator drives it: the default week from the server's
// clock, the ticket lookup and its messages, the three linked read-only
// pages, and that nothing on them is ever written.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"
#include "support/queryplan.h"
#include "support/uidriver.h"

#include "runtime/datetime.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/definition.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/procedures.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"
#include "runtime/ui/datawindow_paint.h"
#include "sales/w_tkt_history.h"
#include "shell/serverclock.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::columnValues;
using testsupport::giveFocus;
using testsupport::shownText;
using testsupport::keyClicks;

// The list's items: 1 "999-国航", 2 "781-东航". The server's day is
// 10 March 2026, so the default period runs from 3 March 00:00.
class SaleHistory : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        clock_ = std::make_unique<testsupport::ServerClockStandIn>("2026-03-10 15:20:00");
        addStockAirlines();
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }

    void addTicket(qint32 id, const char* code, const char* number, qint32 flowId = 0)
    {
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, flow_id) "
                            "VALUES (?, 'CA', ?, ?, ?, 'Y', ?)"),
             {id, QString::fromLatin1(code), QString::fromLatin1(number), flowId ? "S" : "N",
              flowId ? rt::Value(flowId) : rt::Value()});
        ASSERT_COMMITS(tr());
    }
    // A sold ticket: its stock row, its sale row at `stamp` and `segments`
    // segments, then the sale logged as "INS".
    void addSale(qint32 flowId, const char* code, const char* number, const char* stamp, const char* fare,
                 int segments = 1)
    {
        addTicket(flowId + 100, code, number, flowId);
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                            "co_no, sale_fare, emp_no, dt_do) VALUES (?, ?, ?, ?, 'P', 'D', ?, 'C001', ?, 'E01', ?)"),
             {flowId, flowId + 100, QString::fromLatin1(code), QString::fromLatin1(number),
              QStringLiteral("乘客%1").arg(flowId), rt::Value(*rt::Decimal::parse(fare)),
              rt::Value(rt::datetime(QString::fromLatin1(stamp)))});
        for (int s = 1; s <= segments; ++s)
            exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2) VALUES (?, ?, 'PEK', ?, "
                                "'CA')"),
                 {flowId, s, QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'))});
        ASSERT_COMMITS(tr());
        ASSERT_EQ(pf_tkt_log(flowId, QStringLiteral("INS"), QStringLiteral("E01")), 1);
        ASSERT_COMMITS(tr());
    }
    QString lastMessage() const
    {
        return messages().empty() ? QString() : messages().back().title + QLatin1Char('|') + messages().back().text;
    }
    // The ticket query as the operator makes it: a list item and a number.
    void askTicket(w_tkt_history* w, int item, const QString& number)
    {
        w->ddlb_1->of_selectitem(item);
        w->ddlb_1_selectionchanged(item);
        w->em_tkt_no->setText(number);
        w->em_tkt_no_qarn_editchanged();
        w->cb_check_clicked();
        testsupport::settle();
    }
    w_tkt_history* openHistory()
    {
        auto* w = openSheet<w_tkt_history>();
        testsupport::settle();
        return w;
    }

    std::unique_ptr<testsupport::ServerClockStandIn> clock_;
};

// Opening shows the server's week, both ends included to the last moment of
// the end's minute, with the sums of what is listed; the sheet's own
// seconds are kept though the boxes show minutes.
TEST_F(SaleHistory, OpensOnTheServerWeekToItsLastMoment)
{
    addSale(11, "999", "1000000011", "2026-03-03 00:00:00", "100.10");
    addSale(12, "781", "1000000012", "2026-03-10 23:59:59.500", "200.20");  // within the last second
    addSale(13, "999", "1000000013", "2026-03-02 23:59:59.999", "1.00");    // the day before
    addSale(14, "999", "1000000014", "2026-03-11 00:00:00", "1.00");        // the day after
    // A sale whose stock row is gone is not listed.
    addSale(15, "999", "1000000015", "2026-03-05 09:00:00", "7.00");
    exec(QStringLiteral("DELETE FROM ticket WHERE tkt_id = 115"));
    ASSERT_COMMITS(tr());

    auto* w = openHistory();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;
    EXPECT_EQ(w->em_s->text(), QStringLiteral("2026-03-03 00:00"));
    EXPECT_EQ(w->em_e->text(), QStringLiteral("2026-03-10 23:59"));
    EXPECT_EQ(w->periodEnd(), rt::datetime("2026-03-10 23:59:59.999"));
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_dt"));
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("12"), QStringLiteral("11")}))
        << "by code, then number";
    EXPECT_EQ(shownText(dw_1, 1, QStringLiteral("sum_sale_fare")), QStringLiteral("300.30"));
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_TRUE(messages().empty());

    // A typed end keeps its whole minute; a start after the end lists
    // nothing, silently; a box without a date refuses and reads nothing.
    w->em_s->setText(QStringLiteral("2026/03/10 23:59:00"));
    w->em_e->setText(QStringLiteral("2026/03/10 23:59:00"));
    w->em_e_qarn_editchanged();
    ASSERT_TRUE(w->cb_check_dt->isEnabled());
    w->cb_check_dt_clicked();
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("12")}));
    EXPECT_FALSE(w->cb_check_dt->isEnabled());
    w->em_s->setText(QStringLiteral("2026/03/11 00:00:00"));
    w->cb_check_dt_clicked();
    EXPECT_EQ(dw_1->rowCount(), 0);
    EXPECT_TRUE(messages().empty());
    w->em_s->setText(QString());
    w->em_s_qarn_editchanged();
    EXPECT_FALSE(w->cb_check_dt->isEnabled()) << "an emptied box";
    w->cb_check_dt_clicked();
    EXPECT_EQ(lastMessage(), QStringLiteral("错误信息|检索时间错误！！"));
    EXPECT_FALSE(w->cb_check_dt->isEnabled());
}

// The ticket query's refusals, in order: each leaves the pages and the
// button as they were; a ticket never sold says nothing and ends the query.
TEST_F(SaleHistory, TheTicketQueryRefusesInOrderAndKeepsThePages)
{
    addSale(11, "999", "1000000011", "2026-03-05 10:00:00", "100.00");
    addTicket(50, "999", "1000000050");  // in stock, never sold
    addTicket(51, "999", "1000000051");
    exec(QStringLiteral("UPDATE ticket SET flow_id = 0 WHERE tkt_id = 51"));
    ASSERT_COMMITS(tr());
    auto* w = openHistory();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;
    ASSERT_EQ(dw_1->rowCount(), 1);
    ASSERT_EQ(w->tab_1->dw_2->rowCount(), 1);

    struct {
        int item;
        const char* number;
        const char* message;  // "" none
        bool buttonAfter;
    } const cases[] = {
        {1, "1000000", "错误信息|票号至少八位！！", true},
        {2, "1000000011", "错误信息|本机票不在本票库中？", true},  // the other code
        {1, "10000000", "错误信息|本机票不在本票库中？", true},
        {1, "1000000050", "", false},
        {1, "1000000051", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        clearMessages();
        askTicket(w, c.item, QString::fromLatin1(c.number));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(w->cb_check->isEnabled(), c.buttonAfter);
        EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_dt"));
        EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("11")}));
        EXPECT_EQ(w->tab_1->dw_2->rowCount(), 1);
    }

    // A lookup that fails in the database is told as one without a result
    // and changes nothing.
    exec(QStringLiteral("ALTER TABLE ticket RENAME TO ticket_away"));
    ASSERT_COMMITS(tr());
    clearMessages();
    askTicket(w, 1, QStringLiteral("1000000011"));
    EXPECT_EQ(lastMessage(), QStringLiteral("错误信息|请检查票号，\r\n如再出现该提示，请重起本系统!!"));
    EXPECT_TRUE(w->cb_check->isEnabled());
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_dt"));
    EXPECT_EQ(dw_1->rowCount(), 1);
}

// A found ticket: its sale on page 1 under the flow object, its entries in
// logging order on page 2, the first entry's segments on page 3; another
// entry shows its own segments; the period query puts its object back.
TEST_F(SaleHistory, TheThreePagesFollowTheSaleAndItsEntries)
{
    addSale(11, "999", "1000000011", "2026-03-05 10:00:00", "100.00", 2);
    addSale(12, "999", "1000000012", "2026-03-06 10:00:00", "80.00", 1);
    // The sale modified: three segments now, logged as "UPD".
    exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 120, co_no = 'C002', tkt_ml = 20 WHERE flow_id = 11"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2) VALUES (11, 3, 'CAN', 'SZX', "
                        "'CA')"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(pf_tkt_log(11, QStringLiteral("UPD"), QStringLiteral("E01")), 1);
    ASSERT_COMMITS(tr());
    exec(QStringLiteral("UPDATE ticket_log SET tkt_sk_status = 'P' WHERE flow_id = 11 AND sub_id = 2"));
    ASSERT_COMMITS(tr());

    // What a clerk would see beside the numbers.
    exec(QStringLiteral("UPDATE tick_saled SET hd_ct_code3 = 'PEK-SHA-CAN', face_fare = 1230, tax = 50, protect_fare = "
                        "1100, agent_rec = 'HX7K2Q', air_rec = 'CA/NQ8TZ1', emp_no_sales = 'E01'"));
    ASSERT_COMMITS(tr());

    auto* w = openHistory();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;
    u_dw* dw_2 = w->tab_1->dw_2;
    u_dw* dw_3 = w->tab_1->dw_3;
    ASSERT_EQ(dw_1->rowCount(), 2);
    w->setSize(3600, 1700);  // the room a clerk gives it
    testsupport::settle();
    testsupport::screenshot(w, QStringLiteral("w_tkt_history.png"));
    EXPECT_EQ(columnValues(dw_2, QStringLiteral("flow_id")), QStringList({QStringLiteral("11"), QStringLiteral("11")}));

    askTicket(w, 1, QStringLiteral("1000000011"));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_flow_id"));
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("11")}));
    EXPECT_EQ(columnValues(dw_2, QStringLiteral("sub_id")), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(shownText(dw_2, 1, QStringLiteral("sub_type")), QStringLiteral("销售"));
    EXPECT_EQ(shownText(dw_2, 2, QStringLiteral("sub_type")), QStringLiteral("修改"));
    EXPECT_EQ(shownText(dw_2, 2, QStringLiteral("co_no")), QStringLiteral("C002"));
    EXPECT_EQ(columnValues(dw_3, QStringLiteral("pto")), QStringList({QStringLiteral("S01"), QStringLiteral("S02")}));

    dw_2->setRow(2);
    testsupport::settle();
    EXPECT_EQ(columnValues(dw_3, QStringLiteral("seg_id")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    w->tab_1->selectTab(2);
    testsupport::settle();
    testsupport::screenshot(w, QStringLiteral("w_tkt_history-log.png"));
    w->tab_1->selectTab(1);

    // Back to the period: its object again, and kept on the next query.
    w->cb_check_dt_clicked();
    testsupport::settle();
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_dt"));
    EXPECT_EQ(dw_1->rowCount(), 2);
    dw_1->setRow(2);
    testsupport::settle();
    EXPECT_EQ(columnValues(dw_2, QStringLiteral("flow_id")), QStringList({QStringLiteral("12")}));
    EXPECT_EQ(columnValues(dw_3, QStringLiteral("flow_id")), QStringList({QStringLiteral("12")}));

    // A period without sales empties page 1 and leaves the others.
    w->em_s->setText(QStringLiteral("2020/01/01 00:00:00"));
    w->em_e->setText(QStringLiteral("2020/01/02 00:00:00"));
    w->cb_check_dt_clicked();
    testsupport::settle();
    EXPECT_EQ(dw_1->rowCount(), 0);
    EXPECT_EQ(columnValues(dw_2, QStringLiteral("flow_id")), QStringList({QStringLiteral("12")}));
    EXPECT_EQ(dw_3->rowCount(), 1);
}

// Nothing on the pages is editable or ever written: typing changes no
// cell, the pop-up's delete takes a row out of the view only, and closing
// asks nothing and writes nothing. The tab keeps its margins on resize.
TEST_F(SaleHistory, ThePagesAreReadOnlyAndTheTabFillsTheSheet)
{
    addSale(11, "999", "1000000011", "2026-03-05 10:00:00", "100.00", 2);
    addSale(12, "781", "1000000012", "2026-03-06 10:00:00", "80.00", 1);
    auto* w = openHistory();
    ASSERT_TRUE(w);
    u_tkt_history* tab = w->tab_1;
    struct {
        u_dw* dw;
        int page;
        const char* column;
    } const lists[] = {{tab->dw_1, 1, "passenger"}, {tab->dw_2, 2, "passenger"}, {tab->dw_3, 3, "pto"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.column);
        tab->selectTab(l.page);
        testsupport::settle();
        ASSERT_GT(l.dw->rowCount(), 0);
        const QString before = l.dw->getItemString(1, QString::fromLatin1(l.column));
        ASSERT_TRUE(testsupport::makeActive(w->widget()));
        testsupport::mouseClick(l.dw->view()->viewport(),
                                testsupport::gridCell(l.dw, 1, QString::fromLatin1(l.column)));
        QApplication::processEvents();
        ASSERT_TRUE(testsupport::gridFocus(l.dw));
        testsupport::keyClicks(QStringLiteral("XYZ"));
        testsupport::keyClick(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(l.dw->getItemString(1, QString::fromLatin1(l.column)), before);
        EXPECT_EQ(l.dw->modifiedCount(), 0);
        EXPECT_EQ(l.dw->width(), l.page == 1 ? tab->tabpage_1->width()
                                             : (l.page == 2 ? tab->tabpage_2->width() : tab->tabpage_3->width()));
    }
    EXPECT_NE(testsupport::gridMenu(ui, tab->dw_3, 1, QStringLiteral("pto")).find("删除行"), std::string::npos)
        << "the segments offer no delete";

    tab->selectTab(1);
    testsupport::settle();
    answerWith({1});
    testsupport::gridMenu(ui, tab->dw_1, 1, QStringLiteral("passenger"), QStringLiteral("删除行"));
    testsupport::settle();
    EXPECT_EQ(tab->dw_1->rowCount(), 1);

    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    for (const QSize grow : {QSize(300, 200), QSize(-400, -300)}) {
        w->setSize(w->width() + grow.width(), w->height() + grow.height());
        testsupport::settle();
        EXPECT_EQ(tab->x(), 10);
        EXPECT_EQ(tab->y(), 250);
        EXPECT_EQ(tab->width(), w->workSpaceWidth() - 20);
        EXPECT_EQ(tab->height(), w->workSpaceHeight() - 260);
        EXPECT_EQ(tab->dw_1->height(), tab->tabpage_1->height());
    }
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");

    clearMessages();
    rt::ui::close(w);
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stored(QStringLiteral("tick_saled"), QStringLiteral("flow_id")).size(), 2);
    EXPECT_EQ(stored(QStringLiteral("ticket_log"), QStringLiteral("flow_id")).size(), 2);
}

// Driven by keys: each button follows its boxes, Enter moves on from the
// list to the number to 票号检索 and from the start to the end to 时间检索,
// and Enter on a button runs its query.
TEST_F(SaleHistory, TheButtonsAndTheFocusFollowTheKeys)
{
    addSale(11, "781", "1000000011", "2026-03-05 10:00:00", "100.00");
    addSale(12, "999", "1000000012", "2026-03-01 10:00:00", "100.00");
    auto* w = openHistory();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;
    ASSERT_EQ(dw_1->rowCount(), 1);
    QLineEdit* number = w->em_tkt_no->lineEdit();
    QLineEdit* list = w->ddlb_1->lineEdit();
    ASSERT_NE(list, nullptr);
    // A text that names no code: Enter moves on, with no item current.
    giveFocus(list);
    keyClicks(list, QStringLiteral("x"));
    testsupport::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return number->hasFocus(); }, 2000));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    keyClicks(number, QStringLiteral("10000000"));
    EXPECT_FALSE(w->cb_check->isEnabled()) << "no code chosen";
    giveFocus(list);
    list->selectAll();
    keyClicks(list, QStringLiteral("7"));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 2);
    EXPECT_TRUE(w->cb_check->isEnabled()) << "an item chosen while the number is there";
    giveFocus(number);
    number->selectAll();
    testsupport::keyClick(number, Qt::Key_Backspace);
    EXPECT_FALSE(w->cb_check->isEnabled()) << "the number emptied";
    keyClicks(number, QStringLiteral("1000000011"));
    EXPECT_TRUE(w->cb_check->isEnabled());
    testsupport::keyClick(number, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->cb_check->widget()->hasFocus(); }, 2000));
    testsupport::keyClick(w->cb_check->widget(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_flow_id"));
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("11")}));
    EXPECT_FALSE(w->cb_check->isEnabled());

    QLineEdit* start = w->em_s->lineEdit();
    QLineEdit* end = w->em_e->lineEdit();
    giveFocus(end);
    end->selectAll();
    testsupport::keyClick(end, Qt::Key_Backspace);
    EXPECT_FALSE(w->cb_check_dt->isEnabled()) << "the end emptied";
    giveFocus(start);
    keyClicks(start, QStringLiteral("202603010000"));
    testsupport::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return end->hasFocus(); }, 2000));
    keyClicks(end, QStringLiteral("202603011000"));
    EXPECT_TRUE(w->cb_check_dt->isEnabled());
    testsupport::keyClick(end, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->cb_check_dt->widget()->hasFocus(); }, 2000));
    testsupport::keyClick(w->cb_check_dt->widget(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(dw_1->dataObject(), QStringLiteral("dw_tkt_saled_ask_dt"));
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("12")}))
        << "10:00 to 10:00:59";
    EXPECT_FALSE(w->cb_check_dt->isEnabled());
    EXPECT_TRUE(messages().empty());
}

// The fields clicked and typed into in a clerk's order, each one the chain
// of the field left does not name: what is typed lands in the field
// clicked, and each query finds what its own fields say.
TEST_F(SaleHistory, KeysAfterAClickLandInTheFieldClicked)
{
    addSale(11, "781", "1000000011", "2026-03-05 10:00:00", "100.00");
    addSale(12, "999", "1000000012", "2026-03-01 10:00:00", "100.00");
    auto* w = openHistory();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    u_dw* dw_1 = w->tab_1->dw_1;
    ASSERT_NO_FATAL_FAILURE(testsupport::clickAndTypeEach({
        {w->em_s->lineEdit(), "202603010000"},     // chain: on to the period's end
        {w->ddlb_1->lineEdit(), "7"},              // on to the number
        {w->em_tkt_no->lineEdit(), "1000000011"},  // on to 检索
        {w->em_e->lineEdit(), "202603011000"},
    }));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 2);
    EXPECT_EQ(w->em_tkt_no->text(), QStringLiteral("1000000011"));
    ASSERT_TRUE(w->cb_check->isEnabled());
    testsupport::mouseClick(w->cb_check->widget());
    testsupport::settle();
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("11")}));
    ASSERT_TRUE(w->cb_check_dt->isEnabled());
    testsupport::mouseClick(w->cb_check_dt->widget());
    testsupport::settle();
    EXPECT_EQ(columnValues(dw_1, QStringLiteral("flow_id")), QStringList({QStringLiteral("12")}))
        << "10:00 to 10:00:59";
    EXPECT_TRUE(messages().empty());
}

// "99" typed into the code list completes to "999-国航"; Enter confirms that
// entry and moves to the number, where the next digit goes.
TEST_F(SaleHistory, EnterAfterACompletedCodeConfirmsItAndMovesToTheNumber)
{
    auto* w = openHistory();
    ASSERT_TRUE(w);
    QLineEdit* list = w->ddlb_1->lineEdit();
    ASSERT_NE(list, nullptr);
    giveFocus(list);
    testsupport::keyClicks(QStringLiteral("99"));
    ASSERT_EQ(w->ddlb_1->text(), QStringLiteral("999-国航"));
    testsupport::keyClick(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->em_tkt_no->lineEdit()->hasFocus(); }, 2000));
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 1);
    testsupport::keyClicks(QStringLiteral("2"));
    EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("999-国航"));
    EXPECT_TRUE(w->em_tkt_no->text().startsWith(QLatin1Char('2'))) << qPrintable(w->em_tkt_no->text());
}

// The main menu's item opens the sheet once (the operator holds its
// catalogue row); choosing it again brings the open one to the front.
TEST_F(SaleHistory, TheMenuOpensTheSheetOnce)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    rt::ui::MenuItem* entry = menuItem(QStringLiteral("m_run.m_tkt_ask"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->action()->trigger();
    testsupport::settle();
    auto* first = qobject_cast<w_tkt_history*>(main->activeSheet());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), QStringLiteral("机票历史查询"));
    const auto sheets = main->sheets().size();
    entry->action()->trigger();
    testsupport::settle();
    EXPECT_EQ(main->sheets().size(), sheets);
    EXPECT_EQ(main->activeSheet(), first);
}

// Each history query answers from an index over an analysed table of
// 50,000 sales and reads no table whole: the period by tick_saled's dt_do,
// a sale by its flow number, its entries and segments by their keys, the
// lookup by the stock's code and number; each sale's stock row by its key.
TEST_F(SaleHistory, EachQueryUsesItsIndex)
{
    for (const QString& sql : testsupport::soldTicketsSql(backend(), 50000))
        exec(sql);
    const auto [series, number, stamp] = testsupport::seriesSql(backend(), 50000);
    exec(series
         + QStringLiteral("INSERT INTO ticket_log (flow_id, sub_id, sub_type, air_code3, tkt_no, dt_do) "
                          "SELECT i, 1, 'INS', '999', %1, %2 FROM n")
               .arg(number, stamp));
    exec(series
         + QStringLiteral("INSERT INTO ticket_seg_log (flow_id, sub_id, seg_id, pfrom, pto) "
                          "SELECT i, 1, 1, 'PEK', 'SHA' FROM n"));
    for (const char* table : {"ticket", "tick_saled", "ticket_log", "ticket_seg_log"})
        exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(table)));
    ASSERT_COMMITS(tr());

    struct {
        const char* object;
        rt::Args args;
    } const queries[] = {
        {"dw_tkt_saled_ask_dt",
         {rt::Value(rt::datetime("2024-03-01 00:00:00")), rt::Value(rt::datetime("2024-03-07 23:59:59.999"))}},
        {"dw_tkt_saled_ask_flow_id", {rt::Value(qint32(1234))}},
        {"dw_tkt_history_ask_flow_id", {rt::Value(qint32(1234))}},
        {"dw_tkt_history_ask_seg_flow_id", {rt::Value(qint32(1234)), rt::Value(qint32(1))}},
        {"dw_tkt_find_from_ticket_for_ds", {rt::Value(QStringLiteral("999")), rt::Value(QStringLiteral("0000001234"))}},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.object);
        const QStringList plan = testsupport::objectPlan(tr(), QString::fromLatin1(q.object), q.args);
        ASSERT_FALSE(plan.isEmpty()) << qPrintable(tr().sqlErrText());
        const QString text = plan.join(QLatin1Char('\n'));
        EXPECT_FALSE(testsupport::planReadsATableWhole(backend(), plan)) << qPrintable(text);
        EXPECT_TRUE(testsupport::planUsesAnIndex(backend(), plan)) << qPrintable(text);
    }
    tr().rollback();
}

}  // namespace
