// The database server stopped and started again, or stalled, under a
// logged-in program, through a proxy in front of the test server
// (support/pgproxy.h): while it is away, each action says once that the
// server cannot be reached (naming it and what to do), never with a
// DataWindow's codes or statement and never that a right is lacking, and
// the sheet does not open; once it is back, the next action reconnects, and
// a sheet opened before goes on saving on the new connection.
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
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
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
    // Each sheet that fills lists as it opens, and the sale entry, chosen
    // from the menu: it does not open, and `check` looks at the messages.
    void eachSheetRefused(const std::function<void()>& check)
    {
        static const std::pair<const char*, const char*> sheets[] = {{"票证管理[&T]", "票证入库"},
                                                                     {"票证管理[&T]", "票证领用"},
                                                                     {"运行管理[&C]", "机票维护"},
                                                                     {"财务结算[&F]", "机票收款"},
                                                                     {"财务结算[&F]", "退    票"}};
        for (const auto& [title, entry] : sheets) {
            SCOPED_TRACE(entry);
            clearMessages();
            chooseFromMenu(ui, main, QString::fromUtf8(title), QString::fromUtf8(entry));
            settle();
            EXPECT_TRUE(main->sheets().isEmpty());
            check();
        }
    }
};

TEST_F(ReconnectRound, TheServerStoppedAndStartedAgain)
{
    // Away: each sheet of the menu is refused, the operator reading once
    // that the server could not be reached again.
    stopServer();
    eachSheetRefused([&] { EXPECT_EQ(texts(), QStringList{cannotReconnect()}) << said(); });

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

// A server that stops answering: every action waits out the time-outs and
// then says once that the connection is gone, naming the server, never with
// a DataWindow's codes or statement; once it answers again the sheets open
// without a word.
TEST_F(ReconnectRound, AStalledServerIsToldOnceWithoutCodesOrStatements)
{
    trans().setStatementTimeout(1);
    trans().setConnectTimeout(1);
    proxy.setStalled(true);
    eachSheetRefused([&] {
        ASSERT_EQ(texts().size(), 1) << said();
        EXPECT_TRUE(texts().front().contains(proxy.serverName())) << said();
        EXPECT_TRUE(texts().front().endsWith(QStringLiteral("\r\n请检查网络和数据库服务器后再试！！"))) << said();
    });
    proxy.setStalled(false);
    clearMessages();
    chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票收款"));
    settle();
    EXPECT_TRUE(sheet<w_tkt_sk>());
    EXPECT_TRUE(messages().empty()) << said();
}

}  // namespace
