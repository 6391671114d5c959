// A conjunction sale from the main window, with real keys and clicks: four
// tickets stocked in and issued, "机票维护" opened from the menu, two
// passengers typed with a ticket each and two more blank tickets in rows
// without a name, the customer filled, three segments (more than a domestic
// ticket holds), "&S 保存": the allocation dialog opens, each passenger is
// given one more number by a double-click and "<<---", "&O 确定", the check's
// question answered: two sets of two tickets stored.
#include "office_fixture.h"

namespace {

using testsupport::settle;

class SaleConjRound : public testsupport::SaleRoundTest {};

TEST_F(SaleConjRound, TwoSetsAllocatedAndStored)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockAndIssue(QStringLiteral("23000011"), QStringLiteral("23000014"));
    auto* w = openSaleEntry();
    ASSERT_TRUE(w);

    typePassenger(w, 1, QStringLiteral("zhang/san"), QStringLiteral("23000011"));
    typePassenger(w, 2, QStringLiteral("li/si"), QStringLiteral("23000012"));
    typePassenger(w, 3, QString(), QStringLiteral("23000013"));
    typePassenger(w, 4, QString(), QStringLiteral("23000014"));
    ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
    ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/SHA/CAN/PEK"), 3));
    ASSERT_EQ(w->dw_seg->rowCount(), 3);

    clearMessages();
    const bool allocated = saveAllocating(w, {{QStringLiteral("ZHANG/SAN"), QStringLiteral("23000013")},
                                              {QStringLiteral("LI/SI"), QStringLiteral("23000014")}});
    EXPECT_TRUE(allocated);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().text, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));
    EXPECT_EQ(lastText(), QStringLiteral("联程票保存成功！"));
    EXPECT_EQ(
        stored(QStringLiteral("tick_saled"),
               QStringLiteral("passenger || ' ' || tkt_no || ' ' || CAST(conj_id_sub AS VARCHAR(4)) || ' ' || co_no")),
        (QStringList{"LI/SI 23000012 0 C001", "LI/SI 23000014 1 C001", "ZHANG/SAN 23000011 0 C001",
                     "ZHANG/SAN 23000013 1 C001"}));
    const QStringList sets = stored(QStringLiteral("tick_saled"), QStringLiteral("CAST(conj_tkt_id AS VARCHAR(12))"));
    EXPECT_EQ(QSet<QString>(sets.begin(), sets.end()).size(), 2);
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(rt::ui::close(w), 1);
}

}  // namespace
