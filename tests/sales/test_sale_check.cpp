// The ticket and customer check (the hidden cb_pass_check the save runs):
// grid states to the message shown and the result, the stock read again
// when the check runs, and the two lookups it offers.
#include "sales_fixture.h"

#include "sales/ticketcheck.h"

#include "runtime/ui/messagebox.h"

#include <gtest/gtest.h>

namespace {

class SaleCheck : public salestest::SaleSheetTest {
protected:
    void setUpFixture() override
    {
        SaleSheetTest::setUpFixture();
        // Domestic own stock, two coupons, unless said otherwise.
        addTicket({1, "999", "1000000001", "N", "S"});
        addTicket({2, "999", "1000000002", "N", "T"});
        addTicket({3, "999", "1000000003", "I"});
        addTicket({4, "999", "1000000004", "R"});
        addTicket({5, "999", "1000000005", "W"});
        addTicket({6, "999", "1000000006", "K"});
        addTicket({7, "999", "1000000007", "S", "S"});
        addTicket({8, "999", "1000000008", "S", "T"});
        addTicket({9, "999", "1000000009", "n", "W"});
        addTicket({10, "999", "1000000010", "N", "S", "B"});
        addTicket({11, "999", "1000000011", "N", "S", "P", "I"});
        addTicket({12, "999", "1000000012", "N", "S", "P", "D", 4});
        exec(QStringLiteral("UPDATE ticket SET tkt_type = NULL WHERE tkt_id = 1"));
        ASSERT_COMMITS(tr());
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            plain << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
    }
    void TearDown() override
    {
        rt::ui::setMessageBoxHook({});
        SaleSheetTest::TearDown();
    }
    // Rows of "number" or "number customer" (stock code 999).
    void fill(const QStringList& rows)
    {
        w->dw_pass->reset();
        for (const QString& r : rows) {
            const QStringList parts = r.split(QLatin1Char(' '));
            const long row = w->dw_pass->insertRow(0);
            w->dw_pass->setItem(row, QStringLiteral("air_code3"), QStringLiteral("999"));
            w->dw_pass->setItem(row, QStringLiteral("tkt_no"),
                                QStringLiteral("10000000") + parts[0].rightJustified(2, '0'));
            if (parts.size() > 1)
                w->dw_pass->setItem(row, QStringLiteral("co_no"),
                                    QString(parts[1]).replace(QLatin1Char('_'), QLatin1Char(' ')));
        }
    }
    long check() { return w->cb_pass_check_clicked(); }
    void addSale(qint32 flowId, qint32 tktId, const rt::Value& flow = {})
    {
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id) VALUES (?, ?)"), {flowId, tktId});
        if (!flow.isNull() || flow.type() == rt::Type::Long)
            exec(QStringLiteral("UPDATE tick_saled SET flow_id = ? WHERE flow_id = ?"), {flow, flowId});
        ASSERT_COMMITS(tr());
    }
    QStringList plain;
};

const QString kPassed = QStringLiteral("票号及公司编号检查成功！\r\n是否保存?");

// Grid states to the first message and the result (是 answered to the
// closing question).
TEST_F(SaleCheck, GridStatesToMessages)
{
    const struct {
        const char* what;
        QStringList rows;
        bool modifying;
        long result;
        QString message;
    } cases[] = {
        {"empty grid", {}, false, 0, kPassed},
        {"blank, any category", {"1", "2"}, false, 0, kPassed},
        {"blank in lower case", {"9"}, false, 0, kPassed},
        {"not in the stock", {"1", "99"}, false, -1, QStringLiteral("第2行，\r\n票库中没有该票！！")},
        {"stocked in", {"3"}, false, -1, QStringLiteral("第1行，\r\n机票状态非为\"空白票\",请先作机票领用！！")},
        {"refunded", {"4"}, false, -1, QStringLiteral("第1行，\r\n机票状态非为\"空白票\",为退票！！")},
        {"voided", {"5"}, false, -1, QStringLiteral("第1行，\r\n机票状态非为\"空白票\",为废票！！")},
        {"blank voided", {"6"}, false, -1, QStringLiteral("第1行，\r\n机票状态非为\"空白票\",为废票！！")},
        {"sold",
         {"7"},
         false,
         -1,
         QStringLiteral("第1行，\r\n机票状态非为\"空白票\",为已售出！！\r\n只能做浏览修改！！")},
        {"sold, modifying", {"7"}, true, 0, kPassed},
        {"released, sold, no sale row", {"8"}, false, 0, kPassed},
        {"type differs", {"2", "10"}, false, -1, QStringLiteral("机票类型不唯一！！")},
        {"type before a later bad status", {"2", "3", "10"}, false, -1, QStringLiteral("机票类型不唯一！！")},
        {"no type never differs", {"1", "10"}, false, 0, kPassed},
        {"kind differs", {"2", "11"}, false, -1, QStringLiteral("国内国际不唯一！！")},
        {"coupons differ", {"2", "12"}, false, -1, QStringLiteral("机票联数不唯一！！")},
        {"customer known, trimmed, upper-cased", {"1 _c001_"}, false, 0, kPassed},
        {"customer unknown", {"1 C001", "2 X9"}, false, -1, QStringLiteral("第2行\r\n没有该公司编号？")},
        {"customer without a type", {"1 C002"}, false, -1, QStringLiteral("第1行\r\n没有该公司编号？")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.rows);
        w->ib_bro_save = c.modifying;
        clearMessages();
        answerWith({1});
        EXPECT_EQ(check(), c.result);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, c.message);
        if (c.result == 0) {
            EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
            EXPECT_EQ(messages()[0].defaultButton, 1);
        }
    }
    EXPECT_TRUE(plain.isEmpty());
}

// 否 to the closing question gives -2, not -1.
TEST_F(SaleCheck, NoToTheQuestion)
{
    fill({"1"});
    answerWith({2});
    EXPECT_EQ(check(), -2);
}

// A released ticket sold: its sale row decides (a flow number other than 0
// refuses, unless a saved sale is being modified); a second sale row for
// one ticket cannot be stored.
TEST_F(SaleCheck, ReleasedTicketAndItsSaleRow)
{
    const QString entered = QStringLiteral("第1行，\r\n机票票面信息已录入！！\r\n只能做浏览修改！！");
    addSale(500, 8, qint32(0));
    fill({"8"});
    answerWith({1});
    EXPECT_EQ(check(), 0);
    exec(QStringLiteral("UPDATE tick_saled SET flow_id = 501 WHERE tkt_id = 8"));
    ASSERT_COMMITS(tr());
    clearMessages();
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(lastMessage(), entered);
    w->ib_bro_save = true;
    answerWith({1});
    EXPECT_EQ(check(), 0);
    w->ib_bro_save = false;

    // A second sale row for the ticket is refused by the database's rule.
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id) VALUES (502, 8)")), -1);
    tr().rollback();
}

// The check judges each ticket as the stock holds it when the check runs:
// a ticket sold by another operator after it was typed, and one that was
// typed before it was stocked in, are judged as they now stand.
TEST_F(SaleCheck, StockReadAgainWhenChecking)
{
    fill({"1", "20"});
    w->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));
    {
        std::unique_ptr<rt::Transaction> other = connectAnother();
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = 1")));
        ASSERT_DB_OK(*other,
                     other->execute(QStringLiteral(
                         "INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_type, tkt_i_d, jpls, "
                         "if_valid) VALUES (20, '999', '1000000020', 'N', 'S', 'P', 'D', 2, 'Y')")));
        ASSERT_COMMITS(*other);
    }
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(lastMessage(), QStringLiteral("第1行，\r\n机票状态非为\"空白票\",为已售出！！\r\n只能做浏览修改！！"));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("S"));
    EXPECT_EQ(w->dw_pass->getItemString(2, QStringLiteral("tkt_id")), QStringLiteral("20"));
    // A row whose number was emptied keeps no properties from an earlier lookup.
    w->dw_pass->setItem(1, QStringLiteral("tkt_no"), rt::Value::null(rt::Type::String));
    clearMessages();
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(lastMessage(), QStringLiteral("第1行，\r\n票库中没有该票！！"));
}

TEST_F(SaleCheck, CustomerAndStockLookups)
{
    EXPECT_TRUE(uf_check_co_no(QString()));
    EXPECT_TRUE(uf_check_co_no(QStringLiteral("  ")));
    EXPECT_TRUE(uf_check_co_no(QStringLiteral("C001")));
    EXPECT_FALSE(uf_check_co_no(QStringLiteral("C002")));
    EXPECT_FALSE(uf_check_co_no(QStringLiteral("C001' OR '1'='1")));

    addTicket({30, "000", "3000000000", "N", "S", "B", "I", 4});
    addTicket({31, "999", "3100000000", "S", "S", "P", "D", 2, "n"});
    QString error, status = QStringLiteral("keep"), type, coupons, kind;
    EXPECT_TRUE(uf_check_valid_tkt_no(QStringLiteral("781"), QStringLiteral("3000000000"), false, error, status, type,
                                      coupons, kind));
    EXPECT_EQ(QStringList({status, type, coupons, kind}), QStringList({"N", "B", "4", "I"}));
    EXPECT_FALSE(uf_check_valid_tkt_no(QStringLiteral("999"), QStringLiteral("3100000000"), true, error, status, type,
                                       coupons, kind));
    EXPECT_EQ(status, QStringLiteral("S"));
    status = QStringLiteral("keep");
    EXPECT_TRUE(
        uf_check_valid_tkt_no(QStringLiteral("999"), QStringLiteral("0"), true, error, status, type, coupons, kind));
    EXPECT_EQ(status, QStringLiteral("keep"));
    EXPECT_TRUE(uf_check_valid_tkt_no(QStringLiteral("999"), QStringLiteral("0"), std::nullopt, error, status, type,
                                      coupons, kind));
    EXPECT_TRUE(error.isEmpty());
}

}  // namespace
