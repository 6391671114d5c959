// w_tkt_in_wk, the stock-in of tickets issued elsewhere: the range inputs'
// rules, the form's presets, the stamped stock-in with its "WKIN" lines,
// maintenance only of such tickets in stock, and the range delete.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/uidriver.h"

#include "stock/w_tkt_in_wk.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Items of the code lists: 1 "999-国航", 2 "781-东航", 3 "000-BSP",
// 4 "ZZ-无票证" (no stock code).
class OutsideStock : public testsupport::BusinessTest {
protected:
    // The airlines are stored before the sheet opens, because the tests choose them by their item
    // number in its code lists.
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addStockAirlines();
        addAirline(QStringLiteral("XB"), QStringLiteral("BSP"), QStringLiteral("000"));
        addAirline(QStringLiteral("ZZ"), QStringLiteral("无票证"));
        w = openSheet<w_tkt_in_wk>();
        ASSERT_NE(w, nullptr);
    }
    // A stock row of code 999, committed.
    void addTicket(int id, const QString& number, const char* category, const char* status)
    {
        // Category and status are the caller's; the other columns are the same on every row. The
        // commit keeps the row through any later rollback on the transaction.
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, "
                            "tkt_type, if_valid, cplb, origin_type, emp_no, if_settle_air, if_settle_take) "
                            "VALUES (?, 'CA', '999', ?, ?, 2, 'D', 'P', 'Y', ?, 'A', 'E01', 'N', 'N')"),
             {qint32(id), number, QString::fromLatin1(status), QString::fromLatin1(category)});
        ASSERT_COMMITS(tr());
    }
    // Looks up one ticket by code 999 and its number. The range end is emptied first, since a
    // filled end turns maintenance to deleting and disables 检索.
    void lookUp(const QString& number)
    {
        w->ddlb_2->of_selectitem(1);
        w->em_tick_no->setText(number);
        w->em_tick_no_e->setText(QString());
        w->cb_check_clicked();
    }
    // Runs a range delete through the sheet's own handlers. The edit event of the range end is
    // called by hand because it is what enables 删除. A test must queue its answer to the question
    // beforehand, as the question is asked inside cb_del_clicked. A failed assertion here leaves
    // only this helper, not the test.
    void deleteRange(const QString& start, const QString& end)
    {
        w->ddlb_2->of_selectitem(1);
        w->em_tick_no->setText(start);
        w->em_tick_no_e->setText(end);
        w->em_tick_no_e_qarn_editchanged();
        ASSERT_TRUE(w->cb_del->isEnabled());
        w->cb_del_clicked();
    }
    // The stored numbers, sorted here (the backends collate digits apart).
    QStringList numbers()
    {
        QStringList n = stored(QStringLiteral("ticket"), QStringLiteral("tkt_no"));
        n.sort();
        return n;
    }
    // One entry for each log line, the ticket's key and the kind of line, such as "1 WKDEL".
    QStringList history()
    {
        return stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || ' ' || tkt_sub_type"));
    }
    // A QPointer does not own the sheet and turns null if the sheet is destroyed.
    QPointer<w_tkt_in_wk> w;
};

// The range inputs: the stock-in range governs 确定 by three fields, the
// lookup 检索 by two, and the end of a delete range switches maintenance
// to 删除 whatever the others hold.
TEST_F(OutsideStock, RangeInputRules)
{
    // Item 0 stands for no code chosen; for it the selection event is not raised at all.
    const struct {
        const char* what;
        int item;
        const char* start;
        const char* end;
        bool enabled;
    } threeFields[] = {
        {"all three", 1, "12345678", "12345679", true},
        {"no code", 0, "12345678", "12345679", false},
        {"no start", 2, "", "12345679", false},
        {"no end", 2, "12345678", "", false},
        {"blanks are no number", 1, "   ", "12345679", false},
        {"short numbers are the button's to judge", 1, "1", "2", true},
    };
    for (const auto& c : threeFields) {
        SCOPED_TRACE(c.what);
        // The rounds share one sheet, so the code chosen in the round before is taken back first.
        // The edit event then reads the list again, and the button must be off even with both
        // numbers filled.
        w->ddlb_1->of_selectitem(0);
        w->em_min->setText(QString::fromLatin1(c.start));
        w->em_max->setText(QString::fromLatin1(c.end));
        w->em_max_qarn_editchanged();
        EXPECT_FALSE(w->cb_1->isEnabled()) << "no code chosen yet";
        // The handler goes by the index it is given; the list itself still stands at item 0.
        if (c.item > 0)
            w->ddlb_1_selectionchanged(c.item);
        EXPECT_EQ(w->cb_1->isEnabled(), c.enabled);
        EXPECT_EQ(w->irg_in.chosen(), c.item > 0);
    }
    // The last round chose item 1, so the range still holds the row of 999 and can give its other
    // columns too.
    EXPECT_EQ(w->irg_in.code().toString(), QStringLiteral("999"));
    EXPECT_EQ(w->irg_in.code(QStringLiteral("air_code2")).toString(), QStringLiteral("CA"));
    w->ddlb_1_selectionchanged(4);
    EXPECT_TRUE(w->irg_in.code().isNull()) << "an airline without a stock code offers none";

    const struct {
        const char* what;
        int item;
        const char* number;
        bool enabled;
    } twoFields[] = {{"code and number", 2, "12345678", true},
                     {"no code", 0, "12345678", false},
                     {"no number", 2, "", false},
                     {"a blank number", 2, " ", false}};
    // Here the item is set in the list and only the number's edit event is raised, so the rule
    // must read the list's current item itself.
    for (const auto& c : twoFields) {
        SCOPED_TRACE(c.what);
        w->ddlb_2->of_selectitem(c.item);
        w->em_tick_no->setText(QString::fromLatin1(c.number));
        w->em_tick_no_qarn_editchanged();
        EXPECT_EQ(w->cb_check->isEnabled(), c.enabled);
    }

    // The end of a delete range: filled, 删除 only; emptied, 检索 (even with
    // no code) and 保存 only over a ticket looked up.
    w->ddlb_2->of_selectitem(0);
    // One digit and no code are enough to switch the buttons; the length of the number plays no
    // part yet.
    w->em_tick_no_e->setText(QStringLiteral("1"));
    w->em_tick_no_e_qarn_editchanged();
    EXPECT_FALSE(w->cb_check->isEnabled());
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_TRUE(w->cb_del->isEnabled());
    w->em_tick_no_e->setText(QString());
    // Two events see the same empty end. Leaving the field brings 检索 back but does not touch 删除;
    // only the edit event below switches 删除 off.
    w->em_tick_no_e_modified();
    EXPECT_TRUE(w->cb_check->isEnabled());
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_TRUE(w->cb_del->isEnabled()) << "leaving it empty takes nothing away";
    w->em_tick_no_e_qarn_editchanged();
    EXPECT_FALSE(w->cb_del->isEnabled());
}

// A place of a masked number emptied as a clerk does (the caret moved back
// one place and Backspace) leaves a blank inside what shows as eight digits
// and more: the refusal says the number is digits only; a number of fewer
// than eight characters is still too short. Nothing is stored.
TEST_F(OutsideStock, ABlankInsideAMaskedRangeNumberIsNamed)
{
    const struct {
        const char* what;
        // A pointer to a member of the base sheet w_tkt_stock, so one loop can spoil either the
        // start or the end of the range.
        u_em* w_tkt_stock::*field;
        const char* keys;
        int back;  // the caret moved back so many places, then Backspace; 0 none
        const char* shown;
        const char* refusal;
    } cases[] = {
        {"a blank in the start", &w_tkt_stock::em_min, "3000001000", 1, "30000010 0", "票号只能由数字组成！！"},
        {"a blank in the end", &w_tkt_stock::em_max, "3000001009", 2, "3000001 09", "票号只能由数字组成！！"},
        {"a start of seven digits", &w_tkt_stock::em_min, "3000001", 0, "3000001", "票号至少八位！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        w->ddlb_1->of_selectitem(1);
        w->ddlb_1_selectionchanged(1);
        // Both ends are typed in full and valid in each round, so the one field retyped afterwards
        // is the only reason for a refusal.
        testsupport::retypeKeys(w->em_min->lineEdit(), QStringLiteral("3000001000"));
        testsupport::retypeKeys(w->em_max->lineEdit(), QStringLiteral("3000001009"));
        // QPointer has no ->* operator, so the member pointer is applied to the raw pointer.
        QLineEdit* field = (w.data()->*c.field)->lineEdit();
        testsupport::retypeKeys(field, QString::fromLatin1(c.keys));
        if (c.back > 0) {
            // The caret stands behind the last digit after typing. One step back puts it behind
            // the ninth place, and Backspace blanks that place: 3000001000 becomes "30000010 0".
            // Two steps back blank the eighth place. The text keeps its ten characters either way
            // and so passes the check for eight.
            for (int k = 0; k < c.back; ++k)
                testsupport::keyClick(field, Qt::Key_Left);
            testsupport::keyClick(field, Qt::Key_Backspace);
        }
        ASSERT_EQ((w.data()->*c.field)->text().toStdString(), c.shown);
        // The button does not judge the number's form; the refusal has to come from the click.
        ASSERT_TRUE(w->cb_1->isEnabled());
        w->cb_1_clicked();
        // A single message means the refusal came in place of the question whether to stock in,
        // not after it.
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text.toStdString(), c.refusal);
        EXPECT_TRUE(numbers().isEmpty());
    }
}

TEST_F(OutsideStock, TheFormPresetsATicketIssuedElsewhereWithItsCategoryLocked)
{
    EXPECT_EQ(w->text(), QStringLiteral("外开票号入库及维护"));
    const struct {
        const char* column;
        const char* value;
    } presets[] = {{"origin_type", "A"}, {"if_valid", "Y"}, {"tkt_type", "P"},   {"jpls", "2"},
                   {"tkt_i_d", "D"},     {"cplb", "W"},     {"tkt_status", "N"}, {"emp_no", "E01"}};
    // Read from row 1 of a sheet just opened, before anything is chosen or typed.
    for (const auto& p : presets)
        EXPECT_EQ(w->dw_1->getItemString(1, QString::fromLatin1(p.column)), QString::fromLatin1(p.value)) << p.column;
    // Maintenance and the range delete accept only category W, so the lock keeps every ticket
    // entered here within their reach.
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("cplb.protect")), QStringLiteral("1"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("co_no.protect")), QStringLiteral("1"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("find_cono.visible")), QStringLiteral("0"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("tkt_type.edit.style")), QStringLiteral("radiobuttons"));
    EXPECT_FALSE(w->cb_1->isEnabled());
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
}

TEST_F(OutsideStock, AStockInContinuesTheKeysAndStampsEveryRowAndLine)
{
    // The highest key stored is 500, so the four new rows must take 501 to 504. Its number lies
    // outside the range and its category is not W, which sets it apart from them.
    addTicket(500, QStringLiteral("55555555"), "S", "I");
    w->ddlb_1_selectionchanged(1);
    // The leading zeros must survive the counting: the numbers are stepped as values but shown and
    // stored with all eight places.
    w->em_min->setText(QStringLiteral("00012345"));
    w->em_max->setText(QStringLiteral("00012348"));
    w->em_max_qarn_editchanged();
    ASSERT_TRUE(w->cb_1->isEnabled());
    w->cb_1_clicked();
    // The question is the only box; a stock-in that succeeds reports nothing further. The count is
    // 12348 - 12345 + 1 = 4.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("机票张数：4\r\n票号起止：\r\n999-00012345 -- 999-00012348\r\n是否确定入库？"));

    EXPECT_EQ(
        stored(QStringLiteral("ticket"), QStringLiteral("tkt_id || ' ' || tkt_no")),
        QStringList({QStringLiteral("500 55555555"), QStringLiteral("501 00012345"), QStringLiteral("502 00012346"),
                     QStringLiteral("503 00012347"), QStringLiteral("504 00012348")}));
    // One row of aggregates checks all four tickets. Where min and max agree, every value that is
    // not null is the same; count(column) skips nulls, so 4 means that no row lacks the time. The
    // condition on tkt_id leaves out the ticket stored beforehand.
    std::vector<rt::Value> r;
    ASSERT_DB_OK(tr(),
                 tr().selectInto(QStringLiteral("SELECT count(*), min(cplb), max(cplb), min(tkt_status), "
                                                "max(tkt_status), min(emp_no_fang), count(dt_take), count(dt_input), "
                                                "min(bsp_airlines_code), min(if_settle_air), min(if_settle_take) "
                                                "FROM ticket WHERE tkt_id > 500"),
                                 {}, r));
    // Ends the transaction the read opened, before the next reads.
    tr().rollback();
    EXPECT_EQ(r[0].toLong(), 4);
    // In order the lowest and highest category, then the lowest and highest status.
    EXPECT_EQ(r[1].toString() + r[2].toString() + r[3].toString() + r[4].toString(), QStringLiteral("WWNN"));
    EXPECT_EQ(r[5].toString(), QStringLiteral("E01")) << "handed out by the operator";
    EXPECT_EQ(r[6].toLong(), 4) << "the issue time on every row";
    EXPECT_EQ(r[7].toLong(), 4);
    EXPECT_EQ(r[8].toString(), QStringLiteral("999"));
    EXPECT_EQ(r[9].toString() + r[10].toString(), QStringLiteral("NN"));
    // One line for each new ticket and none for 500, which the stock-in did not touch.
    EXPECT_EQ(
        stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || ' ' || tkt_sub_type || ' ' || emp_no")),
        QStringList({QStringLiteral("501 WKIN E01"), QStringLiteral("502 WKIN E01"), QStringLiteral("503 WKIN E01"),
                     QStringLiteral("504 WKIN E01")}));
    // A fresh form, its category locked again.
    EXPECT_FALSE(w->cb_1->isEnabled());
    // The issuer was stamped on the stored rows and must not be carried over into the next entry.
    EXPECT_TRUE(w->dw_1->getItem(1, QStringLiteral("emp_no_fang")).isNull());
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("cplb")), QStringLiteral("W"));
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("cplb.protect")), QStringLiteral("1"));
}

TEST_F(OutsideStock, MaintenanceEditsOnlyTicketsIssuedElsewhereInStock)
{
    // Two conditions must hold together: category W, and status N or I, both without regard to
    // upper or lower case. The rows after the third break one of the two each.
    const struct {
        const char* category;
        const char* status;
        bool editable;
    } cases[] = {{"W", "N", true},  {"W", "I", true}, {"w", "i", true},  {"W", "S", false},
                 {"W", "R", false}, {"W", "", false}, {"S", "I", false}, {"T", "N", false}};
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.status);
        ++id;
        // Each round has its own number, 12345601 for the first, so a lookup finds exactly the row
        // just added.
        const QString number = QString::number(12345600 + id);
        addTicket(id, number, c.category, c.status);
        lookUp(number);
        // Makes sure the lookup brought this round's ticket; otherwise the buttons would be judged
        // on another row.
        ASSERT_EQ(w->dw_3->getItem(1, QStringLiteral("tkt_id")).toLong(), id);
        EXPECT_EQ(w->of_is_dw_3_editable(), c.editable);
        EXPECT_EQ(w->cb_save->isEnabled(), c.editable);
        EXPECT_EQ(w->cb_del->isEnabled(), c.editable);
        EXPECT_EQ(w->dw_3->describe(QStringLiteral("cplb.protect")), QStringLiteral("1"));
        // 保存 over a row that may not change stores nothing.
        w->dw_3->setItem(1, QStringLiteral("tkt_comment"), rt::Value(QStringLiteral("x")));
        w->cb_save_clicked();
        EXPECT_EQ(history().size(), c.editable ? 1 : 0);
        // The log is emptied after each round so that the count above concerns one ticket only.
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        ASSERT_COMMITS(tr());
    }
    // An unchanged row writes no line.
    lookUp(QStringLiteral("12345601"));
    w->cb_save_clicked();
    EXPECT_TRUE(history().isEmpty());
    // The save still ends the maintenance of this ticket, although it had nothing to write.
    EXPECT_FALSE(w->cb_save->isEnabled());
}

// Rows 1, 2 and 6 meet every condition of the delete; each of the others fails a single one:
// status, category or length.
TEST_F(OutsideStock, ARangeDeleteTakesOnlyOutsideStockOfTheTypedLength)
{
    addTicket(1, QStringLiteral("12345678"), "W", "N");
    addTicket(2, QStringLiteral("12345679"), "W", "I");
    addTicket(3, QStringLiteral("12345680"), "W", "S");   // sold
    addTicket(4, QStringLiteral("12345681"), "S", "I");   // the agency's own stock
    addTicket(6, QStringLiteral("12345683"), "w", "n");   // 12345682 never stocked
    addTicket(7, QStringLiteral("123456800"), "W", "N");  // nine digits, inside as text
    answerWith({1});
    deleteRange(QStringLiteral("12345678"), QStringLiteral("12345683"));
    // The question counts the numbers in the range, 83 - 78 + 1 = 6, whether stocked or not. The
    // second box counts the rows really deleted, three, and appears because the two differ.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("机票张数：6\r\n票号起止：\r\n999-12345678 -- 999-12345683\r\n是否确定删除？"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("只能删除3张机票,剩于机票状态不对。"));
    // Sorted as text, the nine-digit number follows directly on 12345680, which is its beginning.
    EXPECT_EQ(numbers(),
              QStringList({QStringLiteral("12345680"), QStringLiteral("123456800"), QStringLiteral("12345681")}));
    // Only deleted tickets get a line; those left in stock get none.
    EXPECT_EQ(history(),
              QStringList({QStringLiteral("1 WKDEL"), QStringLiteral("2 WKDEL"), QStringLiteral("6 WKDEL")}));
    EXPECT_FALSE(w->cb_del->isEnabled());

    // The single delete of the ticket shown writes no line.
    lookUp(QStringLiteral("123456800"));
    clearMessages();
    // The number typed now is that of the sold ticket 3. The delete must go by the ticket shown in
    // the form, as the question's text and the numbers left over prove.
    w->em_tick_no->setText(QStringLiteral("12345680"));  // typed after the lookup: not what goes
    w->cb_del_clicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("确定要删除机票：999-123456800"));
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("12345680"), QStringLiteral("12345681")}));
    // Still the three lines of the range delete.
    EXPECT_EQ(history().size(), 3);
}

TEST_F(OutsideStock, AFailedRetrievalOfTheRangeDeletesNothingAndIsNoSuccess)
{
    addTicket(1, QStringLiteral("12345678"), "W", "N");
    // A ticket is brought into the form first, so that the end of the test can tell whether the
    // form was reset.
    lookUp(QStringLiteral("12345678"));
    ASSERT_TRUE(w->cb_save->isEnabled());
    // Points the range's retrieval at a table that does not exist, so it fails in the database. An
    // empty string from modify means the new statement was accepted.
    ASSERT_EQ(w->dw_4->modify(QStringLiteral(
                  "DataWindow.Table.Select='SELECT tkt_id, tkt_no FROM no_such_ticket WHERE air_code3 = :air_code3'")),
              QString());
    // The answer is ready in case the question comes before the retrieval, so that a refusal is
    // not what keeps the ticket.
    answerWith({1});
    clearMessages();
    deleteRange(QStringLiteral("12345678"), QStringLiteral("12345679"));
    // An error box may well appear, so the number of messages is left open. What must not appear
    // is the summary of a delete, which would pass a failed read off as a range with no rows to
    // delete.
    for (const auto& m : messages())
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("只能删除"))) << m.text.toStdString();
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("12345678")}));
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(w->dw_3->getItem(1, QStringLiteral("tkt_id")).toLong(), 1) << "the form is not reset as after a delete";
    // The button stays on, so the clerk can try the same range again.
    EXPECT_TRUE(w->cb_del->isEnabled());
}

}  // namespace
