// The void save: every column and both history lines, a failure at any step
// leaving the database as it was with the entries unsaved, and of a void
// and a refund of one ticket exactly one succeeding.
#include "refund_fixture.h"

#include "support/gridui.h"
#include "support/layoutcheck.h"

namespace wastetest {

using refundtest::RefundTest;

// Drives the void sheet through its real save button against a live database, then compares table
// rows, shown messages and the sheet's own state. Each test adds one sale, and prepared() commits
// it and returns a sheet filled in and ready to save. The failure test installs one fault per step
// after the sheet is loaded and clicks save. It then compares voidFootprint() before and after,
// removes the fault and saves again from the same sheet. The order matters: a fault or a rival
// change has to come after the lookup, or the sheet would load the changed state.
class WasteSave : public RefundTest {
protected:
    // A sold ticket (stock fees 20 + 5.05), looked up, the void fee and a remark typed.
    w_tkt_waste* prepared()
    {
        // The two stock fees add up to the 25.05 later expected in protect_fare.
        exec(QStringLiteral("UPDATE ticket SET tkt_waste_fare = 20, tkt_material_fare = 5.05 WHERE tkt_id = 1"));
        // Also commits the sale the caller added, so the rollback of a failed save cannot take the
        // test's own rows with it.
        EXPECT_COMMITS(tr());
        auto* w = openWaste();
        lookUp(w, QStringLiteral("1000000001"));
        EXPECT_TRUE(w->cb_save->isEnabled());
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("waste_fare"), QStringLiteral("100.10"));
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("live_cmt"), QStringLiteral("客人作废"));
        return w;
    }
    // Joins the rows of four tables into one text, so that a single comparison shows whether a
    // save left anything behind. The operation rows of tick_saled_back are not part of it; the
    // failure test checks those after its second save.
    QString voidFootprint()
    {
        QStringList parts;
        for (const char* sql : {"SELECT tkt_status FROM ticket",
                                "SELECT waste_fare, refund_back_w, protect_fare, live_cmt, emp_no FROM tick_saled",
                                "SELECT sub_type FROM ticket_log", "SELECT tkt_sub_type FROM tkt_status_log"})
            parts << row(QString::fromLatin1(sql)).join(QLatin1Char(','));
        return parts.join(QLatin1Char('\n'));
    }
};

TEST_F(WasteSave, StoresTheVoidAndBothHistories)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00", 2);
    auto* w = prepared();
    // Drops whatever the lookup showed, so the next comparison sees the save's messages alone.
    clearShown();
    w->cb_save_clicked();
    ASSERT_EQ(shownTexts(), QStringList{QStringLiteral("提示|费票成功！")});
    // After a success the button is off, so a second click cannot void the ticket again.
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_status FROM ticket")), QStringList{"W"});
    // The amount to pay back is 1000.00 received less the 100.10 fee less the 50.00 given to
    // addSale, which is 849.90. It goes into refund_back_w, while refund_back stays null.
    EXPECT_EQ(row(QStringLiteral("SELECT waste_fare, refund_back_w, protect_fare, live_cmt, emp_no, receive_fare, "
                                 "refund_back FROM tick_saled")),
              QStringList{"100.10 849.90 25.05 客人作废 E01 1000.00 null"});
    EXPECT_EQ(stored(QStringLiteral("tick_saled"), QStringLiteral("dt_do")).size(), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT seg_if_refund FROM tick_seg")), (QStringList{"N", "N"}));
    EXPECT_EQ(row(QStringLiteral("SELECT flow_id, sub_type, emp_no FROM ticket_log")), QStringList{"11 WST E01"});
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_id, tkt_sub_type, emp_no, emp_no_bedone FROM tkt_status_log")),
              QStringList{"1 FW E01 null"});
    EXPECT_EQ(row(QStringLiteral("SELECT flow_id, back_id, back_kind, fee, charge, back, protect_fare, emp_no, "
                                 "live_cmt FROM tick_saled_back")),
              QStringList{"11 1 W 100.10 null 849.90 25.05 E01 客人作废"});
    // A successful save also clears the sheet's modified flags; a failed one has to keep them.
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
}

TEST_F(WasteSave, AFailureAtAnyStepLeavesTheDatabaseAsItWas)
{
    enum class Step { Stock, Amounts, Operation, SaleHistory, StockHistory, Commit };
    // An empty text means that only the presence of some message is checked, not its wording.
    const struct {
        Step step;
        const char* what;
        const char* text;
    } cases[] = {
        {Step::Stock, "stock row changed meanwhile",
         "错误信息|该机票的销售记录已被修改，本次作废未保存，请重新检索！！"},
        {Step::Amounts, "sale record refused", ""},
        {Step::Operation, "operation row refused", ""},
        {Step::SaleHistory, "sale history fails", "错误信息|写入机票历史失败，本次作废未保存！！"},
        {Step::StockHistory, "stock history fails", "错误信息|写入票证历史失败，本次作废未保存！！"},
        {Step::Commit, "commit refused", "错误信息|提交作废失败，本次作废未保存！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds the same sale 11 again, so the rows of the previous case have to go
        // first.
        for (const char* table :
             {"ticket", "tick_saled_back", "tick_saled", "tick_seg", "ticket_log", "ticket_seg_log", "tkt_status_log"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        ASSERT_COMMITS(tr());
        addSale(11, 1, "1000000001", "1000.00", "50.00", 2);
        auto* w = prepared();
        // Declared outside the switch so that the failing procedure is still in place when save is
        // clicked; resetting it further down takes it away before the second attempt.
        std::unique_ptr<testsupport::ProcedureStandIn> failing;
        const auto failProc = [&](const char* name) {
            failing = std::make_unique<testsupport::ProcedureStandIn>(
                QString::fromLatin1(name),
                [](rt::ProcedureCall& call) { return call.fail(QStringLiteral("测试故障")); });
        };
        switch (c.step) {
        // A second connection changes the ticket after the sheet has read it, and commits, so the
        // save meets a status other than the one it loaded.
        case Step::Stock: {
            auto other = connectAnother();
            ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1")));
            ASSERT_COMMITS(*other);
            break;
        }
        case Step::Amounts: breakTable(QStringLiteral("tick_saled"), false); break;
        case Step::Operation: breakTable(QStringLiteral("tick_saled_back"), false, QStringLiteral("INSERT")); break;
        case Step::SaleHistory: failProc("ap_tktface_log"); break;
        case Step::StockHistory: failProc("ap_tkt_status_log"); break;
        // The flag is true for this case alone: the table accepts the statement and the refusal
        // comes at the commit. mendTable() is given the same flag.
        case Step::Commit: breakTable(QStringLiteral("tick_saled"), true); break;
        }
        // Taken after the fault is in place, because the stock case itself sets the status to R
        // and that change must survive the failed save.
        const QString before = voidFootprint();
        clearShown();
        w->cb_save_clicked();
        EXPECT_EQ(voidFootprint(), before);
        // The failed save must end its transaction, not leave it open on the shared connection.
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_TRUE(w->cb_save->isEnabled());
        if (*c.text)
            EXPECT_TRUE(!shownTexts().isEmpty() && shownTexts()[0].startsWith(QString::fromUtf8(c.text)))
                << shownTexts().join("/").toStdString();
        else
            EXPECT_FALSE(messages().empty());
        // The typed fee and remark still count as unsaved, which is what lets the second click
        // below store them without retyping.
        EXPECT_GT(w->dw_1->modifiedCount(), 0);

        failing.reset();
        if (c.step == Step::Amounts || c.step == Step::Commit)
            mendTable(QStringLiteral("tick_saled"), c.step == Step::Commit);
        if (c.step == Step::Operation)
            mendTable(QStringLiteral("tick_saled_back"), false);
        // This sheet still holds the status from before the other connection's change, so saving
        // again could not succeed without a new lookup.
        if (c.step == Step::Stock)
            continue;
        clearShown();
        w->cb_save_clicked();
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示|费票成功！")}) << shownTexts().join("/").toStdString();
        EXPECT_EQ(row(QStringLiteral("SELECT waste_fare, refund_back_w, live_cmt FROM tick_saled")),
                  QStringList{"100.10 849.90 客人作废"});
        // Exactly one operation row, numbered 1, shows that the failed attempt left none behind.
        EXPECT_EQ(row(QStringLiteral("SELECT back_id, back_kind, back FROM tick_saled_back")),
                  QStringList{"1 W 849.90"});
        EXPECT_EQ(row(QStringLiteral("SELECT tkt_status FROM ticket")), QStringList{"W"});
        rt::ui::close(w);
    }
}

// A void sheet and a refund sheet load one sold ticket; the refund is saved
// first (no fee typed: the sale's figures stay as they were, only the
// ticket's status changed), so the void fails whole and says the sale
// changed.
TEST_F(WasteSave, OfAVoidAndARefundOfOneTicketExactlyOneSucceeds)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00", 2);
    // Both sheets load the ticket before either saves, so the void still works from the
    // unsold-back state when the refund has gone through.
    auto* waste = prepared();
    auto* refund = openRefund();
    lookUp(refund, QStringLiteral("1000000001"));
    refund->cb_save_clicked();
    // Taken after the refund, so the comparison below proves that the failed void changed nothing
    // the refund had stored.
    const QString after = voidFootprint();
    clearShown();
    waste->cb_save_clicked();
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("错误信息|该机票的销售记录已被修改，本次作废未保存，请重新检索！！")});
    EXPECT_EQ(voidFootprint(), after);
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_status FROM ticket")), QStringList{"R"});
}

// The sheet with a loaded sale, as a clerk sees it.
TEST_F(WasteSave, LoadedSheetLaysOutCleanly)
{
    addSale(11, 1, "1000000001", "1280.00", "30.00", 2);
    // Fills the fields addSale leaves to the test, so the layout is measured with realistic text
    // widths.
    exec(QStringLiteral("UPDATE tick_saled SET tax = 50, sale_fare = 1280, passenger = '王小明', "
                        "origin_des = 'PEK/SHA', face_fare = 1230"));
    exec(QStringLiteral("UPDATE tick_seg SET flight = 'CA1501', class = 'Y', status = 'OK', seg_face_fare = 615"));
    ASSERT_COMMITS(tr());
    auto* w = prepared();
    testsupport::settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
    // The save button starts 15 units to the right of the data window's edge.
    EXPECT_EQ(w->dw_1->x() + w->dw_1->width() + 15, w->cb_save->x());
    // The picture shows the whole face and void row: the sheet as wide as
    // they are, the splitter dragged up.
    w->setSize(5400, w->height());
    // Imitates a drag: the bar is placed at 1000 and its mouse release handler is called directly,
    // after which the layout is checked a second time.
    w->st_horz->setY(1000);
    w->st_horz_qarn_mouseup(0, 0, 0);
    testsupport::settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
    testsupport::screenshot(w, QStringLiteral("w_tkt_waste.png"));
}

}  // namespace wastetest
