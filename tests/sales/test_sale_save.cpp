// Saving a new sale (ue_save), the counters it draws from, the sale-state
// rule and the history procedure: what is stored, that a failure at any
// step stores nothing, and that a database another program holds is said to
// be busy, the sale left to be saved again.
#include "save_support.h"
#include "support/uidriver.h"

#include "framework-ext/n_cst_appmanager.h"
#include "sales/salestate.h"
#include "sales/syscounter.h"
#include "sharedkit/saleslog.h"

#include <QFile>

#include <future>
#include <thread>

namespace {

using savetest::SaveTest;

class SaleSave : public SaveTest {};

// Two passengers, two segments, counter 3 at 100: one row per passenger
// under 101 and 102, each with its own copy of the segments, the stock sold
// under its flow number, INS and SALE per ticket, the route and states.
TEST_F(SaleSave, StoresOneSalePerPassenger)
{
    setCounter(3, 100);
    enter({{"张三", "C001", "1000000001"}, {"李四", "C002", "1000000002"}}, 2);
    EXPECT_EQ(w->ue_save(1), 0);
    EXPECT_TRUE(shown(QStringLiteral("保存成功！")));
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, passenger, co_no, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, "
                                  "jpls, emp_no, face_fare, hd_ct_code3, tkt_sk_status, if_bouns_back, bouns_tl_fang, "
                                  "conj_tkt_id FROM tick_saled ORDER BY flow_id")),
              (QStringList{"101|张三|C001|1|999|1000000001|P|D|2|E01|1234.5|PEK-SHA-PEK|N|-|0|-",
                           "102|李四|C002|2|999|1000000002|P|D|2|E01|1234.5|PEK-SHA-PEK|N|-|0|-"}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT flow_id, seg_id, pfrom, pto, flight FROM tick_seg ORDER BY flow_id, seg_id")),
        (QStringList{"101|1|PEK|SHA|CA1501", "101|2|SHA|PEK|CA1502", "102|1|PEK|SHA|CA1501", "102|2|SHA|PEK|CA1502"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_status, flow_id FROM ticket WHERE tkt_id <= 3 ORDER BY tkt_id")),
              (QStringList{"1|S|101", "2|S|102", "3|N|-"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, sub_id, sub_type, emp_no, passenger, tkt_no FROM ticket_log "
                                  "ORDER BY flow_id")),
              (QStringList{"101|1|INS|E01|张三|1000000001", "102|1|INS|E01|李四|1000000002"}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT flow_id, sub_id, seg_id, pfrom FROM ticket_seg_log ORDER BY flow_id, seg_id")),
        (QStringList{"101|1|1|PEK", "101|1|2|SHA", "102|1|1|PEK", "102|1|2|SHA"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, tkt_status, flow_id "
                                  "FROM tkt_status_log ORDER BY tkt_id")),
              (QStringList{"1|1|SALE|E01|-|S|101", "2|1|SALE|E01|-|S|102"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = 3")), QStringList{"102"});
    EXPECT_EQ(w->dw_seg->getItem(1, QStringLiteral("flow_id")).toLong(), 102);
    EXPECT_EQ(w->dw_seg->getItem(2, QStringLiteral("flow_id")).toLong(), 102);
    EXPECT_EQ(w->dw_pass->rowCount(), 2) << "the sheet keeps what was typed";
    EXPECT_FALSE(tr().inTransaction());
}

// Rows a filter holds back are not saved; a counter never drawn starts at 1;
// an empty grid stores nothing and says so.
TEST_F(SaleSave, FilteredAndEmptyPassengerGrids)
{
    enter({{"张三", "C001", "1000000001"}, {"李四", "C002", "1000000002"}}, 1);
    w->dw_pass->setFilter(QStringLiteral("pass <> '李四'"));
    w->dw_pass->filter();
    EXPECT_EQ(w->ue_save(1), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, passenger FROM tick_saled")), QStringList{"1|张三"});
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status FROM ticket WHERE tkt_id = 2")), QStringList{"N"});

    w->dw_pass->setFilter(QString());
    w->dw_pass->filter();
    w->dw_pass->reset();
    const QString before = footprint();
    clearMessages();
    EXPECT_EQ(w->ue_save(1), -1);
    EXPECT_EQ(footprint(), before);
    EXPECT_FALSE(shown(QStringLiteral("保存成功！")));
    EXPECT_TRUE(shown(QStringLiteral("无乘客？")));
}

// A failure at each step leaves nothing: no sale, segment or history row, the
// stock as it was, the counter where it stood; no success message.
TEST_F(SaleSave, AFailureAtAnyStepStoresNothing)
{
    enum class Step { Draw, Stock, SaleRows, Segments, SaleHistory, StockHistory, Commit };
    const struct {
        Step step;
        const char* what;
        const char* plainText;  // the failure's own box ("" when the framework reports)
    } cases[] = {
        {Step::Draw, "counter at its ceiling", "错误信息|设置系统参数失败！！"},
        {Step::Stock, "second ticket sold meanwhile",
         "错误信息|票证号 999 票号 1000000002 已不是库存中的空白票（已售出、作废或重复），本次销售未保存！！"},
        {Step::SaleRows, "flow number taken", ""},
        {Step::Segments, "segment key taken", ""},
        {Step::SaleHistory, "sale history fails", "错误信息|写入销售历史失败，本次销售未保存！！\n测试故障"},
        {Step::StockHistory, "stock history fails", "错误信息|写入票证历史失败，本次销售未保存！！\n测试故障"},
        {Step::Commit, "commit refused", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM sys_para"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', flow_id = NULL"));
        ASSERT_COMMITS(tr());
        setCounter(3, c.step == Step::Draw ? 2147483646 : 100);
        std::unique_ptr<savetest::FailingProcedure> failing;
        switch (c.step) {
        case Step::Stock: exec(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = 2")); break;
        case Step::SaleRows: exec(QStringLiteral("INSERT INTO tick_saled (flow_id) VALUES (102)")); break;
        case Step::Segments: exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id) VALUES (102, 2)")); break;
        case Step::SaleHistory: failing = std::make_unique<savetest::FailingProcedure>("ap_tktface_log"); break;
        case Step::StockHistory: failing = std::make_unique<savetest::FailingProcedure>("ap_tkt_status_log"); break;
        case Step::Commit:
            // A deferred rule that the sale rows break, checked at the commit.
            exec(QStringLiteral("CREATE TABLE save_guard_parent (id INTEGER PRIMARY KEY)"));
            exec(QStringLiteral("CREATE TABLE save_guard (id INTEGER REFERENCES save_guard_parent (id) "
                                "DEFERRABLE INITIALLY DEFERRED)"));
            if (isPg()) {
                exec(QStringLiteral("CREATE FUNCTION save_guard_f() RETURNS trigger AS $$ BEGIN "
                                    "INSERT INTO save_guard VALUES (1); RETURN NEW; END $$ LANGUAGE plpgsql"));
                exec(QStringLiteral("CREATE TRIGGER save_guard_t AFTER INSERT ON tick_saled FOR EACH ROW "
                                    "EXECUTE FUNCTION save_guard_f()"));
            } else {
                exec(QStringLiteral("CREATE TRIGGER save_guard_t AFTER INSERT ON tick_saled BEGIN "
                                    "INSERT INTO save_guard VALUES (1); END"));
            }
            break;
        default: break;
        }
        ASSERT_COMMITS(tr());
        enter({{"张三", "C001", "1000000001"}, {"李四", "C002", "1000000002"}}, 2);
        const QString before = footprint();
        clearMessages();
        plain.clear();
        EXPECT_EQ(w->ue_save(1), -1);
        EXPECT_EQ(footprint(), before);
        EXPECT_FALSE(shown(QStringLiteral("保存成功！")));
        EXPECT_FALSE(tr().inTransaction());
        if (*c.plainText)
            EXPECT_EQ(plain, QStringList{QString::fromUtf8(c.plainText)});
        else if (c.step == Step::Commit)
            EXPECT_TRUE(!plain.isEmpty() && plain[0].startsWith(QStringLiteral("错误信息|提交销售失败")))
                << plain.join("/").toStdString();
        else
            EXPECT_FALSE(messages().empty()) << "the datastore reports its database error";
        EXPECT_EQ(w->dw_pass->rowCount(), 2);
        EXPECT_EQ(w->dw_seg->rowCount(), 2);
        failing.reset();
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("DELETE FROM tick_seg"));
        if (c.step == Step::Commit) {
            exec(QStringLiteral("DROP TRIGGER save_guard_t") + (isPg() ? QStringLiteral(" ON tick_saled") : QString()));
            exec(QStringLiteral("DROP TABLE save_guard"));
            exec(QStringLiteral("DROP TABLE save_guard_parent"));
        }
        ASSERT_COMMITS(tr());
    }
}

// The same ticket twice in one sale: the second mark finds it sold, the
// whole sale is refused.
TEST_F(SaleSave, OneTicketTwiceInASaleIsRefused)
{
    enter({{"张三", "C001", "1000000001"}, {"李四", "C002", "1000000001"}}, 1);
    const QString before = footprint();
    EXPECT_EQ(w->ue_save(1), -1);
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(plain.size(), 1);
}

// Two operators at once: the other session holds the counter and a stock row
// of its own sale while ours saves; ours waits, then stores under another
// number. When the other one sells our ticket, ours is refused: one sale.
TEST_F(SaleSave, TwoSessionsAtOnce)
{
    const auto other = [this](qint32 ticket) {
        return holdInAnotherSession(
            {{QStringLiteral("UPDATE sys_para SET cs1 = cs1 + 1 WHERE cs_xh = 3"), {}},
             {QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id) SELECT cs1, ? FROM sys_para WHERE cs_xh = 3"),
              {ticket}},
             {QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = ? AND tkt_status = 'N'"), {ticket}}});
    };
    for (const qint32 theirs : {2, 1}) {
        SCOPED_TRACE(theirs);
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', flow_id = NULL"));
        ASSERT_COMMITS(tr());
        setCounter(3, 100);
        enter({{"张三", "C001", "1000000001"}}, 1);
        std::future<QString> done = other(theirs);
        const qint32 result = w->ue_save(1);
        EXPECT_EQ(done.get(), QString());
        if (theirs == 2) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, tkt_id FROM tick_saled ORDER BY flow_id")),
                      (QStringList{"101|2", "102|1"}));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tick_saled WHERE tkt_id = 1")), QStringList{"1"});
            EXPECT_EQ(plain.size(), 1);
        }
    }
}

// Another program writing to the database past the busy time-out (on SQLite
// its write lock beyond the 5 s wait; on PostgreSQL the counter's row lock,
// given up at the session's lock_timeout): "&S 保存" says the database is
// busy, stores nothing, and leaves the typed sale with the button enabled;
// once the other program is done, the same button stores it.
TEST_F(SaleSave, ABusyDatabaseLeavesTheSaleToSaveAgain)
{
    setCounter(3, 100);
    if (isPg()) {
        exec(QStringLiteral("SET lock_timeout = 200"));
        ASSERT_COMMITS(tr());
    }
    enter({{"张三", "C001", "1000000001"}}, 2);
    const QString before = footprint();
    const std::unique_ptr<rt::Transaction> other = connectAnother();
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE sys_para SET cs1 = cs1 WHERE cs_xh = 3")));
    clearMessages();
    plain.clear();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(plain,
              QStringList{QStringLiteral("错误信息|数据库正忙（其他程序正在写入），本次销售未保存，请稍后再保存！！")});
    EXPECT_EQ(messages().back().text, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));
    EXPECT_EQ(footprint(), before);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("1000000001"));
    EXPECT_EQ(w->dw_seg->rowCount(), 2);
    EXPECT_EQ(face(1)->getItemString(1, QStringLiteral("face_fare")), QStringLiteral("1234.50"));

    ASSERT_DB_OK(*other, other->rollback());
    plain.clear();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(plain, QStringList{});
    EXPECT_EQ(messages().back().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, tkt_id FROM tick_saled")), QStringList{"101|1"});
}

// The counters: a new counter starts at 1, counters count apart, a block is
// consecutive, a rollback hands the numbers back, the caller's pending work
// is neither committed nor lost by a draw, and the ceiling refuses.
TEST_F(SaleSave, Counters)
{
    tr().rollback();
    EXPECT_EQ(uf_get_sys_cs1(3), 1);
    EXPECT_EQ(uf_get_sys_cs1(3), 2);
    EXPECT_EQ(uf_get_sys_cs1(4), 1);
    EXPECT_EQ(uf_get_sys_cs_block(3, 5), 3);
    EXPECT_EQ(uf_get_sys_cs1(3), 8);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(rows(QStringLiteral("SELECT cs_xh, cs1 FROM sys_para ORDER BY cs_xh")), (QStringList{"3|8", "4|1"}));

    exec(QStringLiteral("INSERT INTO rtn_error (rtn_value) VALUES ('pending')"));
    EXPECT_EQ(uf_get_sys_cs1(3), 9);
    EXPECT_TRUE(tr().hasPendingWrites()) << "the draw commits nothing";
    ASSERT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(uf_get_sys_cs1(3), 9) << "a rolled-back draw is given again";
    ASSERT_COMMITS(tr());

    setCounter(5, 2147483646);
    EXPECT_EQ(uf_get_sys_cs_block(5, 2), -1);
    EXPECT_EQ(plain, QStringList{QStringLiteral("错误信息|设置系统参数失败！！")});
    EXPECT_EQ(uf_get_sys_cs1(5), 2147483647);
    exec(QStringLiteral("INSERT INTO rtn_error (rtn_value) VALUES ('lost')"));
    EXPECT_EQ(uf_get_sys_cs1(5), -1);
    EXPECT_FALSE(tr().inTransaction()) << "a failed draw rolls the caller's work back";
    EXPECT_EQ(rows(QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = 5")), QStringList{"2147483646"});
    EXPECT_EQ(count("rtn_error"), 0);
}

// A draw that fails at its read, its creation of the counter or its raise:
// the message under "错误信息" in the plain box, -1, the caller's pending
// work and the counter as they were before it (rolled back), and the
// statement's text in the database-error log only while that service is on.
TEST_F(SaleSave, CounterFailures)
{
    enum class Stop { Read, Create, Raise };
    const struct {
        Stop stop;
        qint16 counter;
        const char* message;
        const char* logged;
        const char* after;  // the counter's row afterwards
    } cases[] = {
        {Stop::Read, 3, "读取系统参数失败！！", "select max(cs1) into :ll_rtn from sys_para where cs_xh=3;", "3|100"},
        {Stop::Create, 7, "设置系统参数失败！！", "insert into sys_para(cs_xh,cs1) values(7,1);", ""},
        {Stop::Raise, 3, "设置系统参数失败！！", "update sys_para set cs1 = :ll_rtn where cs_xh=3;", "3|100"},
    };
    const QString logFile = appFolder() + QStringLiteral("dberror1.log");
    for (const auto& c : cases) {
        for (const bool logging : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.logged)).arg(logging).toStdString());
            setCounter(3, 100);
            QFile::remove(logFile);
            gnv_app->of_set_dberrorlogsvr(logging);
            const char* event = c.stop == Stop::Create ? "INSERT" : "UPDATE";
            if (c.stop == Stop::Read) {
                exec(QStringLiteral("ALTER TABLE sys_para RENAME TO sys_para_away"));
            } else if (isPg()) {
                exec(QStringLiteral("CREATE FUNCTION sys_para_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
                exec(QStringLiteral("CREATE TRIGGER sys_para_refuse BEFORE %1 ON sys_para FOR EACH ROW "
                                    "EXECUTE FUNCTION sys_para_refuse()")
                         .arg(QLatin1String(event)));
            } else {
                exec(QStringLiteral("CREATE TRIGGER sys_para_refuse BEFORE %1 ON sys_para "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(QLatin1String(event)));
            }
            ASSERT_COMMITS(tr());
            exec(QStringLiteral("INSERT INTO rtn_error (rtn_value) VALUES ('pending')"));
            plain.clear();
            QStringList icons;
            rt::ui::setMessageBoxHook([&](const rt::ui::MessageBoxRequest& r) {
                plain << r.title + QLatin1Char('|') + r.text;
                icons << QString::number(int(r.icon)) + QLatin1Char('/') + QString::number(int(r.buttons));
                return 1;
            });
            EXPECT_EQ(uf_get_sys_cs1(c.counter), -1);
            rt::ui::setMessageBoxHook({});
            EXPECT_EQ(plain, QStringList{QStringLiteral("错误信息|") + QString::fromUtf8(c.message)});
            EXPECT_EQ(icons, QStringList{QStringLiteral("%1/%2").arg(int(rt::Icon::Information)).arg(int(rt::Button::OK))});
            EXPECT_FALSE(tr().inTransaction());
            QFile log(logFile);
            const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
            EXPECT_EQ(logged.contains(QString::fromLatin1(c.logged)), logging) << qPrintable(logged);

            if (c.stop == Stop::Read)
                exec(QStringLiteral("ALTER TABLE sys_para_away RENAME TO sys_para"));
            else
                exec(QStringLiteral("DROP TRIGGER sys_para_refuse") + (isPg() ? QStringLiteral(" ON sys_para") : QString()));
            if (c.stop != Stop::Read && isPg())
                exec(QStringLiteral("DROP FUNCTION sys_para_refuse()"));
            ASSERT_COMMITS(tr());
            EXPECT_EQ(count("rtn_error"), 0) << "the pending work went with the rollback";
            EXPECT_EQ(rows(QStringLiteral("SELECT cs_xh, cs1 FROM sys_para WHERE cs_xh = ?"), {rt::Value(qint32(c.counter))}),
                      *c.after ? QStringList{QString::fromLatin1(c.after)} : QStringList{});
        }
    }
    gnv_app->of_set_dberrorlogsvr(false);
    rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
        plain << r.title + QLatin1Char('|') + r.text;
        return 1;
    });
}

// Two sessions drawing at once: the other one creates a new counter and
// raises counter 3 and holds both until it commits; our draws wait for it
// and take the next values, and the new counter has one row.
TEST_F(SaleSave, CountersOfTwoSessionsAtOnce)
{
    setCounter(3, 100);
    std::future<QString> done =
        holdInAnotherSession({{QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (9, 1)"), {}},
                              {QStringLiteral("UPDATE sys_para SET cs1 = cs1 + 1 WHERE cs_xh = 3"), {}}});
    const qint32 nine = uf_get_sys_cs1(9);
    const qint32 three = uf_get_sys_cs1(3);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(done.get(), QString());
    EXPECT_EQ(nine, 2);
    EXPECT_EQ(three, 102);
    EXPECT_EQ(rows(QStringLiteral("SELECT cs_xh, cs1 FROM sys_para ORDER BY cs_xh")), (QStringList{"3|102", "9|2"}));
    EXPECT_TRUE(plain.isEmpty());
}

// The route rule as a table, and the states set once: values already there
// are kept.
TEST_F(SaleSave, SaleStateRule)
{
    const struct {
        std::vector<std::pair<QString, QString>> legs;
        const char* route;
    } cases[] = {
        {{{"SHA", "PEK"}}, "SHA-PEK"},
        {{{"SHA", "PEK"}, {"PEK", "SHA"}}, "SHA-PEK-SHA"},
        {{{"PEK", "SHA"}, {"CAN", "PEK"}}, "PEK-SHA-CAN-PEK"},  // a surface sector between
        {{{" PEK ", ""}, {"", "SHA"}}, "PEK-SHA"},              // blank codes skipped
        {{}, ""},
        {std::vector<std::pair<QString, QString>>(12, {"AAA", "BBB"}), "AAA-BBB-AAA-BBB-AAA-BBB-AAA-BBB-AAA-BBB-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sales_route_text(c.legs), QString::fromLatin1(c.route));

    exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_sk_status, bouns_tl_fang) VALUES (7, 'Y', 10)"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto) VALUES (7, 2, 'SHA', 'CAN')"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto) VALUES (7, 1, 'PEK', 'SHA')"));
    EXPECT_EQ(uf_tkt_saled_state(7), 1);
    EXPECT_EQ(uf_tkt_saled_state(8), 1) << "no such sale: nothing to do";
    EXPECT_EQ(rows(QStringLiteral("SELECT hd_ct_code3, tkt_sk_status, if_bouns_back, "
                                  "CASE WHEN bouns_tl_fang = 10 THEN 'kept' END, tkt_ml FROM tick_saled")),
              QStringList{"PEK-SHA-CAN|Y|-|kept|-"})
        << "no reward due: no reward state";
}

// The history procedure numbers each flow's entries and refuses a flow
// without a sale row; one stock ticket holds at most one sale row.
TEST_F(SaleSave, HistoryProcedureAndOneSalePerTicket)
{
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, passenger) VALUES (7, 1, 'A')"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom) VALUES (7, 1, 'PEK')"));
    auto call = [this](qint32 flow, const char* type) {
        rt::Procedure p = tr().declareProcedure(
            QStringLiteral("ap_tktface_log"),
            {rt::ProcParam::in(QStringLiteral("@flow_id"), rt::Value(flow)),
             rt::ProcParam::in(QStringLiteral("@sub_type"), QString::fromLatin1(type)),
             rt::ProcParam::in(QStringLiteral("@emp_no"), QStringLiteral("E01"))});
        const long code = p.execute();
        const QString why = tr().sqlErrText();
        p.close();
        return std::make_pair(code, why);
    };
    EXPECT_EQ(call(7, "INS").first, 0);
    exec(QStringLiteral("UPDATE tick_saled SET passenger = 'B' WHERE flow_id = 7"));
    EXPECT_EQ(call(7, "UPD").first, 0);
    EXPECT_EQ(call(8, "UPD"), std::make_pair(-1L, QStringLiteral("销售历史：没有流水号为 8 的销售记录")));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, sub_id, sub_type, passenger FROM ticket_log ORDER BY sub_id")),
              (QStringList{"7|1|INS|A", "7|2|UPD|B"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT sub_id, seg_id, pfrom FROM ticket_seg_log ORDER BY sub_id")),
              (QStringList{"1|1|PEK", "2|1|PEK"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT sub_type, sub_type_cmt FROM ticket_log_type ORDER BY sub_type")).size(), 5);

    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id) VALUES (9, 1)")), -1);
    tr().rollback();
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id) VALUES (10)"));
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id) VALUES (11)"));
    ASSERT_COMMITS(tr());
}

}  // namespace
