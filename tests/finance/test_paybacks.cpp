// Paybacks count earlier ones: a sale refunded and voided several times, one
// sheet per operation as the operator works. Each row loads with the new
// operation's amounts empty and everything paid back before shown beside
// the formula; the payback typed or worked out is this operation's; the
// sale row keeps the totals and each operation its own row; a payback that
// would bring the total paid back above the amount received is refused with
// nothing written. A ticket of a conjunction set is proposed its share
// while others of its set stand, the last one the rest. Two operators on one
// sale never share an operation's number, and the migration brings a sale's
// earlier figures into the table.
#include "collection_fixture.h"

#include "support/dbfixture.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/queryrows.h"

#include "runtime/schema.h"
#include "sharedkit/salemoney.h"

#include <QDir>
#include <QFile>

namespace {

using refundtest::RefundTest;
using collecttest::CollectionTest;

// One operation as a clerk makes it.
struct PaybackStep {
    char kind;              // 'R' refund, 'W' void
    const char* fee;        // typed into the fee ("" types nothing)
    const char* charge;     // the refund's handling charge ("" types nothing)
    const char* typedBack;  // typed over the payback afterwards ("" keeps it)
    const char* before;     // everything paid back before, as the row shows it
    const char* back;       // the payback on the row when saved
    const char* answer;     // the first message of the save
    const char* number = "1000000001";  // the ticket looked up
    const char* note = nullptr;         // the row's note on its set (nullptr: not looked at)
};

const char* const kRefunded = "提示|退票成功！";
const char* const kVoided = "提示|费票成功！";

class Paybacks : public collecttest::CollectionTest {
protected:
    using RefundTest::lookUp;
    // Opens the step's sheet, looks the ticket up, types, saves with a click.
    // The sheet is left open.
    w_tkt_lookup_sheet* run(const PaybackStep& s)
    {
        const bool refund = s.kind == 'R';
        w_tkt_lookup_sheet* w = refund ? static_cast<w_tkt_lookup_sheet*>(openRefund()) : openWaste();
        lookUp(w, QString::fromLatin1(s.number));
        EXPECT_TRUE(w->cb_save->isEnabled());
        const QString fee = refund ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare");
        const QString back = refund ? QStringLiteral("refund_back") : QStringLiteral("refund_back_w");
        QStringList fresh{fee, back};
        if (refund)
            fresh << QStringLiteral("refund_sx_fare");
        for (const QString& column : fresh)
            EXPECT_TRUE(w->dw_1->getItem(1, column).isNull())
                << "the new operation starts empty: " << qPrintable(column);
        const QString before = refund ? testsupport::shownText(w->dw_1, 1, QStringLiteral("back_before"))
                                      : testsupport::shownText(w->dw_1, 1, QStringLiteral("own_refund_paid"))
                                            + QLatin1Char('/')
                                            + testsupport::shownText(w->dw_1, 1, QStringLiteral("back_before_w"));
        EXPECT_EQ(before.toStdString(), std::string(s.before)) << "paid back before";
        if (s.note)
            EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("set_note")).toStdString(),
                      std::string(s.note));
        if (*s.fee)
            testsupport::typeIntoCell(w->dw_1, 1, fee, QString::fromLatin1(s.fee));
        if (*s.charge)
            testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_sx_fare"), QString::fromLatin1(s.charge));
        if (*s.typedBack)
            testsupport::typeIntoCell(w->dw_1, 1, back, QString::fromLatin1(s.typedBack));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, back).toStdString(), std::string(s.back)) << "the payback";
        clearShown();
        testsupport::click(w->cb_save);
        EXPECT_EQ(shownTexts().value(0).toStdString(), std::string(s.answer));
        return w;
    }
    // A collection of `amount` on ticket `number`, saved.
    void collect(const char* number, const char* amount)
    {
        auto* w = openCollect<w_tkt_sk>();
        CollectionTest::lookUp(w, QString::fromLatin1(number));
        testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(amount));
        clearShown();
        save(w);
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|收款成功！")});
        EXPECT_EQ(closeUnsaved(w), 1);
    }
    // The sale row's totals: refund_fare refund_sx_fare refund_back
    // waste_fare refund_back_w.
    QStringList totals()
    {
        return row(QStringLiteral(
            "SELECT refund_fare, refund_sx_fare, refund_back, waste_fare, refund_back_w FROM tick_saled"));
    }
    // The operations: back_id kind fee charge back.
    QStringList operations()
    {
        return row(QStringLiteral("SELECT back_id, back_kind, fee, charge, back FROM tick_saled_back "
                                  "ORDER BY flow_id, back_id"));
    }
    void clearSales()
    {
        for (const char* table :
             {"tkt_history_sk", "tick_saled_back", "ticket_log", "ticket_seg_log", "tkt_status_log", "tick_seg", "tick_saled",
              "ticket"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        ASSERT_COMMITS(tr());
    }
};

// Operation after operation on one sale of 1,000.00 (or of nothing
// received): what each row shows and pays back, what is refused, and what
// the sale and its operations hold after.
TEST_F(Paybacks, EachOperationCountsWhatWasPaidBeforeAndNeverMoreThanReceived)
{
    const struct {
        const char* what;
        const char* received;
        const char* paid;
        std::vector<PaybackStep> steps;
        QStringList totals;
        QStringList operations;
        QStringList history;
    } cases[] = {
        // A fee is kept once charged: a later operation never gives it back.
        {"a void, then a refund: the void's fee stays kept, nothing is left to pay back",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided}, {'R', "0", "", "", "900.00", "0.00", kRefunded}},
         {"0.00 null 0.00 100.00 900.00"},
         {"1 W 100.00 null 900.00", "2 R 0.00 null 0.00"},
         {"RFD", "WST"}},
        {"two refunds, rewards paid",
         "1000.00",
         "50.00",
         {{'R', "100", "20", "", "0.00", "830.00", kRefunded}, {'R', "0", "", "", "830.00", "0.00", kRefunded}},
         {"100.00 20.00 830.00 null null"},
         {"1 R 100.00 20.00 830.00", "2 R 0.00 null 0.00"},
         {"RFD", "RFD"}},
        {"a void, a refund, a second void with a fee of its own: that fee is owed",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided},
          {'R', "0", "", "", "900.00", "0.00", kRefunded},
          // The line reads 1,000.00 - 50.00 - 0.00 - 900.00; the note takes
          // the earlier fee.
          {'W', "50", "", "", "0.00/900.00", "-50.00", kVoided, "1000000001", "退还余额（另扣以前各次费用 100.00）"}},
         {"0.00 null 0.00 150.00 850.00"},
         {"1 W 100.00 null 900.00", "2 R 0.00 null 0.00", "3 W 50.00 null -50.00"},
         {"RFD", "WST", "WST"}},
        {"a refund, then a void with a fee of its own: that fee is owed",
         "1000.00",
         nullptr,
         {{'R', "100", "", "", "0.00", "900.00", kRefunded}, {'W', "50", "", "", "900.00/0.00", "-50.00", kVoided}},
         {"100.00 null 900.00 50.00 -50.00"},
         {"1 R 100.00 null 900.00", "2 W 50.00 null -50.00"},
         {"RFD", "WST"}},
        {"two voids",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided}, {'W', "0", "", "", "/900.00", "0.00", kVoided}},
         {"null null null 100.00 900.00"},
         {"1 W 100.00 null 900.00", "2 W 0.00 null 0.00"},
         {"WST", "WST"}},
        {"a payback typed above what is left is refused, then the one worked out is saved",
         "1000.00",
         nullptr,
         {{'W', "100", "", "", "/0.00", "900.00", kVoided},
          {'R', "0", "", "500", "900.00", "500.00",
           "错误信息|实退金额合计（1,400.00）超过实收金额（1,000.00），不能保存！！"},
          {'R', "0", "", "", "900.00", "0.00", kRefunded}},
         {"0.00 null 0.00 100.00 900.00"},
         {"1 W 100.00 null 900.00", "2 R 0.00 null 0.00"},
         {"RFD", "WST"}},
        {"all that was received paid back, then a fee owed",
         "1000.00",
         nullptr,
         {{'R', "0", "", "", "0.00", "1,000.00", kRefunded}, {'W', "100", "", "", "1,000.00/0.00", "-100.00", kVoided}},
         {"0.00 null 1000.00 100.00 -100.00"},
         {"1 R 0.00 null 1000.00", "2 W 100.00 null -100.00"},
         {"RFD", "WST"}},
        {"all paid back, a fee owed, then 100.00 more typed on a refund: refused, the debt is no money",
         "1000.00",
         nullptr,
         {{'R', "0", "", "", "0.00", "1,000.00", kRefunded},
          {'W', "100", "", "", "1,000.00/0.00", "-100.00", kVoided},
          {'R', "0", "", "100", "1,000.00", "100.00",
           "错误信息|实退金额合计（1,100.00）超过实收金额（1,000.00），不能保存！！"}},
         {"0.00 null 1000.00 100.00 -100.00"},
         {"1 R 0.00 null 1000.00", "2 W 100.00 null -100.00"},
         {"RFD", "WST"}},
        {"nothing received: a fee owed is saved, then a payback above it refused",
         nullptr,
         nullptr,
         {{'R', "100", "", "", "0.00", "-100.00", kRefunded},
          // A fee owed is no money paid back: 150.00 would be paid in all.
          // The void row's line counts money only: none paid back by the
          // refund, none besides.
          {'W', "0", "", "150", "0.00/0.00", "150.00",
           "错误信息|实退金额合计（150.00）超过实收金额（0.00），不能保存！！"}},
         {"100.00 null -100.00 null null"},
         {"1 R 100.00 null -100.00"},
         {"RFD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        addSale(11, 1, "1000000001", c.received, c.paid, 1);
        for (const PaybackStep& s : c.steps) {
            const bool refused = QString::fromUtf8(s.answer).startsWith(QStringLiteral("错误信息"));
            const QString before = footprint();
            w_tkt_lookup_sheet* w = run(s);
            EXPECT_EQ(w->cb_save->isEnabled(), refused);
            if (refused) {
                EXPECT_EQ(footprint(), before) << "nothing written";
                EXPECT_EQ(
                    w->dw_1->getItem(1, s.kind == 'R' ? QStringLiteral("refund_back") : QStringLiteral("refund_back_w"))
                        .toDecimal(),
                    *rt::Decimal::parse(s.typedBack))
                    << "the row keeps what was typed";
            }
            EXPECT_EQ(closeUnsaved(w), 1);
        }
        EXPECT_EQ(totals(), c.totals);
        EXPECT_EQ(operations(), c.operations);
        EXPECT_EQ(stored(QStringLiteral("ticket_log"), QStringLiteral("sub_type")), c.history);
    }
}

// Two operators work on one refunded sale at once: the other one's refund
// is saved, on a second connection, between this sheet's lookup and its
// save. When it changed what this refund was worked out from, this save is
// refused whole and a new lookup counts it; when it changed none of it (a
// refund of nothing on a sale of nothing), this save is numbered after it.
TEST_F(Paybacks, TwoOperatorsOnOneSaleNeverShareAnOperation)
{
    const struct {
        const char* what;
        const char* received;
        const char* earlier;  // the first refund's payback
        const char* other;    // the other operator's payback
        const char* shown;    // this sheet's payback for a fee of 0
        bool refused;
        const char* again;  // the payback after a new lookup
        QStringList operations;
    } cases[] = {
        {"the other refund paid back 100.00",
         "1000.00",
         "500.00",
         "100.00",
         "500.00",
         true,
         "400.00",
         {"1 R null null 500.00", "2 R null null 100.00", "3 R 0.00 null 400.00"}},
        {"the other refund paid back nothing",
         nullptr,
         nullptr,
         nullptr,
         "0.00",
         false,
         nullptr,
         {"1 R null null null", "2 R null null null", "3 R 0.00 null 0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        addSale(11, 1, "1000000001", c.received, nullptr, 1, "R");
        exec(QStringLiteral("UPDATE tick_saled SET refund_back = ?"), {money(c.earlier)});
        exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, back) VALUES (11, 1, 'R', ?)"),
             {money(c.earlier)});
        ASSERT_COMMITS(tr());
        auto* w = openRefund();
        lookUp(w, QStringLiteral("1000000001"));
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")).toStdString(),
                  std::string(c.shown));
        {
            auto other = connectAnother();
            ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1")));
            ASSERT_DB_OK(*other, other->execute(
                                     QStringLiteral("UPDATE tick_saled SET refund_back = ?, emp_no = 'E09' "
                                                    "WHERE flow_id = 11"),
                                     {c.other ? rt::Value(*rt::Decimal::parse(c.earlier) + *rt::Decimal::parse(c.other))
                                              : money(nullptr)}));
            ASSERT_DB_OK(
                *other, other->execute(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, back, "
                                                      "emp_no) VALUES (11, 2, 'R', ?, 'E09')"),
                                       {money(c.other)}));
            ASSERT_COMMITS(*other);
        }
        const QString before = footprint();
        clearShown();
        testsupport::click(w->cb_save);
        if (c.refused) {
            EXPECT_EQ(shownTexts(),
                      QStringList{QStringLiteral("错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！")});
            EXPECT_EQ(footprint(), before) << "nothing written";
            EXPECT_TRUE(w->cb_save->isEnabled());
            lookUp(w, QStringLiteral("1000000001"));
            testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
            EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")).toStdString(),
                      std::string(c.again));
            clearShown();
            testsupport::click(w->cb_save);
        }
        EXPECT_EQ(shownTexts().value(0), QStringLiteral("提示|退票成功！"));
        EXPECT_EQ(operations(), c.operations);
        EXPECT_EQ(closeUnsaved(w), 1);
    }
}

// A conjunction set is one sale: its two tickets (flows 11 and 12) hold the
// set's 2,400.00 received; each ticket's payback counts what the other paid
// back, so the set never pays back more than it received, and a payback
// saved on the other ticket since the lookup refuses the save whole. Once
// both are taken back, the set's margin on its first ticket is what the
// customer left: 2,400.00 - 1,000.00 - 1,300.00 = 100.00.
TEST_F(Paybacks, ASetPaysBackFromItsOneAmountReceived)
{
    clearSales();
    addSale(11, 1, "1000000001", "2400.00", nullptr, 1);
    addSale(12, 2, "1000000002", "2400.00", nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11, face_fare = 2300, "
                        "kind_face = 'CNY', tkt_sk_status = 'Y'"));
    ASSERT_COMMITS(tr());
    const PaybackStep steps[] = {
        // The second ticket: 1,000.00 typed back of the whole set's money.
        {'R', "0", "", "1000", "0.00", "1,000.00", kRefunded, "1000000002"},
        // The first: 2,400.00 - 100.00 - the 1,000.00 paid back on the second.
        {'R', "100", "", "", "1,000.00", "1,300.00", kRefunded},
        // A void of the first paying back 200.00 more: 2,500.00 of 2,400.00.
        {'W', "0", "", "200", "1,300.00/1,000.00", "200.00",
         "错误信息|实退金额合计（2,500.00）超过实收金额（2,400.00），不能保存！！"},
    };
    for (const PaybackStep& step : steps) {
        SCOPED_TRACE(step.number);
        w_tkt_lookup_sheet* w = run(step);
        EXPECT_EQ(closeUnsaved(w), 1);
    }
    EXPECT_EQ(row(QStringLiteral("SELECT flow_id, refund_back, tkt_ml FROM tick_saled ORDER BY flow_id")),
              (QStringList{"11 1300.00 100.00", "12 1000.00 0.00"}));

    // Another operator's payback on the first ticket between this sheet's
    // lookup of the second and its save.
    clearSales();
    addSale(11, 1, "1000000001", "2400.00", nullptr, 1);
    addSale(12, 2, "1000000002", "2400.00", nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
    ASSERT_COMMITS(tr());
    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000002"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")), QStringLiteral("1,200.00"))
        << "its share while the first ticket stands";
    {
        auto other = connectAnother();
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1")));
        ASSERT_DB_OK(*other,
                     other->execute(QStringLiteral("UPDATE tick_saled SET refund_back = 2000 WHERE flow_id = 11")));
        ASSERT_COMMITS(*other);
    }
    const QString before = footprint();
    clearShown();
    testsupport::click(w->cb_save);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！")});
    EXPECT_EQ(footprint(), before) << "nothing written";
    lookUp(w, QStringLiteral("1000000002"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("0"));
    EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("refund_back")), QStringLiteral("400.00"))
        << "the new lookup counts the other ticket's payback";
    EXPECT_EQ(closeUnsaved(w), 1);
}

// One ticket of a set taken back at a time, proposals kept as a clerk keeps
// them. While other tickets of the set stand, a ticket is proposed its share
// of the set's money (received and rewards paid shared as the cost is: equal
// parts, cents down, the rest on the first) less its fees (earlier ones
// too) and what it paid back itself; never below 0.00 once anything was
// received, never above what the set has left once every fee charged is
// kept; the last ticket taken back gets what remains: received - rewards
// paid - every fee charged on the set - what was paid back. Taken back to
// its last ticket, the set keeps exactly its fees (and the rewards paid):
// the margin on its first ticket. The margin follows each save (cost shared
// the same way: 2,900.00 over three is 966.68, 966.66, 966.66).
TEST_F(Paybacks, ATicketOfASetIsProposedItsShareAndTheLastOneTheRest)
{
    const auto share = [](const char* n, const char* received, const char* part) {
        return std::string("联程 ") + n + " 张，实收 " + received + "，本张应退份额 " + part;
    };
    const auto last = [](const char* fees, const char* debts = nullptr) {
        return std::string("联程最后一张：退还余额（另扣其他各张费用 ") + fees
               + (debts ? std::string("，已记欠款 ") + debts + " 不重复扣" : std::string()) + "）";
    };
    struct Step {
        PaybackStep step;
        std::string note;
        const char* margin;  // tkt_ml of the set's first ticket after the save
    };
    const struct {
        const char* what;
        int tickets;
        const char* price;
        const char* received;
        const char* paid;  // rewards paid
        const char* cost;
        std::vector<Step> steps;
    } cases[] = {
        {"three collected at 3,000.00: 3,000 - 950 - 880 - 966.68 = 203.32 while the first flies; 270.00 kept",
         3,
         "3000",
         "3000.00",
         nullptr,
         "2900",
         {{{'W', "50", "", "", "/0.00", "950.00", kVoided, "1000000002"},
           share("3", "3,000.00", "1,000.00"),
           "116.66"},  // 3,000 - 950 - 966.68 - 966.66
          {{'R', "100", "20", "", "950.00", "880.00", kRefunded, "1000000003"},
           share("3", "3,000.00", "1,000.00"),
           "203.32"},
          // 3,000 - the fees 50 + 120 + 100 - 1,830: all back, the fees kept.
          {{'R', "100", "", "", "1,830.00", "900.00", kRefunded}, last("170.00"), "270.00"}}},
        {"two, the first first, cents of the share on it; a second void of it gives no fee back",
         2,
         "2000.01",
         "2000.01",
         nullptr,
         "1900",
         {{{'R', "100", "", "", "0.00", "900.01", kRefunded}, share("2", "2,000.01", "1,000.01"), "150.00"},
          // 1,000.01 - 0 - the refund's fee 100.00 - the 900.01 it paid back before.
          {{'W', "0", "", "", "900.01/0.00", "0.00", kVoided}, share("2", "2,000.01", "1,000.01"), "150.00"},
          // 2,000.01 - the fees 100 + 100 - 900.01.
          {{'R', "100", "", "", "900.01", "900.00", kRefunded, "1000000002"}, last("100.00"), "200.00"}}},
        {"never collected: each ticket owes its fees, the last one too",
         2,
         "2000",
         nullptr,
         nullptr,
         "1900",
         // Taken back: its price no longer counts, its fee owed does:
         // 1,000 + 50 - the first's cost 950.
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, share("2", "0.00", "0.00"), "100.00"},
          // 0 - the fees 50 + 120 = -170 owed, -50 of it recorded on the
          // other ticket and still open: 0 - 120 - 50 + 50 on the row.
          {{'R', "100", "20", "", "0.00", "-120.00", kRefunded}, last("50.00", "50.00"), "170.00"}}},
        // The margin is what the customer owes (the prices of the tickets
        // that stand and the fees) less their cost, collected or not:
        // 2,000 + 100 - 1,933.34.
        {"1,500.00 of 3,000.00 collected: shares of 500.00",
         3,
         "3000",
         "1500.00",
         nullptr,
         "2900",
         {{{'R', "100", "", "", "0.00", "400.00", kRefunded, "1000000002"}, share("3", "1,500.00", "500.00"), "166.66"},
          // The refund holds its 500.00; 1,000.00 left for the two that stand.
          {{'W', "0", "", "", "/400.00", "500.00", kVoided, "1000000003"}, share("3", "1,500.00", "500.00"), "133.32"},
          // 1,500 - the fees 100 + 0 + 100 - 900.
          {{'R', "100", "", "", "900.00", "400.00", kRefunded}, last("100.00"), "200.00"}}},
        {"rewards of 30.00 paid, shared too; a fee above the share leaves the rest owed",
         3,
         "1000",
         "1000.00",
         "30.00",
         "900",
         // 333.34 - 10.00 = 323.34, less a fee of 400.00; the margin 666.66 +
         // 400 - 600 - the 20.00 of rewards the two standing keep.
         {{{'R', "400", "", "", "0.00", "-76.66", kRefunded}, share("3", "1,000.00", "323.34"), "446.66"},
          // The refund holds 400.00 (its fee): 600.00 and 20.00 of rewards
          // left for two: 300.00 - 10.00.
          {{'W', "0", "", "", "/0.00", "290.00", kVoided, "1000000002"}, share("3", "1,000.00", "290.00"), "423.33"},
          // 1,000 - 30 - the fee 400 - 290: the 400.00 kept. The debt of
          // 76.66 recorded on the first is paid: net of rewards and paybacks
          // the customer paid 356.66 beyond what the two were paid toward
          // (1,000 - 30 - 290 - (333.34 - 10) - (300 - 10 - 290)), so the
          // note names no debt.
          {{'R', "0", "", "", "290.00", "280.00", kRefunded, "1000000003"}, last("400.00"), "400.00"}}},
        {"2,500.00 typed back on one ticket: the next is proposed what the set has left; no margin moves",
         3,
         "3000",
         "3000.00",
         nullptr,
         "2900",
         {{{'R', "0", "", "2500", "0.00", "2,500.00", kRefunded, "1000000002"},
           share("3", "3,000.00", "1,000.00"),
           "66.66"},  // 2,000 - 1,933.34
          {{'W', "0", "", "", "/2,500.00", "500.00", kVoided, "1000000003"},
           share("3", "3,000.00", "1,000.00"),
           "33.32"},
          {{'R', "0", "", "", "3,000.00", "0.00", kRefunded}, last("0.00"), "0.00"}}},
        {"a ticket sold alone: no note, received - fees - rewards paid",
         1,
         "1000",
         "1000.00",
         "50.00",
         "900",
         {{{'R', "100", "20", "", "0.00", "830.00", kRefunded}, "", "120.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        for (int t = 0; t < c.tickets; ++t)
            addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), c.received, c.paid,
                    1);
        exec(QStringLiteral("UPDATE tick_saled SET sale_fare = ?, face_fare = ?, kind_face = 'CNY'"),
             {money(c.price), money(c.cost)});
        if (c.tickets > 1)
            exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
        ASSERT_COMMITS(tr());
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.step.number);
            PaybackStep step = s.step;
            step.note = s.note.c_str();
            w_tkt_lookup_sheet* w = run(step);
            EXPECT_EQ(closeUnsaved(w), 1);
            EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml FROM tick_saled WHERE flow_id = 11")),
                      QStringList{QString::fromLatin1(s.margin)});
        }
    }
}

// The note of a set's ticket reads whole on both sheets, under the formula
// it explains.
TEST_F(Paybacks, TheSetsNoteReadsWholeOnBothSheets)
{
    clearSales();
    for (int t = 0; t < 3; ++t)
        addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), "123456.78", nullptr,
                1);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
    ASSERT_COMMITS(tr());
    for (const bool refund : {true, false}) {
        SCOPED_TRACE(refund ? "refund" : "void");
        w_tkt_lookup_sheet* w = refund ? static_cast<w_tkt_lookup_sheet*>(openRefund()) : openWaste();
        lookUp(w, QStringLiteral("1000000002"));
        testsupport::typeIntoCell(w->dw_1, 1, refund ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare"),
                                  QStringLiteral("100"));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("set_note")),
                  QStringLiteral("联程 3 张，实收 123,456.78，本张应退份额 41,152.26"));
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
        EXPECT_EQ(closeUnsaved(w), 1);
    }
    // The last ticket's note, at its longest: the other tickets' fees and the
    // part of the debts recorded on them that is still open (200,000.00
    // recorded, 123,456.78 paid beyond what they were paid toward).
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id IN (1, 3)"));
    exec(QStringLiteral("UPDATE tick_saled SET refund_fare = 100000, refund_back = -100000, paid_toward = 0, "
                        "bouns_share = 0 WHERE flow_id IN (11, 13)"));
    ASSERT_COMMITS(tr());
    for (const bool refund : {true, false}) {
        SCOPED_TRACE(refund ? "refund, last" : "void, last");
        w_tkt_lookup_sheet* w = refund ? static_cast<w_tkt_lookup_sheet*>(openRefund()) : openWaste();
        lookUp(w, QStringLiteral("1000000002"));
        testsupport::typeIntoCell(w->dw_1, 1, refund ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare"),
                                  QStringLiteral("100"));
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QStringLiteral("set_note")),
                  QStringLiteral("联程最后一张：退还余额（另扣其他各张费用 200,000.00，已记欠款 76,543.22 不重复扣）"));
        // The line and the note add up: 123,456.78 - 100 - 0 - 0 (nothing
        // paid back) - 200,000.00 + 76,543.22: the 100.00 fee owed.
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1,
                                         refund ? QStringLiteral("refund_back") : QStringLiteral("refund_back_w")),
                  QStringLiteral("-100.00"));
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
        testsupport::screenshot(w, refund ? QStringLiteral("w_tkt_refund-last.png") : QStringLiteral("w_tkt_waste-last.png"));
        EXPECT_EQ(closeUnsaved(w), 1);
    }
}

// A sale taken back to its last ticket, collections and reward payouts
// among the take-backs: each step is a refund or void through its sheet, a
// collection through the collection sheet ('C') or a reward payout through
// the reward sheet ('P'). Hand figures, worked out before the run: the
// payback of each take-back, the margin on the first ticket and the
// collection state (on every ticket) after each step.
// - A ticket taken back is owed its fees, never its price, whether it was
//   paid in full, in part or not at all: what the customer owes is the
//   prices of the tickets that stand and the fees (with the reward shares
//   the take-backs hand back); paying it reads 已收讫 (Y).
// - What a take-back was paid toward is a fact of its moment: of the money
//   received then, earlier take-backs hold theirs (or their fees, if more)
//   and the rest is shared over the tickets that stand.
// - The margin is what the customer owes less the cost of the tickets that
//   stand and the rewards the office is out of: the same collected in full,
//   in part or not at all, and whatever a clerk typed over a proposal.
// - A fee is owed once, and can be paid through the collection sheet.
// - Taken back whole, a sale keeps exactly its fees (or records the
//   shortfall as owed).
TEST_F(Paybacks, ASetTakenBackToItsLastTicketKeepsEveryFee)
{
    struct Step {
        PaybackStep step;      // kind 'C': a collection of `fee` on ticket `number` (`note`: the notice of
                               // its lookup); 'P': a reward payout
        const char* margin;    // tkt_ml of the set's first ticket after it
        const char* state;     // tkt_sk_status of every ticket after it ("" not looked at)
    };
    const auto collect = [](const char* amount, const char* number = "1000000001", const char* notice = nullptr) {
        return PaybackStep{'C', amount, "", "", "", "", "提示信息|收款成功！", number, notice};
    };
    const auto payOut = [](const char* amount, const char* number = "1000000001") {
        return PaybackStep{'P', amount, "", "", "", "", "提示信息|收款成功！", number};
    };
    // 'A': what the collection sheet asks on ticket `number`, nothing
    // entered.
    const auto asks = [](const char* number, const char* notice) {
        return PaybackStep{'A', "", "", "", "", "", "", number, notice};
    };
    const struct {
        const char* what;
        int tickets;
        const char* price;
        const char* received;  // as stored before the first step (nullptr: none)
        const char* paid;      // rewards paid, as stored
        const char* cost;
        std::vector<Step> steps;
        const char* due = nullptr;          // rewards due (bouns_co)
        const char* rewardState = nullptr;  // if_bouns_back after the last step (nullptr: not looked at)
    } cases[] = {
        {"four at 1,000.03, 800.03 collected, 10.01 of rewards paid: shares 200.03 / 200.00 less 2.51 / 2.50",
         4,
         "1000.03",
         "800.03",
         "10.01",
         "900",
         // Prices 250.03, 250.00 x 3; cost 225.00 a ticket; the fees 30 +
         // 25.50 + 40 + 10 = 105.50 kept.
         {{{'W', "30", "", "", "/0.00", "167.50", kVoided, "1000000003"}, "97.52", "P"},
          // The void holds 200.00: 600.03 left for three, shared as their
          // prices are: 200.03 (250.03 of 750.03), 200.00, 200.00; and 7.51
          // of rewards: 2.51, 2.50, 2.50.
          {{'R', "25.50", "", "", "167.50", "172.00", kRefunded, "1000000002"}, "100.52", "P"},
          {{'R', "40", "", "", "339.50", "157.50", kRefunded, "1000000004"}, "118.02", "P"},
          // 800.03 - 10.01 - 105.50 - 497.00.
          {{'R', "10", "", "", "497.00", "187.52", kRefunded}, "105.50", "Y"}}},
        {"three never collected, the second voided unpaid, then 3,000.00 paid: 2,750.00 back in all",
         3,
         "3000",
         nullptr,
         nullptr,
         "2900",
         // 2,000 + 50 owed - 1,933.34.
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, "116.66", "N"},
          {collect("3000"), "116.66", "Y"},
          // The void holds its fee, 2,950.00 is left for two: 1,000.00 each
          // at most, less 100.00.
          {{'R', "100", "", "", "0.00", "900.00", kRefunded, "1000000003"}, "183.32", "Y"},
          // 3,000 - the fees 250 - 900: the fee owed was paid, and frees
          // nothing.
          {{'R', "100", "", "", "900.00", "1,850.00", kRefunded}, "250.00", "Y"}}},
        {"the same, the customer paying what he owes: 2,000.00 for two tickets and the 50.00 fee",
         3,
         "3000",
         nullptr,
         nullptr,
         "2900",
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, "116.66", "N"},
          {collect("2000", "1000000003"), "116.66", "P"},
          {collect("50"), "116.66", "Y"},
          {{'R', "100", "", "", "0.00", "900.00", kRefunded, "1000000003"}, "183.32", "Y"},
          // 2,050 - 250 - 900.
          {{'R', "100", "", "", "900.00", "900.00", kRefunded}, "250.00", "Y"}}},
        {"two never collected, the first voided unpaid then the second: 170.00 owed",
         2,
         "2000.01",
         nullptr,
         nullptr,
         "1900",
         // 1,000.00 + 30 - the second's cost 950.
         {{{'W', "30", "", "", "/0.00", "-30.00", kVoided}, "80.00", "N"},
          // 0 - the fees 30 + 140 = -170, -30 of it recorded already.
          {{'R', "100", "40", "", "0.00", "-140.00", kRefunded, "1000000002"}, "170.00", "N"}}},
        {"three at 3,000.01 collected in part (1,000.00), taken back last to first",
         3,
         "3000.01",
         "1000.00",
         nullptr,
         "2900",
         // Shares of 1,000.00: 333.34, 333.33, 333.33; owed 2,000.01 +
         // 33.33 - 1,933.34.
         {{{'R', "33.33", "", "", "0.00", "300.00", kRefunded, "1000000003"}, "100.00", "P"},
          // The refund holds 333.33: 666.67 left for two.
          {{'W', "0", "", "", "/300.00", "333.33", kVoided, "1000000002"}, "66.66", "P"},
          // 1,000 - the fees 33.33 + 50 - 633.33.
          {{'R', "50", "", "", "633.33", "283.34", kRefunded}, "83.33", "Y"}}},
        {"two at 2,000.00, the second voided without a fee before any payment, then 1,000.00 paid",
         2,
         "2000",
         nullptr,
         nullptr,
         "1900",
         {{{'W', "0", "", "", "/0.00", "0.00", kVoided, "1000000002"}, "50.00", "N"}, {collect("1000"), "50.00", "Y"}}},
        {"five at 5,000.03 never collected, two voided unpaid, the rest owed paid (3,050.03)",
         5,
         "5000.03",
         nullptr,
         nullptr,
         "4500.04",
         // Prices 1,000.03, 1,000.00 x 4; cost 900.04, 900.00 x 4.
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, "449.99", "N"},
          {{'W', "0", "", "", "/0.00", "0.00", kVoided, "1000000004"}, "349.99", "N"},
          {collect("3050.03"), "349.99", "Y"},
          // 3,000.03 shared 1,000.03 / 1,000.00 / 1,000.00 over #1, #3, #5.
          {{'R', "100", "", "", "0.00", "900.00", kRefunded, "1000000003"}, "349.99", "Y"},
          {{'W', "20", "", "", "/900.00", "980.00", kVoided, "1000000005"}, "269.99", "Y"},
          // 3,050.03 - 1,880.00 - the fees 235.00.
          {{'R', "60", "5", "", "1,880.00", "935.03", kRefunded}, "235.00", "Y"}}},
        {"three at 2,000.02 (cost 1,700.00) collected in part, 1,200.00: the margins of the set collected in full",
         3,
         "2000.02",
         nullptr,
         nullptr,
         "1700",
         {{collect("1200"), "300.02", "P"},
          {{'R', "31.10", "", "", "0.00", "368.90", kRefunded}, "231.12", "P"},
          {{'W', "22.20", "", "", "/368.90", "377.80", kVoided, "1000000002"}, "153.31", "P"},
          // 1,200 - 746.70 - the fees 66.60: exactly the fees kept.
          {{'R', "13.30", "", "", "746.70", "386.70", kRefunded, "1000000003"}, "66.60", "Y"}}},
        {"the same collected in full, 2,000.02",
         3,
         "2000.02",
         nullptr,
         nullptr,
         "1700",
         {{collect("2000.02"), "300.02", "Y"},
          {{'R', "31.10", "", "", "0.00", "635.58", kRefunded}, "231.12", "Y"},
          {{'W', "22.20", "", "", "/635.58", "644.47", kVoided, "1000000002"}, "153.31", "Y"},
          {{'R', "13.30", "", "", "1,280.05", "653.37", kRefunded, "1000000003"}, "66.60", "Y"}}},
        {"three at 3,000.00 never collected, two voided unpaid: each fee owed once",
         3,
         "3000",
         nullptr,
         nullptr,
         "2900",
         {{{'W', "50", "", "", "/0.00", "-50.00", kVoided, "1000000002"}, "116.66", "N"},
          // Nothing paid toward it, no fee: nothing owed either way.
          {{'W', "0", "", "", "/0.00", "0.00", kVoided, "1000000003"}, "83.32", "N"},
          {collect("1050"), "83.32", "Y"},
          // 1,050 - the fees 150.
          {{'R', "100", "", "", "0.00", "900.00", kRefunded}, "150.00", "Y"}}},
        {"a clerk pays back less than proposed (900.00 over 950.00, 800.00 over 880.00): the last returns it",
         3,
         "3000",
         "3000.00",
         nullptr,
         "2900",
         {{{'W', "50", "", "900", "/0.00", "900.00", kVoided, "1000000002"}, "116.66", "Y"},
          {{'R', "100", "20", "800", "900.00", "800.00", kRefunded, "1000000003"}, "203.32", "Y"},
          // 3,000 - 1,700 - the fees 270.
          {{'R', "100", "", "", "1,700.00", "1,030.00", kRefunded}, "270.00", "Y"}}},
        {"two at 2,000.00, 50.00 collected: #2 paid toward 25.00, short of its fee of 50.00",
         2,
         "2000",
         "50.00",
         nullptr,
         "1800",
         {{{'W', "50", "", "", "/0.00", "-25.00", kVoided, "1000000002"}, "150.00", "P"},
          // 50 - the fee 50: the 25.00 owed on #2 was paid by the 25.00 #1
          // was paid toward.
          {{'R', "0", "", "", "0.00", "0.00", kRefunded}, "50.00", "Y"}}},
        {"a clerk pays back more than proposed (1,950.00 over 900.00): the set owes until the last's -150.00 is paid",
         3,
         "3000",
         nullptr,
         nullptr,
         "2900",
         {{collect("3000"), "100.00", "Y"},
          {{'R', "100", "", "1950", "0.00", "1,950.00", kRefunded, "1000000002"}, "166.66", "P"},
          // It holds the 1,000.00 it was paid toward; what the sale has left
          // (1,050.00) does not stop 900.00.
          {{'R', "100", "", "", "1,950.00", "900.00", kRefunded, "1000000003"}, "233.32", "P"},
          // 3,000 - 2,850 - the fees 300.
          {{'R', "100", "", "", "2,850.00", "-150.00", kRefunded}, "300.00", "P"},
          {collect("150"), "300.00", "Y"}}},
        // A debt recorded and then paid counts no more: the last ticket
        // records the shortfall less the debts still open, so what it
        // records and the debts still open are what the collection sheet
        // then asks. Prices 1,000.00, cost 900.00 a ticket.
        {"two at 2,000.00, 90.00 collected, #2 voided owing 55.00, that 55.00 collected: the last records -105.00",
         2,
         "2000",
         nullptr,
         nullptr,
         "1800",
         {{collect("90"), "200.00", "P"},
          // Paid toward 45.00 of the 90.00, less the fee 100.00.
          {{'W', "100", "", "", "/0.00", "-55.00", kVoided, "1000000002"}, "200.00", "P"},
          // The sale owes 1,000.00 + 100.00 - 90.00.
          {collect("55", "1000000002", "该机票已作废，该笔销售尚欠 1,010.00 元，本次收款不能超过此数。"), "200.00", "P"},
          // 145.00 - the fees 100.00 + 150.00 = -105.00: the 55.00 owed on
          // #2 is paid, nothing of it is left out.
          {{'R', "150", "", "", "0.00", "-105.00", kRefunded, "1000000001", "联程最后一张：退还余额（另扣其他各张费用 100.00）"},
           "250.00",
           "P"},
          {collect("105", "1000000001", "该机票已退票，该笔销售尚欠 105.00 元，本次收款不能超过此数。"), "250.00", "Y"}}},
        {"the same with 30.00 collected on #2: the 120.00 received holds #2's fee, the last records -130.00",
         2,
         "2000",
         nullptr,
         nullptr,
         "1800",
         {{collect("90"), "200.00", "P"},
          {{'W', "100", "", "", "/0.00", "-55.00", kVoided, "1000000002"}, "200.00", "P"},
          {collect("30", "1000000002", "该机票已作废，该笔销售尚欠 1,010.00 元，本次收款不能超过此数。"), "200.00", "P"},
          // 120.00 - 250.00.
          {{'R', "150", "", "", "0.00", "-130.00", kRefunded, "1000000001", "联程最后一张：退还余额（另扣其他各张费用 100.00）"},
           "250.00",
           "P"},
          {collect("130", "1000000001", "该机票已退票，该笔销售尚欠 130.00 元，本次收款不能超过此数。"), "250.00", "Y"}}},
        // A ticket whose price was paid is paid toward exactly its price:
        // prices 1,000.03, 1,000.00 x 3 (cost 900.00 a ticket), collected
        // in full; the fees 30 + 40 + 60 + 10 = 140.00 kept.
        {"four at 4,000.03 collected in full: #1 paid toward its whole 1,000.03",
         4,
         "4000.03",
         "4000.03",
         nullptr,
         "3600",
         {{{'R', "30", "", "", "0.00", "970.00", kRefunded, "1000000002"}, "330.03", "Y"},
          {{'W', "40", "", "", "/970.00", "960.00", kVoided, "1000000004"}, "270.03", "Y"},
          // #2 and #4 hold 1,000.00 each: 2,000.03 for #1 and #3, their
          // prices.
          {{'R', "60", "", "", "1,930.00", "940.03", kRefunded, "1000000001", "联程 4 张，实收 4,000.03，本张应退份额 1,000.03"},
           "230.00",
           "Y"},
          // 4,000.03 - 2,870.03 - the fees 140.00.
          {{'R', "10", "", "", "2,870.03", "990.00", kRefunded, "1000000003", "联程最后一张：退还余额（另扣其他各张费用 130.00）"},
           "140.00",
           "Y"}}},
        // One ticket operated on again: money paid back and the fee recorded
        // after it never net each other. Prices 1,000.00, cost 900.00 a
        // ticket.
        {"two at 2,000.00, 1,000.00 collected, #1 refunded (450.00) then voided owing 100.00",
         2,
         "2000",
         nullptr,
         nullptr,
         "1800",
         {{collect("1000"), "200.00", "P"},
          {{'R', "50", "", "", "0.00", "450.00", kRefunded}, "150.00", "P"},
          {{'W', "100", "", "", "450.00/0.00", "-100.00", kVoided}, "250.00", "P"},
          // 1,000.00 + 150.00 owed, 550.00 paid.
          {asks("1000000001", "该机票已作废，该笔销售尚欠 600.00 元，本次收款不能超过此数。"), "250.00", "P"},
          // 1,000 - 450 - the fees 200: the office keeps exactly its fees.
          {{'R', "50", "", "", "450.00", "350.00", kRefunded, "1000000002",
            "联程最后一张：退还余额（另扣其他各张费用 150.00）"},
           "200.00",
           "Y"}}},
        {"the same collected in full, #1 refunded (950.00) then refunded again owing 100.00",
         2,
         "2000",
         nullptr,
         nullptr,
         "1800",
         {{collect("2000"), "200.00", "Y"},
          {{'R', "50", "", "", "0.00", "950.00", kRefunded}, "150.00", "Y"},
          {{'R', "100", "", "", "950.00", "-100.00", kRefunded}, "250.00", "P"},
          {asks("1000000001", "该机票已退票，该笔销售尚欠 100.00 元，本次收款不能超过此数。"), "250.00", "P"},
          // 2,000 - 950 - the fees 200.
          {{'R', "50", "", "", "950.00", "850.00", kRefunded, "1000000002",
            "联程最后一张：退还余额（另扣其他各张费用 150.00）"},
           "200.00",
           "Y"}}},
        // The help's example of a set's ticket while another stands: its
        // own paybacks before count with the debt recorded, 1,000.00 -
        // 150.00 - 30.00 - (950.00 - 100.00) = -30.00; the money alone
        // (950.00) would give -130.00.
        {"the same, #1 then voided with a fee of 30.00: its debt of 100.00 counted, -30.00",
         2,
         "2000",
         nullptr,
         nullptr,
         "1800",
         {{collect("2000"), "200.00", "Y"},
          {{'R', "50", "", "", "0.00", "950.00", kRefunded}, "150.00", "Y"},
          {{'R', "100", "", "", "950.00", "-100.00", kRefunded, "1000000001",
            "联程 2 张，实收 2,000.00，本张应退份额 1,000.00"},
           "250.00",
           "P"},
          {{'W', "30", "", "", "950.00/0.00", "-30.00", kVoided, "1000000001",
            "联程 2 张，实收 2,000.00，本张应退份额 1,000.00"},
           "280.00",
           "P"},
          {asks("1000000001", "该机票已作废，该笔销售尚欠 130.00 元，本次收款不能超过此数。"), "280.00", "P"}}},
        {"three at 3,000.00, 1,000.00 collected, #1 and #2 refunded, #1 voided owing 400.00",
         3,
         "3000",
         nullptr,
         nullptr,
         "2700",
         // Shares 333.34, 333.33, 333.33.
         {{collect("1000"), "300.00", "P"},
          {{'R', "50", "", "", "0.00", "283.34", kRefunded}, "250.00", "P"},
          {{'R', "50", "", "", "283.34", "283.33", kRefunded, "1000000002"}, "200.00", "P"},
          {{'W', "400", "", "", "283.34/283.33", "-400.00", kVoided}, "600.00", "P"},
          // 1,000.00 + 500.00 owed, 433.33 paid.
          {asks("1000000001", "该机票已作废，该笔销售尚欠 1,066.67 元，本次收款不能超过此数。"), "600.00", "P"},
          // 1,000 - 566.67 - the fees 500 = -66.67, recorded already.
          {{'R', "0", "", "", "566.67", "0.00", kRefunded, "1000000003",
            "联程最后一张：退还余额（另扣其他各张费用 500.00，已记欠款 66.67 不重复扣）"},
           "500.00",
           "P"},
          {collect("66.67", "1000000003", "该机票已退票，该笔销售尚欠 66.67 元，本次收款不能超过此数。"), "500.00", "Y"}}},
        {"rewards of 90.00 due, 60.00 paid before a take-back and 20.00 after it",
         3,
         "3000",
         "3000.00",
         nullptr,
         "2700",
         {{payOut("60"), "210.00", ""},
          // 1,000.00 - 100.00 - its share of the rewards paid, 20.00.
          {{'R', "100", "", "", "0.00", "880.00", kRefunded}, "240.00", "Y"},
          {payOut("20", "1000000002"), "240.00", "Y"},
          // The 60.00 the two standing hold shared: 30.00.
          {{'R', "100", "", "", "880.00", "870.00", kRefunded, "1000000002"}, "270.00", "Y"},
          // 3,000 - 80 - 1,750 - the fees 300: the rewards all returned.
          {{'R', "100", "", "", "1,750.00", "870.00", kRefunded, "1000000003"}, "300.00", "Y"}},
         "90",
         // Nothing more due: the shares due on the tickets taken back are
         // due no more, what was paid on them came back.
         "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        for (int t = 0; t < c.tickets; ++t)
            addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), c.received, c.paid,
                    1);
        exec(QStringLiteral("UPDATE tick_saled SET sale_fare = ?, face_fare = ?, kind_face = 'CNY', bouns_co = ?, "
                            "conj_tkt_id = 7, conj_id_sub = flow_id - 11"),
             {money(c.price), money(c.cost), money(c.due)});
        ASSERT_COMMITS(tr());
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(1, s.step.kind) + " " + s.step.number);
            if (s.step.kind == 'A') {
                auto* w = openCollect<w_tkt_sk>();
                clearShown();
                CollectionTest::lookUp(w, QString::fromLatin1(s.step.number));
                EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|") + QString::fromUtf8(s.step.note)});
                EXPECT_EQ(closeUnsaved(w), 1);
            } else if (s.step.kind == 'C' || s.step.kind == 'P') {
                w_tkt_sk* w = s.step.kind == 'C' ? openCollect<w_tkt_sk>() : openCollect<w_cust_back>();
                clearShown();
                CollectionTest::lookUp(w, QString::fromLatin1(s.step.number));
                ASSERT_TRUE(w->cb_save->isEnabled()) << shownTexts().join('\n').toStdString();
                if (s.step.note)
                    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|") + QString::fromUtf8(s.step.note)});
                testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(s.step.fee));
                clearShown();
                save(w);
                EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(s.step.answer)});
                EXPECT_EQ(closeUnsaved(w), 1);
            } else {
                w_tkt_lookup_sheet* w = run(s.step);
                EXPECT_EQ(closeUnsaved(w), 1);
            }
            EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml FROM tick_saled WHERE flow_id = 11")),
                      QStringList{QString::fromLatin1(s.margin)});
            if (*s.state)
                EXPECT_EQ(row(QStringLiteral("SELECT DISTINCT tkt_sk_status FROM tick_saled")),
                          QStringList{QString::fromLatin1(s.state)});
        }
        if (c.rewardState)
            EXPECT_EQ(row(QStringLiteral("SELECT DISTINCT if_bouns_back FROM tick_saled")),
                      QStringList{QString::fromLatin1(c.rewardState)});
    }
}

// A fee owed can be paid: the collection sheet admits a ticket taken back
// while its sale owes money, says how much, takes no more than that, and
// refuses it as before once nothing is owed. The reward sheet refuses it
// always.
TEST_F(Paybacks, AFeeOwedIsCollectedOnTheTicketTakenBack)
{
    clearSales();
    addSale(11, 1, "1000000001", nullptr, nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 1000, face_fare = 950, kind_face = 'CNY'"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(closeUnsaved(run({'W', "50", "", "", "/0.00", "-50.00", kVoided})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml, tkt_sk_status FROM tick_saled")), QStringList{"50.00 N"});

    auto* rewards = openCollect<w_cust_back>();
    clearShown();
    CollectionTest::lookUp(rewards, QStringLiteral("1000000001"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("错误信息|该机票已处理为'废票'")});
    EXPECT_FALSE(rewards->cb_save->isEnabled());
    EXPECT_EQ(closeUnsaved(rewards), 1);

    auto* w = openCollect<w_tkt_sk>();
    clearShown();
    CollectionTest::lookUp(w, QStringLiteral("1000000001"));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("提示信息|该机票已作废，客户尚欠 50.00 元，本次收款不能超过此数。")});
    ASSERT_TRUE(w->cb_save->isEnabled());
    testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("60"));
    const QString before = footprint();
    clearShown();
    save(w);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "错误信息|该机票已作废，本次收款合计（60.00）超过客户尚欠金额（50.00），不能保存！！")});
    EXPECT_EQ(footprint(), before) << "nothing written";
    EXPECT_EQ(w->dw_3->rowCount(), 1) << "the entry is kept";
    testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("50"));
    clearShown();
    save(w);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|收款成功！")});
    EXPECT_EQ(row(QStringLiteral("SELECT receive_fare, tkt_ml, tkt_sk_status FROM tick_saled")),
              QStringList{"50.00 50.00 Y"});

    // Nothing owed now: refused as any ticket taken back.
    clearShown();
    CollectionTest::lookUp(w, QStringLiteral("1000000001"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("错误信息|该机票已处理为'废票'")});
    EXPECT_EQ(closeUnsaved(w), 1);
}

// A collection on a ticket taken back takes amounts above 0.00 only, the
// figure owed named; on a ticket that stands a correction below 0 is kept
// while what the sale received stays at least what was paid back and the
// rewards paid out on it, and is refused below that with those figures.
// A refusal stores nothing and keeps the entry.
TEST_F(Paybacks, ACollectionNeverLeavesTheSaleShortOfWhatItPaidBack)
{
    const struct {
        const char* what;
        int tickets;
        const char* price;
        const char* collected;  // through the collection sheet first (nullptr: nothing)
        std::vector<PaybackStep> before;
        const char* number;  // the ticket collected on
        const char* entry;
        const char* answer;
        const char* received;  // receive_fare after a save that stores
    } cases[] = {
        {"a ticket alone voided unpaid owing its fee: -100.00",
         1,
         "1000",
         nullptr,
         {{'W', "50", "", "", "/0.00", "-50.00", kVoided}},
         "1000000001",
         "-100",
         "错误信息|该机票已作废，收款金额必须大于 0.00（客户尚欠 50.00 元），不能保存！！",
         nullptr},
        {"the same, 0.00",
         1,
         "1000",
         nullptr,
         {{'W', "50", "", "", "/0.00", "-50.00", kVoided}},
         "1000000001",
         "0",
         "错误信息|该机票已作废，收款金额必须大于 0.00（客户尚欠 50.00 元），不能保存！！",
         nullptr},
        {"two at 2,000.00, 1,000.00 collected, #2 refunded paying back 500.00: -800.00 on #2",
         2,
         "2000",
         "1000",
         {{'R', "0", "", "", "0.00", "500.00", kRefunded, "1000000002"}},
         "1000000002",
         "-800",
         "错误信息|该机票已退票，收款金额必须大于 0.00（该笔销售尚欠 500.00 元），不能保存！！",
         nullptr},
        {"two at 2,000.00 collected, #2 refunded paying back 1,000.00: -1,500.00 on #1",
         2,
         "2000",
         "2000",
         {{'R', "0", "", "", "0.00", "1,000.00", kRefunded, "1000000002"}},
         "1000000001",
         "-1500",
         "错误信息|本次收款合计（-1,500.00）后实收金额（500.00）低于已退金额（1,000.00）加已发奖励（0.00），不能保存！！",
         nullptr},
        {"the same, -500.00 on #1: a correction that stays above what was paid back",
         2,
         "2000",
         "2000",
         {{'R', "0", "", "", "0.00", "1,000.00", kRefunded, "1000000002"}},
         "1000000001",
         "-500",
         "提示信息|收款成功！",
         "1500.00"},
        {"two at 2,000.00, 1,000.00 collected, #1 refunded (450.00) then voided owing 100.00: -600.00 on #2",
         2,
         "2000",
         "1000",
         {{'R', "50", "", "", "0.00", "450.00", kRefunded}, {'W', "100", "", "", "450.00/0.00", "-100.00", kVoided}},
         "1000000002",
         "-600",
         "错误信息|本次收款合计（-600.00）后实收金额（400.00）低于已退金额（450.00）加已发奖励（0.00），不能保存！！",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        for (int t = 0; t < c.tickets; ++t)
            addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), nullptr, nullptr,
                    1);
        exec(QStringLiteral("UPDATE tick_saled SET sale_fare = ?, face_fare = ?, kind_face = 'CNY'"),
             {money(c.price), money(c.price)});
        if (c.tickets > 1)
            exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
        ASSERT_COMMITS(tr());
        if (c.collected)
            collect("1000000001", c.collected);
        for (const PaybackStep& step : c.before)
            EXPECT_EQ(closeUnsaved(run(step)), 1);
        auto* w = openCollect<w_tkt_sk>();
        CollectionTest::lookUp(w, QString::fromLatin1(c.number));
        ASSERT_TRUE(w->cb_save->isEnabled());
        testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(c.entry));
        const QString before = footprint();
        clearShown();
        save(w);
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.answer)});
        if (c.received) {
            EXPECT_EQ(row(QStringLiteral("SELECT DISTINCT receive_fare FROM tick_saled")),
                      QStringList{QString::fromLatin1(c.received)});
        } else {
            EXPECT_EQ(footprint(), before) << "nothing written";
            EXPECT_EQ(w->dw_3->rowCount(), 1) << "the entry is kept";
        }
        EXPECT_EQ(closeUnsaved(w), 1);
    }
}

// An entry looked up before a refund or void of its sale is saved after
// it: the save reads the ticket and its sale again once the sale is held
// and refuses what the lookup would refuse now, in the sheet's words; past
// that gate it refuses any entry of a sale taken back since its lookup (the
// take-back was worked out without it). Nothing is stored, and what the
// take-back recorded is what the sale's history replays.
TEST_F(Paybacks, AnEntryLookedUpBeforeATakeBackOfItsSaleIsCheckedAgainAtItsSave)
{
    const struct {
        const char* what;
        int tickets;
        const char* received;  // as stored (nullptr: nothing)
        char sheet;            // 'C' collection, 'P' reward payout
        const char* number;
        const char* entry;
        PaybackStep takeBack;  // by the other clerk, after the lookup
        const char* answer;
    } cases[] = {
        {"a collection, then the ticket refunded: its sale owes nothing",
         1,
         "1000",
         'C',
         "1000000001",
         "100",
         {'R', "0", "", "", "0.00", "1,000.00", kRefunded},
         "错误信息|该机票已退过!!"},
        {"a reward payout, then the ticket refunded",
         1,
         "1000",
         'P',
         "1000000001",
         "30",
         {'R', "0", "", "", "0.00", "1,000.00", kRefunded},
         "错误信息|该机票已退过!!"},
        {"a collection of 1,000.00 on a ticket never paid, then voided owing a fee of 50.00",
         1,
         nullptr,
         'C',
         "1000000001",
         "1000",
         {'W', "50", "", "", "/0.00", "-50.00", kVoided},
         "错误信息|该机票已作废，本次收款合计（1,000.00）超过客户尚欠金额（50.00），不能保存！！"},
        {"the same, 40.00: within what is owed, but entered before the void",
         1,
         nullptr,
         'C',
         "1000000001",
         "40",
         {'W', "50", "", "", "/0.00", "-50.00", kVoided},
         "错误信息|该机票的销售记录已被修改，本次收款未保存，请重新检索！！"},
        {"a collection on #1 of a set, then #2 refunded",
         2,
         "1000",
         'C',
         "1000000001",
         "100",
         {'R', "0", "", "", "0.00", "500.00", kRefunded, "1000000002"},
         "错误信息|该机票的销售记录已被修改，本次收款未保存，请重新检索！！"},
        {"a reward payout on #1 of a set (15.00 of the 30.00 due now its), then #2 voided",
         2,
         "1000",
         'P',
         "1000000001",
         "15",
         {'W', "0", "", "", "/0.00", "500.00", kVoided, "1000000002"},
         "错误信息|该机票的销售记录已被修改，本次奖励未保存，请重新检索！！"},
    };
    const QString facts = QStringLiteral("SELECT flow_id, paid_toward, bouns_share FROM tick_saled ORDER BY flow_id");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSales();
        for (int t = 0; t < c.tickets; ++t)
            addSale(11 + t, 1 + t, QStringLiteral("100000000%1").arg(t + 1).toLatin1().constData(), c.received,
                    nullptr, 1);
        exec(QStringLiteral("UPDATE tick_saled SET sale_fare = ?, face_fare = 900, kind_face = 'CNY', bouns_co = 30"),
             {money(c.tickets > 1 ? "2000" : "1000")});
        if (c.tickets > 1)
            exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 7, conj_id_sub = flow_id - 11"));
        ASSERT_COMMITS(tr());
        w_tkt_sk* w = c.sheet == 'C' ? openCollect<w_tkt_sk>() : openCollect<w_cust_back>();
        CollectionTest::lookUp(w, QString::fromLatin1(c.number));
        ASSERT_TRUE(w->cb_save->isEnabled());
        testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(c.entry));
        EXPECT_EQ(closeUnsaved(run(c.takeBack)), 1);
        const QString before = footprint();
        const QStringList recorded = row(facts);
        clearShown();
        save(w);
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.answer)});
        EXPECT_EQ(footprint(), before) << "nothing written";
        EXPECT_EQ(w->dw_3->rowCount(), 1) << "the entry is kept";
        EXPECT_TRUE(w->cb_save->isEnabled());
        EXPECT_EQ(closeUnsaved(w), 1);
        // Replayed from the sale's history, the take-back was paid toward
        // what it recorded.
        exec(QStringLiteral("UPDATE tick_saled SET paid_toward = NULL, bouns_share = NULL"));
        ASSERT_EQ(sk_money_fill(tr()), 1);
        EXPECT_EQ(row(facts), recorded);
        tr().rollback();
    }
}

// A ticket sold alone voided before it was paid owes its fee: the margin is
// the fee. And the save's cap agrees with the proposal: received - rewards
// paid - what was paid back before (1,000.00 received, 30.00 of rewards
// paid: 970.00 at most), both figures named in the refusal.
TEST_F(Paybacks, ATicketAloneOwesItsFeesAndIsCappedAsProposed)
{
    clearSales();
    addSale(11, 1, "1000000001", nullptr, nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 1000, face_fare = 950, kind_face = 'CNY'"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(closeUnsaved(run({'W', "50", "", "", "/0.00", "-50.00", kVoided})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_ml FROM tick_saled")), QStringList{"50.00"});

    // Collected in part (400.00 of 1,000.00), refunded with a fee of 100.00:
    // 300.00 back, the fee kept and paid.
    clearSales();
    addSale(11, 1, "1000000001", nullptr, nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 1000, face_fare = 950, kind_face = 'CNY'"));
    ASSERT_COMMITS(tr());
    auto* collection = openCollect<w_tkt_sk>();
    CollectionTest::lookUp(collection, QStringLiteral("1000000001"));
    testsupport::typeIntoCell(collection->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("400"));
    save(collection);
    EXPECT_EQ(closeUnsaved(collection), 1);
    EXPECT_EQ(closeUnsaved(run({'R', "100", "", "", "0.00", "300.00", kRefunded})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT receive_fare, tkt_ml, tkt_sk_status FROM tick_saled")),
              QStringList{"400.00 100.00 Y"});

    clearSales();
    addSale(11, 1, "1000000001", "1000.00", "30.00", 1);
    const QString before = footprint();
    w_tkt_lookup_sheet* refused = run({'R', "0", "", "1000", "0.00", "1,000.00",
                                       "错误信息|实退金额合计（1,000.00）超过实收金额减已发奖励（970.00），不能保存！！"});
    EXPECT_EQ(footprint(), before) << "nothing written";
    EXPECT_EQ(closeUnsaved(refused), 1);
    EXPECT_EQ(closeUnsaved(run({'R', "0", "", "", "0.00", "970.00", kRefunded})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT refund_back, tkt_ml FROM tick_saled")), QStringList{"970.00 0.00"});
}

// One ticket operated on twice, in every order of refund and void, paid in
// full, in part and not at all: the first operation pays back what is left
// above its fee of 100.00, the second charges a fee of 50.00 that nothing
// covers. Money paid back and the fee recorded as owed never net each
// other: the sale owes 50.00 (or, never paid, both fees), the collection
// sheet asks it, takes it, and the sale then reads paid. A ticket alone at
// 1,000.00, cost 900.00: the margin is the fees, 150.00, throughout.
TEST_F(Paybacks, ATicketOperatedOnAgainOwesItsLaterFee)
{
    const struct {
        const char* received;  // collected before (nullptr: nothing)
        const char* firstBack;  // the first operation's payback
        const char* secondNote;
        const char* state;  // after the second operation
        const char* owing;
    } receipts[] = {
        {"1000.00", "900.00", "退还余额（另扣以前各次费用 100.00）", "P", "50.00"},
        {"500.00", "400.00", "退还余额（另扣以前各次费用 100.00）", "P", "50.00"},
        {nullptr, "-100.00", "退还余额（另扣以前各次费用 100.00，已记欠款 100.00 不重复扣）", "N", "150.00"},
    };
    for (const char* order : {"RW", "WR", "RR", "WW"}) {
        for (const auto& r : receipts) {
            SCOPED_TRACE(std::string(order) + " " + (r.received ? r.received : "nothing received"));
            clearSales();
            addSale(11, 1, "1000000001", nullptr, nullptr, 1);
            exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 1000, face_fare = 900, kind_face = 'CNY'"));
            ASSERT_COMMITS(tr());
            if (r.received)
                collect("1000000001", r.received);
            const char first = order[0], second = order[1];
            const bool firstPaid = r.received != nullptr;
            // What the second sheet shows paid back before: money only.
            const QString money = QString::fromLatin1(firstPaid ? r.firstBack : "0.00");
            const QString before = second == 'R'   ? money
                                   : first == 'R' ? money + QStringLiteral("/0.00")
                                                  : QStringLiteral("/") + money;
            const QByteArray before1 = first == 'R' ? QByteArray("0.00") : QByteArray("/0.00");
            const QByteArray before2 = before.toUtf8();
            const QByteArray note = QString::fromUtf8(r.secondNote).toUtf8();
            EXPECT_EQ(closeUnsaved(run({first, "100", "", "", before1.constData(), r.firstBack,
                                        first == 'R' ? kRefunded : kVoided})),
                      1);
            EXPECT_EQ(closeUnsaved(run({second, "50", "", "", before2.constData(), "-50.00",
                                        second == 'R' ? kRefunded : kVoided, "1000000001", note.constData()})),
                      1);
            EXPECT_EQ(row(QStringLiteral("SELECT tkt_sk_status, tkt_ml FROM tick_saled")),
                      QStringList{QStringLiteral("%1 150.00").arg(QLatin1String(r.state))});
            auto* w = openCollect<w_tkt_sk>();
            clearShown();
            CollectionTest::lookUp(w, QStringLiteral("1000000001"));
            EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|该机票已%1，客户尚欠 %2 元，本次收款不能超过此数。")
                                                    .arg(second == 'R' ? QStringLiteral("退票") : QStringLiteral("作废"),
                                                         QLatin1String(r.owing))});
            ASSERT_TRUE(w->cb_save->isEnabled());
            testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(r.owing));
            clearShown();
            save(w);
            EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息|收款成功！")});
            EXPECT_EQ(closeUnsaved(w), 1);
            EXPECT_EQ(row(QStringLiteral("SELECT tkt_sk_status, tkt_ml FROM tick_saled")), QStringList{"Y 150.00"});
        }
    }

    // All that was received paid back, then a fee of 100.00: owed whole,
    // nothing of it paid.
    clearSales();
    addSale(11, 1, "1000000001", nullptr, nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET sale_fare = 1000, face_fare = 900, kind_face = 'CNY'"));
    ASSERT_COMMITS(tr());
    collect("1000000001", "1000");
    EXPECT_EQ(closeUnsaved(run({'R', "0", "", "", "0.00", "1,000.00", kRefunded})), 1);
    EXPECT_EQ(closeUnsaved(run({'W', "100", "", "", "1,000.00/0.00", "-100.00", kVoided})), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT tkt_sk_status, tkt_ml FROM tick_saled")), QStringList{"N 100.00"});
    auto* w = openCollect<w_tkt_sk>();
    clearShown();
    CollectionTest::lookUp(w, QStringLiteral("1000000001"));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("提示信息|该机票已作废，客户尚欠 100.00 元，本次收款不能超过此数。")});
    EXPECT_EQ(closeUnsaved(w), 1);
}

// A reward payout never takes more than is due now and not yet paid, and a
// correction never brings what was paid below 0.00; each refusal names
// both figures, stores nothing and keeps the entry. Two clerks who looked
// up one sale pay its reward once.
TEST_F(Paybacks, ARewardPayoutTakesNoMoreThanIsDue)
{
    const auto payOut = [this](w_tkt_sk* w, const char* amount, const QString& answer) {
        CollectionTest::lookUp(w, QStringLiteral("1000000001"));
        ASSERT_TRUE(w->cb_save->isEnabled());
        testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QString::fromLatin1(amount));
        const QString before = footprint();
        clearShown();
        save(w);
        EXPECT_EQ(shownTexts(), QStringList{answer}) << amount;
        if (answer != QStringLiteral("提示信息|收款成功！")) {
            EXPECT_EQ(footprint(), before) << "nothing written";
            EXPECT_EQ(w->dw_3->rowCount(), 1) << "the entry is kept";
            w->dw_3->reset();
        }
    };
    const QString paid = QStringLiteral("提示信息|收款成功！");
    // A ticket alone at 1,000.00, 60.00 of reward due.
    clearSales();
    addSale(11, 1, "1000000001", "1000.00", nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET bouns_co = 60, face_fare = 900, kind_face = 'CNY'"));
    ASSERT_COMMITS(tr());
    auto* w = openCollect<w_cust_back>();
    payOut(w, "40", paid);
    payOut(w, "30", QStringLiteral("错误信息|本次奖励合计（30.00）超过尚未发放的奖励（20.00），不能保存！！"));
    payOut(w, "20", paid);
    EXPECT_EQ(row(QStringLiteral("SELECT bouns_tl_fang, if_bouns_back, tkt_ml FROM tick_saled")),
              QStringList{"60.00 Y 40.00"});
    payOut(w, "0.01", QStringLiteral("错误信息|本次奖励合计（0.01）超过尚未发放的奖励（0.00），不能保存！！"));
    payOut(w, "-70", QStringLiteral("错误信息|本次奖励合计（-70.00）后已发奖励（-10.00）低于 0.00，不能保存！！"));
    payOut(w, "-60", paid);
    EXPECT_EQ(row(QStringLiteral("SELECT bouns_tl_fang, if_bouns_back, tkt_ml FROM tick_saled")),
              QStringList{"0.00 N 40.00"});
    EXPECT_EQ(closeUnsaved(w), 1);

    // Two clerks look the sale up, each to pay the 60.00 due: the second,
    // saving after the first, is refused.
    auto* first = openCollect<w_cust_back>();
    auto* second = openCollect<w_cust_back>();
    for (w_tkt_sk* sheet : {first, second}) {
        CollectionTest::lookUp(sheet, QStringLiteral("1000000001"));
        ASSERT_TRUE(sheet->cb_save->isEnabled());
        testsupport::typeIntoCell(sheet->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("60"));
    }
    clearShown();
    save(first);
    EXPECT_EQ(shownTexts(), QStringList{paid});
    const QString before = footprint();
    clearShown();
    save(second);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("错误信息|本次奖励合计（60.00）超过尚未发放的奖励（0.00），不能保存！！")});
    EXPECT_EQ(footprint(), before) << "nothing written";
    EXPECT_EQ(row(QStringLiteral("SELECT bouns_tl_fang FROM tick_saled")), QStringList{"60.00"});
    EXPECT_EQ(closeUnsaved(second), 1);
    EXPECT_EQ(closeUnsaved(first), 1);

    // A set of two at 2,000.00 with 60.00 due, #2 refunded before any
    // payout: its 30.00 is due no more.
    clearSales();
    addSale(11, 1, "1000000001", "2000.00", nullptr, 1);
    addSale(12, 2, "1000000002", "2000.00", nullptr, 1);
    exec(QStringLiteral("UPDATE tick_saled SET bouns_co = 60, face_fare = 1800, kind_face = 'CNY', conj_tkt_id = 7, "
                        "conj_id_sub = flow_id - 11"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(closeUnsaved(run({'R', "0", "", "", "0.00", "1,000.00", kRefunded, "1000000002"})), 1);
    w = openCollect<w_cust_back>();
    payOut(w, "60", QStringLiteral("错误信息|本次奖励合计（60.00）超过尚未发放的奖励（30.00），不能保存！！"));
    payOut(w, "30", paid);
    EXPECT_EQ(row(QStringLiteral("SELECT DISTINCT bouns_tl_fang, if_bouns_back FROM tick_saled")),
              QStringList{"30.00 Y"});
    EXPECT_EQ(closeUnsaved(w), 1);
}

// A sale refunded or voided before the operations had a table of their own
// gets its figures there as its first rows when the database is upgraded:
// the refund first, the void after it.
class SaleBackMigration : public testsupport::DbTest {};

TEST_F(SaleBackMigration, EarlierRefundsAndVoidsBecomeTheSalesFirstOperations)
{
    std::vector<std::pair<QString, QString>> earlier;
    int self = 0;
    for (const QString& name : QDir(QStringLiteral(":/db/schema")).entryList(QDir::Files, QDir::Name))
        if (name.contains(QStringLiteral("_tick_saled_back")))
            self = name.left(4).toInt();
    ASSERT_GT(self, 0);
    for (const QString& name : QDir(QStringLiteral(":/db/schema")).entryList(QDir::Files, QDir::Name)) {
        if (name.left(4).toInt() >= self)
            continue;
        QFile f(QStringLiteral(":/db/schema/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        earlier.push_back({name, QString::fromUtf8(f.readAll())});
    }
    const rt::Schema before = rt::Schema::fromTexts(earlier);
    ASSERT_TRUE(before.isValid()) << before.error().toStdString();
    ASSERT_EQ(before.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const auto sale = [&](qint32 flow, const char* refund, const char* charge, const char* back, const char* waste,
                          const char* backW) {
        const auto m = [](const char* t) {
            return t ? rt::Value(*rt::Decimal::parse(t)) : rt::Value::null(rt::Type::Decimal);
        };
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, emp_no, dt_do, refund_fare, refund_sx_fare, "
                            "refund_back, waste_fare, refund_back_w, protect_fare) VALUES (?, 'E07', ?, ?, ?, ?, ?, "
                            "?, 25)"),
             {flow, rt::Value(QDateTime(QDate(2025, 12, 1), QTime(9, 30), Qt::UTC)), m(refund), m(charge), m(back),
              m(waste), m(backW)});
    };
    sale(1, "100", "20", "880", nullptr, nullptr);    // refunded
    sale(2, nullptr, nullptr, nullptr, "50", "950");  // voided
    sale(3, "0", nullptr, "500", "10", "490");        // refunded and voided
    sale(4, nullptr, nullptr, nullptr, nullptr, nullptr);
    sale(5, nullptr, nullptr, "-100", nullptr, nullptr);  // a fee owed, nothing else
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(
        testsupport::queryRows(tr(), QStringLiteral("SELECT flow_id, back_id, back_kind, fee, charge, back, "
                                                    "protect_fare, emp_no, dt_do, live_cmt FROM "
                                                    "tick_saled_back ORDER BY flow_id, back_id")),
        (QStringList{"1|1|R|100|20|880|-|E07|2025-12-01 09:30:00|-", "2|1|W|50|-|950|25|E07|2025-12-01 09:30:00|-",
                     "3|1|R|0|-|500|-|E07|2025-12-01 09:30:00|-", "3|2|W|10|-|490|25|E07|2025-12-01 09:30:00|-",
                     "5|1|R|-|-|-100|-|E07|2025-12-01 09:30:00|-"}));
}

}  // namespace
