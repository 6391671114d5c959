// The range stock-in of w_tkt_in: its checks in order, the numbering from
// the stock rows' counter, the one transaction of rows and history, and two
// operators at once.
#include "stock_fixture.h"
#include "support/procedurestandin.h"

#include "runtime/datetime.h"
#include "runtime/procedures.h"
#include "sharedkit/ticketstock.h"

#include <QEvent>
#include <QObject>
#include <QResizeEvent>
#include <QSet>
#include <QWidget>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace {

using stocktest::StockSheetTest;

class StockIn : public StockSheetTest {
protected:
    // Another operator's stock-in on a connection of its own: `statements`
    // (its keys drawn from the counter, its rows written) run at once, its
    // commit only once ours is under way, when ours reads the server's clock
    // (the stand-in clock answers the local clock, as the built-in one does
    // on SQLite). Then ours stocks in `first`..`last`, 确定 answered; gives
    // the other's error, "" when it committed.
    QString stockInBesideAnother(const QStringList& statements, const QString& first, const QString& last)
    {
        std::promise<void> drawn;
        std::promise<void> release;
        std::future<void> go = release.get_future();
        const auto other = [this, &statements, &drawn, &go] {
            auto t = newTransaction();
            if (t->connect() != 0) {
                drawn.set_value();
                return QStringLiteral("connect: ") + t->sqlErrText();
            }
            QString error;
            for (const QString& sql : statements)
                if (error.isEmpty() && t->execute(sql) != 0)
                    error = t->sqlErrText();
            drawn.set_value();
            if (go.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
                return QStringLiteral("never released");
            if (error.isEmpty() && t->commit() != 0)
                error = t->sqlErrText();
            return error;
        };
        std::future<QString> done = std::async(std::launch::async, other);
        drawn.get_future().wait();
        bool released = false;
        testsupport::ProcedureStandIn clock(QStringLiteral("get_sysdatetime"), [&](rt::ProcedureCall& c) {
            if (!released) {
                released = true;
                release.set_value();
            }
            c.setOutput(QStringLiteral("sysdatetime"), rt::Value(rt::nowDateTime()));
            return true;
        });
        setRange(1, first, last);
        answerWith({1});
        w->cb_1_clicked();
        if (!released)
            release.set_value();
        return done.get();
    }
};

struct StockInCheck {
    const char* what;
    int item;
    const char* start;
    const char* end;
    std::function<void(u_dw*)> form;
    const char* message;
};

void setForm(u_dw* dw, const char* column, const rt::Value& v) { dw->setItem(1, QString::fromLatin1(column), v); }
const rt::Value kNoText = rt::Value::null(rt::Type::String);

const StockInCheck kStockInChecks[] = {
    {"no code chosen", 0, "12345678", "12345679", nullptr, "请选择票证号"},
    {"an airline without a stock code", 4, "12345678", "12345679", nullptr, "请选择票证号"},
    {"a start of seven", 1, "1234567", "12345679", nullptr, "票号至少八位！！"},
    {"an end of seven", 1, "12345678", "1234567", nullptr, "票号至少八位！！"},
    {"eight against nine digits", 1, "12345678", "123456789", nullptr, "开始票号与结束票号位数必须相符！！"},
    {"start above end", 1, "00000010", "00000009", nullptr, "开始票号必须小于等于结束票号！！"},
    {"more than the limit", 1, "1000000000", "1000100000", nullptr, "一次最多处理100000张机票！！"},
    {"no origin", 1, "12345678", "12345679", [](u_dw* d) { setForm(d, "origin_type", kNoText); },
     "“票证来源”不能为空！！"},
    {"a peer agency in lower case without its number", 1, "12345678", "12345679",
     [](u_dw* d) { setForm(d, "origin_type", QStringLiteral("g")); }, "“同行公司”不能为空！！"},
    {"no kind", 1, "12345678", "12345679", [](u_dw* d) { setForm(d, "tkt_type", kNoText); }, "“机票种类”不能为空！！"},
    {"code 000 with own stock", 3, "12345678", "12345679", nullptr, "“机票种类”应为BSP票！！"},
    {"no coupons", 1, "12345678", "12345679", [](u_dw* d) { setForm(d, "jpls", rt::Value::null(rt::Type::Long)); },
     "“机票联数”不能为空！！"},
    {"no domestic or international", 1, "12345678", "12345679", [](u_dw* d) { setForm(d, "tkt_i_d", kNoText); },
     "“国内国际”不能为空！！"},
    {"no category", 1, "12345678", "12345679", [](u_dw* d) { setForm(d, "cplb", kNoText); }, "“出票类别”不能为空！！"},
};

TEST_F(StockIn, EachCheckRefusesWithItsTextAndWritesNothing)
{
    for (const StockInCheck& c : kStockInChecks) {
        SCOPED_TRACE(c.what);
        w->qarn_new();
        clearMessages();
        setRange(c.item, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        if (c.form)
            c.form(w->dw_1);
        w->cb_1_clicked();
        ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(stock().isEmpty());
}

TEST_F(StockIn, BspStockUnder000PassesInEitherCase)
{
    setRange(3, QStringLiteral("12345678"), QStringLiteral("12345678"));
    setForm(w->dw_1, "tkt_type", QStringLiteral("b"));
    answerWith({1});
    w->cb_1_clicked();
    ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();
    EXPECT_EQ(stock(), QStringList({QStringLiteral("000-12345678 1")}));
}

TEST_F(StockIn, ARangeIsNumberedAtItsLengthAfterTheHighestKeyWithItsHistory)
{
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (41, '781', '55555555')"));
    ASSERT_COMMITS(tr());
    setRange(1, QStringLiteral("0012345678"), QStringLiteral("0012345680"));
    w->cb_1_clicked();
    ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();
    const auto& q = messages()[0];
    EXPECT_EQ(q.title, QStringLiteral("提示信息"));
    EXPECT_EQ(q.text,
              QStringLiteral("机票张数：3\r\n票号起止：\r\n999-0012345678 -- 999-0012345680\r\n是否确定入库？"));
    EXPECT_EQ(q.icon, rt::Icon::Question);
    EXPECT_EQ(q.buttons, rt::Button::OKCancel);
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_EQ(stock(), QStringList({QStringLiteral("781-55555555 41"), QStringLiteral("999-0012345678 42"),
                                    QStringLiteral("999-0012345679 43"), QStringLiteral("999-0012345680 44")}));

    std::vector<rt::Value> r;
    ASSERT_DB_OK(
        tr(), tr().selectInto(QStringLiteral("SELECT count(*), count(dt_last_do), count(dt_input), min(air_code2), "
                                             "min(bsp_airlines_code), min(emp_no), min(tkt_status), min(if_settle_air) "
                                             "FROM ticket WHERE air_code3 = '999'"),
                              {}, r));
    EXPECT_EQ(r[0].toLong(), 3);
    EXPECT_EQ(r[1].toLong(), 3) << "the database stamps every new row";
    EXPECT_EQ(r[2].toLong(), 3);
    EXPECT_EQ(r[3].toString(), QStringLiteral("CA"));
    EXPECT_EQ(r[4].toString(), QStringLiteral("999"));
    EXPECT_EQ(r[5].toString(), QStringLiteral("E01"));
    EXPECT_EQ(r[6].toString(), QStringLiteral("I"));
    EXPECT_EQ(r[7].toString(), QStringLiteral("N"));
    tr().rollback();
    EXPECT_EQ(
        stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || '/' || tkt_sub_id || ' ' || tkt_sub_type")),
        QStringList({QStringLiteral("42/1 INPUT"), QStringLiteral("43/1 INPUT"), QStringLiteral("44/1 INPUT")}));
    // A fresh form: the range emptied, no code, 确定 off.
    EXPECT_TRUE(w->em_min->text().isEmpty());
    EXPECT_TRUE(w->em_max->text().isEmpty());
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    EXPECT_FALSE(w->cb_1->isEnabled());
    EXPECT_EQ(w->dw_2->rowCount(), 0);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("origin_type")), QStringLiteral("A"));
}

TEST_F(StockIn, TenDigitNumbersPastTwoToTheThirtyFirst)
{
    setRange(2, QStringLiteral("2147483646"), QStringLiteral("2147483649"));
    w->cb_1_clicked();
    EXPECT_EQ(stock(), QStringList({QStringLiteral("781-2147483646 1"), QStringLiteral("781-2147483647 2"),
                                    QStringLiteral("781-2147483648 3"), QStringLiteral("781-2147483649 4")}));
}

TEST_F(StockIn, ARangeOverlappingTheStockIsRefusedNamingTheFirstClash)
{
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (1, '999', '12345680')"));
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (2, '999', '12345682')"));
    exec(QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (3, '999', '0012345679')"));  // another length
    ASSERT_COMMITS(tr());
    setRange(1, QStringLiteral("12345678"), QStringLiteral("12345690"));
    w->cb_1_clicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("票号已在库中：999-12345680！！"));
    EXPECT_EQ(stock().size(), 3);
    EXPECT_EQ(w->em_min->text(), QStringLiteral("12345678")) << "the form keeps what was typed";
}

TEST_F(StockIn, CancelAndAFailedHistoryLeaveNoRowAndNoLine)
{
    setRange(1, QStringLiteral("12345678"), QStringLiteral("12345680"));
    answerWith({2});
    w->cb_1_clicked();
    EXPECT_TRUE(stock().isEmpty());
    EXPECT_EQ(w->dw_2->rowCount(), 0);
    EXPECT_EQ(w->em_max->text(), QStringLiteral("12345680"));

    // The history fails once its lines are written: the rows and the lines go.
    rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), [](rt::ProcedureCall& c) {
        return sk_ap_tkt_status_log(c) && c.fail(QStringLiteral("probe"));
    });
    clearMessages();
    w->cb_1_clicked();
    rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), sk_ap_tkt_status_log);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(messages()[1].text.startsWith(QStringLiteral("写入票证历史失败"))) << messages()[1].text.toStdString();
    EXPECT_TRUE(stock().isEmpty());
    EXPECT_EQ(historyLines(), 0);
    EXPECT_EQ(w->em_min->text(), QStringLiteral("12345678"));
    EXPECT_EQ(w->dw_2->rowCount(), 0);
}

// Two operators stocking in other ranges at once: the other's stock-in has
// drawn its keys from the counter and written its rows, and commits only
// once ours is under way (when ours reads the server's clock). Ours waits
// for it and takes the keys after its: both ranges are stored, each with its
// history.
TEST_F(StockIn, TwoOperatorsStockingInAtOnceBothStore)
{
    // The stock as the counter found it: the highest key 41.
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (41, '781', '55555555')"));
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (5, 41)"));
    ASSERT_COMMITS(tr());

    EXPECT_EQ(stockInBesideAnother({QStringLiteral("UPDATE sys_para SET cs1 = cs1 + 2 WHERE cs_xh = 5"),
                                    QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) SELECT cs1 - 1, "
                                                   "'781', '87654321' FROM sys_para WHERE cs_xh = 5"),
                                    QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) SELECT cs1, '781', "
                                                   "'87654322' FROM sys_para WHERE cs_xh = 5")},
                                   QStringLiteral("12345678"), QStringLiteral("12345680")),
              QString());
    EXPECT_EQ(stock(), QStringList({QStringLiteral("781-55555555 41"), QStringLiteral("781-87654321 42"),
                                    QStringLiteral("781-87654322 43"), QStringLiteral("999-12345678 44"),
                                    QStringLiteral("999-12345679 45"), QStringLiteral("999-12345680 46")}));
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")),
              QStringList({QStringLiteral("44"), QStringLiteral("45"), QStringLiteral("46")}));
    ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();  // the question alone
    EXPECT_EQ(w->dw_2->rowCount(), 0);
    EXPECT_EQ(stored(QStringLiteral("sys_para"), QStringLiteral("cs_xh || ':' || cs1")),
              QStringList({QStringLiteral("5:46")}));
}

// Two operators stocking in overlapping ranges at once: the other's
// stock-in has written 999-12345679 and commits only once ours is under way
// (when ours reads the server's clock), so ours passes the check before the
// question and then meets the number. Ours is refused naming it, as the
// check names it, never with the database's error; nothing of ours stays.
TEST_F(StockIn, OverlappingStockInsAtOnceNameTheNumberTheOtherStored)
{
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (5, 41)"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stockInBesideAnother({QStringLiteral("UPDATE sys_para SET cs1 = cs1 + 1 WHERE cs_xh = 5"),
                                    QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) SELECT cs1, '999', "
                                                   "'12345679' FROM sys_para WHERE cs_xh = 5")},
                                   QStringLiteral("12345678"), QStringLiteral("12345680")),
              QString());
    ASSERT_EQ(messages().size(), 2u) << lastMessage().toStdString();  // the question, then the refusal
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("票号已在库中：999-12345679！！"));
    EXPECT_EQ(stock(), QStringList({QStringLiteral("999-12345679 42")}));
    EXPECT_EQ(historyLines(), 0);
    EXPECT_EQ(w->em_min->text(), QStringLiteral("12345678")) << "the form keeps what was typed";
    EXPECT_EQ(w->dw_2->rowCount(), 0);
}

// The progress bar's widths as Qt resizes it.
class BarWidths : public QObject {
public:
    explicit BarWidths(QWidget* bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            widths.push_back(static_cast<QResizeEvent*>(e)->size().width());
        return false;
    }
    std::vector<int> widths;
};

// The bar moves with the rows while a range is stored and is empty again
// at the end.
TEST_F(StockIn, TheBarFollowsTheRowsAndIsEmptiedAtTheEnd)
{
    ASSERT_TRUE(w->st_f->widget() && w->st_f->widget()->isVisible());
    ASSERT_TRUE(w->st_b->widget());
    const int full = w->st_b->widget()->width();   // pixels, as the resize events give them
    ASSERT_GT(full, 100);
    BarWidths bar(w->st_f->widget());
    setRange(1, QStringLiteral("12340000"), QStringLiteral("12344999"));
    w->cb_1_clicked();
    ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();
    EXPECT_EQ(stock().size(), 5000);
    ASSERT_FALSE(bar.widths.empty());
    EXPECT_EQ(bar.widths.back(), 0);
    QSet<int> between;
    for (int width : bar.widths)
        if (width > 0 && width < full)
            between.insert(width);
    EXPECT_GT(between.size(), full / 2) << "the bar moves with the rows sent";
}

// Keys follow rows stored around the counter, and a stock-in that would
// pass the largest key is refused whole with its own text.
TEST_F(StockIn, KeysPassNoStoredRowAndStopAtTheLargest)
{
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (70, '781', '55555555')"));
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (5, 12)"));
    ASSERT_COMMITS(tr());
    setRange(1, QStringLiteral("12345678"), QStringLiteral("12345678"));
    w->cb_1_clicked();
    EXPECT_EQ(stock(), QStringList({QStringLiteral("781-55555555 70"), QStringLiteral("999-12345678 71")}));

    exec(QStringLiteral("UPDATE sys_para SET cs1 = 2147483646 WHERE cs_xh = 5"));
    ASSERT_COMMITS(tr());
    clearMessages();
    setRange(1, QStringLiteral("22345678"), QStringLiteral("22345679"));
    w->cb_1_clicked();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("票序号已用尽，不能入库！！"));
    EXPECT_EQ(stock().size(), 2);
    EXPECT_EQ(historyLines(), 1);
    EXPECT_EQ(stored(QStringLiteral("sys_para"), QStringLiteral("cs1")), QStringList({QStringLiteral("2147483646")}));
    EXPECT_EQ(w->em_min->text(), QStringLiteral("22345678")) << "the form keeps what was typed";
}

}  // namespace
