// The two stock-void dialogs, opened by name with their parameter as the
// void sheet opens them, on real widgets: the parameter, the search, what a
// save writes (the stock row and its history entry, in one transaction), the
// tickets each dialog refuses, failures and two dialogs on one ticket.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"
#include "support/procedurestandin.h"
#include "support/queryrows.h"
#include "support/shown.h"

#include "finance/w_tkt_blank_waste.h"
#include "finance/w_tkt_take_waste.h"
#include "runtime/procedures.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

#include "support/mouse.h"
#include "support/queryrows.h"

#include <QTest>
#include <functional>

namespace {

// Runs the void dialogs on real widgets against a test database and compares the closing answer,
// the messages and the stored rows with expected values. The test below exercises the parameter
// splitter alone, on plain strings. The fixture tests start from three committed tickets and a
// fixed server time, and reach a dialog through openVoid, which hands it to the test's lambda
// while it is open. Inside the lambda a test types, searches, saves or interferes through SQL;
// afterwards it reads the tables back. Data and triggers set up by SQL are committed before the
// save they are meant to affect.
TEST(VoidDialogParameter, SplitsAtTheFirstLineBreakAndTrimsBothParts)
{
    const struct {
        QString parm;
        bool split;
        const char* code;
        const char* number;
    } cases[] = {
        {QStringLiteral("999\r\n12345678"), true, "999", "12345678"},
        {QStringLiteral(" 999 \r\n  1234567890 "), true, "999", "1234567890"},
        {QStringLiteral("999\r\n"), true, "999", ""},
        {QStringLiteral("\r\n12345678"), true, "", "12345678"},
        {QStringLiteral("999\r\n123\r\n456"), true, "999", "123\r\n456"},
        {QStringLiteral("999\n12345678"), false, "", ""},
        {QStringLiteral("99912345678"), false, "", ""},
        {QStringLiteral(""), false, "", ""},
        {QString(), false, "", ""},
    };
    // The pair CR LF is the separator, so a bare LF leaves the parameter unsplit, and a second CR
    // LF stays inside the number: "999\r\n123\r\n456" gives "999" and "123\r\n456".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parm.toStdString());
        // Both outputs start non-empty, so the rows expecting "" prove that the splitter clears
        // them itself, also when it returns false.
        QString code = QStringLiteral("x");
        QString number = QStringLiteral("y");
        EXPECT_EQ(tkt_void_split_parm(c.parm, &code, &number), c.split);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        EXPECT_EQ(number, QString::fromLatin1(c.number));
    }
}

// These names serve twice: to open a dialog and to tell the driver which window to wait for.
const QString kBlank = QStringLiteral("w_tkt_blank_waste");
const QString kTake = QStringLiteral("w_tkt_take_waste");

class VoidDialogs : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        // The base goes first, because the tickets below are inserted through its exec and tr().
        BusinessTest::setUpFixture();
        // The server's clock, fixed.
        clock_ = std::make_unique<testsupport::ProcedureStandIn>(
            QStringLiteral("get_sysdatetime"), [](rt::ProcedureCall& call) {
                // A void therefore stamps exactly 2024-02-29 10:20:30, which lets the tests
                // compare dt_tkt_waste as text.
                call.setOutput(QStringLiteral("sysdatetime"),
                               rt::Value(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30), Qt::UTC)));
                return true;
            });
        // Status and flow_id together decide which dialog takes a ticket: the blank dialog takes
        // ticket 1, the other dialog takes ticket 3, and ticket 2 is a neighbour that must stay
        // untouched.
        addTicket(1, "12345678", "N", rt::Value::null(rt::Type::Long));  // a blank
        addTicket(2, "12345679", "S", rt::Value(qint32(7)));             // sold here
        addTicket(3, "12345680", "S", rt::Value::null(rt::Type::Long));  // released, sold elsewhere
    }
    void TearDown() override
    {
        // Released before the base tears down; left to the member's destructor, it would outlive
        // the base's teardown.
        clock_.reset();
        BusinessTest::TearDown();
    }

    void addTicket(qint32 id, const char* number, const char* status, const rt::Value& flow)
    {
        // The fixed values matter later: 5, 库存, C01 and 880 are read back after a void to show
        // that columns the user did not edit keep their content.
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, flow_id, cplb, tkt_type, "
                            "tkt_i_d, jpls, origin_type, tkt_material_fare, tkt_comment, co_no_take, settle_fare) "
                            "VALUES (?, '999', ?, ?, ?, 'T', 'P', 'D', 2, 'A', 5, '库存', 'C01', 880)"),
             {id, QString::fromLatin1(number), QString::fromLatin1(status), flow});
        ASSERT_COMMITS(tr());
    }

    // Rows of a query, columns joined by "|", null as "-" (tests/support/queryrows.h).
    QStringList rows(const QString& sql) { return testsupport::queryRows(tr(), sql); }
    // The stock rows and the history as stored.
    QStringList footprint()
    {
        // The fixed sort order makes two snapshots comparable with ==. Columns outside this list,
        // such as settle_fare and co_no_take, do not take part; the tests of a successful void
        // read those two directly.
        QStringList out = rows(QStringLiteral(
            "SELECT tkt_id, tkt_status, flow_id, dt_tkt_waste, tkt_material_fare, tkt_waste_fare, tkt_live_cmt "
            "FROM ticket ORDER BY tkt_id"));
        out << rows(QStringLiteral("SELECT tkt_id, tkt_sub_id, tkt_sub_type FROM tkt_status_log "
                                   "ORDER BY tkt_id, tkt_sub_id"));
        return out;
    }

    // Opens the dialog `cls` by name with `parm`, runs `drive` once it
    // shows, closes it when the drive left it open; true when the dialog
    // closed itself with the answer 0.
    bool openVoid(const QString& cls, const QString& parm, const std::function<void(w_tkt_void_base*)>& drive)
    {
        testsupport::UiDriver driver;
        bool shown = false;
        bool closedItself = false;
        // The newest open dialog of the class (another may be open under it).
        driver.onWindow(cls, [&](rt::ui::Window* w) {
            auto* d = qobject_cast<w_tkt_void_base*>(w);
            if (!d)
                return;
            shown = true;
            // The drive may save and so close the dialog, after which d must not be touched. The
            // guarded pointer turns null if the object is destroyed, and isValid covers an object
            // that still exists but is already closed.
            const QPointer<w_tkt_void_base> open(d);
            drive(d);
            if (open && rt::isValid(open.data()))
                rt::ui::close(open.data());
            else
                closedItself = true;
        });
        // Preset to -1 so that a 0 read afterwards was set while the dialog was open. The answer
        // alone is not enough: with nested dialogs an inner success may leave a 0 behind, so
        // closedItself must hold as well.
        rt::message()->setDoubleParm(-1);
        // The lines below read locals that the callback sets by reference, so they rely on the
        // dialog having been shown and closed by the time this call returns.
        rt::ui::openWithParm(cls, rt::Value(parm));
        EXPECT_TRUE(shown);
        return closedItself && rt::message()->doubleParm() == 0;
    }
    // Uses the code 999 that addTicket stores, with the CR LF the splitter expects.
    static QString parmOf(const char* number) { return QStringLiteral("999\r\n") + QString::fromLatin1(number); }
    static void click(u_cb* b) { testsupport::mouseClick(b->widget()); }
    QStringList texts() const
    {
        // One "title|text" entry per message in the order shown, so comparing the whole list also
        // catches an extra message.
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('|') + m.text;
        return out;
    }

    std::unique_ptr<testsupport::ProcedureStandIn> clock_;
};

TEST_F(VoidDialogs, OpeningSearchesAtOnceAndOnlyOneRowEnablesSave)
{
    // The row count does not tell whether a ticket was found: a fruitless search leaves one empty
    // row, the same count as a hit, while 0 means that no search ran. The save flag tells them
    // apart. The search button needs both parts, so "999" without a number leaves it disabled.
    const struct {
        QString parm;
        const char* code;
        const char* number;
        long rows;
        bool search;
        bool save;
    } cases[] = {
        {parmOf("12345678"), "999", "12345678", 1, true, true},
        {QStringLiteral(" 999 \r\n 12345678 "), "999", "12345678", 1, true, true},
        {QStringLiteral("999\r\n"), "999", "", 1, false, false},  // nothing found: one empty row
        {parmOf("99999999"), "999", "99999999", 1, true, false},
        {QStringLiteral("99912345678"), "", "", 0, false, false},  // no separator: no search
        {QString(), "", "", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parm.toStdString());
        // Both dialogs find ticket 1 and enable the save, although the second one does not void a
        // ticket of status N. The status is judged at the save, not at the search.
        for (const QString& cls : {kBlank, kTake})
            openVoid(cls, c.parm, [&](w_tkt_void_base* d) {
                EXPECT_EQ(d->em_tkt_code3->text(), QString::fromLatin1(c.code));
                EXPECT_EQ(d->em_tkt_no->text(), QString::fromLatin1(c.number));
                EXPECT_EQ(d->dw_1->rowCount(), c.rows);
                EXPECT_EQ(d->cb_ok->isEnabled(), c.search);
                EXPECT_EQ(d->cb_save->isEnabled(), c.save);
                // The id of the ticket found, here ticket 1, or 0 when there is nothing to save.
                EXPECT_EQ(d->il_tkt_id, c.save ? 1 : 0);
                EXPECT_TRUE(testsupport::layoutFaults(d).isEmpty())
                    << testsupport::layoutFaults(d).join(", ").toStdString();
            });
    }
    // A fruitless search or an unusable parameter passes without a message.
    EXPECT_TRUE(messages().empty());
}

// Typed as a clerk types: code, Enter, number, Enter leads to 检索.
TEST_F(VoidDialogs, CodeEnterNumberEnterLeadsToTheSearch)
{
    // A null parameter opens the dialog with empty edits, as the starting point for typing.
    openVoid(kTake, QString(), [&](w_tkt_void_base* d) {
        EXPECT_FALSE(d->cb_ok->isEnabled());
        d->em_tkt_code3->setFocus();
        testsupport::keyClicks(d->em_tkt_code3->lineEdit(), QStringLiteral("999"));
        EXPECT_FALSE(d->cb_ok->isEnabled()) << "no number yet";
        testsupport::keyClick(d->em_tkt_code3->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(d->em_tkt_no->lineEdit()->hasFocus());
        testsupport::keyClicks(d->em_tkt_no->lineEdit(), QStringLiteral("12345680"));
        EXPECT_TRUE(d->cb_ok->isEnabled());
        testsupport::keyClick(d->em_tkt_no->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(d->cb_ok->widget()->hasFocus());
        // Enter in the number moves the focus to the search button without pressing it; the search
        // runs at the click below.
        EXPECT_FALSE(d->cb_save->isEnabled());
        click(d->cb_ok);
        EXPECT_EQ(d->dw_1->getItemString(1, QStringLiteral("tkt_no")).trimmed(), QStringLiteral("12345680"));
        EXPECT_TRUE(d->cb_save->isEnabled());
    });
    EXPECT_TRUE(messages().empty());
}

// Editing the code or number governs 检索; a search that does not find
// exactly one ticket takes the save away, and the save itself refuses then.
TEST_F(VoidDialogs, SaveIsRefusedAfterANoRowOrMultiRowSearch)
{
    // The unique index on code and number would reject the second 999-12345680, and the two-row
    // search needs it.
    exec(QStringLiteral("DROP INDEX ux_ticket_code_no"));
    ASSERT_COMMITS(tr());
    addTicket(4, "12345680", "N", rt::Value::null(rt::Type::Long));  // a second 999-12345680
    // Taken after the extra ticket is in, so that the insert does not count as a change.
    const QStringList before = footprint();
    openVoid(kBlank, parmOf("12345678"), [&](w_tkt_void_base* d) {
        ASSERT_TRUE(d->cb_save->isEnabled());
        // The click puts the focus and cursor in the edit; Home then makes Delete remove the
        // leading 1.
        testsupport::mouseClick(d->em_tkt_no->lineEdit());
        testsupport::keyClick(d->em_tkt_no->lineEdit(), Qt::Key_Home);
        testsupport::keyClick(d->em_tkt_no->lineEdit(), Qt::Key_Delete);  // 2345678
        EXPECT_TRUE(d->cb_ok->isEnabled());
        EXPECT_EQ(d->em_tkt_no->text().trimmed(), QStringLiteral("2345678"));
        click(d->cb_ok);  // 999-2345678: none
        EXPECT_EQ(d->dw_1->rowCount(), 1);
        EXPECT_FALSE(d->cb_save->isEnabled());
        // A disabled button would swallow a click, so the handler is called directly to show that
        // it refuses by itself and not merely through the button's state.
        EXPECT_EQ(d->cb_save_clicked(), -1);

        d->em_tkt_no->setText(QStringLiteral("12345680"));
        click(d->cb_ok);  // two rows
        EXPECT_EQ(d->dw_1->rowCount(), 2);
        EXPECT_FALSE(d->cb_save->isEnabled());
        EXPECT_EQ(d->cb_save_clicked(), -1);

        testsupport::mouseClick(d->em_tkt_code3->lineEdit());
        testsupport::keyClick(d->em_tkt_code3->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(d->em_tkt_code3->lineEdit(), Qt::Key_Backspace);
        EXPECT_FALSE(d->cb_ok->isEnabled()) << "an empty code";
    });
    EXPECT_EQ(footprint(), before);
    // One message is allowed for the whole sequence of two searches, two refused saves and an
    // emptied code.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|请检查票号位数？")});
}

TEST_F(VoidDialogs, ABlankVoidWritesTheStockRowAndItsHistoryEntry)
{
    const bool closed = openVoid(kBlank, parmOf("12345678"), [&](w_tkt_void_base* d) {
        d->dw_1->setItem(1, QStringLiteral("tkt_waste_fare"), rt::Value(*rt::Decimal::parse("12.30")));
        d->dw_1->setItem(1, QStringLiteral("tkt_live_cmt"), QStringLiteral("打印错误"));
        testsupport::screenshot(d, QStringLiteral("w_tkt_blank_waste.png"));
        // The edits changed without a new search: the ticket shown is voided.
        d->em_tkt_no->setText(QStringLiteral("12345679"));
        click(d->cb_save);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("提示信息|空白票作废保存成功！")});
    // Status, time, fee and remark are new; 5, 库存 and C01 come from addTicket unchanged. The
    // entered 12.30 reads back as 12.3.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status, dt_tkt_waste, tkt_material_fare, tkt_waste_fare, tkt_live_cmt, "
                                  "tkt_comment, co_no_take FROM ticket WHERE tkt_id = 1")),
              QStringList{QStringLiteral("K|2024-02-29 10:20:30|5|12.3|打印错误|库存|C01")});
    // Without a WHERE clause this also proves that there is exactly one entry. It repeats the
    // status, time, fee and remark of the stock row; emp_no_bedone stays null, shown as "-".
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, tkt_status, "
                                  "dt_tkt_waste, tkt_waste_fare, tkt_live_cmt FROM tkt_status_log")),
              QStringList{QStringLiteral("1|1|BW|E01|-|K|2024-02-29 10:20:30|12.3|打印错误")});
    // Ticket 2, whose number was left in the edit, keeps its status, and so does ticket 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status FROM ticket WHERE tkt_id <> 1 ORDER BY tkt_id")),
              (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
}

TEST_F(VoidDialogs, AReleasedTicketVoidWritesTheStockRowAndItsHistoryEntry)
{
    const bool closed = openVoid(kTake, parmOf("12345680"), [&](w_tkt_void_base* d) {
        // Unlike in the blank test the material fare is edited too, so 0.10 must replace the 5
        // from addTicket.
        d->dw_1->setItem(1, QStringLiteral("tkt_material_fare"), rt::Value(*rt::Decimal::parse("0.10")));
        d->dw_1->setItem(1, QStringLiteral("tkt_waste_fare"), rt::Value(*rt::Decimal::parse("0.20")));
        testsupport::screenshot(d, QStringLiteral("w_tkt_take_waste.png"));
        click(d->cb_save);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("提示信息|作废保存成功！")});
    // No remark was entered, so tkt_live_cmt stays null and prints as "-", while the settled fare
    // of 880 survives the void.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status, dt_tkt_waste, tkt_material_fare, tkt_waste_fare, tkt_live_cmt, "
                                  "settle_fare FROM ticket WHERE tkt_id = 3")),
              QStringList{QStringLiteral("W|2024-02-29 10:20:30|0.1|0.2|-|880")});
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_sub_type, emp_no, emp_no_bedone, tkt_status FROM tkt_status_log")),
              QStringList{QStringLiteral("3|FW|E01|-|W")});
}

// Each dialog voids only its own kind of ticket: a sold one, or a status the
// void does not take, is refused with nothing written and the save kept. A
// status stored in lower case counts as its upper-case letter, as on the
// void sheet that hands the ticket over.
TEST_F(VoidDialogs, TicketsTheVoidDoesNotTakeAreRefused)
{
    // A flow_id of 0 counts as no sale, just like null: the blank dialog voids N with 0 but
    // refuses N with 7. The other dialog voids R with 0 and K with null, so a ticket already
    // voided as a blank can still go through it, whereas W is refused there.
    const struct {
        QString cls;
        const char* status;
        qint32 flow;  // 0 stored as null, -1 stored as 0
        bool voids;
    } cases[] = {
        {kBlank, "N", 7, false}, {kBlank, "S", 0, false}, {kBlank, "I", 0, false}, {kBlank, "K", 0, false},
        {kBlank, "R", 0, false}, {kBlank, "N", -1, true}, {kTake, "I", 0, false},  {kTake, "N", 0, false},
        {kTake, "W", 0, false},  {kTake, "S", 7, false},  {kTake, "R", 7, false},  {kTake, "R", -1, true},
        {kTake, "K", 0, true},   {kBlank, "n", 0, true},  {kTake, "w", 0, false},  {kTake, "n", 0, false},
        {kTake, "i", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.cls + QLatin1Char(' ') + QLatin1String(c.status) + QString::number(c.flow)).toStdString());
        // Ticket 1 is reused by each case, so the status, sale and void time left by the previous
        // case are overwritten first.
        exec(QStringLiteral("UPDATE ticket SET tkt_status = ?, flow_id = ?, dt_tkt_waste = NULL WHERE tkt_id = 1"),
             {QString::fromLatin1(c.status),
              c.flow == 0 ? rt::Value::null(rt::Type::Long) : rt::Value(qint32(c.flow < 0 ? 0 : c.flow))});
        // Emptied for each case, because an accepted void is recognised by a count of exactly 1.
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        ASSERT_COMMITS(tr());
        clearMessages();
        // Taken after the reset, so a refusal is measured against this case's own starting state.
        const QStringList before = footprint();
        const bool closed = openVoid(c.cls, parmOf("12345678"), [&](w_tkt_void_base* d) {
            // openVoid's own guard is out of reach here, and d may be gone after the click, so the
            // lambda keeps a second one.
            const QPointer<w_tkt_void_base> open(d);
            click(d->cb_save);
            // A void closes the dialog: only a refused one is still there to look at.
            if (open && rt::isValid(open.data()))
                EXPECT_EQ(d->cb_save->isEnabled(), !c.voids);
            else
                EXPECT_TRUE(c.voids);
        });
        EXPECT_EQ(closed, c.voids);
        if (c.voids) {
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tkt_status_log")), QStringList{QStringLiteral("1")});
        } else {
            EXPECT_EQ(footprint(), before);
            EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|该机票状态不能作废！！")});
        }
    }
}

// A failure at any step leaves the database as it was and the dialog open
// with the save enabled; a second save then stores the void.
TEST_F(VoidDialogs, AForcedFailureLeavesNothingAndASecondSaveStores)
{
    const QStringList before = footprint();
    {
        // The history entry fails.
        testsupport::ProcedureStandIn failing(QStringLiteral("ap_tkt_status_log"), [](rt::ProcedureCall& call) {
            return call.fail(QStringLiteral("测试故障"));
        });
        // The failing procedure lives until the enclosing block ends, so the dialogs opened later
        // in this test get the normal one again.
        openVoid(kBlank, parmOf("12345678"), [&](w_tkt_void_base* d) {
            d->dw_1->setItem(1, QStringLiteral("tkt_waste_fare"), rt::Value(*rt::Decimal::parse("3")));
            click(d->cb_save);
            EXPECT_TRUE(d->cb_save->isEnabled());
        });
    }
    // The history entry was what failed, yet ticket 1 must also still be N without the fee of 3:
    // the stock row and its entry stand or fall together.
    EXPECT_EQ(footprint(), before);
    // Just the success message is ruled out; the wording of the failure is left open.
    EXPECT_FALSE(texts().contains(QStringLiteral("提示信息|空白票作废保存成功！")));

    // The stock row's statement fails.
    if (isPg()) {
        // PostgreSQL triggers need a separate function, while SQLite takes the body inline. The
        // function outlives the first trigger because the commit-time trigger below uses it again.
        exec(QStringLiteral("CREATE FUNCTION void_test_fail() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'forced'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER void_test_fail BEFORE UPDATE ON ticket FOR EACH ROW "
                            "EXECUTE FUNCTION void_test_fail()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER void_test_fail BEFORE UPDATE ON ticket "
                            "BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    }
    // Committed before the dialog opens, so that a rollback on this connection cannot remove the
    // trigger along with the failed save.
    ASSERT_COMMITS(tr());
    clearMessages();
    // One dialog goes through three saves: the update fails, then the commit fails, then it
    // succeeds. The fee of 4.56 is entered once and has to survive both failures.
    openVoid(kBlank, parmOf("12345678"), [&](w_tkt_void_base* d) {
        d->dw_1->setItem(1, QStringLiteral("tkt_waste_fare"), rt::Value(*rt::Decimal::parse("4.56")));
        click(d->cb_save);
        EXPECT_TRUE(d->cb_save->isEnabled());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|更新票库表失败！！")});
        EXPECT_EQ(footprint(), before);
        // PostgreSQL requires the table name when dropping a trigger and SQLite does not accept
        // it. The drop is committed together with the next trigger below.
        exec(QStringLiteral("DROP TRIGGER void_test_fail") + (isPg() ? QStringLiteral(" ON ticket") : QString()));

        // The commit fails (a check the database makes only then).
        if (isPg()) {
            // Being deferred, the trigger lets the UPDATE succeed and raises its error at COMMIT.
            exec(QStringLiteral("CREATE CONSTRAINT TRIGGER void_test_late AFTER UPDATE ON ticket DEFERRABLE "
                                "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION void_test_fail()"));
        } else {
            // This table stays empty, so the 1 inserted by the trigger below refers to no parent.
            // The deferred foreign key reports that at COMMIT, not at the INSERT.
            exec(QStringLiteral("CREATE TABLE void_test_parent (id INTEGER PRIMARY KEY)"));
            exec(QStringLiteral("CREATE TABLE void_test_late (id INTEGER REFERENCES void_test_parent (id) "
                                "DEFERRABLE INITIALLY DEFERRED)"));
            exec(QStringLiteral("CREATE TRIGGER void_test_late AFTER UPDATE ON ticket "
                                "BEGIN INSERT INTO void_test_late VALUES (1); END"));
        }
        ASSERT_COMMITS(tr());
        clearMessages();
        click(d->cb_save);
        EXPECT_TRUE(d->cb_save->isEnabled());
        EXPECT_FALSE(texts().contains(QStringLiteral("提示信息|空白票作废保存成功！")));
        // SQLite keeps a transaction open when COMMIT fails on a deferred key, so on this
        // connection the void would still be visible here unless the save rolled it back.
        EXPECT_EQ(footprint(), before);

        // Mended, the same dialog saves what it shows.
        exec(QStringLiteral("DROP TRIGGER void_test_late") + (isPg() ? QStringLiteral(" ON ticket") : QString()));
        ASSERT_COMMITS(tr());
        click(d->cb_save);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status, tkt_waste_fare FROM ticket WHERE tkt_id = 1")),
              QStringList{QStringLiteral("K|4.56")});
    // A single BW entry after three attempts shows that the two failed ones left no history.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_sub_type FROM tkt_status_log")), QStringList{QStringLiteral("BW")});
}

// Two dialogs on one blank ticket, both searched before either saves: the
// first voids it, the second is refused and writes nothing.
TEST_F(VoidDialogs, OfTwoDialogsOnOneBlankExactlyOneSucceeds)
{
    // Which dialog wins depends on the inner one, which saves first. An inner blank dialog voids
    // the ticket to K, and the outer one is then refused. The inner take dialog is refused because
    // the ticket is N, and the outer one then voids it.
    for (const QString& second : {kBlank, kTake}) {
        SCOPED_TRACE(second.toStdString());
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', dt_tkt_waste = NULL WHERE tkt_id = 1"));
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        ASSERT_COMMITS(tr());
        clearMessages();
        bool innerClosed = false;
        const bool outerClosed = openVoid(kBlank, parmOf("12345678"), [&](w_tkt_void_base* first) {
            ASSERT_TRUE(first->cb_save->isEnabled());
            innerClosed = openVoid(second, parmOf("12345678"), [&](w_tkt_void_base* other) {
                other->dw_1->setItem(1, QStringLiteral("tkt_live_cmt"), QStringLiteral("后者"));
                click(other->cb_save);
            });
            // Runs after the inner openVoid has returned, so this dialog saves on a search made
            // before the other one's attempt.
            first->dw_1->setItem(1, QStringLiteral("tkt_live_cmt"), QStringLiteral("前者"));
            click(first->cb_save);
        });
        // True when exactly one of the two closed itself with answer 0; two successes or two
        // refusals both fail here.
        EXPECT_NE(innerClosed, outerClosed);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tkt_status_log")), QStringList{QStringLiteral("1")});
        // Looked up with contains, because the winner's success message is in the list too.
        EXPECT_TRUE(texts().contains(QStringLiteral("错误信息|该机票状态不能作废！！")));
    }
}

// Another operator's connection voids the blank after this dialog's
// search: this dialog's save is refused and leaves the other's void as it is.
TEST_F(VoidDialogs, ABlankVoidedOnAnotherConnectionSinceTheSearchIsRefused)
{
    const bool closed = openVoid(kBlank, parmOf("12345678"), [&](w_tkt_void_base* d) {
        ASSERT_TRUE(d->cb_save->isEnabled());
        {
            std::unique_ptr<rt::Transaction> other = connectAnother();
            // The condition on status N and the row count of 1 below make sure the other operator
            // really voided a blank. The update can go through while the dialog is open because
            // the search holds no lock on the row.
            ASSERT_DB_OK(*other,
                         other->execute(QStringLiteral("UPDATE ticket SET tkt_status = 'K', tkt_live_cmt = '别处' "
                                                       "WHERE tkt_id = 1 AND tkt_status = 'N'")));
            ASSERT_EQ(other->sqlNRows(), 1);
            ASSERT_COMMITS(*other);
        }
        d->dw_1->setItem(1, QStringLiteral("tkt_live_cmt"), QStringLiteral("此处"));
        // The dialog found the ticket as N, so the refusal has to come from the status stored at
        // the time of the save.
        click(d->cb_save);
        EXPECT_TRUE(d->cb_save->isEnabled());
    });
    EXPECT_FALSE(closed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|该机票状态不能作废！！")});
    // 别处 remains and 此处 is not stored. The void time is null because the other connection's update
    // did not set it, so a date here would come from this dialog.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_status, tkt_live_cmt, dt_tkt_waste FROM ticket WHERE tkt_id = 1")),
              QStringList{QStringLiteral("K|别处|-")});
    // The other connection changed the ticket by plain SQL without a history entry, so an entry
    // found here would be the refused dialog's.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tkt_status_log")), QStringList{QStringLiteral("0")});
}

}  // namespace
