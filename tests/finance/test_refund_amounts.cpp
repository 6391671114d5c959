// The amount refunded: the exact arithmetic, and the refund row's
// recalculation as the operator types into it (Tab accepts each value).
#include "refund_fixture.h"

#include "finance/refundamounts.h"
#include "support/gridui.h"

namespace {

using refundtest::RefundTest;
using RefundAmounts = RefundTest;

// Empties a cell of row 1 with Delete and leaves it with Tab.
void clearCell(u_dw* dw, const QString& column)
{
    testsupport::typeIntoCell(dw, 1, column, QStringLiteral("1"));
    testsupport::typeIntoCell(dw, 1, column, QString());
}

TEST(RefundBack, ExactInTheOrderOfTheForm)
{
    const auto d = [](const char* t) { return t ? *rt::Decimal::parse(t) : rt::Decimal(); };
    const struct {
        const char *received, *fee, *charge, *paid, *back;
    } cases[] = {
        {"1000.00", "100", nullptr, "50.00", "850.00"},
        {"1000.00", "100", "20", "50.00", "830.00"},
        {nullptr, "100", nullptr, nullptr, "-100.00"},
        {"0.30", "0.10", "0.20", nullptr, "0.00"},  // a binary float leaves -2.8e-17
        {"1234567890123.45", "0.01", "0.02", "0.03", "1234567890123.39"},
        {"0.07", "0.01", nullptr, "0.03", "0.03"},
    };
    for (const auto& c : cases) {
        // A ticket sold alone, nothing paid back before.
        finance::PaybackBasis alone;
        alone.received = d(c.received);
        alone.rewards = d(c.paid);
        const rt::Decimal back = finance::fin_proposed_back(alone, d(c.fee) + d(c.charge));
        EXPECT_EQ(back, *rt::Decimal::parse(c.back)) << c.back;
    }
    EXPECT_EQ(finance::fin_typed_amount(QString()), rt::Decimal());
    EXPECT_EQ(finance::fin_typed_amount(QStringLiteral("  ")), rt::Decimal());
    EXPECT_EQ(finance::fin_amount(rt::Value::null(rt::Type::Decimal)), rt::Decimal());
}

// Typing into the refund row: each accepted fee or charge recomputes
// refund_back; a typed refund_back stays until the next fee change; a
// cleared fee counts as 0; nulls in the sale record count as 0; a fee typed
// with a third place is refused in words, never rounded unseen.
TEST_F(RefundAmounts, RefundBackFollowsTheFeesAsTyped)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");
    addSale(12, 2, "1000000002", nullptr, nullptr);
    auto* w = openRefund();
    lookUp(w, QStringLiteral("1000000001"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    const auto back = [&] { return w->dw_1->getItem(1, QStringLiteral("refund_back")).toDecimal(); };
    const struct {
        const char* column;
        const char* typed;
        const char* back;
    } steps[] = {
        {"refund_fare", "100", "850.00"},      {"refund_sx_fare", "20", "830.00"}, {"refund_back", "500", "500.00"},
        {"refund_sx_fare", "20.10", "829.90"}, {"refund_fare", "", "929.90"},      {"live_cmt", "备注", "929.90"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.column);
        if (*s.typed)
            testsupport::typeIntoCell(w->dw_1, 1, QString::fromLatin1(s.column), QString::fromUtf8(s.typed));
        else
            clearCell(w->dw_1, QString::fromLatin1(s.column));
        EXPECT_EQ(back(), *rt::Decimal::parse(s.back));
    }
    plain.clear();
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("100.005"));
    EXPECT_EQ(plain, QStringList{QStringLiteral("数据窗口错误|数据项“退票费”的小数部分最多2位！！")});
    EXPECT_EQ(back(), *rt::Decimal::parse("929.90"));
    testsupport::keyClick(Qt::Key_Escape);
    lookUp(w, QStringLiteral("1000000002"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), QStringLiteral("100"));
    EXPECT_EQ(back(), *rt::Decimal::parse("-100.00"));
}

}  // namespace
