// The maintenance half of w_tkt_in: looking one ticket up, correcting it,
// deleting it, and deleting a range; each change with its history line in
// one transaction, and nothing changed over a ticket sold meanwhile.
#include "stock_fixture.h"

#include "runtime/procedures.h"
#include "sharedkit/ticketstock.h"
#include "support/gridui.h"
#include "support/uidriver.h"

#include <gtest/gtest.h>

namespace {

using stocktest::StockSheetTest;
using testsupport::giveFocus;
using testsupport::keyClicks;

// The helpers write tickets straight into the table and drive the sheet w as the operator does.
// Since an inserted ticket gets no history line here, a line that history() returns was written by
// the sheet during the test.
class StockMaintenance : public StockSheetTest {
protected:
    // A stock row of code 999 (or `code`), committed; status null when not given.
    void addTicket(int id, const QString& number, const rt::Value& status = rt::Value(QStringLiteral("I")),
                   const QString& code = QStringLiteral("999"))
    {
        // The fixed values serve as a baseline: the material fare of 12.50 is what a later check
        // finds when a correction was not stored. The keys are chosen by the tests, so that
        // history lines can be named by them.
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, "
                            "tkt_type, if_valid, cplb, origin_type, emp_no, dt_input, tkt_material_fare, "
                            "if_settle_air, if_settle_take) VALUES (?, 'CA', ?, ?, ?, 2, 'D', 'P', 'Y', 'S', 'A', "
                            "'E01', '2026-03-04 05:06:07', 12.50, 'N', 'N')"),
             {qint32(id), code, number, status});
        // Committed, because a test may change the row through a second connection, and a rollback
        // in a reading helper must not take it away.
        ASSERT_COMMITS(tr());
    }
    // The operator's way to a ticket: the code's item, the number typed key
    // by key, 检索 clicked.
    void lookUp(int item, const QString& number)
    {
        // The code is chosen first and the old number cleared, because the keys typed below would
        // otherwise add to the number of the lookup before.
        w->ddlb_2->of_selectitem(item);
        w->em_tick_no->setText(QString());
        giveFocus(w->em_tick_no->widget());
        keyClicks(w->em_tick_no->widget(), number);
        // A disabled button would swallow the click, so in that case the handler is called
        // directly and its own checks and messages can be tested.
        if (w->cb_check->isEnabled())
            testsupport::click(w->cb_check);
        else
            w->cb_check_clicked();  // a refusal: the rule keeps the button off
        testsupport::settle();
    }
    // The end number typed key by key (enables 删除); empty: a digit typed
    // and taken back.
    void typeEnd(const QString& number)
    {
        // With no number given, one digit is typed and removed: the field has then been edited and
        // is empty, whereas sending no keys would cause no edit at all.
        w->em_tick_no_e->setText(QString());
        giveFocus(w->em_tick_no_e->widget());
        keyClicks(w->em_tick_no_e->widget(), number.isEmpty() ? QStringLiteral("1") : number);
        if (number.isEmpty())
            testsupport::keyClick(w->em_tick_no_e->widget(), Qt::Key_Backspace);
    }
    // The stock rows' numbers of code 999, sorted.
    QStringList numbers() { return stored(QStringLiteral("ticket"), QStringLiteral("air_code3 || '-' || tkt_no")); }
    // The history "id sub-type" lines, sorted.
    QStringList history()
    {
        // The text carries the ticket key but not the entry number, so it shows which changes were
        // logged for a ticket and not their order.
        return stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || ' ' || tkt_sub_type"));
    }
    // A column of the stock row, or of its (first) history line, as text.
    QString storedValue(const QString& column, int id, const char* table = "ticket")
    {
        // There is no ORDER BY, so on the history table the result is definite only for a ticket
        // with a single line, which is how the tests here use it. Without a row the result is an
        // empty string.
        std::vector<rt::Value> r;
        EXPECT_DB_OK(tr(), tr().selectInto(
                               QStringLiteral("SELECT %1 FROM %2 WHERE tkt_id = ?").arg(column, QLatin1String(table)),
                               {qint32(id)}, r));
        // Ends the read, so that the helper leaves no transaction open on the connection between
        // the steps of a test.
        tr().rollback();
        return r.empty() ? QString() : r[0].toString();
    }
    bool formReadOnly() const
    {
        // The property comes back as text, so it is compared without regard to case.
        return w->dw_3->describe(QStringLiteral("DataWindow.ReadOnly"))
                   .compare(QLatin1String("yes"), Qt::CaseInsensitive)
               == 0;
    }
};

TEST_F(StockMaintenance, ALookupShowsTheTicketEditableOnlyWhileItIsInStock)
{
    // The six editable states come first and the four others after them. The lookup of "S", the
    // seventh ticket, therefore has to switch the form and both buttons back from editable, not
    // just leave them as they were.
    const struct {
        const char* status;  // nullptr: no status
        bool editable;
    } cases[] = {{"I", true},     {"N", true},  {"i", true},  {"n", true},  {"", true},
                 {nullptr, true}, {"S", false}, {"R", false}, {"W", false}, {"K", false}};
    int id = 0;
    for (const auto& c : cases) {
        ++id;
        // Each case gets a number of its own, from 12345601 for key 1 to 12345610 for key 10, so a
        // row left from the lookup before cannot pass for the new one.
        const QString number = QString::number(12345600 + id);
        // A null pointer becomes a typed null and "" an empty string: two different stored values,
        // both expected to count as in stock.
        addTicket(id, number, c.status ? rt::Value(QString::fromLatin1(c.status)) : rt::Value::null(rt::Type::String));
        SCOPED_TRACE(c.status ? c.status : "null");
        lookUp(1, number);
        EXPECT_EQ(w->dw_3->rowCount(), 1);
        EXPECT_EQ(w->dw_3->getItem(1, QStringLiteral("tkt_id")).toLong(), id);
        EXPECT_EQ(w->of_is_dw_3_editable(), c.editable);
        EXPECT_EQ(w->cb_save->isEnabled(), c.editable);
        EXPECT_EQ(w->cb_del->isEnabled(), c.editable);
        EXPECT_EQ(formReadOnly(), !c.editable);
        // The lookup switches its own button off, which is why lookUp() types the number anew
        // before it clicks.
        EXPECT_FALSE(w->cb_check->isEnabled());
    }
    EXPECT_TRUE(messages().empty());

    // A lookup that finds nothing (here the number without its leading
    // zeros) empties the form and takes 保存 and 删除 away.
    addTicket(99, QStringLiteral("0012345678"));
    // The full number is found first, so that 保存 is on and the failed lookup below has something
    // to take away.
    lookUp(1, QStringLiteral("0012345678"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    lookUp(1, QStringLiteral("12345678"));
    // An emptied form still has one row, so the row count cannot tell whether a ticket is shown;
    // the null tkt_id does.
    EXPECT_EQ(w->dw_3->rowCount(), 1);
    EXPECT_TRUE(w->dw_3->getItem(1, QStringLiteral("tkt_id")).isNull());
    EXPECT_FALSE(w->of_is_dw_3_editable());
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_FALSE(w->cb_del->isEnabled());
}

// The form shows its seven lines of fields and nothing of the fifteen
// columns it carries: neither the ticket's code, number and status nor the
// boxes that would stand below them without a caption.
TEST_F(StockMaintenance, TheFormShowsItsSevenLinesOnly)
{
    addTicket(1, QStringLiteral("12345601"));
    lookUp(1, QStringLiteral("12345601"));
    // The painter is synchronised before its items are read, so that visibility is judged for the
    // row just retrieved. Captions are left out by their kind, and only the detail band of row 1
    // counts.
    rt::ui::DwPainter* p = w->dw_3->painter();
    p->sync();
    QStringList shown;
    for (const rt::ui::DwItem& it : p->items())
        if (it.band == rt::ui::BandKind::Detail && p->isVisible(it, 1) && it.kind != rt::dw::ObjectKind::Text)
            shown << it.name;
    // Sorted, so that the comparison depends on which fields are visible and not on the order in
    // which the painter holds them.
    shown.sort();
    // (find_cono is hidden while the source is the airline.)
    EXPECT_EQ(shown.join(u' ').toStdString(),
              "co_no cplb jpls origin_type tkt_comment tkt_i_d tkt_live_cmt tkt_material_fare tkt_type tkt_waste_fare");
}

TEST_F(StockMaintenance, ALookupIsRefusedWithoutACodeOrWithAShortNumber)
{
    // The ticket is in stock, so the null tkt_id checked below comes from the refusal and not from
    // a number that does not exist.
    addTicket(1, QStringLiteral("12345678"));
    // Each case breaks one rule: the first two have a valid number without a usable code, the
    // third a valid code with seven digits.
    const struct {
        int item;
        const char* number;
        const char* message;
    } cases[] = {{0, "12345678", "请选择需检索的票证号"},
                 {4, "12345678", "请选择需检索的票证号"},  // an airline without a stock code
                 {1, "1234567", "需检索的票号至少八位！！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        clearMessages();
        lookUp(c.item, QString::fromLatin1(c.number));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(w->dw_3->getItem(1, QStringLiteral("tkt_id")).isNull());
    }
}

TEST_F(StockMaintenance, SaveStoresAChangedRowWithOneUpdLineAndAnUnchangedOneWithNone)
{
    addTicket(7, QStringLiteral("12345678"));
    lookUp(1, QStringLiteral("12345678"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    // The row is saved as retrieved. That still counts as a finished save, so both buttons go off
    // although nothing was written.
    testsupport::click(w->cb_save);
    EXPECT_TRUE(history().isEmpty()) << "nothing changed, nothing logged";
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_FALSE(w->cb_del->isEnabled());

    // The save above took the buttons away, so the ticket must be looked up again before it can be
    // corrected.
    lookUp(1, QStringLiteral("12345678"));
    testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("tkt_material_fare"), QStringLiteral("30"));
    // The typed 30 must have reached the row, with the two decimals of the column, before the
    // save; otherwise the checks below would fail for a reason that has nothing to do with saving.
    ASSERT_EQ(w->dw_3->getItemDecimal(1, QStringLiteral("tkt_material_fare")).toString(), QStringLiteral("30.00"));
    testsupport::click(w->cb_save);
    EXPECT_TRUE(messages().empty()) << messages().back().text.toStdString();
    // Compared as a number, so the count of decimals in the database's text does not matter.
    EXPECT_EQ(storedValue(QStringLiteral("tkt_material_fare"), 7).toDouble(), 30.0);
    EXPECT_EQ(history(), QStringList({QStringLiteral("7 UPD")}));
    EXPECT_EQ(storedValue(QStringLiteral("tkt_material_fare"), 7, "tkt_status_log").toDouble(), 30.0)
        << "the line copies the row as saved";
    EXPECT_FALSE(w->cb_save->isEnabled());
    // The saved row no longer counts as modified, so the form holds no change still waiting to be
    // written.
    EXPECT_EQ(w->dw_3->modifiedCount(), 0);
}

TEST_F(StockMaintenance, NothingIsSavedOrDeletedWithoutARetrievedEditableRow)
{
    addTicket(1, QStringLiteral("12345678"), QStringLiteral("S"));
    addTicket(2, QStringLiteral("12345679"));
    // The fresh form's default row; a sold ticket; a lookup that found nothing.
    const std::function<void()> before[] = {
        [] {},
        [this] { lookUp(1, QStringLiteral("12345678")); },
        [this] {
            // A ticket in stock is shown first, so the failed lookup after it has to withdraw an
            // editable row.
            lookUp(1, QStringLiteral("12345679"));
            lookUp(1, QStringLiteral("12345670"));
        },
    };
    for (const auto& arrange : before) {
        arrange();
        // The range-end rule gives 保存 back only over an editable row.
        typeEnd(QString());
        // The event is raised by hand on top of the typed keys, so that the rule for an empty end
        // number has run before 保存 is checked.
        w->em_tick_no_e->triggerEvent(QStringLiteral("modified"));
        EXPECT_FALSE(w->cb_save->isEnabled());
        clearMessages();
        // Both handlers are called directly, past the disabled buttons: they have to refuse by
        // themselves when there is no editable ticket.
        w->cb_save_clicked();
        w->cb_del_clicked();
        EXPECT_TRUE(messages().empty()) << "no question, nothing to delete";
    }
    // Checked once after all three states, since neither the rows nor the history may have changed
    // in any of them.
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("999-12345678"), QStringLiteral("999-12345679")}));
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(storedValue(QStringLiteral("tkt_status"), 1), QStringLiteral("S"));
}

TEST_F(StockMaintenance, TheSingleDeleteNamesTheShownTicketAndLogsItFirst)
{
    addTicket(1, QStringLiteral("12345678"));
    addTicket(2, QStringLiteral("12345679"));
    lookUp(1, QStringLiteral("12345678"));
    // The end number is empty, so 删除 works on the ticket in the form. The question below must name
    // 12345678 from the row, not 12345679 from the field.
    w->em_tick_no->setText(QStringLiteral("12345679"));  // typed after the lookup: not what goes
    // Answer 2 is the second button, 取消. It is used up by the first question, so the second click
    // below goes through to the delete.
    answerWith({2});
    testsupport::click(w->cb_del);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("确定要删除机票：999-12345678"));
    EXPECT_EQ(messages()[0].buttons, rt::Button::OKCancel);
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(numbers().size(), 2) << "取消 deletes nothing";
    EXPECT_TRUE(w->cb_del->isEnabled());

    testsupport::click(w->cb_del);
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("999-12345679")}));
    EXPECT_EQ(history(), QStringList({QStringLiteral("1 DEL")}));
    // The history line outlives the stock row. It can hold the number only because it was written
    // while the row still existed.
    EXPECT_EQ(storedValue(QStringLiteral("tkt_no"), 1, "tkt_status_log"), QStringLiteral("12345678"))
        << "the line copies the row before it went";
    EXPECT_TRUE(w->dw_3->getItem(1, QStringLiteral("tkt_id")).isNull());
    EXPECT_FALSE(w->cb_del->isEnabled());
    EXPECT_FALSE(w->cb_save->isEnabled());
}

TEST_F(StockMaintenance, ATicketSoldMeanwhileIsNeitherChangedNorDeleted)
{
    // The sale comes through a connection of its own and is committed there, so the sheet can
    // learn of it only when its own statement meets the changed row.
    auto other = connectAnother();
    const auto sell = [&](int id) {
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = ?"),
                                            {qint32(id)}));
        ASSERT_COMMITS(*other);
    };
    addTicket(1, QStringLiteral("12345678"));
    addTicket(2, QStringLiteral("12345679"));

    // A correction.
    lookUp(1, QStringLiteral("12345678"));
    testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("tkt_material_fare"), QStringLiteral("30"));
    // Sold between the typing and the save: the form still holds the status it read, so the check
    // made at the lookup cannot catch this.
    sell(1);
    testsupport::click(w->cb_save);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("数据在检索后更新前已被修改")))
        << messages()[0].text.toStdString();
    // 12.5 is the fare from addTicket(), so the typed 30 did not reach the table.
    EXPECT_EQ(storedValue(QStringLiteral("tkt_material_fare"), 1).toDouble(), 12.5);
    EXPECT_EQ(w->dw_3->getItemDecimal(1, QStringLiteral("tkt_material_fare")).toString(), QStringLiteral("30.00"))
        << "the form keeps what was typed";

    // The delete of the ticket shown.
    lookUp(1, QStringLiteral("12345679"));
    sell(2);
    clearMessages();
    testsupport::click(w->cb_del);
    // The first message is the question, the second the refusal, so the sale was noticed only
    // after the operator had confirmed.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].text.contains(QStringLiteral("数据在检索后更新前已被修改")));
    EXPECT_EQ(w->dw_3->getItem(1, QStringLiteral("tkt_id")).toLong(), 2) << "the form still shows it";

    // A range whose last ticket is sold after the range was read: the
    // whole delete fails.
    addTicket(3, QStringLiteral("12345680"));
    addTicket(4, QStringLiteral("12345681"));
    bool sold = false;
    // The first history call sells ticket 4 while the delete of tickets 3 and 4 is under way;
    // later calls only pass on to the real procedure. The flag also proves afterwards that the
    // hook was reached.
    rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), [&](rt::ProcedureCall& c) {
        if (!sold) {
            sold = true;
            sell(4);
        }
        return sk_ap_tkt_status_log(c);
    });
    w->em_tick_no->setText(QStringLiteral("12345680"));
    typeEnd(QStringLiteral("12345681"));
    clearMessages();
    testsupport::click(w->cb_del);
    // The real procedure must be put back here, because the hook refers to local variables of this
    // test and would outlive them.
    rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), sk_ap_tkt_status_log);
    EXPECT_TRUE(sold);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].text.contains(QStringLiteral("数据在检索后更新前已被修改")));

    // Ticket 3 was unsold and is still there, so its delete was undone together with the failed
    // one of ticket 4.
    EXPECT_EQ(numbers().size(), 4);
    EXPECT_TRUE(history().isEmpty()) << "no line stands without its change";
    EXPECT_EQ(storedValue(QStringLiteral("tkt_status"), 2), QStringLiteral("S"));
}

TEST_F(StockMaintenance, ARangeDeleteTakesOnlyStockOfTheTypedLengthAndSaysHowMany)
{
    // 12345670 .. 12345679 of 999: 12345673 never stocked, 12345675 sold,
    // 12345676 blank in lower case; a ten-digit number that sorts inside
    // the range as text; the same numbers under 781.
    int id = 0;
    // The key counts on over the number left out, so a key is the number less 12345669: the sold
    // 12345675 has key 6, which the history check below relies on.
    for (int n = 12345670; n <= 12345679; ++n) {
        ++id;
        if (n == 12345673)
            continue;
        addTicket(id, QString::number(n), QString::fromLatin1(n == 12345675 ? "S" : n == 12345676 ? "n" : "I"));
        addTicket(100 + id, QString::number(n), QStringLiteral("I"), QStringLiteral("781"));
    }
    // As text, 1234567400 sorts after 12345674 and before 12345675, so a plain text range would
    // take it. Only its length of ten keeps it out.
    addTicket(50, QStringLiteral("1234567400"));
    lookUp(1, QStringLiteral("12345670"));
    typeEnd(QStringLiteral("12345679"));
    ASSERT_TRUE(w->cb_del->isEnabled());
    ASSERT_FALSE(w->cb_save->isEnabled());
    testsupport::click(w->cb_del);

    ASSERT_EQ(messages().size(), 2u);
    // The question counts numbers, not stock: 12345679 - 12345670 + 1 = 10. The message after the
    // delete gives the real count, 10 less the missing and the sold one, which is 8.
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("机票张数：10\r\n票号起止：\r\n999-12345670 -- 999-12345679\r\n是否确定删除？"));
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(messages()[1].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("只能删除8张机票,剩于机票状态不对。"));
    QStringList left = numbers().filter(QStringLiteral("999-"));
    EXPECT_EQ(left, QStringList({QStringLiteral("999-1234567400"), QStringLiteral("999-12345675")}));
    EXPECT_EQ(numbers().filter(QStringLiteral("781-")).size(), 9);
    const QStringList lines = history();
    EXPECT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.filter(QStringLiteral(" DEL")).size(), 8);
    EXPECT_FALSE(lines.contains(QStringLiteral("6 DEL"))) << "the sold ticket has no line";
    EXPECT_TRUE(w->dw_3->getItem(1, QStringLiteral("tkt_id")).isNull());
    EXPECT_FALSE(w->cb_del->isEnabled());
    // Rows waiting in the delete buffer are counted too, so nothing is left that a later update
    // could send again.
    EXPECT_EQ(w->dw_4->rowCount() + w->dw_4->deletedCount(), 0);
    EXPECT_EQ(w->il_row, 8) << "the bar followed each DELETE";
    EXPECT_EQ(w->st_f->width(), 0) << "and is emptied";
}

TEST_F(StockMaintenance, ARangeDeleteIsRefusedOrCancelledBeforeAnythingGoes)
{
    addTicket(1, QStringLiteral("12345678"));
    // The order of the checks shows in the third case: seven against eight digits also breaks the
    // rule of equal length, but the minimum length is reported. The last case spans 10100000 -
    // 10000000 + 1 = 100001 numbers, one more than allowed.
    const struct {
        int item;
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {0, "12345678", "12345678", "请选择票证号"},
        {4, "12345678", "12345678", "请选择票证号"},
        {1, "1234567", "12345678", "票号至少八位！！"},
        {1, "12345678", "123456789", "开始票号与结束票号位数必须相符！！"},
        {1, "00000010", "00000009", "开始票号必须小于等于结束票号！！"},
        {1, "10000000", "10100000", "一次最多处理100000张机票！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        clearMessages();
        w->ddlb_2->of_selectitem(c.item);
        w->em_tick_no->setText(QString::fromLatin1(c.start));
        w->em_tick_no_e->setText(QString::fromLatin1(c.end));
        // Called directly, so that the checks are reached whatever state the button is in after
        // the fields were set by code.
        w->cb_del_clicked();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
    }
    clearMessages();
    w->ddlb_2->of_selectitem(1);
    // Start and end may be equal: 12345678 - 12345678 + 1 gives one ticket, and the question still
    // uses the wording for a range.
    w->em_tick_no->setText(QStringLiteral("12345678"));
    w->em_tick_no_e->setText(QStringLiteral("12345678"));
    answerWith({2});
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("机票张数：1\r\n票号起止：\r\n999-12345678 -- 999-12345678\r\n是否确定删除？"));
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("999-12345678")}));
    EXPECT_TRUE(history().isEmpty());

    // Confirmed, the one ticket goes with its line.
    w->cb_del_clicked();
    // The cancelled question left the three fields as they were, so the same range can be
    // confirmed without being entered again.
    EXPECT_TRUE(numbers().isEmpty());
    EXPECT_EQ(history(), QStringList({QStringLiteral("1 DEL")}));
}

TEST_F(StockMaintenance, AFailedHistoryLineKeepsTheWholeRange)
{
    for (int id = 1; id <= 4; ++id)
        addTicket(id, QString::number(12345677 + id));
    int calls = 0;
    rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), [&calls](rt::ProcedureCall& c) {
        // The third of four calls fails, when two history lines have already been written. They
        // have to be undone as well, so the range must share one transaction.
        return ++calls == 3 ? c.fail(QStringLiteral("probe")) : sk_ap_tkt_status_log(c);
    });
    w->ddlb_2->of_selectitem(1);
    w->em_tick_no->setText(QStringLiteral("12345678"));
    w->em_tick_no_e->setText(QStringLiteral("12345681"));
    w->cb_del_clicked();
    // Put back before the checks, because the hook counts in a local variable of this test.
    rt::registerProcedure(QStringLiteral("ap_tkt_status_log"), sk_ap_tkt_status_log);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(messages()[1].text.startsWith(QStringLiteral("写入票证历史失败"))) << messages()[1].text.toStdString();
    EXPECT_EQ(numbers().size(), 4);
    EXPECT_TRUE(history().isEmpty());
}

}  // namespace
