// A stock row's dt_last_do is the time of the last operation on its ticket:
// the sales charts and the segment-sales report place the ticket by it. The
// money rule's figures are derived: when a save or an upgrade writes them
// (the set's margin and profit kept on its first ticket, the refill over the
// whole database), the row keeps its time; only the ticket operated on is
// stamped.
#include "refund_fixture.h"

#include "support/gridui.h"

#include "sharedkit/salemoney.h"

namespace {

using refundtest::RefundTest;

const char* const kFirstTime = "2026-01-05 09:30:00";
const char* const kSecondTime = "2026-01-06 10:00:00.500";

class LastOperation : public RefundTest {
protected:
    QDateTime lastDo(int tktId)
    {
        std::vector<rt::Value> r;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT dt_last_do FROM ticket WHERE tkt_id = ?"), {tktId}, r));
        tr().rollback();
        return r.empty() || r[0].isNull() ? QDateTime() : r[0].toDateTime();
    }
    QString profit(int tktId)
    {
        return row(QStringLiteral("SELECT tkt_profit FROM ticket WHERE tkt_id = %1").arg(tktId)).value(0);
    }
    // The stock rows' times set back to known days: dt_last_do written on
    // its own is no operation, so it stays as written.
    void setOldTimes()
    {
        exec(QStringLiteral("UPDATE ticket SET dt_last_do = ? WHERE tkt_id = 1"), {rt::datetime(kFirstTime)});
        exec(QStringLiteral("UPDATE ticket SET dt_last_do = ? WHERE tkt_id = 2"), {rt::datetime(kSecondTime)});
        ASSERT_COMMITS(tr());
        ASSERT_EQ(lastDo(1), rt::datetime(kFirstTime));
        ASSERT_EQ(lastDo(2), rt::datetime(kSecondTime));
    }
    // A set of two tickets (flows 11 and 12, stock rows 1 and 2) of 2,400.00
    // received on a face of 2,300.00, its money as the rule keeps it.
    void addSet()
    {
        addSale(11, 1, "1000000001", "2400.00", nullptr, 1);
        addSale(12, 2, "1000000002", "2400.00", nullptr, 1);
        exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11, face_fare = 2300, "
                            "kind_face = 'CNY', tkt_sk_status = 'Y'"));
        ASSERT_EQ(sk_money_fill(tr()), 1) << tr().sqlErrText().toStdString();
        ASSERT_COMMITS(tr());
    }
};

}  // namespace

// The refund of the set's second ticket through the refund sheet: the rule
// moves the set's profit on the first ticket's stock row in the same save,
// and that row keeps its time; the second ticket, refunded, is stamped.
TEST_F(LastOperation, ARefundOfASetsSecondTicketLeavesTheFirstTicketsTime)
{
    ASSERT_NO_FATAL_FAILURE(addSet());
    const QString before = profit(1);
    EXPECT_EQ(before, QStringLiteral("100.00")) << "the set's profit on its first ticket";
    ASSERT_NO_FATAL_FAILURE(setOldTimes());

    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000002"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_back"), QStringLiteral("1000"));
    clearShown();
    testsupport::click(w->cb_save);
    EXPECT_EQ(shownTexts().value(0), QStringLiteral("提示|退票成功！"));
    EXPECT_EQ(rt::ui::close(w), 1);

    EXPECT_EQ(row(QStringLiteral("SELECT tkt_id, tkt_status FROM ticket ORDER BY tkt_id")),
              (QStringList{"1 S", "2 R"}));
    EXPECT_NE(profit(1), before) << "the save rewrote the first ticket's profit";
    EXPECT_EQ(lastDo(1), rt::datetime(kFirstTime)) << "the first ticket keeps the time of its last operation";
    EXPECT_NE(lastDo(2), rt::datetime(kSecondTime)) << "the refunded ticket is stamped";
    EXPECT_TRUE(lastDo(2).isValid());
}

// The refill an upgrade runs (migrations 0018, 0020, 0021, 0024) puts every
// derived figure right and moves no ticket's time.
TEST_F(LastOperation, ARefillOfTheMoneyKeepsEveryTicketsTime)
{
    ASSERT_NO_FATAL_FAILURE(addSet());
    exec(QStringLiteral("UPDATE ticket SET tkt_profit = 999"));
    ASSERT_COMMITS(tr());
    ASSERT_NO_FATAL_FAILURE(setOldTimes());

    ASSERT_EQ(sk_money_fill(tr()), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_id, tkt_profit FROM ticket ORDER BY tkt_id")),
              (QStringList{"1 100.00", "2 0.00"}))
        << "the refill put the figures right";
    EXPECT_EQ(lastDo(1), rt::datetime(kFirstTime));
    EXPECT_EQ(lastDo(2), rt::datetime(kSecondTime));
}
