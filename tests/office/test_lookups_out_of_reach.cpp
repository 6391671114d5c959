// The ticket lookups of the history, collection, refund and void sheets
// with the database out of reach: a click on the search button says once
// that the server cannot be reached, naming it, and nothing of the ticket;
// closing that message ends the click, and the refund and void sheets'
// clock says nothing between the operator's actions; once the database is
// back, the same click looks the number up. Out of reach: not connected
// (both backends) and, on PostgreSQL, a server that has gone or stopped
// answering, through the test proxy (support/pgproxy.h).
#include "office_fixture.h"

#include "support/pgproxy.h"

#include "framework/app/qarn_unreachable.h"
#include "sales/w_tkt_history.h"

#include <memory>

namespace {

using testsupport::click;
using testsupport::PgProxy;
using testsupport::settle;

// What the operator works on a lookup sheet.
struct LookupParts {
    u_ddlb* code = nullptr;
    u_em* number = nullptr;
    u_cb* search = nullptr;
};

LookupParts partsOf(rt::ui::Window* w)
{
    if (auto* history = qobject_cast<w_tkt_history*>(w))
        return {history->ddlb_1, history->em_tkt_no, history->cb_check};
    if (auto* collect = qobject_cast<w_tkt_sk*>(w))
        return {collect->ddlb_1, collect->em_min, collect->cb_check};
    if (auto* lookup = qobject_cast<w_tkt_lookup_sheet*>(w))
        return {lookup->ddlb_1, lookup->em_tkt_no, lookup->cb_ok};
    return {};
}

enum class Away { NotConnected, Down, Stalled };

class LookupsOutOfReach : public testsupport::OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        if (isPg()) {
            proxy = std::make_unique<PgProxy>();
            ASSERT_TRUE(proxy->listening());
            ASSERT_NO_FATAL_FAILURE(testsupport::connectThrough(trans(), *proxy));
        }
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    }
    void goAway(Away how)
    {
        switch (how) {
        case Away::NotConnected: trans().disconnect(); break;
        case Away::Down:
            proxy->setDown(true);
            testsupport::waitUntilLost(trans());
            break;
        case Away::Stalled:
            trans().setStatementTimeout(1);
            trans().setConnectTimeout(1);
            proxy->setStalled(true);
            break;
        }
    }
    void comeBack(Away how)
    {
        switch (how) {
        case Away::NotConnected: ASSERT_DB_OK(trans(), trans().connect()); break;
        case Away::Down: proxy->setDown(false); break;
        case Away::Stalled: proxy->setStalled(false); break;
        }
    }
    // The server's message for the way it is away; a stalled server is
    // told as lost or as not connected again, by the step that met it.
    void expectServerToldOnce(Away how)
    {
        EXPECT_EQ(texts().size(), 1) << said();
        if (texts().isEmpty())
            return;
        const QString server = trans().serverName();
        switch (how) {
        case Away::NotConnected:
            EXPECT_EQ(texts().front(), qarn_unreachable_text(server, qarn_unreachable::NotConnected));
            break;
        case Away::Down:
            EXPECT_EQ(texts().front(), qarn_unreachable_text(server, qarn_unreachable::NotReconnected));
            break;
        case Away::Stalled:
            EXPECT_TRUE(texts().front() == qarn_unreachable_text(server, qarn_unreachable::Lost)
                        || texts().front() == qarn_unreachable_text(server, qarn_unreachable::NotReconnected))
                << said();
            break;
        }
        EXPECT_EQ(messages().front().title, QStringLiteral("错误信息"));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.text;
        return out;
    }
    std::string said() const { return texts().join(QStringLiteral(" | ")).toStdString(); }

    std::unique_ptr<PgProxy> proxy;
};

TEST_F(LookupsOutOfReach, EachLookupTellsTheServerOncePerClickAndNothingOfTheTicket)
{
    std::vector<std::pair<const char*, Away>> ways{{"not connected", Away::NotConnected}};
    if (isPg())
        ways.insert(ways.end(), {{"server down", Away::Down}, {"server stalled", Away::Stalled}});
    static const std::pair<const char*, const char*> sheets[] = {{"运行管理[&C]", "机票历史查询"},
                                                                 {"财务结算[&F]", "机票收款"},
                                                                 {"财务结算[&F]", "退    票"},
                                                                 {"财务结算[&F]", "机票作废"}};
    for (const auto& [way, how] : ways) {
        for (const auto& [title, entry] : sheets) {
            SCOPED_TRACE(std::string(way) + ", " + entry);
            chooseFromMenu(ui, main, QString::fromUtf8(title), QString::fromUtf8(entry));
            settle();
            ASSERT_EQ(main->sheets().size(), 1);
            rt::ui::Window* w = main->sheets().front();
            const LookupParts parts = partsOf(w);
            ASSERT_TRUE(parts.search);
            typeInto(parts.code->lineEdit(), QStringLiteral("9"));
            typeInto(parts.number->lineEdit(), QStringLiteral("1234567890"));
            ASSERT_TRUE(parts.search->isEnabled());

            ASSERT_NO_FATAL_FAILURE(goAway(how));
            clearMessages();
            click(parts.search);
            settle();
            expectServerToldOnce(how);
            // The clock's ticks after the message are no action of the
            // operator's: they say nothing.
            if (auto* clock = qobject_cast<w_tkt_lookup_sheet*>(w)) {
                for (int tick = 0; tick < 3; ++tick) {
                    clock->timer();
                    settle();
                }
                EXPECT_EQ(texts().size(), 1) << said();
            }

            ASSERT_NO_FATAL_FAILURE(comeBack(how));
            clearMessages();
            ASSERT_TRUE(parts.search->isEnabled());
            click(parts.search);
            settle();
            EXPECT_EQ(texts(), QStringList{QStringLiteral("本机票不在本票库中？")});
            EXPECT_EQ(rt::ui::close(w), 1);
            EXPECT_TRUE(main->sheets().isEmpty());
        }
    }
}

}  // namespace
