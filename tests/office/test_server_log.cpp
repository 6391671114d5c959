// What the PostgreSQL server's log shows of the office's normal work: no
// statement the server refused (an ERROR line), neither at the program's
// start (the schema read in the upgrade lock's transaction, the first
// sheets) nor in a run of saves on the sheets (stock in, issue, sales,
// collections, a refund, a void). A cursor closed after the transaction it
// lived in ended is not closed again on the server ("cursor rt_cN does not
// exist"). The test server's log is read (support/serverlog.h); the tests
// skip on SQLite and where the log is not known.
#include "money_round.h"

#include "support/endtoend.h"
#include "support/serverlog.h"

#include "runtime/schema.h"

namespace {

using testsupport::pressEnter;
using testsupport::ready;
using testsupport::ServerLog;
using testsupport::shown;

// A statement the server refuses, run on `tr`: its ERROR line shows that
// the log names the database's lines, or the test fails; the log is then
// watched from after it.
void proveTheLogIsRead(rt::Transaction& tr, ServerLog& log)
{
    EXPECT_EQ(tr.executeImmediate(QStringLiteral("SELECT * FROM ticketry_server_log_probe")), -1);
    tr.rollback();
    const QStringList refused = log.refusals();
    ASSERT_EQ(refused.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("ticketry_server_log_probe"))) << refused[0].toStdString();
    log.restart();
}

class ServerLogStart : public testsupport::EndToEndTest {};

TEST_F(ServerLogStart, TheProgramsStartAndItsFirstSheetsLeaveNoRefusalInTheServerLog)
{
    if (!isPg())
        GTEST_SKIP() << "the server's log is PostgreSQL's";
    ServerLog log(tr().database());
    if (!log.available())
        GTEST_SKIP() << log.why();
    // A start as on every day but the first: on the office's database as it
    // stands, its schema read and found up to date.
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    ASSERT_COMMITS(tr());
    ASSERT_NO_FATAL_FAILURE(proveTheLogIsRead(tr(), log));
    // The program runs in a copy of this one: a program holds its
    // single-instance lock until it ends (support/endtoend.h).
    runCopy(QStringLiteral("ServerLogStartRun"));
    EXPECT_EQ(log.refusals().join(QLatin1Char('\n')).toStdString(), "");
}

// The start itself, in the copy started by the test above.
class ServerLogStartRun : public testsupport::EndToEndTest {};

TEST_F(ServerLogStartRun, DISABLED_TheProgramOpensItsFirstSheets)
{
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
        GTEST_SKIP() << "started by ServerLogStart";
    bool opened = false;
    startAsDefaultOperator([&](w_app_main* main) {
        const std::pair<const char*, const char*> sheets[] = {{"部门资料维护", "w_wh_bmb"},
                                                              {"操作员资料维护", "w_wh_ygb"}};
        for (const auto& [item, className] : sheets) {
            testsupport::pressBarItem(main, QString::fromUtf8(item));
            rt::ui::Window* sheet = rt::ui::findOpenWindow(QString::fromLatin1(className));
            ASSERT_TRUE(sheet) << item;
            EXPECT_EQ(rt::ui::close(sheet), 1);
        }
        opened = true;
        chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(opened);
}

using ServerLogSaves = testsupport::MoneyRoundTest;

TEST_F(ServerLogSaves, ARunOfSavesLeavesNoRefusalInTheServerLog)
{
    if (!isPg())
        GTEST_SKIP() << "the server's log is PostgreSQL's";
    ServerLog log(tr().database());
    if (!log.available())
        GTEST_SKIP() << log.why();
    ASSERT_NO_FATAL_FAILURE(proveTheLogIsRead(tr(), log));

    ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("23000081"), QStringLiteral("23000084")));
    for (const char* number : {"23000081", "23000082", "23000083", "23000084"})
        ASSERT_NO_FATAL_FAILURE(sell(QString::fromLatin1(number), {{"sale_fare", "1000"}}));
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000081"), QStringLiteral("400")));
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000081"), QStringLiteral("600")));
    ASSERT_NO_FATAL_FAILURE(collect(QStringLiteral("23000082"), QStringLiteral("1000")));
    EXPECT_EQ(rt::ui::close(sheet<w_tkt_sk>()), 1);
    EXPECT_EQ(refund(QStringLiteral("23000082"), QStringLiteral("100"), QString(), true), QStringLiteral("900.00"));
    ASSERT_NO_FATAL_FAILURE(voidTicket(QStringLiteral("23000083"), QStringLiteral("10")));
    EXPECT_EQ(log.refusals().join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
