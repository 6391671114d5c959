// The money rule of a sale and its ticket: the received amount and the
// collection and reward states, the gross margin and the ticket's profit,
// as a table of sales worked out by hand; then on the database: the rule's
// writes, and the migration that brought it filling the rows stored before.
#include "support/dbfixture.h"
#include "support/decimals.h"
#include "support/queryrows.h"

#include "runtime/schema.h"
#include "sharedkit/salemoney.h"


namespace {

using testsupport::dec;
using testsupport::queryRows;

std::optional<rt::Decimal> opt(const char* text) { return text ? std::optional<rt::Decimal>(dec(text)) : std::nullopt; }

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
}

// One sale or stock ticket of the table: its amounts and the margin and
// profit worked out by hand ("-": null). No sale price: a stock row alone.
struct MoneyCase {
    const char* name;
    const char* sale = nullptr;  // sale_fare
    const char* face = nullptr;
    const char* equiv = nullptr;
    const char* agent = nullptr;
    const char* saleSettle = nullptr;
    const char* net = nullptr;
    const char* rewards = nullptr;  // bouns_co, bouns_psn, bonus_back: "co psn back"
    const char* status = "S";       // the stock row's tkt_status
    const char* settledAir = "N";
    const char* airPrice = nullptr;
    const char* airBack = nullptr;
    const char* kept = nullptr;  // refund_fare, refund_sx_fare, waste_fare: "fee charge void"
    const char* cplb = "S";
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
    {.name = "refunded: the fees kept",
     .sale = "980",
     .face = "1000",
     .agent = "30",
     .rewards = "20 0 0",
     .status = "R",
     .settledAir = "Y",
     .airPrice = "950",
     .airBack = "12.50",
     .kept = "100 20 0",
     .margin = "120",
     .profit = "120"},
    {.name = "voided: the void fee",
     .sale = "980",
     .face = "1000",
     .agent = "30",
     .status = "w",
     .kept = "0 0 50",
     .margin = "50",
     .profit = "50"},
    {.name = "refunded, then voided",
     .sale = "980",
     .face = "1000",
     .agent = "30",
     .status = "W",
     .kept = "100 20 30",
     .margin = "150",
     .profit = "150"},
    {.name = "a face of 0 is no price", .sale = "980", .face = "0", .agent = "0"},
    {.name = "no price to cost it", .sale = "980"},
    {.name = "released, both settled",
     .settledAir = "Y",
     .airPrice = "950",
     .airBack = "10",
     .cplb = "T",
     .fangPrice = "970",
     .fangBack = "5",
     .profit = "25"},
    {.name = "released, airline not settled", .cplb = "T", .fangPrice = "970", .fangBack = "5"},
    {.name = "blank stock", .status = "N"},
};

std::vector<std::optional<rt::Decimal>> three(const char* text)
{
    std::vector<std::optional<rt::Decimal>> out(3);
    if (!text)
        return out;
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char(' '));
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        out[size_t(i)] = dec(parts[i].toLatin1().constData());
    return out;
}

sk_money_inputs inputsOf(const MoneyCase& c)
{
    sk_money_inputs in;
    in.has_sale = c.sale != nullptr;
    in.sale_fare = opt(c.sale);
    in.face_fare = opt(c.face);
    in.equiv_fare = opt(c.equiv);
    in.agent_charge = opt(c.agent);
    in.settle_fare = opt(c.saleSettle);
    in.net_fare = opt(c.net);
    const auto rewards = three(c.rewards);
    in.bouns_co = rewards[0];
    in.bouns_psn = rewards[1];
    in.bonus_back = rewards[2];
    const auto kept = three(c.kept);
    in.refund_fare = kept[0];
    in.refund_sx_fare = kept[1];
    in.waste_fare = kept[2];
    in.has_stock = true;
    in.stock_holds_sale = in.has_sale;
    in.tkt_status = QString::fromLatin1(c.status);
    in.cplb = QString::fromLatin1(c.cplb);
    in.if_settle_air = QString::fromLatin1(c.settledAir);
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
                                "if_settle_air, settle_fare, tkt_bouns_back, settle_fare_fang, tkt_take_bouns_back) "
                                "VALUES (?, ?, '999', ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, sold ? rt::Value(id) : rt::Value::null(rt::Type::Long), QStringLiteral("%1").arg(70000000 + id),
                  QString::fromLatin1(c.status), QString::fromLatin1(c.cplb), QString::fromLatin1(c.settledAir),
                  money(c.airPrice), money(c.airBack), money(c.fangPrice), money(c.fangBack)});
            if (!sold)
                continue;
            const auto rewards = three(c.rewards);
            const auto kept = three(c.kept);
            const auto value = [](const std::optional<rt::Decimal>& v) {
                return v ? rt::Value(*v) : rt::Value::null(rt::Type::Decimal);
            };
            exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, sale_fare, face_fare, "
                                "equiv_fare, agent_charge, settle_fare, net_fare, bouns_co, bouns_psn, bonus_back, "
                                "refund_fare, refund_sx_fare, waste_fare) "
                                "VALUES (?, ?, '999', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, id, QStringLiteral("%1").arg(70000000 + id), money(c.sale), money(c.face), money(c.equiv),
                  money(c.agent), money(c.saleSettle), money(c.net), value(rewards[0]), value(rewards[1]),
                  value(rewards[2]), value(kept[0]), value(kept[1]), value(kept[2])});
        }
        ASSERT_EQ(tr().commit(), 0);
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
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(stored().join('\n').toStdString(), expected().join('\n').toStdString());
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT flow_id, receive_fare, tkt_sk_status FROM tick_saled "
                                             "WHERE flow_id IN (1, 2, 3) ORDER BY flow_id")),
              (QStringList{"1|1000|Y", "2|1|P", "3|-|-"}))
        << "received is what was collected; a sale without collections keeps its own";
}

// The rule on chosen rows: a sale's and a stock row's, writing only what
// changed (a second run writes nothing).
TEST_F(SaleMoneyDb, TheRuleRunsOnTheSalesAndTicketsAsked)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(rt::Schema::builtIn().latestVersion()));
    ASSERT_NO_FATAL_FAILURE(storeCases());
    ASSERT_EQ(sk_sale_money(tr(), 1, 11), 1) << tr().sqlErrText().toStdString();
    ASSERT_EQ(sk_ticket_money(tr(), {12, 13, 14}), 1) << tr().sqlErrText().toStdString();
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(stored().join('\n').toStdString(), expected().join('\n').toStdString());

    // The airline settles ticket 1 at 950: margin and profit follow.
    exec(QStringLiteral("UPDATE ticket SET if_settle_air = 'Y', settle_fare = 950 WHERE tkt_id = 1"));
    ASSERT_EQ(sk_ticket_money(tr(), {1}), 1);
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(queryRows(tr(), QStringLiteral("SELECT s.tkt_ml, t.tkt_profit FROM ticket t, tick_saled s "
                                             "WHERE s.flow_id = t.flow_id AND t.tkt_id = 1")),
              QStringList{"30|30"});
    ASSERT_EQ(sk_sale_money(tr(), 1, 14), 1);
    EXPECT_FALSE(tr().hasPendingWrites()) << "nothing changed, nothing written";
    tr().rollback();
}

}  // namespace
