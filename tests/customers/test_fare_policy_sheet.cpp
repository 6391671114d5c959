// The policy maintenance sheet: policy numbers shown above the stored
// maximum and drawn for good by the save (two operators at once), a policy deleted with exactly its own grants (also
// those another operator stored), the grant runs (each missing pair once,
// saved whole or not at all), the selections and header sorts of the
// lists, a quote in a company number, closing with changes, the layout.
#include "farepolicy_fixture.h"

#include "support/uidriver.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

class FarePolicySheet : public testsupport::FarePolicyTest {
protected:
    // The number of the row that `op` ("qarn_add" or "qarn_insert") begins
    // in the policy list.
    long added(const char* op)
    {
        const long before = tab->dw_1->rowCount();
        tab->dw_1->triggerEvent(QString::fromLatin1(op));
        EXPECT_EQ(tab->dw_1->rowCount(), before + 1);
        return long(tab->dw_1->getItemNumber(tab->dw_1->getRow(), QStringLiteral("zc_xh")));
    }
    // The grants dw_2 holds in `buffer`, "policy:company" in row order.
    QString grantsIn(rt::dw::Buffer buffer) const
    {
        rt::dw::DataStore* ds = tab->dw_2->dataStore();
        const long rows = buffer == rt::dw::Buffer::Primary  ? ds->rowCount()
                          : buffer == rt::dw::Buffer::Filter ? ds->filteredCount()
                                                             : ds->deletedCount();
        QStringList out;
        for (long r = 1; r <= rows; ++r)
            out << ds->getItem(r, QStringLiteral("zc_xh"), buffer).toString() + QLatin1Char(':')
                       + ds->getItem(r, QStringLiteral("co_no"), buffer).toString();
        return out.join(QLatin1Char(' '));
    }
    // The grants dw_2 holds, shown or filtered, sorted.
    QString heldGrants() const
    {
        QStringList all = (grantsIn(rt::dw::Buffer::Primary) + QLatin1Char(' ') + grantsIn(rt::dw::Buffer::Filter))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        all.sort();
        return all.join(QLatin1Char(' '));
    }
    // A save refused by a grant another operator stored: reported, nothing
    // left pending in the transaction.
    void expectRefusedAndRolledBack()
    {
        ASSERT_FALSE(messages().empty());
        EXPECT_TRUE(messages().back().text.contains(QStringLiteral("主键不唯一")))
            << qPrintable(messages().back().text);
        EXPECT_FALSE(trans().hasPendingWrites());
    }
    void makeCurrent(long policy)
    {
        const long row = rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy));
        ASSERT_GT(row, 0);
        tab->dw_1->setRow(row);
        testsupport::settle();
    }
};

TEST_F(FarePolicySheet, ANewPolicyTakesTheFirstNumberAboveTheStoredMaximumThatNoPolicyOnScreenCarries)
{
    ASSERT_TRUE(openPolicies());
    EXPECT_EQ(added("qarn_add"), 1);     // an empty table
    EXPECT_EQ(added("qarn_insert"), 2);  // inserted and appended alike, one after the other
    tab->dw_1->deleteRow(tab->dw_1->getRow());
    EXPECT_EQ(added("qarn_add"), 2);  // a deleted row is not consulted
    tab->dw_1->setFilter(QStringLiteral("zc_xh <> 1"));
    tab->dw_1->filter();
    EXPECT_EQ(added("qarn_add"), 3);  // a filtered one is
    byAnother(QStringLiteral("INSERT INTO kuzczb (zc_xh) VALUES (12)"));
    EXPECT_EQ(added("qarn_insert"), 13);
    byAnother(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (6, 20)"));  // numbers handed out before
    EXPECT_EQ(added("qarn_add"), 21);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(trans().hasPendingWrites());
}

TEST_F(FarePolicySheet, WhenTheStoredMaximumCannotBeReadTheNewPolicyStaysWithoutANumber)
{
    ASSERT_TRUE(openPolicies());
    byAnother(QStringLiteral("ALTER TABLE kuzczb RENAME TO kuzczb_gone"));
    tab->dw_1->triggerEvent(QStringLiteral("qarn_add"));
    ASSERT_EQ(tab->dw_1->rowCount(), 1);
    EXPECT_TRUE(tab->dw_1->getItem(1, QStringLiteral("zc_xh")).isNull());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages().back().text, QStringLiteral("读取客户政策主表失败！！"));
    EXPECT_FALSE(trans().inTransaction());
    tab->dw_1->reset();
}

// Two operators adding policies at once: the other's save has drawn number
// 2 and stored its policy, uncommitted, when ours saves two new policies
// shown as 2 and 3, each with a grant. Ours waits for the other's commit,
// then its policies take 3 and 4 in the order shown, and each grant follows
// its own policy (moved once, never along a chain).
TEST_F(FarePolicySheet, OfTwoOperatorsAddingPoliciesAtOnceBothAreStoredAndGrantsFollowTheirPolicy)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    ASSERT_TRUE(openPolicies());
    const auto addWithGrant = [&](const QString& route, const QString& company) {
        const long number = added("qarn_add");
        const long row = tab->dw_1->getRow();
        testsupport::typeIntoCell(tab->dw_1, row, QStringLiteral("zc_router"), route);
        testsupport::settle();
        tab->dw_2->triggerEvent(QStringLiteral("qarn_add"));
        const long grant = tab->dw_2->rowCount();
        EXPECT_EQ(tab->dw_2->getItemNumber(grant, QStringLiteral("zc_xh")), number);
        tab->dw_2->setItem(grant, QStringLiteral("co_no"), company);
        return number;
    };
    ASSERT_EQ(addWithGrant(QStringLiteral("PEK-CAN"), QStringLiteral("C1")), 2);
    ASSERT_EQ(addWithGrant(QStringLiteral("CAN-PEK"), QStringLiteral("C2")), 3);

    std::future<QString> done =
        holdInAnotherSession({{QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (6, 2)"), {}},
                              {QStringLiteral("INSERT INTO kuzczb (zc_xh, zc_router) VALUES (2, 'CAN-SHA')"), {}}});
    EXPECT_DB_OK(*tab->dw_1, tab->dw_1->of_update(true, true, true, false));
    EXPECT_EQ(done.get(), QString());
    EXPECT_TRUE(messages().empty()) << qPrintable(messages().empty() ? QString() : messages().back().text);
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committed(QStringLiteral("SELECT zc_xh, zc_router FROM kuzczb")),
              QStringLiteral("1:SHA-PEK 2:CAN-SHA 3:PEK-CAN 4:CAN-PEK"));
    EXPECT_EQ(storedGrants(), QStringLiteral("3:C1 4:C2"));
    EXPECT_EQ(committed(QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = 6")), QStringLiteral("4"));
    // The sheet shows the numbers stored, the current policy's grant with it.
    EXPECT_EQ(shown(tab->dw_1, QStringLiteral("zc_xh")), QStringLiteral("1 3 4"));
    EXPECT_EQ(heldGrants(), QStringLiteral("3:C1 4:C2"));
    EXPECT_EQ(grantsIn(rt::dw::Buffer::Primary), QStringLiteral("4:C2"));
}

TEST_F(FarePolicySheet, DeletingAPolicyDeletesItsOwnGrantsOnlyThoseStoredByOthersToo)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("PEK-CAN"));
    addPolicy(3, QStringLiteral("CAN-SHA"));
    addGrant(1, QStringLiteral("C1"));
    addGrant(2, QStringLiteral("C1"));
    ASSERT_TRUE(openPolicies());
    // Another operator grants policy 1 to C3 after the sheet opened; a grant
    // run of policy 2 to C2 waits unsaved beside policy 1's grants.
    byAnother(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (1, 'C3')"));
    makeCurrent(1);
    ASSERT_EQ(grantsIn(rt::dw::Buffer::Primary), QStringLiteral("1:C1"));
    ASSERT_EQ(tab->addGrants({2}, {QStringLiteral("C2")}), 1);
    ASSERT_EQ(grantsIn(rt::dw::Buffer::Primary), QStringLiteral("1:C1 2:C2"));

    const QString question = QStringLiteral("删除该条政策将使所有客户不能再使用该条政策！\r\n是否确定删除？");
    answerWith({2});  // 取消
    tab->dw_1->triggerEvent(QStringLiteral("qarn_delete"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, question);
    EXPECT_EQ(messages()[0].buttons, rt::Button::OKCancel);
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(tab->dw_1->rowCount(), 3);
    EXPECT_EQ(tab->dw_2->dataStore()->deletedCount(), 0);

    answerWith({1});  // 确定: no further question
    tab->dw_1->triggerEvent(QStringLiteral("qarn_delete"));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(tab->dw_1->rowCount(), 2);
    EXPECT_EQ(grantsIn(rt::dw::Buffer::Delete), QStringLiteral("1:C1"));
    EXPECT_EQ(heldGrants(), QStringLiteral("2:C1 2:C2"));

    // A policy without grants gets u_dw's own question.
    makeCurrent(3);
    answerWith({1});
    tab->dw_1->triggerEvent(QStringLiteral("qarn_delete"));
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[2].text, QStringLiteral("是否删除当前行？"));

    ASSERT_DB_OK(*tab->dw_1, tab->dw_1->of_update(true, true, true, false));
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(storedPolicies(), QStringLiteral("2"));
    EXPECT_EQ(storedGrants(), QStringLiteral("2:C1 2:C2"));
}

TEST_F(FarePolicySheet, AGrantRunAddsEachMissingPairOnceSavesAndRefreshesTheGrantList)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("PEK-CAN"));
    addGrant(2, QStringLiteral("C1"));
    ASSERT_TRUE(openPolicies());
    EXPECT_FALSE(tab->cb_all->isEnabled());
    for (long policy : {2, 1})
        doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy)),
                    QStringLiteral("zc_router"), Qt::ControlModifier);
    ASSERT_TRUE(tab->cb_all->isEnabled());
    EXPECT_EQ(tab->dw_4->rowCount(), 0);  // the first selected policy, 1: none yet

    testsupport::click(tab->cb_all);
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(storedGrants(), QStringLiteral("1:C1 1:C2 1:C3 2:C1 2:C2 2:C3"));
    EXPECT_EQ(tab->dw_2->dataStore()->modifiedCount(), 0);
    EXPECT_FALSE(tab->cb_all->isEnabled());
    EXPECT_EQ(tab->dw_1->getSelectedRow(0), 0);
    // Read again under the filter in force: policy 1's companies.
    EXPECT_EQ(tab->dw_4->rowCount(), 3);
    EXPECT_EQ(tab->dw_4->rowCount() + tab->dw_4->filteredCount(), 6);

    // To the chosen companies: pairs held already are skipped.
    doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(2)), QStringLiteral("zc_router"));
    doubleClick(2, tab->dw_3, rowOf(tab->dw_3, QStringLiteral("co_no"), rt::Value(QStringLiteral("C3"))),
                QStringLiteral("co_no"));
    ASSERT_TRUE(tab->cb_dis->isEnabled());
    EXPECT_EQ(tab->dw_4->rowCount(), 2);  // the company's policies
    testsupport::click(tab->cb_dis);
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(heldGrants(), QStringLiteral("1:C1 1:C2 1:C3 2:C1 2:C2 2:C3"));
    EXPECT_EQ(tab->dw_2->dataStore()->modifiedCount(), 0);
    EXPECT_FALSE(tab->cb_dis->isEnabled());
    EXPECT_EQ(tab->dw_3->getSelectedRow(0), 0);
}

TEST_F(FarePolicySheet, AGrantRunMeetingAGrantAnotherOperatorStoredIsRolledBackWholeAndReported)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("PEK-CAN"));
    ASSERT_TRUE(openPolicies());
    for (long policy : {1, 2})
        doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy)),
                    QStringLiteral("zc_router"), Qt::ControlModifier);
    for (const char* company : {"C2", "C3"})
        doubleClick(2, tab->dw_3, rowOf(tab->dw_3, QStringLiteral("co_no"), rt::Value(QString::fromLatin1(company))),
                    QStringLiteral("co_no"), Qt::ControlModifier);
    EXPECT_EQ(shown(tab->dw_4, QStringLiteral("zc_xh")), QString());  // C2, the first selected company

    byAnother(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (1, 'C2')"));
    testsupport::click(tab->cb_dis);
    testsupport::settle();
    expectRefusedAndRolledBack();
    EXPECT_EQ(storedGrants(), QStringLiteral("1:C2"));
    // The run's grants wait unsaved, in the order they were added; the list
    // of grants is read again (the other operator's grant shows).
    rt::dw::DataStore* grants = tab->dw_2->dataStore();
    QStringList pending;
    for (rt::dw::Buffer buffer : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
        for (long r = 1; r <= (buffer == rt::dw::Buffer::Primary ? grants->rowCount() : grants->filteredCount()); ++r)
            pending << grants->getItem(r, QStringLiteral("zc_xh"), buffer).toString() + QLatin1Char(':')
                           + grants->getItem(r, QStringLiteral("co_no"), buffer).toString();
    EXPECT_EQ(pending.join(QLatin1Char(' ')), QStringLiteral("1:C2 1:C3 2:C2 2:C3"));
    EXPECT_EQ(shown(tab->dw_4, QStringLiteral("zc_xh")), QStringLiteral("1"));
    EXPECT_FALSE(tab->cb_dis->isEnabled());
    EXPECT_EQ(tab->dw_1->getSelectedRow(0), 0);
    EXPECT_EQ(tab->dw_3->getSelectedRow(0), 0);
    answerWith({2});  // closing: 否, the grants are dropped
    EXPECT_EQ(rt::ui::close(w.data()), 1);
}

// A run larger than one statement of its set: another operator's grant in
// the second statement refuses the run whole, reported on the grant list at
// the row of that statement's first grant.
TEST_F(FarePolicySheet, ARefusedSetIsReportedAtItsFirstGrant)
{
    addCompanies();
    for (int i = 1; i <= 300; ++i)
        exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES (?, ?)"),
             {QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("公司%1").arg(i)});
    ASSERT_COMMITS(tr());
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("PEK-CAN"));
    ASSERT_TRUE(openPolicies());
    std::vector<QString> companies;  // in the order the run takes them
    for (long r = 1; r <= tab->ids_co_all->rowCount(); ++r)
        companies.push_back(tab->ids_co_all->getItemString(r, QStringLiteral("co_no")));
    ASSERT_EQ(companies.size(), 303u);
    for (long policy : {1, 2})
        doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy)),
                    QStringLiteral("zc_router"), Qt::ControlModifier);
    // 606 grants: the second statement of 500 begins at policy 2's 198th.
    byAnother(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (2, ?)"), {companies[250]});
    testsupport::click(tab->cb_all);
    testsupport::settle();
    expectRefusedAndRolledBack();
    EXPECT_EQ(storedGrants(), QStringLiteral("2:") + companies[250]);
    rt::dw::DataStore* grants = tab->dw_2->dataStore();
    long first = 0;
    for (long r = 1; r <= grants->rowCount() && first == 0; ++r)
        if (grants->getItemString(r, QStringLiteral("zc_xh")) == QLatin1String("2")
            && grants->getItemString(r, QStringLiteral("co_no")) == companies[197])
            first = r;
    ASSERT_GT(first, 0);
    EXPECT_TRUE(messages().back().text.contains(QStringLiteral("错误行号：%1\r\n").arg(first)))
        << qPrintable(messages().back().text);
    EXPECT_EQ(grants->modifiedCount(), 606);
    answerWith({2});  // closing: 否, the grants are dropped
    EXPECT_EQ(rt::ui::close(w.data()), 1);
}

// A grant run while a new policy waits unsaved: the new policy with its
// grants (through the lists' save, under its number) and the stored
// policy's grants (one set) go in one save. When another operator's grant
// refuses the set, nothing is stored, all the run's grants and the policy
// stay pending, and the next save stores them.
TEST_F(FarePolicySheet, AGrantRunBesideANewPolicyIsSavedWithItWholeOrNotAtAll)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    ASSERT_TRUE(openPolicies());
    ASSERT_EQ(added("qarn_add"), 2);
    testsupport::typeIntoCell(tab->dw_1, tab->dw_1->getRow(), QStringLiteral("zc_router"), QStringLiteral("PEK-CAN"));
    testsupport::settle();
    for (long policy : {1, 2})
        doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy)),
                    QStringLiteral("zc_router"), Qt::ControlModifier);
    byAnother(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (1, 'C2')"));
    testsupport::click(tab->cb_all);
    testsupport::settle();
    expectRefusedAndRolledBack();
    EXPECT_EQ(storedPolicies(), QStringLiteral("1"));
    EXPECT_EQ(storedGrants(), QStringLiteral("1:C2"));
    EXPECT_EQ(heldGrants(), QStringLiteral("1:C1 1:C2 1:C3 2:C1 2:C2 2:C3"));
    EXPECT_EQ(tab->dw_2->dataStore()->modifiedCount(), 6);
    EXPECT_EQ(tab->dw_1->dataStore()->modifiedCount(), 1);

    byAnother(QStringLiteral("DELETE FROM kuzc_co"));
    ASSERT_DB_OK(*tab->dw_1, tab->dw_1->of_update(true, true, true, false));
    EXPECT_EQ(storedPolicies(), QStringLiteral("1 2"));
    EXPECT_EQ(storedGrants(), QStringLiteral("1:C1 1:C2 1:C3 2:C1 2:C2 2:C3"));

    // Both at once: the new policy and the stored one's set in one save.
    ASSERT_EQ(added("qarn_add"), 3);
    testsupport::typeIntoCell(tab->dw_1, tab->dw_1->getRow(), QStringLiteral("zc_router"), QStringLiteral("CAN-PEK"));
    testsupport::settle();
    byAnother(QStringLiteral("DELETE FROM kuzc_co WHERE zc_xh = 1"));
    tab->dw_2->retrieve();
    for (long policy : {1, 3})
        doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy)),
                    QStringLiteral("zc_router"), Qt::ControlModifier);
    const size_t shownBefore = messages().size();
    testsupport::click(tab->cb_all);
    testsupport::settle();
    EXPECT_EQ(messages().size(), shownBefore);
    EXPECT_EQ(storedPolicies(), QStringLiteral("1 2 3"));
    EXPECT_EQ(storedGrants(), QStringLiteral("1:C1 1:C2 1:C3 2:C1 2:C2 2:C3 3:C1 3:C2 3:C3"));
    EXPECT_EQ(tab->dw_2->dataStore()->modifiedCount(), 0);
    EXPECT_EQ(tab->dw_1->dataStore()->modifiedCount(), 0);
}

TEST_F(FarePolicySheet, DoubleClicksSelectAndNarrowTheGrantListAndHeadingsSort)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("CAN-PEK"));
    addPolicy(3, QStringLiteral("PEK-SHA"));
    addGrant(1, QStringLiteral("C1"));
    addGrant(1, QStringLiteral("C3"));
    addGrant(3, QStringLiteral("C3"));
    ASSERT_TRUE(openPolicies());
    EXPECT_EQ(tab->dw_4->rowCount(), 3);  // every grant at first

    doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(1)), QStringLiteral("zc_router"));
    EXPECT_TRUE(tab->cb_all->isEnabled());
    EXPECT_EQ(shown(tab->dw_4, QStringLiteral("co_no")), QStringLiteral("C1 C3"));

    doubleClick(1, tab->dw_1, 0, QStringLiteral("zc_router"));
    EXPECT_EQ(shown(tab->dw_1, QStringLiteral("zc_router")), QStringLiteral("CAN-PEK PEK-SHA SHA-PEK"));
    EXPECT_EQ(tab->dw_1->getSelectedRow(0), 0);
    EXPECT_FALSE(tab->cb_all->isEnabled());
    EXPECT_EQ(tab->dw_4->rowCount(), 0);

    // The company list: C3's policies, then a sort by the Chinese name.
    doubleClick(2, tab->dw_3, rowOf(tab->dw_3, QStringLiteral("co_no"), rt::Value(QStringLiteral("C3"))),
                QStringLiteral("co_nm_ch"));
    EXPECT_TRUE(tab->cb_dis->isEnabled());
    EXPECT_EQ(tab->dw_4->rowCount(), 2);
    EXPECT_EQ(tab->dw_4->find(QStringLiteral("zc_xh = 2"), 1, 2), 0);
    doubleClick(2, tab->dw_3, 0, QStringLiteral("co_nm_ch"));
    EXPECT_EQ(shown(tab->dw_3, QStringLiteral("co_no")), QStringLiteral("C1 C3 C2"));
    EXPECT_FALSE(tab->cb_dis->isEnabled());
    EXPECT_EQ(tab->dw_4->rowCount(), 0);
}

TEST_F(FarePolicySheet, AQuoteInACompanyNumberStaysPartOfIt)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("PEK-CAN"));
    const QString numbers[] = {QStringLiteral("O'K"), QStringLiteral("A\"B"), QStringLiteral("X~'Y")};
    for (const QString& number : numbers)
        addCustomer(number, number);
    addGrant(1, numbers[0]);
    addGrant(2, numbers[1]);
    addGrant(1, numbers[2]);
    addGrant(2, QStringLiteral("C1"));
    ASSERT_TRUE(openPolicies());
    const char* expected[] = {"1", "2", "1"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(qPrintable(numbers[i]));
        const long row = rowOf(tab->dw_3, QStringLiteral("co_no"), rt::Value(numbers[i]));
        doubleClick(2, tab->dw_3, row, QStringLiteral("co_no"));
        EXPECT_EQ(shown(tab->dw_4, QStringLiteral("zc_xh")), QString::fromLatin1(expected[i]));
        EXPECT_EQ(shown(tab->dw_4, QStringLiteral("co_no")), numbers[i]);
        doubleClick(2, tab->dw_3, row, QStringLiteral("co_no"));  // deselected again
    }
    // A run to such a company finds what is held by value.
    doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(1)), QStringLiteral("zc_router"));
    doubleClick(2, tab->dw_3, rowOf(tab->dw_3, QStringLiteral("co_no"), rt::Value(numbers[0])),
                QStringLiteral("co_no"));
    testsupport::click(tab->cb_dis);
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM kuzc_co")), QStringLiteral("4"));
}

TEST_F(FarePolicySheet, ClosingWithChangesAsksTheSaveQuestion)
{
    const struct {
        qint16 answer;  // 1 是, 2 否, 3 取消
        bool closes;
        const char* stored;
    } cases[] = {{2, true, ""}, {3, false, ""}, {1, true, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        clearMessages();
        if (!rt::isValid(w))
            ASSERT_TRUE(openPolicies());
        if (tab->dw_1->rowCount() == 0)
            tab->dw_1->triggerEvent(QStringLiteral("qarn_add"));
        answerWith({c.answer});
        QPointer<w_wh_khzc> sheet = w;
        EXPECT_EQ(rt::ui::close(sheet), c.closes ? 1 : -1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
        EXPECT_EQ(storedPolicies(), QString::fromLatin1(c.stored));
    }
    // Nothing pending: no question.
    clearMessages();
    ASSERT_TRUE(openPolicies());
    EXPECT_EQ(rt::ui::close(w.data()), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FarePolicySheet, ThePagesLieWithinTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(addFilledPolicies());
    addGrant(1, QStringLiteral("C1"));
    addGrant(1, QStringLiteral("C2"));
    addGrant(2, QStringLiteral("C3"));
    ASSERT_TRUE(openPolicies());
    EXPECT_FALSE(tab->dw_2->isVisible());
    EXPECT_NE(tab->dw_1->describe(QStringLiteral("DataWindow.HorizontalScrollSplit")), QStringLiteral("0"));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        tab->selectTab(page);
        testsupport::settle();
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
        testsupport::screenshot(w, QStringLiteral("w_wh_khzc-%1.png").arg(page));
    }
    w->setSize(2800, 1800);
    testsupport::settle();
    EXPECT_EQ(tab->cb_all->x() + tab->cb_all->width() + 20, tab->tabpage_1->width());
    EXPECT_EQ(tab->dw_1->width(), tab->tabpage_1->width());
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
}

}  // namespace
