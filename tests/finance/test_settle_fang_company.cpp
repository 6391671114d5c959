// The release settlement sheet by company and take period: whole days both
// ends included to their last instant, the code shown for the tickets found, the
// grid's object switched each way, the enabling rule and the customer
// finder's answers.
#include "settle_fang_fixture.h"

#include "support/layoutcheck.h"

namespace {

class SettleFangCompany : public testsupport::SettleFangTest {
protected:
    void setUpFixture() override
    {
        SettleFangTest::setUpFixture();
        addTicket({.id = 1, .number = "52345678", .taken = "2026-02-28 23:59:59"});  // the day before
        addTicket({.id = 2, .number = "52345679", .taken = "2026-03-01 00:00:00"});
        addTicket({.id = 3, .number = "52345680", .taken = "2026-03-05 23:59:59"});
        addTicket({.id = 4, .number = "52345681", .taken = "2026-03-06 00:00:00"});  // the day after
        addTicket({.id = 5, .number = "52345682", .company = "T02", .taken = "2026-03-02 10:00:00"});
        addTicket({.id = 6, .number = "52345683", .taken = "2026-03-02 10:00:00", .category = "S"});
        addTicket({.id = 7, .number = "62345678", .code = "781", .taken = "2026-03-03 10:00:00"});
        addTicket({.id = 8, .number = "52345684", .taken = "2026-03-05 23:59:59.500"});  // within the last second
    }
    // The company chosen by typing the start of its item, the period typed.
    void choose(w_settle_fang* w, const QString& company, const QString& from, const QString& to)
    {
        typeInto(w->ddlb_2->lineEdit(), company);
        retype(w->em_ds->lineEdit(), from);
        retype(w->em_de->lineEdit(), to);
    }
};

TEST_F(SettleFangCompany, ListsTheTicketsTakenInWholeDaysAndShowsTheirCode)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    typeInto(w->ddlb_2->lineEdit(), QStringLiteral("T"));
    EXPECT_EQ(w->listValue(w->ddlb_2, QStringLiteral("co_no")).toString().trimmed(), QStringLiteral("T01"));
    EXPECT_EQ(testsupport::focus(), w->em_ds->lineEdit()) << "a company chosen: on to the period";
    EXPECT_TRUE(w->cb_co_check->isEnabled()) << "the default period is filled";
    retype(w->em_ds->lineEdit(), QString());
    EXPECT_FALSE(w->cb_co_check->isEnabled()) << "an emptied date";
    retype(w->em_ds->lineEdit(), QStringLiteral("20260301"));
    retype(w->em_de->lineEdit(), QStringLiteral("2026030"));
    EXPECT_FALSE(w->cb_co_check->isEnabled()) << "an incomplete date";
    retype(w->em_de->lineEdit(), QStringLiteral("20260305"));
    ASSERT_TRUE(w->cb_co_check->isEnabled());
    testsupport::click(w->cb_co_check);
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_settle_fang_co_no"));
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_id")), (QStringList{"7", "2", "3", "8"}));
    EXPECT_EQ(w->is_pzh, QStringLiteral("781"));
    EXPECT_EQ(w->is_phmin, QStringLiteral("62345678"));
    EXPECT_EQ(w->is_phmax, QStringLiteral("52345684"));
    EXPECT_EQ(w->listValue(w->ddlb_1, QStringLiteral("air_code3")).toString(), QStringLiteral("781"));
    EXPECT_FALSE(w->cb_co_check->isEnabled());
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_TRUE(w->cb_fill->isEnabled());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    testsupport::screenshot(w, QStringLiteral("w_settle_fang.png"));

    // A period whose start lies after its end lists nothing and changes
    // nothing else.
    retype(w->em_ds->lineEdit(), QStringLiteral("20260306"));
    testsupport::click(w->cb_co_check);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_EQ(w->is_pzh, QStringLiteral("781"));
    EXPECT_TRUE(w->cb_co_check->isEnabled());
    EXPECT_TRUE(messages().empty());

    // By range, then by company again: the object switches each time and
    // the grid saves through either.
    listRange(w, QStringLiteral("999"), QStringLiteral("52345678"), QStringLiteral("52345679"));
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_settle_fang_tkt_no"));
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_id")), (QStringList{"1", "2"}));
    retype(w->em_ds->lineEdit(), QStringLiteral("20260228"));
    testsupport::click(w->cb_co_check);
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_settle_fang_co_no"));
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_id")), (QStringList{"7", "1", "2", "3", "8"}));
    w->dw_1->setItem(2, QStringLiteral("if_settle_take"), rt::Value(QStringLiteral("Y")));
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(settled(1), QStringLiteral("1000|0.03|0|Y|MU|SHA-PEK"));
    EXPECT_EQ(stockEntries("FSET"), QStringList{"1|E01"});
}

TEST_F(SettleFangCompany, TheFindersAnswerIsMatchedByValueAndOnlyAPeerAgencyIsTaken)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    const auto find = [&](const QString& pick) {
        testsupport::UiDriver driver;
        QString openedOn = QStringLiteral("(not shown)");
        answerFinder(driver, pick, &openedOn);
        testsupport::click(w->cb_cono);
        testsupport::settle();
        return openedOn;
    };
    const auto chosen = [&] { return w->listValue(w->ddlb_2, QStringLiteral("co_no")).toString().trimmed(); };

    // A direct customer: refused, nothing chosen, retrieval still disabled.
    EXPECT_EQ(find(QStringLiteral("C01")), QString()) << "opened on the empty number";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("该公司不是领票公司！！"));
    EXPECT_EQ(chosen(), QString());
    EXPECT_FALSE(w->cb_co_check->isEnabled());
    // A peer agency is chosen and may be listed.
    clearMessages();
    EXPECT_EQ(find(QStringLiteral("T02")), QString());
    EXPECT_EQ(chosen(), QStringLiteral("T02"));
    EXPECT_TRUE(w->cb_co_check->isEnabled());
    EXPECT_EQ(w->widget()->focusWidget(), w->cb_co_check->widget());
    // Cancelled, or another direct customer: the choice stands.
    EXPECT_EQ(find(QString()), QStringLiteral("T02"));
    EXPECT_EQ(find(QStringLiteral("C01")), QStringLiteral("T02"));
    EXPECT_EQ(chosen(), QStringLiteral("T02"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("该公司不是领票公司！！"));
    testsupport::click(w->cb_co_check);
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_id")), QStringList{"5"});
}

}  // namespace
