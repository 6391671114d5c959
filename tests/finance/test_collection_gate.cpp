// The gate of the collection and reward payout sheets, one function for the
// lookup (no entries) and the save (the entries' amounts, the sale as it
// stands once held): every sentence it gives, and what it admits.
#include "support/decimals.h"

#include "finance/w_tkt_sk.h"

#include <gtest/gtest.h>

namespace {

using testsupport::dec;

// Feeds finance::sk_entry_gate one made-up sale at a time and compares the whole sentence it
// returns, so wording and amounts are both pinned. A row picks collection or payout and gives the
// entries, which the gate judges by their total and, on a refunded ticket, singly as well. No
// sheet or database takes part, and no row depends on another.
TEST(CollectionGate, EverySentenceAtTheLookupAndAtTheSave)
{
    // A sale: status, sold, alone, owing, received, money paid back,
    // rewards paid, rewards due now.
    struct Sale {
        const char* status;
        bool sold;
        // False for a ticket sold in a set; the refusal then speaks of what the sale (该笔销售) owes
        // instead of the customer (客户).
        bool alone;
        const char* owing;
        const char* received;
        const char* moneyBack;
        const char* rewardsPaid;
        // The full reward due, not what is left: 60 due with 40 paid leaves 20 to pay out. More
        // paid than due, 70 against 60, leaves 0.00 rather than -10.00.
        const char* dueNow;
    };
    const Sale standing{"S", true, true, "0", "1000", "0", "40", "60"};
    const Sale refundedOwing{"R", true, true, "50", "1000", "900", "0", "0"};
    // The leading space and the small letter must still read as voided.
    const Sale voidedOwingInSet{" w", true, false, "600", "1000", "450", "0", "0"};
    const Sale voidedSettled{"W", true, true, "0", "1000", "950", "0", "0"};
    // Received may sink to the money paid back plus rewards paid, 450 here: -550 leaves exactly
    // 450 and passes, -550.01 leaves 449.99 and is refused.
    const Sale refundedHalfBack{"S", true, false, "1000", "1000", "450", "0", "0"};
    // The first two rows have no sale record either, yet get the status sentence, so status is
    // judged first. Entries of 50 and 0 stay within the 50 owed and are still refused: one zero
    // entry is enough on a refunded ticket.
    const struct {
        const char* what;
        Sale sale;
        bool collection;
        std::vector<const char*> entries;
        const char* refusal;  // "" admitted
    } cases[] = {
        {"in stock", {"I", false, true, "0", "0", "0", "0", "0"}, true, {}, "机票状态不对，\r\n现状态为'入库'"},
        {"a blank, lower case", {"n ", false, true, "0", "0", "0", "0", "0"}, false, {}, "机票状态不对，\r\n现状态为'空白票'"},
        {"sold without a sale record", {"S", false, true, "0", "0", "0", "0", "0"}, true, {}, "该机票没有做过票面信息录入！"},
        {"a standing ticket at the lookup", standing, true, {}, ""},
        {"refunded, owing: the lookup admits a collection", refundedOwing, true, {}, ""},
        {"refunded, owing: never a payout", refundedOwing, false, {}, "该机票已退过!!"},
        {"voided, owing nothing", voidedSettled, true, {}, "该机票已处理为'废票'"},
        {"refunded, owing: 50.00 collected", refundedOwing, true, {"20", "30"}, ""},
        {"refunded, owing: 0.00 entered", refundedOwing, true, {"50", "0"},
         "该机票已退票，收款金额必须大于 0.00（客户尚欠 50.00 元），不能保存！！"},
        {"refunded, owing: more than owed", refundedOwing, true, {"50.01"},
         "该机票已退票，本次收款合计（50.01）超过客户尚欠金额（50.00），不能保存！！"},
        {"voided in a set: the sale's debt", voidedOwingInSet, true, {"700"},
         "该机票已作废，本次收款合计（700.00）超过该笔销售尚欠金额（600.00），不能保存！！"},
        {"a correction down to the money paid back", refundedHalfBack, true, {"-550"}, ""},
        {"a correction below it", refundedHalfBack, true, {"-550.01"},
         "本次收款合计（-550.01）后实收金额（449.99）低于已退金额（450.00）加已发奖励（0.00），不能保存！！"},
        {"a payout of what is due", standing, false, {"20"}, ""},
        {"a payout past it", standing, false, {"10", "10.01"},
         "本次奖励合计（20.01）超过尚未发放的奖励（20.00），不能保存！！"},
        {"a payout correction to nothing paid", standing, false, {"-40"}, ""},
        {"a payout correction below it", standing, false, {"-40.01"},
         "本次奖励合计（-40.01）后已发奖励（-0.01）低于 0.00，不能保存！！"},
        {"a payout when more was paid than is due now", {"S", true, true, "0", "0", "0", "70", "60"}, false, {"1"},
         "本次奖励合计（1.00）超过尚未发放的奖励（0.00），不能保存！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        finance::SaleAtEntry sale;
        sale.status = QString::fromLatin1(c.sale.status);
        sale.sold = c.sale.sold;
        sale.alone = c.sale.alone;
        sale.owing = dec(c.sale.owing);
        sale.received = dec(c.sale.received);
        sale.moneyBack = dec(c.sale.moneyBack);
        sale.rewardsPaid = dec(c.sale.rewardsPaid);
        sale.rewardsDueNow = dec(c.sale.dueNow);
        std::vector<rt::Decimal> entries;
        for (const char* e : c.entries)
            entries.push_back(dec(e));
        // toStdString gives UTF-8, so the Chinese literals must be compiled as UTF-8 to match.
        EXPECT_EQ(finance::sk_entry_gate(sale, c.collection, entries).toStdString(), std::string(c.refusal));
    }
}

}  // namespace
