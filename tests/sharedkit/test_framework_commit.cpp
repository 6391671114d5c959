// The framework's own saves whose COMMIT's answer is lost
// (framework/dw/qarn_saveprobe.h), through a proxy in front of the test
// server (support/pgproxy.h), on the department sheet (a code table) and the
// employee sheet:
// - stored: the server committed and the answer was lost; the save finds its
//   rows on a new connection, the sheet's rows are marked saved and the
//   close goes on;
// - not stored: the COMMIT never reached the server; the clerk reads so, the
//   rows stay on screen marked as changed, and the next save stores them
//   once;
// - unknown: the server committed and then went out of reach; the clerk
//   reads that it cannot be known and where to look, once; closing again
//   once the server is back finds the save stored and sends nothing more
//   (no "主键不唯一" over the rows stored);
// and 否 after a save that stored nothing asks before the changes go, as
// does 否 after an unknown outcome unless the save is found stored.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/pgproxy.h"

#include "runtime/passwords.h"
#include "sharedkit/w_wh_bmb.h"
#include "sharedkit/w_wh_ygb.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using testsupport::PgProxy;
using testsupport::settle;

const QString kQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
const QString& kNotStored = testsupport::kFrameworkNotStored;
const QString& kFoundStored = testsupport::kFrameworkFoundStored;
const QString kDropWarning = QStringLiteral("上次提交没有成功，本次修改尚未保存，是否放弃？");

using Outcome = testsupport::CommitOutcome;
using testsupport::kCommitCases;

class FrameworkCommit : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        if (!isPg())
            GTEST_SKIP() << "an embedded database never loses a commit's answer";
        ASSERT_TRUE(proxy.listening());
        ASSERT_NO_FATAL_FAILURE(testsupport::connectThrough(trans(), proxy));
    }

    // What the clerk reads when the outcome cannot be found out.
    QString unknown(const QString& check) const { return testsupport::unknownCommitText(proxy.serverName(), check); }
    // One count read past the proxy, on a connection of its own.
    long direct(const QString& sql, const rt::Args& args)
    {
        auto other = connectAnother();
        std::vector<rt::Value> row;
        EXPECT_DB_OK(*other, other->selectInto(sql, args, row));
        return row.empty() ? -1 : row[0].toLong();
    }
    long departments(const QString& code)
    {
        return direct(QStringLiteral("SELECT count(*) FROM department WHERE dept_code = ?"), {code});
    }
    QStringList texts() const { return messageTexts(); }
    std::string said() const { return texts().join(QStringLiteral(" | ")).toStdString(); }
    // The sheet closed with the next COMMIT as the case has it, the
    // questions answered as given; the proxy is up again afterwards. The
    // close's result.
    int closeWith(const testsupport::CommitCase& c, rt::ui::Window* w, std::initializer_list<qint16> answers)
    {
        clearMessages();
        proxy.onNextCommit(c.commit, c.down);
        const int commits = proxy.commitsSeen();
        answerWith(answers);
        const int closed = rt::ui::close(w);
        settle();
        dropAnswers();
        EXPECT_EQ(proxy.commitsSeen(), commits + 1);
        proxy.setDown(false);
        return closed;
    }
    // A department row added to the open sheet.
    static void addRow(w_wh_bmb* w, const QString& code)
    {
        const long row = w->dw_1->insertRow(0);
        w->dw_1->setItem(row, QStringLiteral("dept_code"), code);
        w->dw_1->setItem(row, QStringLiteral("dept_name"), QStringLiteral("财务部"));
    }

    PgProxy proxy;
};

TEST_F(FrameworkCommit, ADepartmentSavedOnClosingInTheThreeOutcomes)
{
    int n = 0;
    for (const testsupport::CommitCase& c : kCommitCases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("D1%1").arg(++n);
        QPointer<w_wh_bmb> w = openSheet<w_wh_bmb>();
        ASSERT_TRUE(w);
        addRow(w, code);
        const long rows = w->dw_1->rowCount();
        const int closed = closeWith(c, w, {1});
        switch (c.outcome) {
        case Outcome::Stored:
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(w) << "closed as after its own commit";
            EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
            break;
        case Outcome::NotStored: {
            EXPECT_EQ(closed, -1);
            ASSERT_TRUE(w);
            EXPECT_EQ(texts(), (QStringList{kQuestion, kNotStored})) << said();
            EXPECT_EQ(messages().back().title, QStringLiteral("错误信息"));
            EXPECT_EQ(departments(code), 0);
            EXPECT_EQ(w->dw_1->rowCount(), rows);
            EXPECT_EQ(w->dw_1->modifiedCount(), 1) << "kept, marked as changed";
            EXPECT_FALSE(trans().inTransaction());
            // Closing again with 是 stores it.
            clearMessages();
            answerWith({1});
            EXPECT_EQ(rt::ui::close(w), 1);
            EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
            break;
        }
        case Outcome::Unknown: {
            EXPECT_EQ(closed, -1);
            ASSERT_TRUE(w);
            EXPECT_EQ(texts(),
                      (QStringList{kQuestion, unknown(QStringLiteral("《部门维护》中查看本次修改是否已保存"))}))
                << "said once: " << said();
            EXPECT_EQ(departments(code), 1) << "the server had committed";
            EXPECT_EQ(w->dw_1->modifiedCount(), 1) << "the screen as after a failure";
            // The server back: closing again with 是 finds the save stored
            // and sends nothing.
            clearMessages();
            const int commits = proxy.commitsSeen();
            answerWith({1});
            EXPECT_EQ(rt::ui::close(w), 1);
            EXPECT_EQ(texts(), (QStringList{kQuestion, kFoundStored})) << said();
            EXPECT_EQ(proxy.commitsSeen(), commits);
            break;
        }
        }
        EXPECT_EQ(departments(code), 1) << "stored exactly once";
        if (w)
            rt::ui::close(w);
    }
}

TEST_F(FrameworkCommit, UnknownThenNotStoredAfterAllTheNextSaveStoresTheRowsOnce)
{
    QPointer<w_wh_bmb> w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, QStringLiteral("D31"));
    // The COMMIT never arrives and the server is gone: nothing to be found out.
    EXPECT_EQ(closeWith({"unknown", Outcome::Unknown, PgProxy::Commit::NeverSent, true}, w, {1}), -1);
    ASSERT_TRUE(w);
    ASSERT_EQ(messages().size(), 2u) << said();
    EXPECT_EQ(departments(QStringLiteral("D31")), 0);
    // Back: the next save finds nothing stored and stores the rows, once.
    clearMessages();
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
    EXPECT_EQ(departments(QStringLiteral("D31")), 1);
}

TEST_F(FrameworkCommit, ClosingAgainWhileTheServerIsStillAwaySaysSoAndSendsNothing)
{
    QPointer<w_wh_bmb> w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, QStringLiteral("D41"));
    clearMessages();
    proxy.onNextCommit(PgProxy::Commit::AnswerLost, true);
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), -1);
    settle();
    ASSERT_EQ(messages().size(), 2u) << said();
    // Still away: the question, then the shell's word that the server
    // cannot be reached; nothing sent, the sheet kept.
    clearMessages();
    const int commits = proxy.commitsSeen();
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), -1);
    settle();
    EXPECT_EQ(texts(), (QStringList{kQuestion, QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功！！\r\n"
                                                              "请检查网络和数据库服务器后再试！！")
                                                   .arg(proxy.serverName())}))
        << said();
    EXPECT_EQ(proxy.commitsSeen(), commits);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dw_1->modifiedCount(), 1);
    // Back: found stored.
    proxy.setDown(false);
    clearMessages();
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(texts(), (QStringList{kQuestion, kFoundStored})) << said();
    EXPECT_EQ(departments(QStringLiteral("D41")), 1);
}

TEST_F(FrameworkCommit, NoAfterASaveThatStoredNothingAsksBeforeTheChangesGo)
{
    QPointer<w_wh_bmb> w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, QStringLiteral("D21"));
    ASSERT_EQ(closeWith(kCommitCases[1], w, {1}), -1);
    ASSERT_EQ(texts(), (QStringList{kQuestion, kNotStored})) << said();

    // 否, then 否 again: the sheet stays with its row.
    clearMessages();
    answerWith({2, 2});
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(w);
    ASSERT_EQ(texts(), (QStringList{kQuestion, kDropWarning})) << said();
    EXPECT_EQ(messages()[1].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[1].buttons, rt::Button::YesNo);
    EXPECT_EQ(messages()[1].defaultButton, 2);
    EXPECT_EQ(w->dw_1->modifiedCount(), 1);

    // 否, then 是: the changes go, the sheet closes, nothing stored.
    clearMessages();
    answerWith({2, 1});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(texts(), (QStringList{kQuestion, kDropWarning})) << said();
    EXPECT_EQ(departments(QStringLiteral("D21")), 0);

    // Changes no save failed on: 否 drops them at once, as always.
    w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, QStringLiteral("D22"));
    clearMessages();
    answerWith({2});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
    EXPECT_EQ(departments(QStringLiteral("D22")), 0);
}

TEST_F(FrameworkCommit, NoAfterAnUnknownOutcomeLooksBeforeTheChangesGo)
{
    const QString unknownDrop = QStringLiteral("上次提交是否已保存尚未查明，本次修改可能没有保存，是否放弃？");
    const QString away = QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功！！\r\n"
                                        "请检查网络和数据库服务器后再试！！")
                             .arg(proxy.serverName());
    // The COMMIT never sent, then the server gone: nothing stored. While it
    // is away, 否 asks, and 否 again keeps the sheet; once it is back, 否
    // finds nothing stored and asks, and 是 lets the row go.
    QPointer<w_wh_bmb> w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, QStringLiteral("D51"));
    ASSERT_EQ(closeWith({"unknown", Outcome::Unknown, PgProxy::Commit::NeverSent, true}, w, {1}), -1);
    ASSERT_EQ(messages().size(), 2u) << said();
    proxy.setDown(true);
    clearMessages();
    answerWith({2, 1, 2});  // 否, the shell's word, 否
    EXPECT_EQ(rt::ui::close(w), -1);
    settle();
    EXPECT_EQ(texts(), (QStringList{kQuestion, away, unknownDrop})) << said();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dw_1->modifiedCount(), 1);
    proxy.setDown(false);
    clearMessages();
    answerWith({2, 1});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(texts(), (QStringList{kQuestion, kDropWarning})) << said();
    EXPECT_EQ(departments(QStringLiteral("D51")), 0);

    // The server committed, then went away: once it is back, 否 finds the
    // row stored and closes the sheet without a word.
    w = openSheet<w_wh_bmb>();
    ASSERT_TRUE(w);
    addRow(w, QStringLiteral("D52"));
    ASSERT_EQ(closeWith(kCommitCases[2], w, {1}), -1);
    ASSERT_EQ(messages().size(), 2u) << said();
    clearMessages();
    const int commits = proxy.commitsSeen();
    answerWith({2});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(texts(), QStringList{kQuestion}) << said();
    EXPECT_EQ(proxy.commitsSeen(), commits);
    EXPECT_EQ(departments(QStringLiteral("D52")), 1);
}

TEST_F(FrameworkCommit, AnEmployeesPasswordAloneIsFoundByTheRecordItWrote)
{
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("old"));
    QPointer<w_wh_ygb> w = openSheet<w_wh_ygb>();
    ASSERT_TRUE(w);
    settle();  // the posted 新员工
    EXPECT_EQ(QApplication::focusWidget(), w->sle_emp_no->widget());
    testsupport::keyClicks(QStringLiteral("E02"));
    testsupport::keyClick(Qt::Key_Return);
    settle();
    testsupport::keyClick(Qt::Key_Return);
    settle();
    ASSERT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_no")).trimmed(), QStringLiteral("E02"));
    ASSERT_TRUE(testsupport::focusCell(w->dw_1, 1, QStringLiteral("pwd")));
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("new pw"));
    ASSERT_EQ(w->dw_1->acceptText(), 1);

    clearMessages();
    proxy.onNextCommit(PgProxy::Commit::AnswerLost);
    EXPECT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false)) << said();
    settle();
    EXPECT_TRUE(messages().empty()) << said();
    auto other = connectAnother();
    std::vector<rt::Value> row;
    ASSERT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT pwd FROM employee WHERE emp_no = 'E02'"), {}, row));
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("new pw"), row.at(0).toString()));
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("pwd")), QStringLiteral("**********"));
    EXPECT_FALSE(w->dw_1->of_is_savepending());
}

TEST_F(FrameworkCommit, AnEmployeeDeletedInDoubtIsLookedForByHisCode)
{
    addOperator(QStringLiteral("E03"), QStringLiteral("王五"), std::nullopt);
    QPointer<w_wh_ygb> w = openSheet<w_wh_ygb>();
    ASSERT_TRUE(w);
    settle();
    testsupport::keyClicks(QStringLiteral("E03"));
    testsupport::keyClick(Qt::Key_Return);
    settle();
    testsupport::keyClick(Qt::Key_Return);
    settle();
    ASSERT_TRUE(w->cb_del->isEnabled());
    clearMessages();
    proxy.onNextCommit(PgProxy::Commit::AnswerLost, true);
    answerWith({1});
    testsupport::click(w->cb_del);
    settle();
    proxy.setDown(false);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("是否确定删除当前员工？"),
                                    unknown(QStringLiteral("《员工维护》中查看员工 E03 是否已删除"))}))
        << said();
    EXPECT_EQ(direct(QStringLiteral("SELECT count(*) FROM employee WHERE emp_no = 'E03'"), {}), 0);
    // Deleting again once the server is back: found deleted, nothing sent.
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_del);
    settle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("是否确定删除当前员工？"), kFoundStored})) << said();
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_TRUE(w->sle_emp_no->isEnabled()) << "back to the look-up";
}

}  // namespace
