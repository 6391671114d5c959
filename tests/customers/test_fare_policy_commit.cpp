// The policy sheet's saves whose COMMIT's answer is lost, through a proxy in
// front of the test server (support/pgproxy.h): a new policy saved on
// closing when the answer was lost but the policy stored (the sheet closes),
// when the COMMIT never arrived (said, kept with the number it drew, stored
// once by the next save), and when the server went out of reach (said once;
// closing again once it is back stores no second copy); a policy keeps its
// number unless another operator stored that number meanwhile; a grant run
// whose answer was lost is found by its first grant.
#include "farepolicy_fixture.h"

#include "support/pgproxy.h"

namespace {

using testsupport::PgProxy;
using testsupport::settle;

const QString kQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
const QString& kNotStored = testsupport::kFrameworkNotStored;
const QString& kFoundStored = testsupport::kFrameworkFoundStored;

using Outcome = testsupport::CommitOutcome;
using testsupport::kCommitCases;

class FarePolicyCommit : public testsupport::FarePolicyTest {
protected:
    void setUpFixture() override
    {
        FarePolicyTest::setUpFixture();
        if (!isPg())
            GTEST_SKIP() << "an embedded database never loses a commit's answer";
        ASSERT_TRUE(proxy.listening());
        ASSERT_NO_FATAL_FAILURE(testsupport::connectThrough(trans(), proxy));
    }

    QString unknown(const QString& check) const { return testsupport::unknownCommitText(proxy.serverName(), check); }
    QStringList texts() const { return messageTexts(); }
    std::string said() const { return texts().join(QStringLiteral(" | ")).toStdString(); }
    // The numbers of the stored policies of a route, blank-joined.
    QString storedAs(const QString& route)
    {
        return committed(QStringLiteral("SELECT zc_xh FROM kuzczb WHERE zc_router = '%1'").arg(route));
    }
    // A new policy on the route, its number as shown.
    long addNew(const QString& route)
    {
        tab->dw_1->triggerEvent(QStringLiteral("qarn_add"));
        const long row = tab->dw_1->getRow();
        tab->dw_1->setItem(row, QStringLiteral("zc_router"), route);
        return long(tab->dw_1->getItemNumber(row, QStringLiteral("zc_xh")));
    }
    long shownNumber(const QString& route)
    {
        const long row = rowOf(tab->dw_1, QStringLiteral("zc_router"), rt::Value(route));
        return row > 0 ? long(tab->dw_1->getItemNumber(row, QStringLiteral("zc_xh"))) : -1;
    }
    // The sheet closed with the next COMMIT as the case has it, 是 to the
    // question; the proxy is up again afterwards. The close's result.
    int closeWith(const testsupport::CommitCase& c)
    {
        clearMessages();
        proxy.onNextCommit(c.commit, c.down);
        const int commits = proxy.commitsSeen();
        answerWith({1});
        const int closed = rt::ui::close(w.data());
        settle();
        dropAnswers();
        EXPECT_EQ(proxy.commitsSeen(), commits + 1);
        proxy.setDown(false);
        return closed;
    }

    PgProxy proxy;
};

TEST_F(FarePolicyCommit, ANewPolicySavedOnClosingInTheThreeOutcomes)
{
    int n = 0;
    for (const testsupport::CommitCase& c : kCommitCases) {
        SCOPED_TRACE(c.what);
        const QString route = QStringLiteral("上海-北京%1").arg(++n);
        ASSERT_TRUE(openPolicies());
        const long shown = addNew(route);
        const int closed = closeWith(c);
        switch (c.outcome) {
        case Outcome::Stored:
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(w) << "closed as after its own commit";
            EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
            EXPECT_EQ(storedAs(route), QString::number(shown));
            break;
        case Outcome::NotStored: {
            EXPECT_EQ(closed, -1);
            ASSERT_TRUE(w);
            EXPECT_EQ(texts(), (QStringList{kQuestion, kNotStored})) << said();
            EXPECT_EQ(storedAs(route), QString());
            const long drawn = shownNumber(route);
            EXPECT_EQ(drawn, shown);
            EXPECT_EQ(tab->dw_1->modifiedCount(), 1) << "kept, marked as changed";
            // Saved again: stored once, under the number it drew.
            clearMessages();
            answerWith({1});
            EXPECT_EQ(rt::ui::close(w.data()), 1);
            EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
            EXPECT_EQ(storedAs(route), QString::number(drawn));
            break;
        }
        case Outcome::Unknown: {
            EXPECT_EQ(closed, -1);
            ASSERT_TRUE(w);
            EXPECT_EQ(texts(),
                      (QStringList{kQuestion,
                                   unknown(QStringLiteral("《客户政策维护》中查看政策 %1 是否已保存").arg(shown))}))
                << "said once: " << said();
            EXPECT_EQ(storedAs(route), QString::number(shown)) << "the server had committed";
            // The server back: closing again with 是 finds it stored and
            // stores no second copy.
            clearMessages();
            const int commits = proxy.commitsSeen();
            answerWith({1});
            EXPECT_EQ(rt::ui::close(w.data()), 1);
            EXPECT_EQ(texts(), (QStringList{kQuestion, kFoundStored})) << said();
            EXPECT_EQ(proxy.commitsSeen(), commits);
            break;
        }
        }
        EXPECT_EQ(storedAs(route).split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 1) << "one copy";
        if (w)
            rt::ui::close(w.data());
    }
}

TEST_F(FarePolicyCommit, APolicyKeepsItsNumberUntilItIsStoredUnlessAnotherStoredThatNumber)
{
    ASSERT_TRUE(openPolicies());
    const long first = addNew(QStringLiteral("甲线"));
    ASSERT_EQ(closeWith(kCommitCases[1]), -1);
    ASSERT_EQ(texts(), (QStringList{kQuestion, kNotStored})) << said();
    // The counter moved on meanwhile (another operator's draw whose save
    // failed): the policy keeps the number it drew, a second new one takes
    // the next above it.
    byAnother(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (6, ?)"), {qint32(first + 5)});
    const long second = addNew(QStringLiteral("乙线"));
    EXPECT_EQ(second, first + 6);
    clearMessages();
    ASSERT_DB_OK(*tab->dw_1, tab->dw_1->of_update(true, true, true, false)) << said();
    EXPECT_EQ(storedAs(QStringLiteral("甲线")), QString::number(first));
    EXPECT_EQ(storedAs(QStringLiteral("乙线")), QString::number(second));

    // Not stored again, then another operator stores a policy under its
    // number: the next save draws it a new one, and stores it once.
    const long third = addNew(QStringLiteral("丙线"));
    clearMessages();
    proxy.onNextCommit(PgProxy::Commit::NeverSent);
    ASSERT_EQ(tab->dw_1->of_update(true, true, true, false), -1);
    ASSERT_EQ(texts(), QStringList{kNotStored}) << said();
    const long drawn = shownNumber(QStringLiteral("丙线"));
    ASSERT_GE(drawn, third);
    byAnother(QStringLiteral("INSERT INTO kuzczb (zc_xh, zc_router) VALUES (?, '别人的')"), {qint32(drawn)});
    clearMessages();
    ASSERT_DB_OK(*tab->dw_1, tab->dw_1->of_update(true, true, true, false)) << said();
    EXPECT_TRUE(messages().empty()) << said();
    const QString stored = storedAs(QStringLiteral("丙线"));
    EXPECT_EQ(stored.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 1);
    EXPECT_GT(stored.toLong(), drawn);
    EXPECT_EQ(storedAs(QStringLiteral("别人的")), QString::number(drawn));
}

TEST_F(FarePolicyCommit, AGrantRunWhoseAnswerIsLostIsFoundByItsFirstGrant)
{
    addCompanies();
    addPolicy(1, QStringLiteral("SHA-PEK"));
    ASSERT_TRUE(openPolicies());
    doubleClick(1, tab->dw_1, rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(1)), QStringLiteral("zc_router"));
    ASSERT_TRUE(tab->cb_all->isEnabled());
    clearMessages();
    proxy.onNextCommit(PgProxy::Commit::AnswerLost);
    testsupport::click(tab->cb_all);
    settle();
    EXPECT_TRUE(messages().empty()) << said();
    EXPECT_EQ(storedGrants(), QStringLiteral("1:C1 1:C2 1:C3"));
    EXPECT_EQ(tab->dw_2->dataStore()->modifiedCount(), 0) << "marked saved";
    EXPECT_EQ(rt::ui::close(w.data()), 1);
    EXPECT_TRUE(messages().empty()) << "nothing left to save: " << said();
}

}  // namespace
