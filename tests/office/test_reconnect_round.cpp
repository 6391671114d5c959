// The database server stopped and started again under a logged-in program,
// through a proxy in front of the test server (support/pgproxy.h) that goes
// down and comes back: while it is away, the next action says that the
// server cannot be reached (naming it), and a sheet is refused as
// unreachable, never for a right; once it is back, the next action
// reconnects, and a sheet opened before goes on saving on the new connection.
#include "office_fixture.h"

#include "support/pgbackend.h"
#include "support/pgproxy.h"

#include "stock/w_tkt_in.h"

namespace {

using testsupport::click;
using testsupport::PgProxy;
using testsupport::settle;

class ReconnectRound : public testsupport::OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!isPg())
            GTEST_SKIP() << "an embedded database has no server to stop";
        ASSERT_TRUE(proxy.listening());
        ASSERT_NO_FATAL_FAILURE(testsupport::connectThrough(trans(), proxy));
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    }
    // The server away: every connection cut, none taken, the cut seen.
    void stopServer()
    {
        proxy.setDown(true);
        testsupport::waitUntilLost(trans());
    }
    QString cannotReconnect() const
    {
        return QStringLiteral(
                   "与数据库服务器 %1 的连接已断开，重新连接没有成功！！\r\n请检查网络和数据库服务器后再试！！")
            .arg(proxy.serverName());
    }
    // The texts as a failure prints them.
    std::string said() const { return texts().join(QStringLiteral(" | ")).toStdString(); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.text;
        return out;
    }
    long inStock(const QString& first, const QString& last)
    {
        auto other = connectAnother();
        std::vector<rt::Value> row;
        other->selectInto(QStringLiteral("SELECT count(*) FROM ticket WHERE tkt_no BETWEEN ? AND ?"), {first, last},
                          row);
        return row.empty() ? -1 : row[0].toLong();
    }
    // On the open stock-in sheet: first .. last typed, 入库 pressed, the
    // question answered 确定.
    void stockIn(w_tkt_in* w, const QString& first, const QString& last)
    {
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), first);
        typeInto(w->em_max->lineEdit(), last);
        ASSERT_TRUE(w->cb_1->isEnabled());
        clearMessages();
        answerWith({1});
        click(w->cb_1);
        settle();
    }

    PgProxy proxy;
};

TEST_F(ReconnectRound, TheServerStoppedAndStartedAgain)
{
    // Away: the menu's sheet is refused as unreachable, after the operator
    // read that the server could not be reached again.
    stopServer();
    clearMessages();
    chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证入库"));
    settle();
    EXPECT_FALSE(sheet<w_tkt_in>());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(texts().front(), cannotReconnect()) << said();
    EXPECT_EQ(texts().back(), QStringLiteral("不能连接数据库服务器 %1，窗口不能打开！！").arg(proxy.serverName()))
        << said();
    EXPECT_FALSE(texts().join(QString()).contains(QStringLiteral("权限"))) << said();
    EXPECT_EQ(texts().count(cannotReconnect()), 1) << "one attempt: " << said();

    // Back: the next action reconnects.
    proxy.setDown(false);
    clearMessages();
    chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证入库"));
    auto* w = sheet<w_tkt_in>();
    ASSERT_TRUE(w) << qPrintable(texts().join(QLatin1Char('|')));
    settle();
    EXPECT_TRUE(messages().empty()) << qPrintable(texts().join(QLatin1Char('|')));
    ASSERT_NO_FATAL_FAILURE(stockIn(w, QStringLiteral("23000091"), QStringLiteral("23000092")));
    EXPECT_EQ(inStock(QStringLiteral("23000091"), QStringLiteral("23000092")), 2);

    // Away while the sheet is open: its save says so and keeps what was
    // typed; back again, the same press saves on the new connection.
    stopServer();
    ASSERT_NO_FATAL_FAILURE(stockIn(w, QStringLiteral("23000093"), QStringLiteral("23000094")));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().text, cannotReconnect()) << qPrintable(texts().join(QLatin1Char('|')));
    EXPECT_EQ(w->em_min->text().trimmed(), QStringLiteral("23000093"));
    proxy.setDown(false);
    clearMessages();
    answerWith({1});
    click(w->cb_1);
    settle();
    EXPECT_EQ(inStock(QStringLiteral("23000093"), QStringLiteral("23000094")), 2)
        << qPrintable(texts().join(QLatin1Char('|')));

    // A server that ended the session (as a restart does) while nothing was
    // asked: the next action goes on without a word.
    auto other = connectAnother();
    ASSERT_NO_FATAL_FAILURE(testsupport::terminateBackend(*other, testsupport::backendPid(trans())));
    testsupport::waitUntilLost(trans());
    clearMessages();
    ASSERT_NO_FATAL_FAILURE(stockIn(w, QStringLiteral("23000095"), QStringLiteral("23000095")));
    EXPECT_EQ(inStock(QStringLiteral("23000095"), QStringLiteral("23000095")), 1);
    EXPECT_EQ(texts().size(), 1) << "the question alone: " << qPrintable(texts().join(QLatin1Char('|')));
}

}  // namespace
