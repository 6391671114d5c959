// The refund sheet's search: the lookup's refusals, the refund gate (status
// x sale record) with its messages in order, and that no refused lookup
// leaves anything to be saved; the face, segment boxes and amount row an
// admitted ticket loads.
#include "refund_fixture.h"

#include "finance/tktlookup.h"

namespace {

using refundtest::RefundTest;
using RefundLookup = RefundTest;

TEST_F(RefundLookup, GateAnswersByStatusAndSaleRecord)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");         // S with a sale
    addSale(12, 2, "1000000002", "800.00", nullptr, 2, "r");  // refunded, stored lower-case
    addTicket(3, "1000000003", "W");                          // voided, no sale
    addTicket(4, "1000000004", "I", 13);                      // stocked in, flow set
    addTicket(5, "1000000005", "N", 14);                      // blank, flow set
    addTicket(6, "1000000006", "K");                          // other status, no sale
    addTicket(7, "1000000007", "S");                          // sold, flow 0 below
    exec(QStringLiteral("UPDATE ticket SET flow_id = 0 WHERE tkt_id = 7"));
    addSale(15, 8, "1000000008", "300.00", nullptr, 1, nullptr);  // no status at all
    ASSERT_COMMITS(tr());

    const QString warnR = QStringLiteral("错误信息|该机票曾退过!!");
    const QString warnW = QStringLiteral("错误信息|该机票已处理为'废票'");
    const QString noSale = QStringLiteral("错误信息|该机票没有做过票面信息录入！");
    const struct {
        const char* number;
        QStringList shown;
        bool admitted;
    } cases[] = {
        {"1000000001", {}, true},
        {"1000000002", {warnR}, true},
        {"1000000003", {warnW, noSale}, false},
        {"1000000004", {QStringLiteral("错误信息|机票状态不对，\r\n现状态为'入库'")}, false},
        {"1000000005", {QStringLiteral("错误信息|机票状态不对，\r\n现状态为'空白票'")}, false},
        {"1000000006", {noSale}, false},
        {"1000000007", {noSale}, false},
        {"1000000008", {}, true},
        {" 1000000001 ", {}, true},
        {"100000001", {QStringLiteral("错误信息|本机票不在本票库中？")}, false},
    };
    auto* w = openRefund();
    ASSERT_TRUE(w && w->cb_ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Each search starts after an admitted one, so a refusal must clear it.
        lookUp(w, QStringLiteral("1000000001"));
        ASSERT_TRUE(w->cb_save->isEnabled());
        clearShown();
        lookUp(w, QString::fromLatin1(c.number));
        EXPECT_EQ(shownTexts(), c.shown);
        EXPECT_EQ(w->cb_save->isEnabled(), c.admitted);
        if (!c.admitted) {
            EXPECT_EQ(w->il_flow_id, 0);
            EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("flow_id")).isNull(), true) << "amount row cleared";
            EXPECT_EQ(w->tab_1->dw_2->rowCount(), 0) << "segments cleared";
        }
    }
}

// Admit one ticket, refuse another, then press save: nothing is written,
// neither to the refused ticket nor to the one shown before.
TEST_F(RefundLookup, ASaveAfterARefusalChangesNothing)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");
    addTicket(2, "1000000002", "N");
    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000001"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    w->dw_1->setItem(1, QStringLiteral("refund_fare"), rt::Value(*rt::Decimal::parse("100")));
    lookUp(w, QStringLiteral("1000000002"));
    const QString before = footprint();
    clearShown();
    w->cb_save_clicked();
    EXPECT_EQ(footprint(), before);
    EXPECT_TRUE(messages().empty());
}

// A sold ticket whose sale record is missing is refused; nothing to save.
TEST_F(RefundLookup, AMissingSaleRecordIsRefused)
{
    addTicket(1, "1000000001", "S", 77);
    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000001"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("错误信息|该机票没有做过票面信息录入！")});
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(w->il_flow_id, 0);
}

// The segment boxes follow the segment count; the face object follows the
// ticket's kind and type, and a pair outside the five shows an empty face
// while the segments still load.
TEST_F(RefundLookup, FaceAndSegmentBoxesFollowTheTicket)
{
    addSale(11, 1, "1000000001", "100.00", nullptr, 1);
    addSale(12, 2, "1000000002", "100.00", nullptr, 3, "S", "I", "B");
    addSale(13, 3, "1000000003", "100.00", nullptr, 0);
    addSale(14, 4, "1000000004", "100.00", nullptr, 2, "S", "D", "A");
    auto* w = openRefund();
    const auto state = [&] {
        QString s;
        for (u_cbx* b : {w->cbx_1.data(), w->cbx_2.data(), w->cbx_3.data(), w->cbx_4.data()})
            s += !b->isVisible() ? QLatin1Char('-') : b->isChecked() ? QLatin1Char('x') : QLatin1Char('o');
        return s;
    };
    const struct {
        const char* number;
        const char* boxes;
        const char* face;
        long faceRows;
        long segments;
    } cases[] = {
        {"1000000001", "x---", "dw_tkt_saled_d", 1, 1},
        {"1000000002", "ooo-", "dw_tkt_saled_i_bsp", 1, 3},
        {"1000000003", "oooo", "dw_tkt_saled_d", 1, 0},
        {"1000000004", "oo--", "dw_tkt_saled_d", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        lookUp(w, QString::fromLatin1(c.number));
        EXPECT_EQ(state(), QString::fromLatin1(c.boxes));
        EXPECT_EQ(w->tab_1->dw_1->dataObject(), QString::fromLatin1(c.face));
        EXPECT_EQ(w->tab_1->dw_2->rowCount(), c.segments);
        EXPECT_TRUE(w->cb_save->isEnabled());
    }
    // The pair outside the five: an empty face, no earlier ticket's values.
    EXPECT_TRUE(w->tab_1->dw_1->getItem(1, QStringLiteral("flow_id")).isNull());
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E01"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("live_cmt")), QString());
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("dt_do")).toDateTime(), rt::datetime("2026-03-10 15:20:00"));
}

TEST(RefundFaces, FaceObjectByKindAndType)
{
    EXPECT_EQ(finance::tl_face_object("d", "P"), "dw_tkt_saled_d");
    EXPECT_EQ(finance::tl_face_object("D", "B"), "dw_tkt_saled_d_bsp");
    EXPECT_EQ(finance::tl_face_object("I", "A"), "dw_tkt_saled_i_hand");
    EXPECT_EQ(finance::tl_face_object("D", "A"), "");
    EXPECT_EQ(finance::tl_face_object("I", "p"), "") << "the type compares as stored";
}

}  // namespace
