// The money rule of a sale and its ticket: the received amount and the
// collection and reward states, the gross margin and the ticket's profit,
// as a table of sales worked out by hand; then on the database: the rule's
// writes, and the migration that brought it filling the rows stored before.
#include "support/dbfixture.h"
#include "support/decimals.h"
#include "support/queryrows.h"

#include "runtime/datetime.h"
#include "runtime/schema.h"
#include "sharedkit/salemoney.h"


namespace {

using testsupport::dec;
using testsupport::queryRows;

std::optional<rt::Decimal> opt(const char* text) { return text ? std::optional<rt::Decimal>(dec(text)) : std::nullopt; }

// The amounts of a text such as "100 20 0" (missing ones null).
std::vector<std::optional<rt::Decimal>> parts(const char* text, size_t n)
{
    std::vector<std::optional<rt::Decimal>> out(n);
    if (!text)
        return out;
    const QStringList items = QString::fromLatin1(text).split(QLatin1Char(' '));
    for (size_t i = 0; i < n && i < size_t(items.size()); ++i)
        out[i] = dec(items[qsizetype(i)].toLatin1().constData());
    return out;
}

// An amount as the tables below write it: "-" for null, no trailing zeros.
QString shown(const std::optional<rt::Decimal>& v) { return v ? v->normalized().toString() : QStringLiteral("-"); }
QString shown(const char* text) { return shown(text && qstrcmp(text, "-") != 0 ? opt(text) : std::nullopt); }
QString shown(const QString& text) { return shown(text.toLatin1().constData()); }

TEST(SaleMoneyRule, CollectionAndRewardStatesFollowWhatWasEnteredAgainstWhatIsOwed)
{
    const struct {
        const char* collected;  // nothing: no collection entry
        const char* sale;
        const char* received;  // what the rule sets ("" keeps the stored)
        const char* state;
    } cases[] = {
        {"1.00", "1000.00", "1.00", "P"},       {"1000.00", "1000.00", "1000.00", "Y"},
        {"1001.00", "1000.00", "1001.00", "Y"}, {"999.99", "1000.00", "999.99", "P"},
        {"0.00", "1000.00", "0.00", "N"},       {"-5.00", "1000.00", "-5.00", "N"},
        {"1.00", nullptr, "1.00", "Y"},         {nullptr, "1000.00", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.collected ? c.collected : "none") + " of " + (c.sale ? c.sale : "null"));
        sk_money_inputs in;
        in.has_sale = true;
        in.collected = opt(c.collected);
        in.sale_fare = opt(c.sale);
        const sk_money_result out = sk_money_rule(in);
        EXPECT_EQ((out.receive_fare ? shown(out.receive_fare) : QString()).toStdString(),
                  (*c.received ? shown(c.received) : QString()).toStdString());
        EXPECT_EQ(out.tkt_sk_status, QString::fromLatin1(c.state));
    }

    // Rewards: 30 + 20 + 5 due.
    sk_money_inputs in;
    in.has_sale = true;
    in.bouns_co = dec("30");
    in.bouns_psn = dec("20");
    in.bonus_back = dec("5");
    for (const auto& [paid, state] : {std::pair{"20.00", "P"}, {"55.00", "Y"}, {"0", "N"}}) {
        in.paid = dec(paid);
        const sk_money_result out = sk_money_rule(in);
        EXPECT_EQ(out.if_bouns_back, QString::fromLatin1(state)) << paid;
        EXPECT_EQ(shown(out.bouns_tl_fang).toStdString(), shown(paid).toStdString());
    }
    // Without payout entries a state stored stays while rewards are due ("N"
    // when none is stored); with nothing due there is no reward state at all.
    in.paid.reset();
    EXPECT_EQ(sk_money_rule(in).if_bouns_back, QStringLiteral("N"));
    in.if_bouns_back = QStringLiteral("Y");
    EXPECT_EQ(sk_money_rule(in).if_bouns_back, QStringLiteral("Y"));
    sk_money_inputs none;
    none.has_sale = true;
    none.if_bouns_back = QStringLiteral("N");
    EXPECT_TRUE(sk_money_rule(none).if_bouns_back.isNull()) << "no reward due never reads 未返";
    none.paid = dec("0");
    EXPECT_TRUE(sk_money_rule(none).if_bouns_back.isNull());
    none.paid = dec("5");
    EXPECT_EQ(sk_money_rule(none).if_bouns_back, QStringLiteral("Y"));
}

// A conjunction set: its tickets, the first first, each with a copy of the
// face; the set's money is counted once, on the first ticket.
struct SetTicket {
    const char* status = "S";
    const char* airPrice = nullptr;  // settled with the airline at this price
    const char* airBack = nullptr;
    const char* collected = nullptr;  // its collection entries
    const char* paid = nullptr;       // its reward payouts
    const char* back = nullptr;       // paid back: "refunds voids"
    const char* fees = nullptr;       // charged: "refund fees, handling charges, void fees"
    // The money its refunds, its voids paid back by their operations (their
    // paybacks above 0); null: none of that kind on record.
    const char* refundsPaid = nullptr;
    const char* voidsPaid = nullptr;
};

struct SetCase {
    const char* name;
    const char* sale;
    const char* face;
    std::vector<SetTicket> tickets;
    const char* margin;  // on the first ticket (0 on the others)
    const char* profit;
    const char* received = "0";  // on every ticket
    const char* state = "N";
    const char* rewards = nullptr;  // bouns_co on the face
    const char* rewardState = "";
};

std::vector<sk_money_inputs> setInputs(const SetCase& c)
{
    std::vector<sk_money_inputs> out;
    for (const SetTicket& t : c.tickets) {
        sk_money_inputs in;
        in.has_sale = true;
        in.sale_fare = dec(c.sale);
        in.face_fare = dec(c.face);
        in.kind_face = QStringLiteral("CNY");
        in.bouns_co = opt(c.rewards);
        in.receive_fare = dec("0");
        in.tkt_sk_status = QStringLiteral("N");
        in.bouns_tl_fang = dec("0");
        in.collected = opt(t.collected);
        in.paid = opt(t.paid);
        const auto back = parts(t.back, 2);
        in.refund_back = back[0];
        in.refund_back_w = back[1];
        in.refunds_paid = opt(t.refundsPaid);
        in.voids_paid = opt(t.voidsPaid);
        const auto fees = parts(t.fees, 3);
        in.refund_fare = fees[0];
        in.refund_sx_fare = fees[1];
        in.waste_fare = fees[2];
        in.has_stock = true;
        in.stock_holds_sale = true;
        in.tkt_status = QString::fromLatin1(t.status);
        in.if_settle_air = t.airPrice ? QStringLiteral("Y") : QStringLiteral("N");
        in.air_settle_fare = opt(t.airPrice);
        in.air_back = opt(t.airBack);
        out.push_back(in);
    }
    return out;
}

TEST(SaleMoneyRule, ASetIsOneSaleCountedOnItsFirstTicket)
{
    const SetCase cases[] = {
        {"two at 2,400 against 2,300, unsettled", "2400", "2300", {{}, {}}, "100", "100"},
        {"settled ticket by ticket at 1,150",
         "2400",
         "2300",
         {{.airPrice = "1150"}, {.airPrice = "1150"}},
         "100",
         "100"},
        {"the first settled at 1,200, the second not (its share 1,150)",
         "2400",
         "2300",
         {{.airPrice = "1200"}, {}},
         "50",
         "50"},
        {"settled, back-rebates 10 + 15",
         "2400",
         "2300",
         {{.airPrice = "1150", .airBack = "10"}, {.airPrice = "1150", .airBack = "15"}},
         "100",
         "125"},
        {"2,400 collected on the second", "2400", "2300", {{}, {.collected = "2400"}}, "100", "100", "2400", "Y"},
        {"1,000 collected on the first", "2400", "2300", {{.collected = "1000"}, {}}, "100", "100", "1000", "P"},
        // A ticket taken back is owed its fees, never its price: what the
        // clerk gave back below its share is the customer's credit, and
        // moves no margin.
        {"the second refunded, 1,000 of its 1,200 back: 1,200 owed - 1,150",
         "2400",
         "2300",
         {{.airBack = "10", .collected = "2400"}, {.status = "R", .airBack = "15", .back = "1000 0"}},
         "50",
         "60",
         "2400",
         "Y"},
        {"both refunded without a fee, 1,200 + 1,000 of 2,400 back: nothing earned, 200 the customer's",
         "2400",
         "2300",
         {{.status = "R", .airBack = "10", .collected = "2400", .back = "1200 0"}, {.status = "R", .back = "1000 0"}},
         "0",
         "0",
         "2400",
         "Y"},
        {"both voided, never collected, fees of 30 owed",
         "2400",
         "2300",
         {{.status = "W", .back = "0 -30", .fees = "0 0 30"}, {.status = "W", .back = "0 -30", .fees = "0 0 30"}},
         "60",
         "60"},
        // Taken back before it was paid: its price leaves what is owed, its
        // fee is owed: 3,000 - 1,000 + 50 = 2,050 owed, 2,050 paid.
        {"three at 3,000, the second voided unpaid (fee 50), then 2,050 collected: 2,000 + 50 - 1,933.34",
         "3000",
         "2900",
         {{.collected = "2050"}, {.status = "W", .back = "0 -50", .fees = "0 0 50"}, {}},
         "116.66",
         "116.66",
         "2050",
         "Y"},
        {"the same, 2,000 collected: 50 still owed",
         "3000",
         "2900",
         {{.collected = "2000"}, {.status = "W", .back = "0 -50", .fees = "0 0 50"}, {}},
         "116.66",
         "116.66",
         "2000",
         "P"},
        {"then the third refunded, 900 back (fee 100): 2,000 + 50 - 900 - 966.68",
         "3000",
         "2900",
         {{.collected = "2050"},
          {.status = "W", .back = "0 -50", .fees = "0 0 50"},
          {.status = "R", .back = "900 0", .fees = "100 0 0"}},
         "183.32",
         "183.32",
         "2050",
         "Y"},
        {"then the first, 900 back: every fee kept, the fee owed paid (2,050 - 1,800)",
         "3000",
         "2900",
         {{.status = "R", .collected = "2050", .back = "900 0", .fees = "100 0 0"},
          {.status = "W", .back = "0 -50", .fees = "0 0 50"},
          {.status = "R", .back = "900 0", .fees = "100 0 0"}},
         "250",
         "250",
         "2050",
         "Y"},
        {"a ticket alone voided unpaid (fee 50), then the fee paid: 50 owed, 50 paid",
         "1000",
         "950",
         {{.status = "W", .collected = "50", .back = "0 -50", .fees = "0 0 50"}},
         "50",
         "50",
         "50",
         "Y"},
        {"a ticket alone voided unpaid (fee 50), nothing paid: 50 owed",
         "1000",
         "950",
         {{.status = "W", .collected = "0", .back = "0 -50", .fees = "0 0 50"}},
         "50",
         "50",
         "0",
         "N"},
        {"two never collected: -50 and -120 recorded, 170 owed",
         "2000",
         "1900",
         {{.status = "R", .back = "-120 0", .fees = "100 20 0"}, {.status = "W", .back = "0 -50", .fees = "0 0 50"}},
         "170",
         "170"},
        // Money paid back and debts recorded never net: 1,000 collected,
        // 900 of it paid back, fees of 150 owed: 100 paid of 150.
        {"refunded, 900 back (fee 100), then voided with a fee of 50 owed: 900 back and 50 owed, never 850 back",
         "1000",
         "950",
         {{.status = "W",
           .collected = "1000",
           .back = "900 -50",
           .fees = "100 0 50",
           .refundsPaid = "900",
           .voidsPaid = "0"}},
         "150",
         "150",
         "1000",
         "P"},
        {"refunded, 900 back (fee 100), then refunded again with a fee of 50 owed: the same",
         "1000",
         "950",
         {{.status = "R", .collected = "1000", .back = "850 0", .fees = "150 0 0", .refundsPaid = "900"}},
         "150",
         "150",
         "1000",
         "P"},
        {"a fee given back in money by the clerk is still owed: 100 earned, nothing paid",
         "1000",
         "900",
         {{.status = "R", .collected = "1000", .back = "1000 0", .fees = "100 0 0"},
          {.status = "W", .back = "0 0", .fees = "0 0 0"}},
         "100",
         "100",
         "1000",
         "N"},
        {"three at 3,000 against 2,900: shares 966.68, 966.66, 966.66", "3000", "2900", {{}, {}, {}}, "100", "100"},
        {"three, the second settled at 960", "3000", "2900", {{}, {.airPrice = "960"}, {}}, "106.66", "106.66"},
        {"three never collected, the third voided, its fee waived: neither its price nor its cost counts",
         "3000",
         "2900",
         {{}, {}, {.status = "W", .back = "0 0"}},
         "66.66",
         "66.66"},
        {"three collected, the third voided, nothing paid back yet: its price and its cost go (2,000 - 1,933.34)",
         "3000",
         "2900",
         {{.collected = "3000"}, {}, {.status = "W", .back = "0 0"}},
         "66.66",
         "66.66",
         "3000",
         "Y"},
        {"rewards of 50, paid on the second", "2400", "2300", {{}, {.paid = "50"}}, "50", "50", "0", "N", "50", "Y"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<sk_money_inputs> in = setInputs(c);
        const std::vector<sk_money_result> out = sk_money_rule(in);
        ASSERT_EQ(out.size(), in.size());
        for (size_t k = 0; k < out.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(shown(out[k].tkt_ml).toStdString(), shown(k == 0 ? c.margin : "0").toStdString());
            EXPECT_EQ(shown(out[k].tkt_profit).toStdString(), shown(k == 0 ? c.profit : "0").toStdString());
            EXPECT_EQ(shown(out[k].receive_fare).toStdString(), shown(c.received).toStdString());
            EXPECT_EQ(out[k].tkt_sk_status.toStdString(), c.state) << "the collection state";
            EXPECT_EQ(out[k].if_bouns_back.toStdString(), c.rewardState) << "the reward state";
        }
    }
}

// One sale or stock ticket of the table: its amounts and the margin and
// profit worked out by hand ("-": null). No sale price: a stock row alone.
struct MoneyCase {
    const char* name;
    const char* sale = nullptr;  // sale_fare
    const char* face = nullptr;
    const char* kindFace = "CNY";
    const char* equiv = nullptr;
    const char* kindEquiv = "CNY";
    const char* agent = nullptr;
    const char* saleSettle = nullptr;
    const char* net = nullptr;
    const char* rewards = nullptr;  // bouns_co, bouns_psn, bonus_back: "co psn back"
    const char* received = nullptr;  // receive_fare as stored (no collection entry)
    const char* paidOut = nullptr;   // bouns_tl_fang as stored (no payout entry)
    const char* status = "S";        // the stock row's tkt_status
    const char* settledAir = "N";
    const char* airPrice = nullptr;
    const char* airBack = nullptr;
    const char* back = nullptr;  // refund_back, refund_back_w: "refunds voids"
    const char* fees = nullptr;  // refund_fare, refund_sx_fare, waste_fare
    const char* cplb = "S";
    const char* settledTake = "N";  // the release settlement's state
    const char* fangPrice = nullptr;
    const char* fangBack = nullptr;
    const char* margin = "-";
    const char* profit = "-";
};

const MoneyCase kCases[] = {
    {.name = "domestic, not settled", .sale = "980", .face = "1000", .agent = "30", .margin = "10", .profit = "10"},
    {.name = "domestic, settled at 950",
     .sale = "980",
     .face = "1000",
     .agent = "30",
     .settledAir = "Y",
     .airPrice = "950",
     .margin = "30",
     .profit = "30"},
    {.name = "settled, rewarded, back-rebate",
     .sale = "1000",
     .face = "1000",
     .agent = "30",
     .rewards = "20 10 5",
     .settledAir = "y",
     .airPrice = "950",
     .airBack = "12.50",
     .margin = "15",
     .profit = "27.50"},
    {.name = "international, equivalent fare",
     .sale = "3500",
     .face = "500",
     .kindFace = "USD",
     .equiv = "3400",
     .agent = "102",
     .margin = "202",
     .profit = "202"},
    {.name = "equivalent 0: the face",
     .sale = "980",
     .face = "1000",
     .equiv = "0",
     .agent = "30",
     .margin = "10",
     .profit = "10"},
    {.name = "a face in dollars is no cost", .sale = "5000", .face = "700", .kindFace = "USD"},
    {.name = "nor an equivalent in dollars",
     .sale = "5000",
     .face = "700",
     .kindFace = "USD",
     .equiv = "700",
     .kindEquiv = " usd"},
    {.name = "a face in yuan beside a dollar equivalent",
     .sale = "5000",
     .face = "4800",
     .kindFace = "rmb",
     .equiv = "700",
     .kindEquiv = "USD",
     .margin = "200",
     .profit = "200"},
    {.name = "a blank currency is the office's",
     .sale = "980",
     .face = "1000",
     .kindFace = "",
     .agent = "30",
     .margin = "10",
     .profit = "10"},
    {.name = "a dollar face, its settlement price known",
     .sale = "5000",
     .face = "700",
     .kindFace = "USD",
     .saleSettle = "4700",
     .margin = "300",
     .profit = "300"},
    {.name = "the sale's settlement price",
     .sale = "950",
     .face = "1000",
     .agent = "30",
     .saleSettle = "900",
     .net = "880",
     .margin = "50",
     .profit = "50"},
    {.name = "settlement price 0: the net price",
     .sale = "900",
     .face = "1000",
     .agent = "30",
     .saleSettle = "0",
     .net = "880",
     .rewards = "10 0 0",
     .margin = "10",
     .profit = "10"},
    {.name = "the sale's net price",
     .sale = "900",
     .face = "1000",
     .agent = "30",
     .net = "880",
     .rewards = "10 0 0",
     .margin = "10",
     .profit = "10"},
    // Taken back: what the customer owes (its fees) less the rewards the office is out of.
    {.name = "refunded: 880 of 1,000 paid back, rewards 20 paid",
     .sale = "980",
     .face = "1000",
     .agent = "30",
     .rewards = "20 0 0",
     .received = "1000",
     .paidOut = "20",
     .status = "R",
     .settledAir = "Y",
     .airPrice = "950",
     .airBack = "12.50",
     .back = "880 0",
     .fees = "100 0 0",
     .margin = "100",
     .profit = "100"},
    {.name = "refunded with a fee of 100: 1,000 collected, 900 back",
     .sale = "1000",
     .face = "950",
     .received = "1000",
     .status = "R",
     .back = "900 0",
     .fees = "100 0 0",
     .margin = "100",
     .profit = "100"},
    {.name = "the same, 400 collected, 300 back",
     .sale = "1000",
     .face = "950",
     .received = "400",
     .status = "R",
     .back = "300 0",
     .fees = "100 0 0",
     .margin = "100",
     .profit = "100"},
    {.name = "the same, never collected, 100 owed",
     .sale = "1000",
     .face = "950",
     .received = "0",
     .status = "R",
     .back = "-100 0",
     .fees = "100 0 0",
     .margin = "100",
     .profit = "100"},
    {.name = "voided, its fee waived: 450 of 450 back",
     .sale = "450",
     .face = "450",
     .received = "450",
     .status = "w",
     .back = "0 450",
     .margin = "0",
     .profit = "0"},
    // A payback typed above or below what was due moves no margin: the
    // difference is owed by or to the customer.
    {.name = "voided with a fee of 100, then refunded without one, 1,000 back: the fee still owed",
     .sale = "1000",
     .face = "1000",
     .received = "1000",
     .status = "R",
     .back = "100 900",
     .fees = "0 0 100",
     .margin = "100",
     .profit = "100"},
    {.name = "refunded twice without a fee: 500, then 200 (300 the customer's)",
     .sale = "1000",
     .face = "1000",
     .received = "1000",
     .status = "R",
     .back = "700 0",
     .margin = "0",
     .profit = "0"},
    {.name = "400 typed back of 1,000 without a fee (600 the customer's)",
     .sale = "1000",
     .face = "1000",
     .received = "1000",
     .status = "R",
     .back = "400 0",
     .margin = "0",
     .profit = "0"},
    {.name = "never collected, refunded with fees 100 + 20",
     .sale = "980",
     .face = "1000",
     .received = "0",
     .status = "R",
     .back = "-120 0",
     .fees = "100 20 0",
     .margin = "120",
     .profit = "120"},
    {.name = "never collected, voided with a fee of 50, then the fee paid",
     .sale = "1000",
     .face = "1000",
     .received = "50",
     .status = "W",
     .back = "0 -50",
     .fees = "0 0 50",
     .margin = "50",
     .profit = "50"},
    {.name = "a face of 0 is no price", .sale = "980", .face = "0", .agent = "0"},
    {.name = "no price to cost it", .sale = "980"},
    // Released to a peer: 970 - 950 + 10 - 5 once both settlements are
    // done, nothing while either is open.
    {.name = "released, both settled",
     .settledAir = "Y",
     .airPrice = "950",
     .airBack = "10",
     .cplb = "T",
     .settledTake = "y",
     .fangPrice = "970",
     .fangBack = "5",
     .profit = "25"},
    {.name = "released, airline not settled", .cplb = "T", .settledTake = "Y", .fangPrice = "970", .fangBack = "5"},
    {.name = "released, peer priced but its settlement open",
     .settledAir = "Y",
     .airPrice = "950",
     .airBack = "10",
     .cplb = "T",
     .fangPrice = "970",
     .fangBack = "5"},
    {.name = "blank stock", .status = "N"},
};

// The cases with a sale come first, then the stock rows alone.
constexpr qint32 kSales = qint32(std::size(kCases)) - 4;

sk_money_inputs inputsOf(const MoneyCase& c)
{
    sk_money_inputs in;
    in.has_sale = c.sale != nullptr;
    in.sale_fare = opt(c.sale);
    in.face_fare = opt(c.face);
    in.kind_face = QString::fromLatin1(c.kindFace);
    in.equiv_fare = opt(c.equiv);
    in.kind_equiv = QString::fromLatin1(c.kindEquiv);
    in.agent_charge = opt(c.agent);
    in.settle_fare = opt(c.saleSettle);
    in.net_fare = opt(c.net);
    const auto rewards = parts(c.rewards, 3);
    in.bouns_co = rewards[0];
    in.bouns_psn = rewards[1];
    in.bonus_back = rewards[2];
    in.receive_fare = opt(c.received);
    in.bouns_tl_fang = opt(c.paidOut);
    const auto back = parts(c.back, 2);
    in.refund_back = back[0];
    in.refund_back_w = back[1];
    const auto fees = parts(c.fees, 3);
    in.refund_fare = fees[0];
    in.refund_sx_fare = fees[1];
    in.waste_fare = fees[2];
    in.has_stock = true;
    in.stock_holds_sale = in.has_sale;
    in.tkt_status = QString::fromLatin1(c.status);
    in.cplb = QString::fromLatin1(c.cplb);
    in.if_settle_air = QString::fromLatin1(c.settledAir);
    in.if_settle_take = QString::fromLatin1(c.settledTake);
    in.air_settle_fare = opt(c.airPrice);
    in.air_back = opt(c.airBack);
    in.fang_settle_fare = opt(c.fangPrice);
    in.fang_back = opt(c.fangBack);
    return in;
}

TEST(SaleMoneyRule, MarginAndProfitAsWorkedOutByHand)
{
    for (const MoneyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const sk_money_result out = sk_money_rule(inputsOf(c));
        EXPECT_EQ(shown(out.tkt_ml).toStdString(), shown(c.margin).toStdString());
        EXPECT_EQ(shown(out.tkt_profit).toStdString(), shown(c.profit).toStdString());
    }
}

// The table stored as sale and stock rows (ticket i, sale i when it has
// one), each value bound.
// What is received beyond what the tickets taken back hold is shared over
// the others as their prices are: in proportion, the cents left over by
// the largest remainders (the first on a tie), each at most its price;
// beyond all the prices, to none.
TEST(SaleMoneyRule, TheRestIsSharedAsTheTicketsPricesAre)
{
    const struct {
        const char* amount;
        const char* prices;
        const char* shares;
    } cases[] = {
        {"4000.03", "1000.03 1000 1000 1000", "1000.03 1000 1000 1000"},
        {"2000.03", "1000.03 1000", "1000.03 1000"},
        {"5000", "1000.03 1000", "1000.03 1000"},
        {"600.03", "250.03 250 250", "200.03 200 200"},
        {"1200", "666.68 666.67 666.67", "400 400 400"},
        {"0.05", "1 1 1", "0.02 0.02 0.01"},
        {"30", "0 50", "0 30"},
        {"0", "10 10", "0 0"},
        {"-5", "10 10", "0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " over " + c.prices);
        const QStringList words = QString::fromLatin1(c.prices).split(QLatin1Char(' '));
        std::vector<rt::Decimal> prices, shares(size_t(words.size()));
        for (const QString& w : words)
            prices.push_back(dec(w.toLatin1().constData()));
        sk_share_by_price(dec(c.amount), prices, shares);
        QStringList shown;
        for (const rt::Decimal& d : shares)
            shown << d.normalized().toString();
        EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), c.shares);
    }
}

namespace {

// A set of two at 2,000.00 whose second ticket was voided with a fee of
// 100.00, paid toward `toward` then with `share` of the rewards, paying
// back `back`; `received` and `rewards` paid on the sale as stored.
std::vector<sk_money_inputs> voidedSecond(const char* received, const char* rewards, const char* toward,
                                          const char* share, const char* back)
{
    std::vector<sk_money_inputs> sale(2);
    for (sk_money_inputs& in : sale) {
        in.has_sale = in.has_stock = true;
        in.sale_fare = dec("2000");
        in.receive_fare = opt(received);
        in.bouns_tl_fang = opt(rewards);
        in.tkt_status = QStringLiteral("S");
    }
    sale[1].tkt_status = QStringLiteral("W");
    sale[1].waste_fare = dec("100");
    sale[1].refund_back_w = dec(back);
    sale[1].paid_toward = dec(toward);
    sale[1].bouns_share = dec(share);
    return sale;
}

}  // namespace

// Of the debts recorded on the tickets taken back, what the customer paid
// beyond what those tickets were paid toward (net of rewards and paybacks)
// covers them first, as a take-back holds its fees first: the rest is open.
TEST(SaleMoneyRule, OpenDebtsAreWhatIsPaidBeyondTheTicketsTakenBackLeavesUncovered)
{
    const struct {
        const char* what;
        const char* received;
        const char* rewards;
        const char* toward;
        const char* share;
        const char* back;
        const char* open;
    } cases[] = {
        {"90.00 received, paid toward 45.00: the 45.00 beyond covers that much of 55.00", "90", nullptr, "45", "0", "-55",
         "10"},
        {"55.00 collected since: paid", "145", nullptr, "45", "0", "-55", "0"},
        {"30.00 collected since: 120.00 holds its fee of 100.00", "120", nullptr, "45", "0", "-55", "0"},
        {"never collected", nullptr, nullptr, "0", "0", "-100", "100"},
        {"30.00 of rewards paid, 15.00 of it on the ticket voided", "90", "30", "45", "15", "-70", "40"},
        {"a payback, no debt", "2000", nullptr, "1000", "0", "900", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sk_sale_ledger l = sk_ledger(voidedSecond(c.received, c.rewards, c.toward, c.share, c.back));
        EXPECT_EQ(l.openDebts.normalized().toString().toStdString(), c.open);
    }
}

// The replay of a sale's history: each take-back without its figures gets
// what it was paid toward and its share of the rewards paid as of its own
// moment, the take-backs in the order they happened, against the entries
// dated up to then. Three at 2,000.02: prices 666.68, 666.67, 666.67.
TEST(SaleMoneyRule, TheReplayGivesEachTakeBackWhatItWasPaidTowardAtItsMoment)
{
    struct Ticket {
        const char* status;  // "S", "R", "W"
        // Its refunds and voids in order, "R|W fees back [time]" each,
        // comma-separated ("": none on record).
        const char* operations;
        const char* recorded = nullptr;  // "toward share" already recorded
    };
    const struct {
        const char* what;
        std::vector<Ticket> tickets;
        std::vector<const char*> entries;  // "C|P amount [time]"
        const char* received;              // as the row stores it
        const char* expected;              // "toward/share" each, "-" none
        const char* filled;
        const char* price = "2000.02";
    } cases[] = {
        {"a refund between two collections",
         {{"R", "R 31.10 0 10:00"}, {"S", ""}, {"S", ""}},
         {"C 1200 09:00", "C 800.02 11:00"},
         nullptr,
         "400/0 - -",
         "0"},
        {"two take-backs, collections and payouts between",
         {{"R", "R 31.10 0 10:00"}, {"W", "W 31.10 0 12:00"}, {"S", ""}},
         {"C 1200 09:00", "P 30 09:30", "C 800.02 11:00", "P 60 10:30"},
         nullptr,
         "400/10 666.67/40 -",
         "0 1"},
        {"an entry without a time counts from the start",
         {{"R", "R 31.10 0 10:00"}, {"S", ""}, {"S", ""}},
         {"C 600", "C 600 11:00"},
         nullptr,
         "200/0 - -",
         "0"},
        {"a take-back of no known moment counts as now, after the others",
         {{"R", "R 31.10 0"}, {"W", "W 31.10 0 10:00"}, {"S", ""}},
         {"C 1200 09:00", "C 800.02 11:00"},
         nullptr,
         "666.68/0 400/0 -",
         "0 1"},
        {"a take-back with no operation on record counts its totals, at no known moment",
         {{"R", ""}, {"W", "W 31.10 0 10:00"}, {"S", ""}},
         {"C 1200 09:00", "C 800.02 11:00"},
         nullptr,
         "666.68/0 400/0 -",
         "0 1"},
        {"a take-back recorded keeps its figures and holds them",
         {{"R", "R 31.10 0 10:00", "500 0"}, {"W", "W 31.10 0 12:00"}, {"S", ""}},
         {"C 1200 09:00"},
         nullptr,
         "500/0 350/0 -",
         "1"},
        {"no collection entry: what the row stores counts throughout",
         {{"R", "R 31.10 0 10:00"}, {"S", ""}, {"S", ""}},
         {},
         "1500",
         "500/0 - -",
         "0"},
        // Three at 3,000.00, 1,000.00 collected: #1 refunded (fee 50), #2
        // refunded (fee 50), #1 voided (fee 400). At #2's refund #1 held
        // its 333.34 (its fees then 50), as the save recorded.
        {"a ticket operated on again after a later take-back: its later fee does not reach back",
         {{"W", "R 50 283.34 10:00, W 400 -400 12:00"}, {"R", "R 50 283.33 11:00"}, {"S", ""}},
         {"C 1000 09:00"},
         nullptr,
         "333.34/0 333.33/0 -",
         "0 1",
         "3000"},
        {"operated on again before the next take-back: its fees then count",
         {{"W", "R 50 283.34 10:00, W 400 -400 10:30"}, {"R", "R 50 0 11:00"}, {"S", ""}},
         {"C 1000 09:00"},
         nullptr,
         "333.34/0 275/0 -",
         "0 1",
         "3000"},
    };
    const auto when = [](const QString& hhmm) { return rt::datetime("2026-01-02 " + hhmm + ":00"); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<sk_money_inputs> sale(c.tickets.size());
        std::vector<std::vector<sk_back_operation>> operations(c.tickets.size());
        for (size_t k = 0; k < sale.size(); ++k) {
            sk_money_inputs& in = sale[k];
            const Ticket& t = c.tickets[k];
            in.has_sale = in.has_stock = true;
            in.sale_fare = dec(c.price);
            in.receive_fare = opt(c.received);
            in.tkt_status = QString::fromLatin1(t.status);
            in.refund_fare = dec("31.10");
            if (t.recorded) {
                const auto figures = parts(t.recorded, 2);
                in.paid_toward = figures[0];
                in.bouns_share = figures[1];
            }
            for (const QString& op : QString::fromLatin1(t.operations).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList w = op.trimmed().split(QLatin1Char(' '));
                operations[k].push_back({w[0] == QLatin1String("R"), dec(w[1].toLatin1().constData()),
                                         dec(w[2].toLatin1().constData()), w.size() > 3 ? when(w[3]) : QDateTime()});
            }
        }
        std::vector<sk_sale_entry> entries;
        for (const char* e : c.entries) {
            const QStringList w = QString::fromLatin1(e).split(QLatin1Char(' '));
            entries.push_back({w[0] == QLatin1String("P"), dec(w[1].toLatin1().constData()),
                               w.size() > 2 ? when(w[2]) : QDateTime()});
        }
        const std::vector<size_t> filled = sk_replay_take_backs(sale, operations, entries);
        QStringList got, places;
        for (const sk_money_inputs& in : sale)
            got << (in.paid_toward ? shown(in.paid_toward) + QLatin1Char('/') + shown(in.bouns_share)
                                   : QStringLiteral("-"));
        for (const size_t k : filled)
            places << QString::number(k);
        EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), c.expected);
        EXPECT_EQ(places.join(QLatin1Char(' ')).toStdString(), c.filled);
    }
}

class SaleMoneyDb : public testsupport::DbTest {
protected:
    static rt::Value money(const char* text)
    {
        return text ? rt::Value(dec(text)) : rt::Value::null(rt::Type::Decimal);
    }

    void storeCases()
    {
        qint32 id = 0;
        for (const MoneyCase& c : kCases) {
            ++id;
            const bool sold = c.sale != nullptr;
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code3, tkt_no, tkt_status, cplb, "
                                "if_settle_air, settle_fare, tkt_bouns_back, if_settle_take, settle_fare_fang, "
                                "tkt_take_bouns_back) VALUES (?, ?, '999', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, sold ? rt::Value(id) : rt::Value::null(rt::Type::Long), QStringLiteral("%1").arg(70000000 + id),
                  QString::fromLatin1(c.status), QString::fromLatin1(c.cplb), QString::fromLatin1(c.settledAir),
                  money(c.airPrice), money(c.airBack), QString::fromLatin1(c.settledTake), money(c.fangPrice),
                  money(c.fangBack)});
            if (!sold)
                continue;
            const auto rewards = parts(c.rewards, 3);
            const auto back = parts(c.back, 2);
            const auto fees = parts(c.fees, 3);
            const auto value = [](const std::optional<rt::Decimal>& v) {
                return v ? rt::Value(*v) : rt::Value::null(rt::Type::Decimal);
            };
            exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, sale_fare, face_fare, "
                                "kind_face, equiv_fare, kind_equiv, agent_charge, settle_fare, net_fare, bouns_co, "
                                "bouns_psn, bonus_back, receive_fare, bouns_tl_fang, refund_back, refund_back_w, "
                                "refund_fare, refund_sx_fare, waste_fare) "
                                "VALUES (?, ?, '999', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, id, QStringLiteral("%1").arg(70000000 + id), money(c.sale), money(c.face),
                  QString::fromLatin1(c.kindFace), money(c.equiv), QString::fromLatin1(c.kindEquiv), money(c.agent),
                  money(c.saleSettle), money(c.net), value(rewards[0]), value(rewards[1]), value(rewards[2]),
                  money(c.received), money(c.paidOut), value(back[0]), value(back[1]), value(fees[0]),
                  value(fees[1]), value(fees[2])});
        }
        ASSERT_COMMITS(tr());
    }

    // "name margin profit" per case, as stored.
    QStringList stored()
    {
        const QStringList rows = queryRows(
            tr(), QStringLiteral("SELECT t.tkt_id, s.tkt_ml, t.tkt_profit FROM ticket t "
                                 "LEFT JOIN tick_saled s ON s.flow_id = t.flow_id ORDER BY t.tkt_id"));
        QStringList out;
        for (const QString& r : rows) {
            const QStringList cells = r.split(QLatin1Char('|'));
            if (cells[0].toInt() > qint32(std::size(kCases)))
                continue;  // not a row of the table
            const MoneyCase& c = kCases[size_t(cells[0].toInt() - 1)];
            out << QStringLiteral("%1: %2 %3").arg(QString::fromUtf8(c.name), shown(cells[1]), shown(cells[2]));
        }
        return out;
    }
    static QStringList expected()
    {
        QStringList out;
        for (const MoneyCase& c : kCases)
            out << QStringLiteral("%1: %2 %3").arg(QString::fromUtf8(c.name), shown(c.margin), shown(c.profit));
        return out;
    }
};

// A database stored before the rule: its upgrade fills every margin and
// profit once, as the saves would have.
TEST_F(SaleMoneyDb, TheUpgradeFillsTheRowsStoredBefore)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(16));
    ASSERT_NO_FATAL_FAILURE(storeCases());
    exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare) VALUES (1, 1, '0', 300), "
                        "(1, 2, '0', 700), (2, 1, '0', 1)"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(stored().join('\n').toStdString(), expected().join('\n').toStdString());
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT flow_id, receive_fare, tkt_sk_status FROM tick_saled "
                                             "WHERE flow_id IN (1, 2, 3) ORDER BY flow_id")),
              (QStringList{"1|1000|Y", "2|1|P", "3|-|-"}))
        << "received is what was collected; a sale without collections keeps its own";
}

// Released tickets as the rule stored them when a peer's price alone
// counted: the upgrade clears the profit of one whose release settlement is
// still open and keeps the one settled on both sides.
TEST_F(SaleMoneyDb, TheUpgradeClearsAReleaseProfitCountedBeforeItsSettlement)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(20));
    for (const auto& [id, settled] : {std::pair{1, "N"}, {2, "Y"}})
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, if_settle_air, "
                            "settle_fare, tkt_bouns_back, if_settle_take, settle_fare_fang, tkt_take_bouns_back, "
                            "tkt_profit) VALUES (?, '999', ?, 'N', 'T', 'Y', 950, 10, ?, 970, 5, 25)"),
             {id, QStringLiteral("%1").arg(72000000 + id), QString::fromLatin1(settled)});
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT tkt_id, tkt_profit FROM ticket ORDER BY tkt_id")),
              (QStringList{"1|-", "2|25"}));
}

// The rule on chosen rows: a sale's and a stock row's, writing only what
// changed (a second run writes nothing).
TEST_F(SaleMoneyDb, TheRuleRunsOnTheSalesAndTicketsAsked)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(rt::Schema::builtIn().latestVersion()));
    ASSERT_NO_FATAL_FAILURE(storeCases());
    ASSERT_EQ(sk_sale_money(tr(), 1, kSales), 1) << tr().sqlErrText().toStdString();
    std::vector<qint32> stockAlone;
    for (qint32 id = kSales + 1; id <= qint32(std::size(kCases)); ++id)
        stockAlone.push_back(id);
    ASSERT_EQ(sk_ticket_money(tr(), stockAlone), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stored().join('\n').toStdString(), expected().join('\n').toStdString());

    // The airline settles ticket 1 at 950: margin and profit follow.
    exec(QStringLiteral("UPDATE ticket SET if_settle_air = 'Y', settle_fare = 950 WHERE tkt_id = 1"));
    ASSERT_EQ(sk_ticket_money(tr(), {1}), 1);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT s.tkt_ml, t.tkt_profit FROM ticket t, tick_saled s "
                                             "WHERE s.flow_id = t.flow_id AND t.tkt_id = 1")),
              QStringList{"30|30"});
    ASSERT_EQ(sk_sale_money(tr(), 1, qint32(std::size(kCases))), 1);
    EXPECT_FALSE(tr().hasPendingWrites()) << "nothing changed, nothing written";
    tr().rollback();
}

// A refill over a whole database (as an upgrade runs it) makes every stored
// figure the rule's: wrong figures planted of each kind -- a sale's margin,
// its received amount and states where entries decide them, the profit of
// every stock row (a sale's, a set's other tickets', released tickets
// settled or not, blank stock) -- are all put right, and a second refill
// writes nothing.
TEST_F(SaleMoneyDb, ARefillPutsRightEveryFigurePlantedWrong)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(rt::Schema::builtIn().latestVersion()));
    ASSERT_NO_FATAL_FAILURE(storeCases());
    // A set of three at 3,000.00, its second voided unpaid, 2,050.00 collected.
    for (qint32 k = 0; k < 3; ++k) {
        const qint32 id = 201 + k;
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code3, tkt_no, tkt_status, cplb, if_settle_air) "
                            "VALUES (?, ?, '999', ?, ?, 'S', 'N')"),
             {id, id, QStringLiteral("%1").arg(73000000 + id), QString::fromLatin1(k == 1 ? "W" : "S")});
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, conj_tkt_id, conj_id_sub, "
                            "sale_fare, face_fare, kind_face, refund_back_w, waste_fare) "
                            "VALUES (?, ?, '999', ?, 9, ?, 3000, 2900, 'CNY', ?, ?)"),
             {id, id, QStringLiteral("%1").arg(73000000 + id), k,
              k == 1 ? rt::Value(dec("-50")) : rt::Value::null(rt::Type::Decimal),
              k == 1 ? rt::Value(dec("50")) : rt::Value::null(rt::Type::Decimal)});
    }
    exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare) VALUES (1, 1, '0', 300), "
                        "(1, 2, '0', 700), (3, 1, '1', 20), (201, 1, '0', 2000), (203, 1, '0', 50)"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(sk_money_fill(tr()), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    const QString sales = QStringLiteral("SELECT flow_id, receive_fare, tkt_sk_status, if_bouns_back, bouns_tl_fang, "
                                         "tkt_ml FROM tick_saled ORDER BY flow_id");
    const QString stock = QStringLiteral("SELECT tkt_id, tkt_profit FROM ticket ORDER BY tkt_id");
    const QStringList ruleSales = queryRows(tr(), sales);
    const QStringList ruleStock = queryRows(tr(), stock);
    EXPECT_EQ(stored().join('\n').toStdString(), expected().join('\n').toStdString());
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT flow_id, receive_fare, tkt_sk_status, tkt_ml FROM tick_saled "
                                             "WHERE flow_id > 200 ORDER BY flow_id")),
              (QStringList{"201|2050|Y|116.66", "202|2050|Y|0", "203|2050|Y|0"}))
        << "2,000 + 50 - 1,933.34; 2,050.00 owed and paid";

    exec(QStringLiteral("UPDATE tick_saled SET tkt_ml = 12345.67"));
    // Received and its state where collections decide them, rewards paid and
    // their state where payouts do (the set's entries decide for the set).
    exec(QStringLiteral("UPDATE tick_saled SET receive_fare = 1, tkt_sk_status = 'P' "
                        "WHERE flow_id IN (1, 201, 202, 203)"));
    exec(QStringLiteral("UPDATE tick_saled SET if_bouns_back = 'Y', bouns_tl_fang = 3 WHERE flow_id = 3"));
    exec(QStringLiteral("UPDATE ticket SET tkt_profit = 7654.32"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(sk_money_fill(tr()), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    EXPECT_EQ(queryRows(tr(), sales), ruleSales);
    EXPECT_EQ(queryRows(tr(), stock), ruleStock);
    ASSERT_EQ(sk_money_fill(tr()), 1);
    if (tr().backend() == rt::Backend::SQLite)  // PostgreSQL: the sets' rows were locked, which counts
        EXPECT_FALSE(tr().hasPendingWrites()) << "nothing left to put right";
    tr().rollback();
}

// A set stored as the conjunction save stores it (a copy of the face on
// each ticket, conj_id_sub 0, 1): filled once by the upgrade, then kept
// whole whichever of its tickets a save touches.
TEST_F(SaleMoneyDb, ASetIsReadAndWrittenWhole)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(19));
    for (qint32 k = 0; k < 2; ++k) {
        const qint32 id = 101 + k;
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code3, tkt_no, tkt_status, cplb, if_settle_air) "
                            "VALUES (?, ?, '999', ?, 'S', 'S', 'N')"),
             {id, id, QStringLiteral("%1").arg(71000000 + id)});
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, conj_tkt_id, conj_id_sub, "
                            "sale_fare, face_fare, kind_face, receive_fare, tkt_sk_status, bouns_tl_fang, tkt_ml) "
                            "VALUES (?, ?, '999', ?, 7, ?, 2400, 2300, 'CNY', 0, 'N', 0, 100)"),
             {id, id, QStringLiteral("%1").arg(71000000 + id), k});
    }
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const QString figures = QStringLiteral(
        "SELECT s.flow_id, s.tkt_ml, t.tkt_profit, s.receive_fare, s.tkt_sk_status FROM tick_saled s, ticket t "
        "WHERE t.tkt_id = s.tkt_id ORDER BY s.flow_id");
    EXPECT_EQ(queryRows(tr(), figures), (QStringList{"101|100|100|0|N", "102|0|0|0|N"}))
        << "the set's margin once, on its first ticket";

    // 2,400.00 collected on the second ticket: the set is paid on both.
    exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare) VALUES (102, 1, '0', 2400)"));
    ASSERT_EQ(sk_sale_money(tr(), 102, 102), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    EXPECT_EQ(queryRows(tr(), figures), (QStringList{"101|100|100|2400|Y", "102|0|0|2400|Y"}));

    // The airline settles the second at 1,200.00 (the first still costs its
    // share, 1,150.00): the set's margin is 50.00, on the first ticket.
    exec(QStringLiteral("UPDATE ticket SET if_settle_air = 'Y', settle_fare = 1200 WHERE tkt_id = 102"));
    ASSERT_EQ(sk_ticket_money(tr(), {102}), 1) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    EXPECT_EQ(queryRows(tr(), figures), (QStringList{"101|50|50|2400|Y", "102|0|0|2400|Y"}));
    ASSERT_EQ(sk_ticket_money(tr(), {101, 102, 101}), 1);
    if (tr().backend() == rt::Backend::SQLite)  // PostgreSQL: the set's rows were locked, which counts
        EXPECT_FALSE(tr().hasPendingWrites()) << "nothing changed, nothing written";
    tr().rollback();
}

// A set taken back in part before what a take-back was paid toward was
// recorded: the upgrade records it as of its own moment. Three at 2,000.02
// (cost 1,700.00): 1,200.00 collected, then #1 refunded (fee 31.10,
// 368.90 back), then the rest, 800.02, collected. At the refund 1,200.00 was
// shared over three: #1 was paid toward 400.00, not the 666.68 a share of
// today's 2,000.02 would give. The margin and the state follow the rule.
TEST_F(SaleMoneyDb, TheRefillRecordsWhatATicketTakenBackWasPaidTowardAtItsMoment)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(24));
    for (qint32 k = 0; k < 3; ++k) {
        const qint32 id = 201 + k;
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code3, tkt_no, tkt_status, cplb, if_settle_air) "
                            "VALUES (?, ?, '999', ?, ?, 'S', 'N')"),
             {id, id, QStringLiteral("%1").arg(73000000 + id), k == 0 ? QStringLiteral("R") : QStringLiteral("S")});
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, conj_tkt_id, conj_id_sub, "
                            "sale_fare, face_fare, kind_face, receive_fare, tkt_sk_status, tkt_ml) "
                            "VALUES (?, ?, '999', ?, 9, ?, 2000.02, 1700, 'CNY', 2000.02, 'Y', 0)"),
             {id, id, QStringLiteral("%1").arg(73000000 + id), k});
    }
    exec(QStringLiteral("UPDATE tick_saled SET refund_fare = 31.10, refund_back = 368.90 WHERE flow_id = 201"));
    exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, back, dt_do) "
                        "VALUES (201, 1, 'R', 31.10, 368.90, ?)"),
         {rt::datetime("2026-01-02 10:00:00")});
    exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, dt_sk) VALUES "
                        "(202, 1, '0', 1200, ?), (203, 1, '0', 800.02, ?)"),
         {rt::datetime("2026-01-01 09:00:00"), rt::datetime("2026-01-03 09:00:00")});
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT flow_id, paid_toward, bouns_share, tkt_ml, tkt_sk_status "
                                             "FROM tick_saled ORDER BY flow_id")),
              (QStringList{"201|400|0|231.12|Y", "202|-|-|0|Y", "203|-|-|0|Y"}));
    // What the next take-back is paid toward: #1 holds its 400.00, the
    // other two share 1,600.02, each at most its price, 666.67.
    std::vector<sk_sale_ticket> sale;
    ASSERT_EQ(sk_read_sale(tr(), 202, sale), 1);
    const sk_sale_ledger l = sk_ledger(sale);
    EXPECT_EQ(l.tickets.at(1).toward.toString().toStdString(), "666.67");
    EXPECT_EQ(l.owing().toString().toStdString(), "0");
    tr().rollback();
}

// One set's refunds and voids as stored by their saves, for the upgrade
// tests below: three at 3,000.00 (cost 2,700.00) in set `conj`, 1,000.00
// collected at 09:00 of `day`; #1 refunded (fee 50.00, 283.34 back) at
// 10:00, #2 refunded (fee 50.00, 283.33 back) at 11:00, #1 voided (fee
// 400.00, -400.00 recorded) at 12:00. `toward` plants what #1 and #2 hold
// as paid toward (nullptr: nothing).
class TakeBackReplay : public SaleMoneyDb {
protected:
    void storeSet(qint32 conj, qint32 first, const QString& day, const char* toward1, const char* toward2)
    {
        for (qint32 k = 0; k < 3; ++k) {
            const qint32 id = first + k;
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, flow_id, air_code3, tkt_no, tkt_status, cplb, "
                                "if_settle_air) VALUES (?, ?, '999', ?, ?, 'S', 'N')"),
                 {id, id, QStringLiteral("%1").arg(74000000 + id),
                  QString::fromLatin1(k == 0 ? "W" : k == 1 ? "R" : "S")});
            exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, conj_tkt_id, conj_id_sub, "
                                "sale_fare, face_fare, kind_face, receive_fare) "
                                "VALUES (?, ?, '999', ?, ?, ?, 3000, 2700, 'CNY', 1000)"),
                 {id, id, QStringLiteral("%1").arg(74000000 + id), conj, k});
        }
        exec(QStringLiteral("UPDATE tick_saled SET refund_fare = 50, refund_back = 283.34, waste_fare = 400, "
                            "refund_back_w = -400 WHERE flow_id = ?"),
             {first});
        exec(QStringLiteral("UPDATE tick_saled SET refund_fare = 50, refund_back = 283.33 WHERE flow_id = ?"),
             {first + 1});
        for (const auto& [flow, toward] : {std::pair{first, toward1}, std::pair{first + 1, toward2}})
            if (toward)
                exec(QStringLiteral("UPDATE tick_saled SET paid_toward = ?, bouns_share = 0 WHERE flow_id = ?"),
                     {money(toward), flow});
        const auto at = [&day](const char* hhmm) { return rt::Value(rt::datetime(day + QLatin1Char(' ') + hhmm)); };
        exec(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, back, dt_do) VALUES "
                            "(?, 1, 'R', 50, 283.34, ?), (?, 1, 'R', 50, 283.33, ?), (?, 2, 'W', 400, -400, ?)"),
             {first, at("10:00:00"), first + 1, at("11:00:00"), first, at("12:00:00")});
        exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, dt_sk) VALUES (?, 1, '0', 1000, ?)"),
             {first + 2, at("09:00:00")});
    }
    QStringList towards(qint32 first)
    {
        return queryRows(tr(), QStringLiteral("SELECT paid_toward, tkt_sk_status, tkt_ml FROM tick_saled "
                                              "WHERE flow_id BETWEEN ? AND ? ORDER BY flow_id"),
                         {first, first + 2});
    }
};

// Upgraded from before the figures were recorded, each take-back is paid
// toward what its save would have recorded: #2's refund saw #1 holding the
// 333.34 it was paid toward (its fees then 50.00), not its later 450.00.
// The sale owes 1,066.67 (never less for the void's debt netted against
// money paid back), the margin is the fees, 500.00 less the cost of #3.
TEST_F(TakeBackReplay, AnUpgradeReplaysEachTakeBackWithTheFeesOfItsMoment)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(24));
    storeSet(9, 301, QStringLiteral("2026-01-02"), nullptr, nullptr);
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(towards(301), (QStringList{"333.34|P|600", "333.33|P|0", "-|P|0"}));
    std::vector<sk_sale_ticket> sale;
    ASSERT_EQ(sk_read_sale(tr(), 301, sale), 1);
    EXPECT_EQ(sk_ledger(sale).owing().toString().toStdString(), "1066.67");
    tr().rollback();
}

// A database upgraded before: the figures the refill of version 28
// replayed (a take-back first made before that version was applied) are
// replayed again; the ones a save recorded (after it) are kept as they
// are, even where the replay would give another figure.
TEST_F(TakeBackReplay, AFigureReplayedBeforeIsReplayedAgainAndOneSavedIsKept)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(29));
    exec(QStringLiteral("UPDATE schema_version SET applied_at = ? WHERE version = 28"),
         {rt::Value(rt::datetime("2026-06-01 00:00:00"))});
    // Before: the earlier replay's figures (#2 counted #1's later fee).
    storeSet(9, 301, QStringLiteral("2026-01-02"), "333.34", "275");
    // After: as its saves recorded them (planted apart from the replay).
    storeSet(10, 311, QStringLiteral("2026-07-02"), "333.34", "300");
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(towards(301), (QStringList{"333.34|P|600", "333.33|P|0", "-|P|0"}));
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT paid_toward FROM tick_saled WHERE flow_id IN (311, 312) "
                                             "ORDER BY flow_id")),
              (QStringList{"333.34", "300"}));
    tr().rollback();
}

}  // namespace
