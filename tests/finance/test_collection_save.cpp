// Collection and reward payout entries: their numbers and defaults, the
// save with the sale's states, two operators saving for one sale at once, failures
// that roll the whole save back, and a save with nothing to write.
#include "collection_fixture.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using collecttest::CollectionTest;
using CollectionSave = CollectionTest;

// The number of a new entry: the lowest used by no history row (shown or
// filtered) and no entry row, counted within the sheet's kind; a deleted
// entry frees its number.
TEST_F(CollectionSave, EntryNumbers)
{
    const struct {
        const char* name;
        std::vector<int> history;    // stored entries of the sheet's kind
        std::vector<int> otherKind;  // stored entries of the other kind
        const char* filterOut;       // dw_2 filter hiding rows, or nullptr
        int moreAdds;                // entries added after the lookup's
        int deleteRow;               // a dw_3 row deleted before the last add (0: none)
        const char* numbers;         // the sk_id of dw_3 in row order
    } cases[] = {
        {"first", {}, {}, nullptr, 0, 0, "1"},
        {"after 1 2 3, then one more", {1, 2, 3}, {}, nullptr, 1, 0, "4,5"},
        {"a gap", {1, 3}, {}, nullptr, 1, 0, "2,4"},
        {"the other kind apart", {1, 2}, {1, 2, 3, 4}, nullptr, 0, 0, "3"},
        {"a filtered history row still counts", {1, 2, 3}, {}, "sk_id <> 2", 0, 0, "4"},
        {"a deleted entry frees its number", {}, {}, nullptr, 2, 1, "2,1"},
    };
    for (int kind = 0; kind < 2; ++kind) {
        const char* mine = kind == 0 ? "0" : "1";
        const char* other = kind == 0 ? "1" : "0";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " kind " + mine);
            exec(QStringLiteral("DELETE FROM tkt_history_sk"));
            exec(QStringLiteral("DELETE FROM tick_seg"));
            exec(QStringLiteral("DELETE FROM tick_saled"));
            exec(QStringLiteral("DELETE FROM ticket"));
            ASSERT_COMMITS(tr());
            addRewardedSale(31, 31, "10000031");
            for (int id : c.history)
                addEntry(31, id, mine, "10");
            for (int id : c.otherKind)
                addEntry(31, id, other, "10");
            w_tkt_sk* w = kind == 0 ? openCollect<w_tkt_sk>() : openCollect<w_cust_back>();
            ASSERT_TRUE(w && w->dw_3);
            if (c.filterOut) {
                // The history filtered before the lookup's entry is numbered.
                w->dw_2->of_retrieve(rt::Value(31));
                w->dw_2->setFilter(QString::fromLatin1(c.filterOut));
                w->dw_2->filter();
                w->il_flow_id = 31;
                w->dw_3->triggerEvent(QStringLiteral("qarn_add"));
            } else {
                lookUp(w, QStringLiteral("10000031"));
            }
            ASSERT_EQ(w->dw_3->rowCount(), 1);
            EXPECT_EQ(w->dw_2->rowCount() + w->dw_2->filteredCount(), long(c.history.size()));
            for (int n = 1; n <= c.moreAdds; ++n) {
                if (c.deleteRow && n == c.moreAdds)
                    w->dw_3->deleteRow(c.deleteRow);
                w->dw_3->triggerEvent(QStringLiteral("qarn_add"));
            }
            EXPECT_EQ(ids(w->dw_3).join(','), QString::fromLatin1(c.numbers));
            // The defaults of the lookup's entry.
            EXPECT_EQ(w->dw_3->getItemString(1, QStringLiteral("sk_lb")), QString::fromLatin1(mine));
            EXPECT_EQ(w->dw_3->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E01"));
            EXPECT_EQ(w->dw_3->getItem(1, QStringLiteral("flow_id")).toLong(), 31);
            EXPECT_EQ(w->dw_3->getItem(1, QStringLiteral("payment_id")).toLong(), 1);
            EXPECT_EQ(w->dw_3->getItemDateTime(1, QStringLiteral("dt_sk")), rt::datetime("2026-03-10 15:20:00"));
            EXPECT_EQ(rt::ui::close(w), 1);
        }
    }
}

// A sale received 1000.00 with 50.00 of rewards due: its states after no,
// part and full collection and after part and full payouts, each save
// writing its entries, one "SK" entry and showing the success; the other
// sheet's history never shows them.
TEST_F(CollectionSave, SavesFollowTheSaleStates)
{
    addRewardedSale(41, 41, "10000041");
    EXPECT_EQ(states(), QStringList{"41 N N 0.00"});
    const struct {
        bool reward;
        std::vector<const char*> amounts;  // typed into the entries of one save
        const char* state;
        const char* entries;
    } steps[] = {
        {false, {"400"}, "41 P N 0.00", "41 0 1 400.00"},
        {true, {"20"}, "41 P P 20.00", "41 0 1 400.00|41 1 1 20.00"},
        {false, {"350", "250.50"}, "41 Y P 20.00", "41 0 1 400.00|41 0 2 350.00|41 0 3 250.50|41 1 1 20.00"},
        {true, {"30"}, "41 Y Y 50.00", "41 0 1 400.00|41 0 2 350.00|41 0 3 250.50|41 1 1 20.00|41 1 2 30.00"},
    };
    int logged = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.entries);
        w_tkt_sk* w = s.reward ? openCollect<w_cust_back>() : openCollect<w_tkt_sk>();
        ASSERT_TRUE(w && w->dw_3);
        lookUp(w, QStringLiteral("10000041"));
        const long history = w->dw_2->rowCount();
        for (size_t n = 0; n < s.amounts.size(); ++n) {
            if (n > 0)
                w->dw_3->triggerEvent(QStringLiteral("qarn_add"));
            testsupport::typeIntoCell(w->dw_3, long(n + 1), QStringLiteral("sk_fare"),
                                      QString::fromLatin1(s.amounts[n]));
        }
        clearShown();
        save(w);
        ASSERT_EQ(messages().size(), 1u) << shownTexts().join('/').toStdString();
        EXPECT_EQ(messages()[0].title + QLatin1Char('|') + messages()[0].text, QStringLiteral("提示信息|收款成功！"));
        EXPECT_EQ(messages()[0].icon, s.reward ? rt::Icon::Information : rt::Icon::Exclamation);
        EXPECT_EQ(states(), QStringList{QString::fromLatin1(s.state)});
        EXPECT_EQ(entries().join('|'), QString::fromLatin1(s.entries));
        EXPECT_EQ(saleLog().size(), ++logged);
        EXPECT_EQ(w->dw_3->rowCount(), 0);
        EXPECT_FALSE(w->cb_save->isEnabled());
        EXPECT_EQ(w->dw_2->rowCount(), history + long(s.amounts.size()));
        EXPECT_EQ(
            w->dw_1->getItemString(1, s.reward ? QStringLiteral("if_bouns_back") : QStringLiteral("tkt_sk_status")),
            QString::fromLatin1(s.state).split(' ')[s.reward ? 2 : 1])
            << "the face is read again";
        EXPECT_EQ(rt::ui::close(w), 1);
    }
    EXPECT_EQ(saleLog(), (QStringList{"SK", "SK", "SK", "SK"}));
}

// Two operators number an entry of one sale alike, and the other's save is
// under way (the sale row taken, its entry 1 stored, uncommitted) when ours
// saves: ours waits for it, then its entry takes number 2. Both are stored,
// the sale's states count both, one "SK" line is ours.
TEST_F(CollectionSave, TwoOperatorsSavingForOneSaleAtOnceBothStore)
{
    addRewardedSale(51, 51, "10000051");
    auto* w = openCollect<w_tkt_sk>();
    ASSERT_TRUE(w && w->dw_3);
    lookUp(w, QStringLiteral("10000051"));
    testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("700"));
    ASSERT_EQ(ids(w->dw_3), QStringList{"1"});

    std::future<QString> done =
        holdInAnotherSession({{QStringLiteral("UPDATE tick_saled SET flow_id = flow_id WHERE flow_id = 51"), {}},
                              {QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, emp_no) "
                                              "VALUES (51, 1, '0', 300, 'E09')"),
                               {}},
                              {QStringLiteral("UPDATE tick_saled SET tkt_sk_status = 'P' WHERE flow_id = 51"), {}}});
    clearShown();
    save(w);
    EXPECT_EQ(done.get(), QString());
    EXPECT_EQ(lastShown(), QStringLiteral("提示信息|收款成功！"));
    EXPECT_EQ(entries(), (QStringList{"51 0 1 300.00", "51 0 2 700.00"}));
    EXPECT_EQ(states(), QStringList{"51 Y N 0.00"}) << "the states count both operators' entries";
    EXPECT_EQ(saleLog(), QStringList{"SK"});
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(w->dw_3->rowCount(), 0);
    EXPECT_EQ(w->dw_2->rowCount(), 2) << "the history read again shows both";
}

// A failure inside the save rolls everything back: the history entry
// refused, or the sale gone before the save. No entry stored, the states
// unchanged, nothing logged, the entries and the button kept, no success.
TEST_F(CollectionSave, AFailureLeavesNothingAndKeepsTheEntries)
{
    const struct {
        bool history;  // else the sale row is gone
        const char* shown;
    } cases[] = {{true, "错误信息|写入机票历史失败，本次收款未保存！！"},
                 {false, "错误信息|该机票的销售记录已不存在，本次收款未保存！！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        exec(QStringLiteral("DELETE FROM tick_seg"));
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("DELETE FROM ticket"));
        ASSERT_COMMITS(tr());
        addRewardedSale(61, 61, "10000061");
        auto* w = openCollect<w_tkt_sk>();
        ASSERT_TRUE(w && w->dw_3);
        lookUp(w, QStringLiteral("10000061"));
        testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("1000"));
        std::unique_ptr<testsupport::ProcedureStandIn> failing;
        if (c.history) {
            failing = std::make_unique<testsupport::ProcedureStandIn>(
                QStringLiteral("ap_tktface_log"),
                [](rt::ProcedureCall& call) { return call.fail(QStringLiteral("测试故障")); });
        } else {
            exec(QStringLiteral("DELETE FROM tick_seg WHERE flow_id = 61"));
            exec(QStringLiteral("DELETE FROM tick_saled WHERE flow_id = 61"));
            ASSERT_COMMITS(tr());
        }
        const QStringList before = states();
        clearShown();
        save(w);
        failing.reset();
        ASSERT_FALSE(shownTexts().isEmpty());
        EXPECT_TRUE(lastShown().startsWith(QString::fromUtf8(c.shown))) << lastShown().toStdString();
        EXPECT_EQ(entries(), QStringList());
        EXPECT_EQ(states(), before);
        EXPECT_EQ(saleLog(), QStringList());
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_TRUE(w->cb_save->isEnabled());
        ASSERT_EQ(w->dw_3->rowCount(), 1);
        EXPECT_EQ(w->dw_3->modifiedCount(), 1) << "the entry is still to be saved";
        EXPECT_EQ(closeUnsaved(w), 1);
    }
}

// Every entry deleted before the save: nothing written or logged, no box.
TEST_F(CollectionSave, NothingToSave)
{
    addRewardedSale(71, 71, "10000071");
    auto* w = openCollect<w_cust_back>();
    ASSERT_TRUE(w && w->dw_3);
    lookUp(w, QStringLiteral("10000071"));
    ASSERT_EQ(w->dw_3->deleteRow(1), 1);
    clearShown();
    save(w);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(saleLog(), QStringList());
    EXPECT_EQ(states(), QStringList{"71 N N 0.00"});
}

}  // namespace
