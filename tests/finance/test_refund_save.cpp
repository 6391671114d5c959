// The refund save: what it stores (every column, both history entries, the
// segment flags of the ticked rows only), that a failure at any step leaves
// the database as it was with the entries still unsaved, and that of two
// refunds of one sold ticket exactly one succeeds.
#include "refund_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"

namespace {

using refundtest::RefundTest;

class RefundSave : public RefundTest {
protected:
    // A sold ticket with three segments, looked up, its fees typed, the
    // first and third segment ticked.
    w_tkt_refund* prepared()
    {
        auto* w = openRefund();
        lookUp(w, QStringLiteral("1000000001"));
        EXPECT_TRUE(w->cb_save->isEnabled());
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("100"));
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_sx_fare"), QStringLiteral("20.05"));
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("live_cmt"), QStringLiteral("客人退票"));
        w->cbx_1->setChecked(true);
        w->cbx_3->setChecked(true);
        return w;
    }
};

TEST_F(RefundSave, StoresTheRefundTheTickedSegmentsAndBothHistories)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00", 3);
    auto* w = prepared();
    clearShown();
    w->cb_save_clicked();
    ASSERT_EQ(shownTexts(), QStringList{QStringLiteral("提示|退票成功！")});
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_status FROM ticket")), QStringList{"R"});
    EXPECT_EQ(row(QStringLiteral("SELECT refund_fare, refund_sx_fare, refund_back, live_cmt, emp_no, receive_fare "
                                 "FROM tick_saled")),
              QStringList{"100.00 20.05 829.95 客人退票 E01 1000.00"});
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("dt_do")).toDateTime(), rt::datetime("2026-03-10 15:20:00"));
    EXPECT_EQ(stored(QStringLiteral("tick_saled"), QStringLiteral("dt_do")).size(), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT seg_id, seg_if_refund FROM tick_seg ORDER BY seg_id")),
              (QStringList{"1 Y", "2 N", "3 Y"}));
    EXPECT_EQ(row(QStringLiteral("SELECT flow_id, sub_type, emp_no, refund_back FROM ticket_log")),
              QStringList{"11 RFD E01 829.95"});
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_id, tkt_sub_type, emp_no, emp_no_bedone FROM tkt_status_log")),
              QStringList{"1 REFUND E01 null"});
    // The refund's own row beside the sale's totals.
    EXPECT_EQ(row(QStringLiteral("SELECT flow_id, back_id, back_kind, fee, charge, back, protect_fare, emp_no, "
                                 "live_cmt FROM tick_saled_back")),
              QStringList{"11 1 R 100.00 20.05 829.95 null E01 客人退票"});
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM tick_saled_back b JOIN tick_saled s "
                                 "ON s.flow_id = b.flow_id AND s.dt_do = b.dt_do")),
              QStringList{"1"});
    // Nothing is left unsaved.
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
    EXPECT_EQ(w->tab_1->dw_2->modifiedCount(), 0);
}

// A failure at each step leaves the database as it was and the entries
// unsaved with cb_save on, the row showing this refund's figures (the sale
// was voided before, its fee of 10.00 kept: 1,000 - 50 - 100 - 10 - 120.05);
// once the fault is gone a second save adds them to the totals once.
TEST_F(RefundSave, AFailureAtAnyStepLeavesTheDatabaseAsItWas)
{
    enum class Step { Stock, Amounts, Operation, Segments, SaleHistory, StockHistory, Commit };
    const struct {
        Step step;
        const char* what;
        const char* text;  // the save's own message ("" when the framework reports)
    } cases[] = {
        {Step::Stock, "stock row changed meanwhile",
         "错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！"},
        {Step::Amounts, "sale record refused", ""},
        {Step::Operation, "operation row refused", ""},
        {Step::Segments, "segments refused", ""},
        {Step::SaleHistory, "sale history fails", "错误信息|写入机票历史失败，本次退票未保存！！"},
        {Step::StockHistory, "stock history fails", "错误信息|写入票证历史失败，本次退票未保存！！"},
        {Step::Commit, "commit refused", "错误信息|提交退票失败，本次退票未保存！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table :
             {"ticket", "tick_saled_back", "tick_saled", "tick_seg", "ticket_log", "ticket_seg_log", "tkt_status_log"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        ASSERT_COMMITS(tr());
        addSale(11, 1, "1000000001", "1000.00", "50.00", 3, "W");
        exec(QStringLiteral("UPDATE tick_saled SET waste_fare = 10, refund_back_w = 100"));
        exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, back) "
                            "VALUES (11, 1, 'W', 10, 100)"));
        ASSERT_COMMITS(tr());
        auto* w = prepared();
        std::unique_ptr<testsupport::ProcedureStandIn> failing;
        const auto failProc = [&](const char* name) {
            failing = std::make_unique<testsupport::ProcedureStandIn>(
                QString::fromLatin1(name),
                [](rt::ProcedureCall& call) { return call.fail(QStringLiteral("测试故障")); });
        };
        switch (c.step) {
        case Step::Stock: {
            // Another operator's refund of the ticket, on a second connection.
            auto other = connectAnother();
            ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1")));
            ASSERT_COMMITS(*other);
            break;
        }
        case Step::Amounts: breakTable(QStringLiteral("tick_saled"), false); break;
        case Step::Operation: breakTable(QStringLiteral("tick_saled_back"), false, QStringLiteral("INSERT")); break;
        case Step::Segments: breakTable(QStringLiteral("tick_seg"), false); break;
        case Step::SaleHistory: failProc("ap_tktface_log"); break;
        case Step::StockHistory: failProc("ap_tkt_status_log"); break;
        case Step::Commit: breakTable(QStringLiteral("tick_saled"), true); break;
        }
        const QString before = footprint();
        clearShown();
        w->cb_save_clicked();
        EXPECT_EQ(footprint(), before);
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_TRUE(w->cb_save->isEnabled());
        if (*c.text)
            EXPECT_TRUE(!shownTexts().isEmpty() && shownTexts()[0].startsWith(QString::fromUtf8(c.text)))
                << shownTexts().join("/").toStdString();
        else
            EXPECT_FALSE(messages().empty()) << "the framework reports its database error";
        EXPECT_FALSE(shownTexts().contains(QStringLiteral("提示|退票成功！")));
        EXPECT_GT(w->dw_1->modifiedCount(), 0) << "the refund row stays unsaved";
        EXPECT_EQ(testsupport::rowTexts(w->dw_1, {"refund_fare", "refund_sx_fare", "refund_back"}),
                  QStringList{"100.00 20.05 719.95"})
            << "this refund's figures";

        failing.reset();
        if (c.step == Step::Amounts || c.step == Step::Segments || c.step == Step::Commit)
            mendTable(c.step == Step::Segments ? QStringLiteral("tick_seg") : QStringLiteral("tick_saled"),
                      c.step == Step::Commit);
        if (c.step == Step::Operation)
            mendTable(QStringLiteral("tick_saled_back"), false);
        if (c.step == Step::Stock)
            continue;  // that ticket is no longer this sheet's to refund
        clearShown();
        w->cb_save_clicked();
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示|退票成功！")}) << shownTexts().join("/").toStdString();
        EXPECT_EQ(row(QStringLiteral("SELECT refund_fare, refund_back, waste_fare, refund_back_w, live_cmt "
                                     "FROM tick_saled")),
                  QStringList{"100.00 719.95 10.00 100.00 客人退票"});
        EXPECT_EQ(row(QStringLiteral("SELECT back_id, back_kind, fee, charge, back FROM tick_saled_back "
                                     "ORDER BY back_id")),
                  (QStringList{"1 W 10.00 null 100.00", "2 R 100.00 20.05 719.95"}));
        EXPECT_EQ(row(QStringLiteral("SELECT seg_if_refund FROM tick_seg ORDER BY seg_id")),
                  (QStringList{"Y", "N", "Y"}));
        EXPECT_EQ(row(QStringLiteral("SELECT tkt_status FROM ticket")), QStringList{"R"});
    }
}

// A failed save leaves the segment grid as it was: the operator then unticks
// a segment and saves again, and only the segments ticked now are stored as
// refunded.
TEST_F(RefundSave, SegmentFlagsFollowTheBoxesOfTheSaveThatStores)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00", 3);
    auto* w = prepared();
    testsupport::click(w->cbx_2);
    ASSERT_TRUE(w->cbx_2->isChecked());
    {
        testsupport::ProcedureStandIn failing(QStringLiteral("ap_tktface_log"), [](rt::ProcedureCall& call) {
            return call.fail(QStringLiteral("测试故障"));
        });
        testsupport::click(w->cb_save);
    }
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(row(QStringLiteral("SELECT seg_if_refund FROM tick_seg ORDER BY seg_id")), (QStringList{"N", "N", "N"}));
    for (long n = 1; n <= 3; ++n)
        EXPECT_EQ(w->tab_1->dw_2->getItemString(n, QStringLiteral("seg_if_refund")), QStringLiteral("N")) << n;
    EXPECT_EQ(w->tab_1->dw_2->modifiedCount(), 0);
    testsupport::click(w->cbx_2);
    testsupport::click(w->cbx_3);
    ASSERT_FALSE(w->cbx_2->isChecked() || w->cbx_3->isChecked());
    clearShown();
    testsupport::click(w->cb_save);
    ASSERT_EQ(shownTexts(), QStringList{QStringLiteral("提示|退票成功！")});
    EXPECT_EQ(row(QStringLiteral("SELECT seg_if_refund FROM tick_seg ORDER BY seg_id")), (QStringList{"Y", "N", "N"}));
}

// Two sheets load one sold ticket; each refunds it. The first stores its
// refund, the second fails whole, changes nothing and says why.
TEST_F(RefundSave, OfTwoRefundsOfOneTicketExactlyOneSucceeds)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00", 2);
    auto* first = openRefund();
    lookUp(first, QStringLiteral("1000000001"));
    auto* second = openRefund();
    lookUp(second, QStringLiteral("1000000001"));
    testsupport::typeIntoCell(first->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("100"));
    testsupport::typeIntoCell(second->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("300"));
    clearShown();
    first->cb_save_clicked();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示|退票成功！")});
    const QString after = footprint();
    clearShown();
    second->cb_save_clicked();
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！")});
    EXPECT_EQ(footprint(), after);
    EXPECT_EQ(row(QStringLiteral("SELECT refund_back FROM tick_saled")), QStringList{"850.00"});
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")), QStringList{"REFUND"});
}

}  // namespace
