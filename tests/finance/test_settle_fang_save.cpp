// The release settlement sheet's retrieval by ticket range and its save:
// the range messages in order, the bounds' length, the save's answers with
// the rows written and logged, a filtered changed row, a failed history
// entry and two operators editing one row.
#include "settle_fang_fixture.h"

#include "support/gridui.h"

namespace {

// Works on the sheet from listing to saving: tickets are added, listed and edited through the
// grid, and each save is judged by four things together: the messages, the stored rows, the
// history entries and the state left in the sheet.
class SettleFangSave : public testsupport::SettleFangTest {
protected:
    // Three released 999 tickets: the first sold (flow 501), none settled.
    void addThree()
    {
        // Flow 501 ties this ticket to the sale added next. It is the only one of the three whose
        // save can also write a sale entry, "501|E01".
        addTicket({.id = 1, .number = "12345678", .flow = 501});
        addSale(501, 1, "12345678");
        addTicket({.id = 2, .number = "12345679"});
        addTicket({.id = 3, .number = "12345680"});
    }
};

// Besides the messages, this follows the buttons: a listing switches 按票号检索 off, and typing a new
// bound switches it on again.
TEST_F(SettleFangSave, ARangeIsCheckedInOrderAndListsOnlyReleasedTicketsOfItsLength)
{
    addThree();
    addTicket({.id = 4, .number = "1234567900"});                 // sorts inside, but ten digits
    addTicket({.id = 5, .number = "12345681", .category = "S"});  // not released
    addTicket({.id = 6, .number = "12345679", .code = "781"});    // another code
    auto* w = openSettle();
    ASSERT_TRUE(w);
    listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345681"));
    // Tickets 4, 5 and 6 all fall between the bounds by number, so each is kept out by one rule
    // alone: its length, its category or its code.
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_no")),
              (QStringList{"12345678", "12345679", "12345680"}));
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_TRUE(w->cb_fill->isEnabled());
    EXPECT_EQ(w->is_pzh, QStringLiteral("999"));
    EXPECT_EQ(w->is_phmax, QStringLiteral("12345681"));
    EXPECT_TRUE(messages().empty());

    // Each refusal names the first rule broken; the grid keeps its rows and
    // the range variables hold what was typed.
    const struct {
        // The first pair breaks two rules, seven digits against nine, and must be refused for the
        // eight-digit one. The second differs only in length, and the third has equal lengths but
        // starts one above its end.
        const char* start;
        const char* end;
        const char* text;
    } refused[] = {
        {"1234567", "123456789", "票号至少八位！！"},
        {"12345678", "123456789", "开始票号与结束票号位数必须相符！！"},
        {"12345679", "12345678", "开始票号必须小于等于结束票号！！"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        clearMessages();
        // Typed as keys rather than set, because the button is off after the listing and a click
        // on it would do nothing.
        retype(w->em_min->lineEdit(), QString::fromLatin1(r.start));
        retype(w->em_max->lineEdit(), QString::fromLatin1(r.end));
        testsupport::click(w->cb_check);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(r.text));
        // The rows of the earlier range stay although is_phmin already holds the refused start, so
        // after a refusal the range variables need not describe what the grid shows.
        EXPECT_EQ(w->dw_1->rowCount(), 3);
        EXPECT_EQ(w->is_phmin, QString::fromLatin1(r.start));
        EXPECT_TRUE(w->cb_check->isEnabled());
    }

    // Equal bounds list the one released ticket; a range without any gives
    // an empty grid and no message.
    clearMessages();
    // 12345681 exists but is not released, so the range is valid and still finds nothing. 保存 stays
    // enabled even over the empty grid.
    retype(w->em_min->lineEdit(), QStringLiteral("12345681"));
    retype(w->em_max->lineEdit(), QStringLiteral("12345681"));
    testsupport::click(w->cb_check);
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_TRUE(w->cb_save->isEnabled());
    retype(w->em_min->lineEdit(), QStringLiteral("12345680"));
    retype(w->em_max->lineEdit(), QStringLiteral("12345680"));
    testsupport::click(w->cb_check);
    EXPECT_EQ(testsupport::columnValues(w->dw_1, QStringLiteral("tkt_id")), QStringList{"3"});
    EXPECT_TRUE(messages().empty());
}

// Each case makes the same two edits, except the unchanged one, which must pass without a
// question, a write or an entry.
TEST_F(SettleFangSave, OnlyYesWritesAndLogsTheChangedRowsAndOnlyThen)
{
    // The answer to the question ("" when none is asked), then what is
    // stored and logged and what the sheet says.
    const struct {
        const char* name;
        // 1, 2 and 3 are the buttons 是, 否 and 取消 in their order.
        qint16 answer;  // 0: nothing changed
        bool written;
    } cases[] = {{"是", 1, true}, {"否", 2, false}, {"取消", 3, false}, {"unchanged", 0, false}};
    qint32 id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flows follow the ids, 610 for ticket 10 and 620 for ticket 20, so an expected entry can
        // be worked out from the id alone.
        addTicket({.id = id, .number = "22345678", .flow = 600 + id});
        addSale(600 + id, id, "22345678");
        addTicket({.id = id + 1, .number = "22345679"});
        addTicket({.id = id + 2, .number = "22345680"});
        auto* w = openSettle();
        ASSERT_TRUE(w);
        listRange(w, QStringLiteral("999"), QStringLiteral("22345678"), QStringLiteral("22345680"));
        ASSERT_EQ(w->dw_1->rowCount(), 3);
        if (c.answer) {
            // Two rows are changed in different columns and the third is left alone, so a save
            // that wrote or logged every row would be noticed.
            testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("settle_fare_fang"), QStringLiteral("900.5"));
            // Typed in small letters and expected in the database as CA-MU.
            testsupport::typeIntoCell(w->dw_1, 2, QStringLiteral("tkt_carriers"), QStringLiteral("ca-mu"));
            answerWith({c.answer});
        }
        // Cleared after the typing, so that only what the save itself says is compared.
        clearMessages();
        testsupport::click(w->cb_save);
        testsupport::settle();
        const QStringList asked = [&] {
            QStringList out;
            for (const auto& m : messages())
                out << m.text;
            return out;
        }();
        if (!c.answer)
            EXPECT_EQ(asked, QStringList());
        else if (c.written)
            EXPECT_EQ(asked, (QStringList{"数据已经修改！！\r\n\r\n是否保存?", "保存成功！"}));
        else
            EXPECT_EQ(asked, QStringList{"数据已经修改！！\r\n\r\n是否保存?"});
        // The fourth part stays N: typing a price into the grid does not mark the ticket as
        // settled.
        EXPECT_EQ(settled(id), c.written ? QStringLiteral("1000|0.03|900.5|N|MU|SHA-PEK")
                                         : QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
        EXPECT_EQ(settled(id + 1), c.written ? QStringLiteral("1000|0.03|0|N|CA-MU|SHA-PEK")
                                             : QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
        // One "FSET" per row written, one "UPD" for the one with a sale.
        EXPECT_EQ(stockEntries("FSET"),
                  c.written ? (QStringList{QString::number(id) + "|E01", QString::number(id + 1) + "|E01"})
                            : QStringList());
        EXPECT_EQ(saleEntries("UPD"), c.written ? QStringList{QString::number(600 + id) + "|E01"} : QStringList());
        // Only a completed save turns the button off. After 否 or 取消 both edits are still pending
        // in the grid, and with nothing changed the button simply stays as the listing left it.
        EXPECT_EQ(w->cb_save->isEnabled(), !c.written);
        EXPECT_EQ(w->dw_1->modifiedCount(), c.written || !c.answer ? 0 : 2);
        rt::ui::close(w);
        // The ticket numbers come back in the next case and the entries are compared as whole
        // lists, so both tickets and logs are emptied.
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        exec(QStringLiteral("DELETE FROM ticket_log"));
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("DELETE FROM ticket"));
        ASSERT_COMMITS(tr());
        id += 10;
    }
}

// The filter leaves only the unchanged first row in view, so everything the save has to check,
// write and log is out of sight.
TEST_F(SettleFangSave, AChangedRowTheFilterHidesIsCheckedWrittenAndLogged)
{
    addThree();
    auto* w = openSettle();
    ASSERT_TRUE(w);
    listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345680"));
    testsupport::typeIntoCell(w->dw_1, 2, QStringLiteral("settle_fare_fang"), QStringLiteral("880"));
    // A blank counts as missing carriers, which makes row 3 the one that stops the save, while row
    // 2 holds a valid edit.
    testsupport::typeIntoCell(w->dw_1, 3, QStringLiteral("tkt_carriers"), QStringLiteral(" "));
    ASSERT_EQ(w->dw_1->setFilter(QStringLiteral("tkt_id = 1")), 1);
    ASSERT_EQ(w->dw_1->filter(), 1);
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    // The hidden row 12345680 lacks its carriers: the save stops on it.
    answerWith({1});
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text,
              QStringLiteral("票号12345680\r\n票面承运人不能为空，\r\n例如：\r\n一航段为:MU\r\n两航段为:MU-FM"));
    // The valid edit of row 2 is held back too: the checks come before anything is stored.
    EXPECT_EQ(settled(2), QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
    EXPECT_TRUE(stockEntries("FSET").isEmpty());
    EXPECT_TRUE(w->cb_save->isEnabled());

    // Mended (shown again, then hidden again): the hidden rows are written
    // and logged, the shown unchanged row is not.
    ASSERT_EQ(w->dw_1->setFilter(QString()), 1);
    // setFilter only sets the condition and filter() applies it, so both calls are needed. With
    // the empty condition row 3 is back in the grid and can be typed into.
    ASSERT_EQ(w->dw_1->filter(), 1);
    testsupport::typeIntoCell(w->dw_1, 3, QStringLiteral("tkt_carriers"), QStringLiteral("FM"));
    ASSERT_EQ(w->dw_1->setFilter(QStringLiteral("tkt_id = 1")), 1);
    ASSERT_EQ(w->dw_1->filter(), 1);
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("保存成功！"));
    EXPECT_EQ(settled(2), QStringLiteral("1000|0.03|880|N|MU|SHA-PEK"));
    EXPECT_EQ(settled(3), QStringLiteral("1000|0.03|0|N|FM|SHA-PEK"));
    EXPECT_EQ(stockEntries("FSET"), (QStringList{"2|E01", "3|E01"}));
    // The only sale belongs to ticket 1, which was not changed.
    EXPECT_TRUE(saleEntries("UPD").isEmpty());
}

// Rows and history entries form one transaction: when the second entry fails, the first one and
// both prices must vanish with it.
TEST_F(SettleFangSave, AFailedHistoryEntryRollsTheWholeSaveBackAndKeepsTheEdits)
{
    addThree();
    auto* w = openSettle();
    ASSERT_TRUE(w);
    listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345680"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("settle_fare_fang"), QStringLiteral("700"));
    testsupport::typeIntoCell(w->dw_1, 3, QStringLiteral("settle_fare_fang"), QStringLiteral("710"));
    // The second stock-history entry fails.
    int calls = 0;
    std::unique_ptr<testsupport::ProcedureStandIn> history;
    // The first call is passed on to the built-in procedure and really writes its entry; from the
    // second on, false reports a failure. That leaves something to roll back.
    history = std::make_unique<testsupport::ProcedureStandIn>(
        QStringLiteral("ap_tkt_status_log"),
        [&](rt::ProcedureCall& call) { return ++calls < 2 ? history->builtIn()(call) : false; });
    answerWith({1});
    testsupport::click(w->cb_save);
    history.reset();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(messages()[1].text.startsWith(QStringLiteral("写入票证历史失败，本次结算未保存！！")))
        << messages()[1].text.toStdString();
    // Ticket 1 is back at 0 although its own entry had succeeded.
    EXPECT_EQ(settled(1), QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
    EXPECT_EQ(settled(3), QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
    EXPECT_TRUE(stockEntries("FSET").isEmpty());
    EXPECT_TRUE(saleEntries("UPD").isEmpty());
    EXPECT_TRUE(w->cb_save->isEnabled());
    // Both edits still count as modified; without that the next save would find nothing to write.
    EXPECT_EQ(w->dw_1->modifiedCount(), 2);

    // Saved again, the same edits go in once.
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("保存成功！"));
    EXPECT_EQ(settled(1), QStringLiteral("1000|0.03|700|N|MU|SHA-PEK"));
    EXPECT_EQ(settled(3), QStringLiteral("1000|0.03|710|N|MU|SHA-PEK"));
    // One entry for each ticket shows that nothing of the failed attempt stayed behind.
    EXPECT_EQ(stockEntries("FSET"), (QStringList{"1|E01", "3|E01"}));
    EXPECT_EQ(saleEntries("UPD"), QStringList{"501|E01"});
}

// Two saves are compared: one where the other operator touched a column outside this save, and one
// where both changed the same price.
TEST_F(SettleFangSave, ARowAnotherOperatorChangedSinceTheListingFailsTheWholeSave)
{
    addThree();
    auto* w = openSettle();
    ASSERT_TRUE(w);
    listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345680"));
    // A connection of its own, whose changes are committed independently of the sheet's
    // transaction.
    std::unique_ptr<rt::Transaction> other = connectAnother();
    // Another operator's change of a column this save does not write is
    // no conflict.
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_live_cmt = 'x' WHERE tkt_id = 3")));
    ASSERT_COMMITS(*other);
    testsupport::typeIntoCell(w->dw_1, 3, QStringLiteral("settle_fare_fang"), QStringLiteral("720"));
    answerWith({1});
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("保存成功！"));
    // Goes through because the comparison covers the price, still 0 as read, and not the remark
    // changed meanwhile.
    EXPECT_EQ(settled(3), QStringLiteral("1000|0.03|720|N|MU|SHA-PEK"));

    EXPECT_FALSE(w->cb_save->isEnabled());

    // Listed again, two rows edited while the other operator settles the
    // second.
    clearMessages();
    // The bound is retyped with its old value merely to switch 按票号检索 on again; the new listing
    // then reads the rows as they now stand.
    retype(w->em_min->lineEdit(), QStringLiteral("12345678"));
    testsupport::click(w->cb_check);
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("settle_fare_fang"), QStringLiteral("700"));
    testsupport::typeIntoCell(w->dw_1, 2, QStringLiteral("settle_fare_fang"), QStringLiteral("710"));
    // Committed after the listing: the grid remembers a price of 0 for ticket 2 while the database
    // now holds 650, so the update finds no matching row.
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET settle_fare_fang = 650 WHERE tkt_id = 2")));
    ASSERT_COMMITS(*other);
    answerWith({1});
    testsupport::click(w->cb_save);
    // Only a lower limit, as the wording and number of the failure messages are left open here;
    // what matters is that none of them reports success.
    ASSERT_GE(messages().size(), 2u);
    for (const auto& m : messages())
        EXPECT_NE(m.text, QStringLiteral("保存成功！"));
    // Ticket 1 had no conflict of its own, yet its 700 is not stored either.
    EXPECT_EQ(settled(1), QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));
    // The other operator's 650 stands and is not overwritten with 710.
    EXPECT_EQ(settled(2), QStringLiteral("1000|0.03|650|N|MU|SHA-PEK"));
    // The entry left is from the first save in this test; the failed one adds none.
    EXPECT_EQ(stockEntries("FSET"), QStringList{"3|E01"});
    EXPECT_TRUE(saleEntries("UPD").isEmpty());
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->dw_1->modifiedCount(), 2);
}

}  // namespace
