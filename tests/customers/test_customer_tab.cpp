// The customer sheet and its company page: the lookup strip's two states,
// a new company under a number not yet stored, the peer-agency fields and
// the checks before a save, the tab saved as one unit, picks from the
// drop-down lists that survive what a loaded desktop delivers, and the
// company delete.
#include "customertab_fixture.h"

#include "framework-ext/w_browseget.h"
#include "runtime/ui/windows.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/pickrace.h"

#include "runtime/ui/datawindow_paint.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the customer tab through button events and real keys, then compares what stands on screen
// with what a committed query returns. The tests read the lookup strip as a five-digit code: 10100
// while no company is open, 00010 for a company not stored yet, 00011 for a stored one. Leaving a
// changed company by 新公司 saves it, drops the change or stays, as the answer says, and a refused
// save also stays.
class CustomerTab : public testsupport::CustomerTabTest {
protected:
    // "新公司" clicked with the save question answered by `answer` (1 是,
    // 2 否, 3 取消) should it come.
    void clickNew(qint16 answer)
    {
        // The answer is set before the click because the question comes up while the click is
        // being handled. With nothing changed no question comes and the answer is not needed.
        answerWith({answer});
        tab->cb_new->triggerEvent(QStringLiteral("clicked"));
        testsupport::settle();
    }
    // Messages add up over a test until clearMessages, and answerWith does not drop them, so a
    // test comparing this whole list has to clear it first or count the earlier questions in.
    QStringList texts() const
    {
        QStringList shown;
        for (const auto& m : messages())
            shown << m.text;
        return shown;
    }
    // The customer kind chosen in the form with real keys: the list's
    // entry below or above the one shown, then Tab.
    void chooseKind(Qt::Key step)
    {
        // The column is made current before the focus goes to the grid, so that the arrow key
        // lands in the kind field. The step is relative to the entry shown: Down leads from N to Y
        // and Up back from Y to N. Tab then leaves the field, which accepts the choice.
        ASSERT_EQ(tab->dw_1->setColumn(QStringLiteral("if_competition")), 1);
        ASSERT_TRUE(testsupport::gridFocus(tab->dw_1));
        testsupport::keyClick(step);
        testsupport::keyClick(Qt::Key_Tab);
        testsupport::settle();
    }
    // The company form and its three lists come first, then the card form and its telephones. The
    // last one, dw_7, is not among the six that a save writes.
    std::vector<u_dw*> seven() const
    {
        return {tab->dw_1, tab->dw_2, tab->dw_5, tab->dw_6, tab->dw_3, tab->dw_4, tab->dw_7};
    }
};

TEST_F(CustomerTab, OpensWithNoCompanyAndEveryDataWindowOnTheTransaction)
{
    ASSERT_TRUE(openTab());
    EXPECT_EQ(w->text(), QStringLiteral("客户之公司维护"));
    EXPECT_EQ(strip(), QStringLiteral("10100"));
    EXPECT_EQ(tab->sle_co_no->text(), QString());
    for (u_dw* dw : seven()) {
        EXPECT_FALSE(dw->isEnabled()) << qPrintable(dw->objectName());
        EXPECT_EQ(dw->of_get_trans(), &trans()) << qPrintable(dw->objectName());
        // dw_1 and dw_3 are forms and hold one empty row even without a company; the five lists
        // hold none.
        EXPECT_EQ(dw->rowCount(), dw == tab->dw_1 || dw == tab->dw_3 ? 1 : 0) << qPrintable(dw->objectName());
    }
    // The empty rows are no change: the sheet closes without a question.
    ASSERT_EQ(rt::ui::close(w), 1);
    EXPECT_TRUE(messages().empty());
}

// Before a company is looked up the company and card forms hold no record:
// they show no value (no kind, no flags, no credit level), and every box of
// theirs is drawn as one that takes no input, so a click there and keys
// change nothing of them. The company looked up, a box that takes typing is
// drawn so and takes what is typed there; its number, shown only, is still
// drawn as taking none. After 新公司 the forms hold no record again.
TEST_F(CustomerTab, BeforeACompanyIsLookedUpItsFormsShowNoValueAndTakeNoInput)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    testsupport::showActive(w->widget());
    const QColor takesNone = QApplication::palette().color(QPalette::Window);
    const QColor takes = tab->dw_1->painter()->background();
    // The two colours must differ, or the checks of the boxes' faces below could not tell a closed
    // box from an open one.
    ASSERT_NE(takesNone, takes);
    // Run twice, on opening and after 新公司, with the trace telling the two apart. A failed ASSERT
    // in here leaves only the lambda, and the test goes on.
    const auto noRecord = [&](const char* when) {
        SCOPED_TRACE(when);
        for (u_dw* form : {tab->dw_1, tab->dw_3}) {
            // The row is there although no record is, so the empty look has to come from showing
            // no values and not from a missing row.
            ASSERT_EQ(form->rowCount(), 1);
            EXPECT_EQ(testsupport::shownValues(form, 1), QStringList()) << qPrintable(form->objectName());
        }
        for (const char* box : {"co_nm_ch", "if_competition", "co_credit_level", "if_do", "co_no"})
            EXPECT_EQ(testsupport::boxFace(tab->dw_1, QString::fromLatin1(box)), takesNone) << box;
        testsupport::screenshot(w, QStringLiteral("w_wh_co-no-company.png"));
    };
    noRecord("opened");

    testsupport::clickFaceObject(tab->dw_1, QStringLiteral("co_nm_ch"));
    testsupport::keyClicks(QStringLiteral("12"));
    testsupport::settle();
    // Typing into the closed box must leave no modified row, or the sheet would later ask to save
    // a company that does not exist.
    EXPECT_EQ(tab->dw_1->modifiedCount(), 0);
    EXPECT_EQ(testsupport::shownValues(tab->dw_1, 1), QStringList());

    testsupport::clickInto(tab->sle_co_no->widget());
    // Selecting all first makes the typed number replace whatever the click or earlier input left
    // in the box.
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("C1"));
    testsupport::click(tab->cb_ok);
    testsupport::settle();
    ASSERT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C1"));
    EXPECT_EQ(testsupport::boxFace(tab->dw_1, QStringLiteral("co_nm_ch")), takes);
    // The number is the company's key and stays closed even with a record on screen, while the
    // name beside it opens.
    EXPECT_EQ(testsupport::boxFace(tab->dw_1, QStringLiteral("co_no")), takesNone);
    testsupport::screenshot(w, QStringLiteral("w_wh_co-company.png"));
    testsupport::clickFaceObject(tab->dw_1, QStringLiteral("co_nm_ch"));
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("南方"));
    testsupport::keyClick(Qt::Key_Tab);
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("南方"));

    // The name typed above is still unsaved, so the question does come here, and 2 (否) discards
    // the change before the forms are emptied.
    clickNew(2);  // the change dropped
    noRecord("after 新公司");
}

TEST_F(CustomerTab, TypedNumbersAreCapitalsAndEnterTwiceOpensTheCompany)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    testsupport::giveFocus(tab->sle_co_no->widget());

    // The blanks stay in the box and are followed by the number, which gives "   C1" below. The
    // button therefore has to judge the trimmed text, not its length.
    testsupport::keyClicks(QStringLiteral("   "));
    EXPECT_FALSE(tab->cb_ok->isEnabled());  // blanks are no number
    testsupport::keyClicks(QStringLiteral("c1"));
    EXPECT_EQ(tab->sle_co_no->text(), QStringLiteral("   C1"));
    EXPECT_TRUE(tab->cb_ok->isEnabled());

    // The first Return only moves the focus from the box to the button; the second one presses it
    // and starts the lookup.
    testsupport::keyClick(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tab->cb_ok->widget());
    testsupport::keyClick(Qt::Key_Return);
    testsupport::settle();

    EXPECT_EQ(strip(), QStringLiteral("00011"));
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸"));
    // These are the rows stored for C1, so the one lookup has filled the lists along with the
    // form.
    EXPECT_EQ(tab->dw_2->rowCount(), 2);
    EXPECT_EQ(tab->dw_5->rowCount(), 1);
    EXPECT_EQ(tab->dw_6->rowCount(), 1);
    EXPECT_EQ(tab->dw_7->rowCount(), 1);
    for (u_dw* dw : seven())
        EXPECT_TRUE(dw->isEnabled()) << qPrintable(dw->objectName());

    // 新公司 without changes: back to no company, the box empty and focused.
    clickNew(1);
    // Nothing was changed, so the answer 1 handed over must stay unasked; a needless save question
    // would show up here.
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(strip(), QStringLiteral("10100"));
    EXPECT_EQ(tab->sle_co_no->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), tab->sle_co_no->widget());
    EXPECT_EQ(tab->dw_2->rowCount(), 0);
}

TEST_F(CustomerTab, ANumberNotStoredStartsANewDirectCustomer)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    // The blanks around the number are cut before the search and before it goes into the new row,
    // which holds plain N1.
    lookUp(QStringLiteral("  N1 "));
    auto* dw = tab->dw_1;
    ASSERT_EQ(dw->rowCount(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("co_no")), QStringLiteral("N1"));
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E01"));
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("if_competition")), QStringLiteral("N"));
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("co_credit_level")), QStringLiteral("CCC"));
    // The flags start as null, not as N. That is harmless for a direct customer, but a change of
    // kind to peer agency makes the save ask for three of them.
    for (const char* field : {"if_do", "if_in", "if_iata", "iata_code"})
        EXPECT_TRUE(dw->getItem(1, QString::fromLatin1(field)).isNull()) << field;
    // One digit for each of the four peer-agency fields: 1 is protected, 0 is open.
    EXPECT_EQ(peerProtection(), QStringLiteral("1111"));
    EXPECT_EQ(strip(), QStringLiteral("00010"));
    // Row counts are not negative, so a sum of 0 proves that each of the four lists is empty.
    EXPECT_EQ(tab->dw_2->rowCount() + tab->dw_5->rowCount() + tab->dw_6->rowCount() + tab->dw_7->rowCount(), 0);

    // Saved (the first save of the company's data), it can be deleted.
    clickNew(3);  // 取消: the company stays as it is
    // The new row counts as a change although the operator has typed nothing into it, so leaving
    // it already brings the question.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("数据已经修改！！\r\n\r\n是否保存?")});
    EXPECT_EQ(strip(), QStringLiteral("00010"));
    // The update is called on the telephone list, which has no rows here, yet the row of the
    // company form gets stored: an update of one DataWindow saves the whole tab.
    ASSERT_DB_OK(*tab->dw_2, tab->dw_2->of_update(true, true, true, false));
    EXPECT_TRUE(tab->cb_del->isEnabled());
    EXPECT_EQ(committed(QStringLiteral("SELECT emp_no FROM cust_co WHERE co_no = 'N1'")), QStringLiteral("E01"));
    // Nothing in this test sets the input date, so the save itself must have stamped it.
    EXPECT_FALSE(committed(QStringLiteral("SELECT dt_input FROM cust_co WHERE co_no = 'N1'")).isEmpty());
}

TEST_F(CustomerTab, PeerAgencyFieldsFollowTheCustomerKind)
{
    addCompanies();
    exec(QStringLiteral("UPDATE cust_co SET if_do = 'Y' WHERE co_no = 'C1'"));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());

    // Retrieved: open for a peer agency, protected for a direct customer,
    // whatever the company before left.
    lookUp(QStringLiteral("N9"));
    // The three lookups alternate on purpose: the new N9 is protected, C1 open, C2 protected
    // again. Each company finds the opposite or a stale state left before it, so a lookup that
    // forgot to set the protection would fail.
    clickNew(2);
    lookUp(QStringLiteral("C1"));
    EXPECT_EQ(peerProtection(), QStringLiteral("0000"));
    clickNew(2);
    lookUp(QStringLiteral("C2"));
    EXPECT_EQ(peerProtection(), QStringLiteral("1111"));

    // Changed by the operator: to 同行客户 opens them, back to 直接客户
    // empties and protects them.
    clearMessages();
    chooseKind(Qt::Key_Down);
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("if_competition")), QStringLiteral("Y"));
    EXPECT_EQ(peerProtection(), QStringLiteral("0000"));
    // Both fields get a value first, so that the emptying after the change back to N can be seen
    // at all.
    tab->dw_1->setItem(1, QStringLiteral("if_do"), QStringLiteral("Y"));
    tab->dw_1->setItem(1, QStringLiteral("iata_code"), QStringLiteral("X1"));
    chooseKind(Qt::Key_Up);
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("if_competition")), QStringLiteral("N"));
    EXPECT_EQ(peerProtection(), QStringLiteral("1111"));
    EXPECT_TRUE(tab->dw_1->getItem(1, QStringLiteral("if_do")).isNull());
    EXPECT_TRUE(tab->dw_1->getItem(1, QStringLiteral("iata_code")).isNull());
    // Changing the kind empties fields without asking or warning the operator.
    EXPECT_TRUE(messages().empty()) << qPrintable(texts().join(u'|'));
}

TEST_F(CustomerTab, APeerAgencyOrAnUnknownKindIsSavedOnlyWithItsThreeFlags)
{
    addCompanies();
    // A company of unknown kind is held to the same check as a peer agency. Its first flag is
    // emptied so that the refusals start with that one.
    exec(QStringLiteral("UPDATE cust_co SET if_competition = NULL, if_do = NULL WHERE co_no = 'C2'"));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    const QString question = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");

    // N1 is not stored yet and would be inserted, while C2 exists and would be updated, so both
    // ways of saving meet the check.
    for (const char* company : {"N1", "C2"}) {
        SCOPED_TRACE(company);
        clearMessages();
        lookUp(QString::fromLatin1(company));
        auto* dw = tab->dw_1;
        dw->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("新名称"));
        // N1 becomes a peer agency and C2 keeps its null kind. Both branches are spelled as
        // rt::Value because the conditional needs one common type.
        dw->setItem(1, QStringLiteral("if_competition"),
                    QString::fromLatin1(company) == QLatin1String("N1") ? rt::Value(QStringLiteral("Y"))
                                                                        : rt::Value::null(rt::Type::String));
        const struct {
            const char* field;
            const char* refusal;
        } steps[] = {
            {"if_do", "“国内铜牌字段不能为空！！”"},
            {"if_in", "“国际铜牌字段不能为空！！”"},
            {"if_iata", "“IATA字段不能为空！！”"},
        };
        // The flags are checked in this order and the first empty one stops the save. Round one is
        // refused for if_do, which is then set to N; round two gets as far as if_in, round three
        // as far as if_iata. N is enough, since a flag only has to be filled.
        for (const auto& s : steps) {
            clearMessages();
            clickNew(1);
            // The question comes first, and answering it with 是 starts the save that brings the
            // refusal.
            EXPECT_EQ(texts(), (QStringList{question, QString::fromUtf8(s.refusal)}));
            EXPECT_EQ(messages().back().title, QStringLiteral("错误信息"));
            // The new name must not have reached the table. For N1 the query finds no row at all,
            // for C2 it finds the old name, and both pass.
            EXPECT_NE(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = ?"),
                                {QString::fromLatin1(company)}),
                      QStringLiteral("新名称"));
            EXPECT_FALSE(dw->getItem(1, QStringLiteral("dt_input")).isNull());  // stamped at every attempt
            // A refused save leaves the row in the state it had: N1 is still a row to insert and
            // cannot be deleted, while C2 is already stored and can.
            EXPECT_EQ(strip(), dw->getItemStatus(1, 0) == rt::dw::RowStatus::NewModified ? QStringLiteral("00010")
                                                                                         : QStringLiteral("00011"));
            dw->setItem(1, QString::fromLatin1(s.field), QStringLiteral("N"));
        }
        // The IATA code is not needed.
        clearMessages();
        clickNew(1);
        EXPECT_EQ(texts(), QStringList{question});
        EXPECT_EQ(
            committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = ?"), {QString::fromLatin1(company)}),
            QStringLiteral("新名称"));
        // The save went through and the tab is back at no company, which the next round needs to
        // look up its own number.
        EXPECT_EQ(strip(), QStringLiteral("10100"));
    }
}

TEST_F(CustomerTab, ChoosingASettlementModeTakesItsAmountLimit)
{
    addCompanies();
    // One mode has a limit and the other has none, so that both filling and emptying the amount
    // can be tried.
    exec(
        QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode, settle_max) VALUES (1, '月结', 12345.5)"));
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode) VALUES (2, '周结')"));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C2"));
    auto* dw = tab->dw_1;
    // Selecting all makes the text replace the old content, and Tab has the field accept it. The
    // caller gives the mode by its name, as an operator would type it.
    const auto enter = [&](const char* column, const QString& text) {
        ASSERT_TRUE(testsupport::focusCell(dw, 1, QString::fromLatin1(column)));
        dw->selectAll();
        testsupport::keyClicks(text);
        testsupport::keyClick(Qt::Key_Tab);
        testsupport::settle();
    };
    enter("settle_mode_id", QStringLiteral("月结"));
    EXPECT_EQ(dw->getItemNumber(1, QStringLiteral("settle_mode_id")), 1);
    // 1234550 with two decimal places is 12345.50, the limit stored for 月结. A decimal is compared
    // here to keep floating point out of it.
    EXPECT_EQ(dw->getItemDecimal(1, QStringLiteral("money_max")), rt::Decimal::fromParts(1234550, 2));
    // The operator may change the amount afterwards.
    enter("money_max", QStringLiteral("800"));
    EXPECT_EQ(dw->getItemDecimal(1, QStringLiteral("money_max")), rt::Decimal(800));
    // A mode without a limit empties it.
    enter("settle_mode_id", QStringLiteral("周结"));
    EXPECT_EQ(dw->getItemNumber(1, QStringLiteral("settle_mode_id")), 2);
    // The amount must turn null. The 800 entered by hand before must not stay behind under a mode
    // that has no limit.
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("money_max")).isNull());
    EXPECT_TRUE(messages().empty()) << qPrintable(texts().join(u'|'));
}

// 结算周期, 客户管理人 and 客户营销员 picked with the mouse from their
// drop-down lists while the desktop delivers a focus change and a refresh
// of the field's editor between the click and the accept (PickRace, as a
// loaded machine may): each field shows the row clicked, the mode fills its
// amount limit, and the save stores the ids picked.
TEST_F(CustomerTab, MousePicksFromTheListsSurviveTheDesktopAndAreSaved)
{
    addCompanies();
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode, settle_max) VALUES (1, '周结', NULL)"));
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode, settle_max) VALUES (2, '月结', 50000)"));
    // Manager and salesperson are two different people, so a pick that landed in the wrong one of
    // the two fields would be noticed.
    for (const auto& [no, name] : {std::pair{"M801", "王经理"}, std::pair{"S802", "赵营销"}})
        exec(QStringLiteral("INSERT INTO employee (emp_no, emp_name, if_login, login_num) VALUES (?, ?, 'N', 3)"),
             {QString::fromLatin1(no), QString::fromUtf8(name)});
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C2"));
    auto* dw = tab->dw_1;
    struct Pick {
        const char* column;
        const char* dataColumn;  // of the list
        rt::Value data;
        const char* shown;
    };
    const Pick picks[] = {
        {"settle_mode_id", "settle_mode_id", rt::Value(2), "月结"},
        {"emp_no_man", "emp_no", rt::Value(QStringLiteral("M801")), "王经理"},
        {"emp_no_sales", "emp_no", rt::Value(QStringLiteral("S802")), "赵营销"},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.column);
        const QString column = QString::fromLatin1(pick.column);
        ASSERT_TRUE(testsupport::focusCell(dw, 1, column));
        // The list opens on the field's arrow (the field takes typing too).
        QToolButton* arrow = nullptr;
        // The viewport may hold arrows that are hidden at the moment, so only a visible one is
        // taken. The cell has to have the focus before this, or the arrow found would not be this
        // field's.
        for (QToolButton* b : dw->view()->viewport()->findChildren<QToolButton*>())
            if (b->isVisible())
                arrow = b;
        ASSERT_NE(arrow, nullptr);
        testsupport::mouseClick(arrow);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        auto* list = popup->findChild<QAbstractScrollArea*>();
        ASSERT_NE(list, nullptr);
        rt::dw::DataStore* child = dw->getChild(column);
        ASSERT_NE(child, nullptr);
        // Rows count from 1, so 0 means not found yet, and the loop ends at the first match. The
        // values are compared as text because the picks mix a numeric id with character ones.
        long row = 0;
        for (long r = 1; r <= child->rowCount() && row == 0; ++r)
            if (child->getItem(r, QString::fromLatin1(pick.dataColumn)).toString() == pick.data.toString())
                row = r;
        ASSERT_GT(row, 0);
        // A painter of the test's own over the list's data supplies the row heights needed to work
        // out where to click.
        rt::ui::DwPainter painter(child);
        painter.sync();
        // The height is the header plus the top of the row, less what is scrolled away, plus half
        // a row, which hits the middle of the wanted row.
        const QPoint at(20, painter.bandHeight(rt::ui::BandKind::Header) + painter.rowTop(row)
                                - list->verticalScrollBar()->value()
                                + painter.bandHeight(rt::ui::BandKind::Detail) / 2);
        testsupport::mouseMove(list->viewport(), at);
        testsupport::mousePress(list->viewport(), at);
        {
            // Only the release happens under the race, because that is what completes the pick.
            // The block ends the race before the results are read.
            testsupport::PickRace race(dw);
            testsupport::mouseRelease(list->viewport(), at);
            // Without at least one refresh the disturbance did not take place, and the checks
            // below would prove nothing about it.
            EXPECT_GT(race.refreshes, 0);
        }
        testsupport::settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(dw->getItem(1, column).toString(), pick.data.toString());
        // The focus change must not have moved the current column elsewhere, and the editor has to
        // show the name picked, not the id behind it.
        EXPECT_EQ(dw->getColumnName(), column);
        EXPECT_EQ(dw->getText(), QString::fromUtf8(pick.shown));
    }
    // Mode 2 has the limit 50000, so the pick by mouse has filled the amount just as typing the
    // mode does.
    EXPECT_EQ(dw->getItemDecimal(1, QStringLiteral("money_max")), rt::Decimal(50000));
    // Saved (新公司, its question answered 是).
    clickNew(1);
    EXPECT_EQ(committed(QStringLiteral("SELECT settle_mode_id FROM cust_co WHERE co_no = 'C2'")), QStringLiteral("2"));
    EXPECT_EQ(committed(QStringLiteral("SELECT emp_no_man FROM cust_co WHERE co_no = 'C2'")).trimmed(),
              QStringLiteral("M801"));
    EXPECT_EQ(committed(QStringLiteral("SELECT emp_no_sales FROM cust_co WHERE co_no = 'C2'")).trimmed(),
              QStringLiteral("S802"));
    // Parsed before comparing, so that the number of decimal places in the query's text does not
    // matter.
    EXPECT_EQ(rt::Decimal::parse(committed(QStringLiteral("SELECT money_max FROM cust_co WHERE co_no = 'C2'"))),
              rt::Decimal(50000));
    // The save question is the one message of the whole test; neither the picks nor the save
    // raised another.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("数据已经修改！！\r\n\r\n是否保存?")});
}

TEST_F(CustomerTab, ACompanyPickedFromTheBrowseOpensAsIfTyped)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    const auto browse = [&](bool pick) {
        testsupport::UiDriver driver;
        bool shown = false;
        // The handler is registered before the button is triggered, because it has to act while
        // the browse window is open. Should the window be of another class, shown stays false and
        // the check at the end reports it.
        driver.onWindow(QStringLiteral("w_browseget"), [&](rt::ui::Window* window) {
            auto* d = qobject_cast<w_browseget*>(window);
            if (!d)
                return;
            shown = true;
            EXPECT_EQ(d->dw_1->rowCount(), 2);
            if (!pick) {
                testsupport::mouseClick(d->cb_cancel->widget());
                return;
            }
            // The row is searched by its number, so the test does not depend on the order of the
            // list.
            const long row = d->dw_1->find(QStringLiteral("co_no = 'C2'"), 1, 2);
            d->dw_1->painter()->sync();
            testsupport::mouseDoubleClick(d->dw_1->view()->viewport(), d->dw_1->viewportPoint(row, QPoint(20, 8)));
            testsupport::mouseClick(d->cb_ok->widget());
        });
        tab->cb_brows->triggerEvent(QStringLiteral("clicked"));
        testsupport::settle();
        EXPECT_TRUE(shown);
    };
    // Cancelling comes first, while no company is open, and must leave both the strip and the
    // number box untouched.
    browse(false);
    EXPECT_EQ(strip(), QStringLiteral("10100"));
    EXPECT_EQ(tab->sle_co_no->text(), QString());

    browse(true);
    EXPECT_EQ(tab->sle_co_no->text(), QStringLiteral("C2"));
    EXPECT_EQ(strip(), QStringLiteral("00011"));
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("西部实业"));
    EXPECT_EQ(tab->dw_2->rowCount(), 1);
}

TEST_F(CustomerTab, TheTabIsSavedWholeOrNotAtAll)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    // A change in each of the six DataWindows the tab saves; the card
    // holder's telephone repeats a stored key, so the last write fails.
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));
    // With one telephone deleted and number 3 added, the list has a delete and an insert waiting
    // for the same save.
    ASSERT_EQ(tab->dw_2->deleteRow(2), 1);
    const long phone = tab->dw_2->insertRow(0);
    tab->dw_2->setItem(phone, QStringLiteral("co_no"), QStringLiteral("C1"));
    tab->dw_2->setItem(phone, QStringLiteral("cust_ph_fax_id"), 3);
    const long pay = tab->dw_5->insertRow(0);
    tab->dw_5->setItem(pay, QStringLiteral("co_no"), QStringLiteral("C1"));
    tab->dw_5->setItem(pay, QStringLiteral("payment_id"), 2);
    const long day = tab->dw_6->insertRow(0);
    tab->dw_6->setItem(day, QStringLiteral("co_no"), QStringLiteral("C1"));
    tab->dw_6->setItem(day, QStringLiteral("day_name"), QStringLiteral("M15"));
    // The card form shows the company's card K1.
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    ASSERT_EQ(tab->dw_3->getItemString(1, QStringLiteral("card_no")), QStringLiteral("K1"));
    tab->dw_3->setItem(1, QStringLiteral("holder_nm_ch"), QStringLiteral("李四海"));
    const long cardPhone = tab->dw_4->insertRow(0);
    tab->dw_4->setItem(cardPhone, QStringLiteral("card_no"), QStringLiteral("K1"));
    // Number 1 is already stored for card K1, so this insert breaks the primary key after the
    // other DataWindows have been written.
    tab->dw_4->setItem(cardPhone, QStringLiteral("cust_cnt_ph_fax_id"), 1);

    clickNew(1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].text.contains(QStringLiteral("主键不唯一"))) << qPrintable(messages()[1].text);
    // The company's name was written before the failing row, so finding the old one proves that
    // the earlier writes were undone too.
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")), QStringLiteral("东方商贸"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_ph_fax"), QStringLiteral("co_no = 'C1'")), 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_payment")), 1);
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_settle_day")), 1);
    EXPECT_EQ(committedCount(QStringLiteral("cust_contacter")), 1);
    EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax")), 1);
    // The screen keeps every change for the operator to mend.
    EXPECT_EQ(strip(), QStringLiteral("00011"));
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸集团"));
    EXPECT_EQ(tab->dw_2->deletedCount(), 1);
    // The change marks must survive the failed save. If they were cleared as the single writes
    // succeeded, the second attempt would leave those rows out.
    for (u_dw* dw : {tab->dw_2, tab->dw_5, tab->dw_6, tab->dw_3, tab->dw_4})
        EXPECT_EQ(dw->modifiedCount(), 1) << qPrintable(dw->objectName());
    // The update argument has to be whole again after the failure, because the same DataWindows
    // are saved once more below.
    for (qarn_u_dw* dw : tab->saveOrder())
        EXPECT_EQ(dw->of_get_updatearg(), QStringLiteral("IUD")) << qPrintable(dw->objectName());

    // Mended, the same save writes all six.
    clearMessages();
    tab->dw_4->setItem(cardPhone, QStringLiteral("cust_cnt_ph_fax_id"), 2);
    clickNew(1);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
              QStringLiteral("东方商贸集团"));
    // Telephones 1 and 3 remain, which add up to 4. Had the deletion been lost the sum would be 6,
    // and without the insertion it would be 1.
    EXPECT_EQ(committed(QStringLiteral("SELECT sum(cust_ph_fax_id) FROM cust_co_ph_fax WHERE co_no = 'C1'")),
              QStringLiteral("4"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_payment")), 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_settle_day")), 2);
    EXPECT_EQ(committed(QStringLiteral("SELECT holder_nm_ch FROM cust_contacter WHERE card_no = 'K1'")),
              QStringLiteral("李四海"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax"), QStringLiteral("card_no = 'K1'")), 2);
    EXPECT_EQ(strip(), QStringLiteral("10100"));
}

TEST_F(CustomerTab, ClosingAsksAndStaysOpenUnlessTheSaveSucceeds)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C2"));
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("西部实业集团"));

    answerWith({3});  // 取消
    EXPECT_EQ(rt::ui::close(w), -1);
    // The refused close must leave the window alive, since it is used again right below.
    ASSERT_TRUE(rt::isValid(w));
    answerWith({1});  // 是
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C2'")),
              QStringLiteral("西部实业集团"));
}

TEST_F(CustomerTab, DeleteRemovesTheCompanyWithEveryRowStoredForIt)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    // A card stored after the company was opened, not in the card list.
    exec(QStringLiteral("INSERT INTO cust_contacter (card_no, co_no) VALUES ('K2', 'C1')"));
    // K2 and its telephone are unknown to the screen, so the delete has to go by what the tables
    // hold and not by the rows the tab has read.
    exec(QStringLiteral("INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id) VALUES ('K2', 1)"));
    ASSERT_COMMITS(tr());

    // This question has only two buttons, so 取消 is 2 here and not 3 as in the save question.
    answerWith({2});  // 取消
    tab->cb_del->triggerEvent(QStringLiteral("clicked"));
    testsupport::settle();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("删除公司资料将同时删除该公司所有联系人资料！！\r\n是否确定删除？"));
    EXPECT_EQ(messages()[0].buttons, rt::Button::OKCancel);
    // The preselected button is 取消, so pressing Enter without reading deletes nothing.
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_co")), 2);
    EXPECT_EQ(strip(), QStringLiteral("00011"));

    answerWith({1});  // 确定
    tab->cb_del->triggerEvent(QStringLiteral("clicked"));
    testsupport::settle();
    EXPECT_EQ(messages().size(), 2u);  // the question only
    // Telephones of cards carry no company number and are found through their cards, which is why
    // both K1 and K2 are named.
    const std::pair<const char*, const char*> gone[] = {
        {"cust_co_ph_fax", "co_no = 'C1'"},     {"cust_cnt_ph_fax", "card_no IN ('K1', 'K2')"},
        {"cust_contacter", "co_no = 'C1'"},     {"cust_co_payment", "co_no = 'C1'"},
        {"cust_co_settle_day", "co_no = 'C1'"}, {"cust_co", "co_no = 'C1'"},
    };
    for (const auto& [table, where] : gone)
        EXPECT_EQ(committedCount(QString::fromLatin1(table), QString::fromLatin1(where)), 0) << table;
    // The telephone of C2 is still there, so the delete kept to the one company.
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_ph_fax"), QStringLiteral("co_no = 'C2'")), 1);
    // Back to no company.
    EXPECT_EQ(strip(), QStringLiteral("10100"));
    EXPECT_EQ(tab->sle_co_no->text(), QString());
    EXPECT_EQ(tab->dw_2->rowCount(), 0);

    // A company with no rows of its own goes as well: an empty delete is
    // no failure.
    addCustomer(QStringLiteral("C3"), QStringLiteral("空公司"));
    lookUp(QStringLiteral("C3"));
    answerWith({1});
    tab->cb_del->triggerEvent(QStringLiteral("clicked"));
    testsupport::settle();
    EXPECT_EQ(messages().size(), 3u);
    // C1 and C3 are gone and only C2 is left.
    EXPECT_EQ(committedCount(QStringLiteral("cust_co")), 1);
    EXPECT_EQ(strip(), QStringLiteral("10100"));
}

TEST_F(CustomerTab, AFailedDeleteUndoesItAllAndKeepsTheCompany)
{
    addCompanies();
    ASSERT_TRUE(openTab());
    // Switched on before the failure, since the log file read at the end is written only as errors
    // happen.
    gnv_app->of_set_dberrorlogsvr(true);
    lookUp(QStringLiteral("C1"));
    // The card holders' telephones cannot be deleted: the second statement
    // fails after the company's telephones went.
    exec(QStringLiteral("DROP TABLE cust_cnt_ph_fax"));
    // The drop is committed on its own; otherwise undoing the failed delete would bring the table
    // back as well.
    ASSERT_COMMITS(tr());

    answerWith({1});
    tab->cb_del->triggerEvent(QStringLiteral("clicked"));
    testsupport::settle();
    // The question and one error message, which names the step that failed.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("删除公司客户电话信息失败！！"));
    // Both telephones are back although their own statement had succeeded, so the whole
    // transaction was undone and not just the failing part.
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_ph_fax"), QStringLiteral("co_no = 'C1'")), 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_co"), QStringLiteral("co_no = 'C1'")), 1);
    // No open writes may remain, or the next commit on this shared connection would carry half a
    // delete with it.
    EXPECT_FALSE(trans().hasPendingWrites());
    // The company stays on screen as it was.
    EXPECT_EQ(strip(), QStringLiteral("00011"));
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C1"));
    EXPECT_EQ(tab->dw_2->rowCount(), 2);
    // The log names the statement with its placeholder, never the number.
    QFile log(appFolder() + QStringLiteral("dberror1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLocal8Bit(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("DELETE FROM cust_cnt_ph_fax"))) << qPrintable(logged);
    // The number is looked for in quotes, the way it would stand in a statement with its value
    // filled in.
    EXPECT_FALSE(logged.contains(QStringLiteral("'C1'")));
}

}  // namespace

namespace {

TEST_F(CustomerTab, TheMenuItemOpensTheSheet)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    rt::ui::MenuItem* item = menuItem(QStringLiteral("m_customer.m_co_wh"));
    ASSERT_TRUE(item && item->isEnabled());
    item->action()->trigger();
    testsupport::settle();
    // The cast gives null when another kind of sheet, or none, is active, so the check after it
    // also proves which sheet the item opened.
    auto* sheet = qobject_cast<w_wh_co*>(main->activeSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(), QStringLiteral("客户之公司维护"));
    ASSERT_TRUE(sheet->tab_1);
    EXPECT_EQ(sheet->tab_1->cb_brows->isEnabled(), true);
}

}  // namespace
