// The release settlement grid while the operator types: the settlement
// price filled in or offered, the questions on a zero or non-numeric face
// fare or rate, and the row checks that stop a save.
#include "settle_fang_fixture.h"

#include "support/gridui.h"

namespace {

// Adds only a reader for grid cells to the shared fixture. The typing tests open the sheet, list
// tickets by number range, type into cells as an operator would, and then read back the row, the
// messages shown and what the database holds.
class SettleFangGrid : public testsupport::SettleFangTest {
protected:
    // A cell as the row holds it: "-" for null, decimals without trailing
    // zeros.
    static QString cell(w_settle_fang* w, const char* column)
    {
        // Reads row 1 only, so a caller must list the ticket it means first. The null test
        // precedes toDecimal, which keeps a missing value ("-") apart from a stored 0;
        // normalized() turns 0.030 into 0.03.
        const rt::Value v = w->dw_1->getItem(1, QString::fromLatin1(column));
        return v.isNull() ? QStringLiteral("-") : v.toDecimal().normalized().toString();
    }
};

// The price is face x (1 - rate): 1000 at 0.030 gives 970. A price of 0 is replaced without
// asking, while any other price, or none, is replaced only after 是. A missing or zero rate leaves
// the price as it was.
TEST_F(SettleFangGrid, ATypedFaceFareOrRateFillsInOrOffersThePrice)
{
    const struct {
        const char* name;
        // An empty text lists as null, not as 0: the case without a face fare still reads "-"
        // afterwards.
        const char* face;  // the row as listed
        const char* rate;
        const char* price;
        const char* column;  // typed into
        const char* typed;
        // 1 is 是 and 2 is 否. The list stays empty where no question may appear.
        std::initializer_list<qint16> answers;
        const char* asked;  // the question shown, "" for none
        // Written as cell() returns them, so a listed "0.030" is expected back as "0.03". A zero
        // answered with 否 puts the old value back: the face fare reads 1000 again.
        const char* faceAfter;
        const char* rateAfter;
        // Already in cents: 999 at 0.033 is 966.033 and must arrive as 966.03.
        const char* priceAfter;
    } cases[] = {
        {"price 0 filled silently", "0", "0.030", "0", "face_fare", "1000", {}, "", "1000", "0.03", "970"},
        {"a price offered, 是",
         "800",
         "0.030",
         "500",
         "face_fare",
         "1000",
         {1},
         "是否将计算结果填入放票结算价",
         "1000",
         "0.03",
         "970"},
        {"a price offered, 否",
         "800",
         "0.030",
         "500",
         "face_fare",
         "1000",
         {2},
         "是否将计算结果填入放票结算价",
         "1000",
         "0.03",
         "500"},
        {"no price: offered",
         "800",
         "0.030",
         "",
         "face_fare",
         "1000",
         {1},
         "是否将计算结果填入放票结算价",
         "1000",
         "0.03",
         "970"},
        {"no rate: nothing", "1000", "", "0", "face_fare", "1200", {}, "", "1200", "-", "0"},
        {"zero rate: nothing", "1000", "0", "0", "face_fare", "1200", {}, "", "1200", "0", "0"},
        {"a rate typed", "1000", "", "0", "tkt_take_settle_rate", "0.05", {}, "", "1000", "0.05", "950"},
        {"no face fare", "", "", "0", "tkt_take_settle_rate", "0.05", {}, "", "-", "0.05", "0"},
        {"rounded to cents", "0", "0.033", "0", "face_fare", "999", {}, "", "999", "0.033", "966.03"},
        {"face 0, 否",
         "1000",
         "0.030",
         "0",
         "face_fare",
         "0",
         {2},
         "面价为 0 或面价中含非数值字符?",
         "1000",
         "0.03",
         "0"},
        {"face 0, 是", "1000", "0.030", "0", "face_fare", "0", {1}, "面价为 0 或面价中含非数值字符?", "0", "0.03", "0"},
        {"rate 0, 否",
         "1000",
         "0.030",
         "0",
         "tkt_take_settle_rate",
         "0",
         {2},
         "放票结算扣率为 0 或放票结算扣率中含非数值字符?",
         "1000",
         "0.03",
         "0"},
        {"rate 0, 是",
         "1000",
         "0.030",
         "0",
         "tkt_take_settle_rate",
         "0",
         {1},
         "放票结算扣率为 0 或放票结算扣率中含非数值字符?",
         "1000",
         "0",
         "0"},
        {"a price typed", "1000", "0.030", "0", "settle_fare_fang", "900", {}, "", "1000", "0.03", "900"},
        {"a rebate typed", "1000", "0.030", "0", "tkt_take_bouns_back", "20", {}, "", "1000", "0.03", "0"},
    };
    qint32 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number is the same in each case, so the last ticket has to go first; otherwise the
        // range would list two rows and cell() could read the wrong one.
        exec(QStringLiteral("DELETE FROM ticket"));
        ASSERT_COMMITS(tr());
        addTicket({.id = id++, .number = "32345678", .face = c.face, .rate = c.rate, .price = c.price});
        auto* w = openSettle();
        ASSERT_TRUE(w);
        listRange(w, QStringLiteral("999"), QStringLiteral("32345678"), QStringLiteral("32345678"));
        ASSERT_EQ(w->dw_1->rowCount(), 1);
        clearMessages();
        // Queued before the typing, because the question comes up while typeIntoCell is still
        // running.
        answerWith(c.answers);
        testsupport::typeIntoCell(w->dw_1, 1, QString::fromLatin1(c.column), QString::fromLatin1(c.typed));
        if (*c.asked) {
            // An assertion that ends the test, since the lines below index the first message.
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.asked));
            EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
            EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
            EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
            // The second button is 否, the answer that leaves the row as it was.
            EXPECT_EQ(messages()[0].defaultButton, 2);
        } else {
            EXPECT_TRUE(messages().empty());
        }
        // All three columns are compared whichever was typed into, so a side effect shows up: a
        // typed rebate must leave the price at 0 although face fare and rate would give 970.
        EXPECT_EQ(cell(w, "face_fare"), QString::fromLatin1(c.faceAfter));
        EXPECT_EQ(cell(w, "tkt_take_settle_rate"), QString::fromLatin1(c.rateAfter));
        EXPECT_EQ(cell(w, "settle_fare_fang"), QString::fromLatin1(c.priceAfter));
        rt::ui::close(w);
    }
}

// Only the first row is edited and only the third can be faulty, which shows that the check covers
// unchanged rows as well and that one bad row holds back the whole save.
TEST_F(SettleFangGrid, ASaveStopsAtTheFirstShownRowWithoutCarriersOrSegments)
{
    // The third row as listed, and the message its ticket gives.
    const QString carriers = QStringLiteral("\r\n票面承运人不能为空，\r\n例如：\r\n一航段为:MU\r\n两航段为:MU-FM");
    const QString segments = QStringLiteral(
        "\r\n票面航段(机场三字代码)不能为空，\r\n例如：\r\n一航段为:SHA-PEK\r\n两航段为:SHA-PEK-SHA");
    const struct {
        const char* carriers;
        const char* segments;
        // Left empty where the save is to succeed; the branch below chooses its expectations by
        // that.
        QString message;
    } cases[] = {
        {"", "SHA-PEK", QStringLiteral("票号42345680") + carriers},
        {"   ", "SHA-PEK", QStringLiteral("票号42345680") + carriers},  // blanks count as missing
        {"MU", "", QStringLiteral("票号42345680") + segments},
        {"", "", QStringLiteral("票号42345680") + carriers},  // the carriers first
        {"MU", "SHA-PEK", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Ticket 1 is added anew for each case, so an entry left from an earlier save would be
        // counted as this one's.
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        exec(QStringLiteral("DELETE FROM ticket"));
        ASSERT_COMMITS(tr());
        addTicket({.id = 1, .number = "42345678"});
        addTicket({.id = 2, .number = "42345679"});
        addTicket({.id = 3, .number = "42345680", .carriers = c.carriers, .segments = c.segments});
        auto* w = openSettle();
        ASSERT_TRUE(w);
        listRange(w, QStringLiteral("999"), QStringLiteral("42345678"), QStringLiteral("42345680"));
        // One edit is needed to get as far as the question and the row checks.
        testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("settle_fare_fang"), QStringLiteral("900"));
        clearMessages();
        answerWith({1});
        testsupport::click(w->cb_save);
        // The first message is the question whether to save, the second its outcome.
        ASSERT_EQ(messages().size(), 2u);
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages()[1].text, QStringLiteral("保存成功！"));
            // Ticket 1 alone is logged; the two rows nobody changed get no entry.
            EXPECT_EQ(stockEntries("FSET"), QStringList{"1|E01"});
        } else {
            EXPECT_EQ(messages()[1].text, c.message);
            EXPECT_EQ(messages()[1].title, QStringLiteral("提示信息"));
            EXPECT_EQ(messages()[1].icon, rt::Icon::Question);
            EXPECT_EQ(messages()[1].buttons, rt::Button::OK);
            // The stored price is still 0, while the grid keeps the typed 900 as its one modified
            // row, ready for another try.
            EXPECT_EQ(settled(1), QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
            EXPECT_TRUE(stockEntries("FSET").isEmpty());
            EXPECT_TRUE(w->cb_save->isEnabled());
            EXPECT_EQ(w->dw_1->modifiedCount(), 1);
        }
        rt::ui::close(w);
    }
}

// The status takes no typing; only the batch fill sets it ("S" on a blank
// ticket), and the save writes that, comparing the status as read.
TEST_F(SettleFangGrid, TheStockStatusIsShownButNotEdited)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    // Both grid layouts are checked, since each carries its own column settings.
    for (const char* object : {"dw_settle_fang_tkt_no", "dw_settle_fang_co_no"}) {
        ASSERT_EQ(w->dw_1->setDataObject(QString::fromLatin1(object)), 1);
        // A tab sequence of 0 keeps the cursor out of the column, yet the column stays updatable
        // so that a status set by code is saved.
        EXPECT_EQ(w->dw_1->describe(QStringLiteral("tkt_status.TabSequence")), QStringLiteral("0")) << object;
        EXPECT_EQ(w->dw_1->describe(QStringLiteral("tkt_status.Update")).toLower(), QStringLiteral("yes")) << object;
        // 2 puts the key and the modified columns, with their values as read, into the update's
        // WHERE clause. A status changed by someone else meanwhile then matches no row.
        EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.Table.UpdateWhere")), QStringLiteral("2")) << object;
    }
}

}  // namespace
