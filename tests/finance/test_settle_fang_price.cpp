// The settlement price: face fare x (1 - rate), exact, brought to cents half
// away from zero, and a typed factor read as the grid hands it over.
#include "finance/settleprice.h"

#include <gtest/gtest.h>

namespace {

rt::Decimal settleDec(const char* text) { return *rt::Decimal::parse(text); }

TEST(SettlePrice, IsExactAndRoundsHalfAwayFromZeroToCents)
{
    const struct {
        const char* face;
        const char* rate;
        const char* exact;
        const char* cents;
    } cases[] = {
        {"1000", "0.030", "970", "970.00"},
        {"1000", "0.05", "950", "950.00"},
        {"999", "0.033", "966.033", "966.03"},
        {"999.5", "0.035", "964.5175", "964.52"},
        {"0.5", "0.99", "0.005", "0.01"},     // half a cent goes up
        {"-0.5", "0.99", "-0.005", "-0.01"},  // and away from zero below it
        {"1234.56", "0.001", "1233.32544", "1233.33"},
        {"1000", "3", "-2000", "-2000.00"},  // a rate meant as 3 %: not checked
        {"0.1", "0.7", "0.03", "0.03"},      // no binary fraction on the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " x " + c.rate);
        const rt::Decimal exact = finance::fin_settle_price(settleDec(c.face), settleDec(c.rate));
        EXPECT_EQ(exact, settleDec(c.exact));
        const rt::Decimal cents = finance::fin_settle_price_cents(settleDec(c.face), settleDec(c.rate));
        EXPECT_EQ(cents, settleDec(c.cents));
        EXPECT_LE(cents.scale(), 2);
    }
}

TEST(SettlePrice, ATypedFactorIsANumberOrNothing)
{
    EXPECT_EQ(finance::fin_settle_amount(QStringLiteral(" 1000 ")), settleDec("1000"));
    EXPECT_EQ(finance::fin_settle_amount(QStringLiteral("0.035")), settleDec("0.035"));
    for (const char* bad : {"", "   ", "12a", "1,000", "-"})
        EXPECT_FALSE(finance::fin_settle_amount(QString::fromLatin1(bad))) << bad;
}

}  // namespace
