// The employee sheet: look-up states and a new code's defaults, saving on
// 新员工 and on closing, the delete of an employee with his grants in one
// transaction, the password (a typed one stored as a new record, an
// untouched one never written, a stored employee's only by a holder of the
// permission-setting item), the refusal of a save that leaves that item
// without a holder, and SaveAs and the inspector off.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"

#include "framework-ext/w_browseget.h"
#include "runtime/passwords.h"
#include "runtime/sysobjects.h"
#include "sharedkit/w_wh_ygb.h"
#include "shell/permission.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::settle;

namespace {

const QString kEmpSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");

class EmployeeSheet : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        // E02 李四 may log in with two grants (no permission setting).
        addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("old"));
        grant(QStringLiteral("E02"), 1);
        grant(QStringLiteral("E02"), 30);
    }

    w_wh_ygb* open()
    {
        auto* w = openSheet<w_wh_ygb>();
        settle();  // the posted 新员工
        return w;
    }
    // Types the code into the focused code field and presses Enter twice:
    // the first moves to 确定, the second clicks it.
    static void lookUp(w_wh_ygb* w, const QString& code)
    {
        EXPECT_EQ(QApplication::focusWidget(), w->sle_emp_no->widget());
        testsupport::keyClicks(code);
        testsupport::keyClick(Qt::Key_Return);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), w->cb_ok->widget());
        testsupport::keyClick(Qt::Key_Return);
        settle();
    }
    // Replaces the text of a form cell with real keys and accepts it.
    static void typeInto(w_wh_ygb* w, const QString& column, const QString& text)
    {
        ASSERT_TRUE(testsupport::focusCell(w->dw_1, 1, column)) << qPrintable(column);
        testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(text);
        ASSERT_EQ(w->dw_1->acceptText(), 1);
    }
    // The enabled controls, in band order, and whether the form is on.
    static QString state(w_wh_ygb* w)
    {
        QString s;
        for (rt::ui::Visual* c : std::initializer_list<rt::ui::Visual*>{w->sle_emp_no, w->cb_ok, w->cb_brows, w->cb_new,
                                                                        w->cb_del, w->dw_1})
            s += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    long count(const QString& sql, const rt::Args& args = {})
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(tr(), tr().selectInto(sql, args, row)) << qPrintable(sql);
        tr().rollback();
        return row.empty() ? -1 : row[0].toLong();
    }
    long grants(const QString& empNo)
    {
        return count(QStringLiteral("SELECT count(*) FROM czyqxb WHERE emp_no = ?"), {empNo});
    }
    long employees(const QString& empNo)
    {
        return count(QStringLiteral("SELECT count(*) FROM employee WHERE emp_no = ?"), {empNo});
    }
    QString column(const QString& empNo, const QString& col)
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(
            tr(), tr().selectInto(QStringLiteral("SELECT %1 FROM employee WHERE emp_no = ?").arg(col), {empNo}, row));
        tr().rollback();
        return row.empty() || row[0].isNull() ? QString() : row[0].toString();
    }
};

TEST_F(EmployeeSheet, ALookUpFindsAStoredEmployeeOrStartsANewOneWithItsDefaults)
{
    auto* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text(), QStringLiteral("员工维护"));
    EXPECT_EQ(state(w), QStringLiteral("101000"));
    EXPECT_EQ(w->dw_1->rowCount(), 1);

    // Blanks keep 确定 off, and a click on it does nothing.
    testsupport::keyClicks(QStringLiteral("   "));
    EXPECT_FALSE(w->cb_ok->isEnabled());
    w->cb_ok_clicked();
    EXPECT_EQ(state(w), QStringLiteral("101000"));
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(Qt::Key_Delete);

    // A stored code shows the employee, the password as asterisks.
    lookUp(w, QStringLiteral("E02"));
    EXPECT_EQ(state(w), QStringLiteral("000111"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("李四"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("pwd")), QStringLiteral("**********"));
    EXPECT_FALSE(tr().inTransaction());
    // 新员工 without a change asks nothing.
    testsupport::click(w->cb_new);
    settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(state(w), QStringLiteral("101000"));

    // An unknown code (typed in lower case) starts a new employee.
    lookUp(w, QStringLiteral("e09"));
    EXPECT_EQ(state(w), QStringLiteral("000101"));
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E09"));
    for (const char* col : {"if_work", "if_login", "if_emp"})
        EXPECT_EQ(w->dw_1->getItemString(1, QString::fromLatin1(col)), QStringLiteral("Y")) << col;
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("hf")), QStringLiteral("N"));
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("login_num")).toLong(), 1);
    EXPECT_TRUE(w->dw_1->getItem(1, QStringLiteral("pwd")).isNull());
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    // The form keeps under the band as the sheet grows and shrinks.
    for (const QSize size : {QSize(3000, 2000), QSize(2450, 1680)}) {
        w->setSize(size.width(), size.height());
        settle();
        EXPECT_EQ(w->dw_1->x(), 10);
        EXPECT_EQ(w->dw_1->y(), 160);
        EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
        EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 190);
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    }
    answerWith({2});  // the new employee is not kept
}

// Before an employee is looked up the form holds no record: it shows no
// value (none of a new employee's defaults), and its boxes are drawn as
// boxes that take no input, so a click there and keys change nothing of it.
// The employee looked up, a box that takes typing is drawn so and takes
// what is typed there.
TEST_F(EmployeeSheet, BeforeAnEmployeeIsLookedUpTheFormShowsNoValueAndTakesNoInput)
{
    auto* w = open();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    const QColor takesNone = QApplication::palette().color(QPalette::Window);
    const QColor takes = w->dw_1->painter()->background();
    ASSERT_NE(takesNone, takes);
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_EQ(testsupport::shownValues(w->dw_1, 1), QStringList());
    for (const char* box : {"emp_name", "cert_no", "login_num", "pwd"})
        EXPECT_EQ(testsupport::boxFace(w->dw_1, QString::fromLatin1(box)), takesNone) << box;
    testsupport::screenshot(w, QStringLiteral("w_wh_ygb-no-employee.png"));

    testsupport::clickFaceObject(w->dw_1, QStringLiteral("emp_name"));
    testsupport::keyClicks(QStringLiteral("12"));
    settle();
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
    EXPECT_EQ(testsupport::shownValues(w->dw_1, 1), QStringList());

    testsupport::clickInto(w->sle_emp_no->widget());
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(Qt::Key_Delete);
    lookUp(w, QStringLiteral("E02"));
    ASSERT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("李四"));
    EXPECT_EQ(testsupport::boxFace(w->dw_1, QStringLiteral("emp_name")), takes);
    testsupport::clickFaceObject(w->dw_1, QStringLiteral("emp_name"));
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("王五"));
    testsupport::keyClick(Qt::Key_Tab);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("王五"));
}

TEST_F(EmployeeSheet, NewAndClosingSaveAfterTheQuestionAndKeepTheFormWhenTheSaveFails)
{
    struct Case {
        const char* what;
        qint16 answer;  // to the save question
        bool closes;
        const char* stored;  // the name stored afterwards
    };
    const Case cases[] = {
        {"是 saves and closes", 1, true, "王五"},
        {"否 closes without saving", 2, true, "李四"},
        {"取消 stays", 3, false, "李四"},
    };
    for (const Case& c : cases) {
        auto* w = open();
        ASSERT_TRUE(w) << c.what;
        lookUp(w, QStringLiteral("E02"));
        typeInto(w, QStringLiteral("emp_name"), QStringLiteral("王五"));
        clearMessages();
        answerWith({c.answer});
        EXPECT_EQ(rt::ui::close(w), c.closes ? 1 : -1) << c.what;
        ASSERT_EQ(messages().size(), 1u) << c.what;
        EXPECT_EQ(messages()[0].text, kEmpSaveQuestion);
        EXPECT_EQ(column(QStringLiteral("E02"), QStringLiteral("emp_name")), QString::fromUtf8(c.stored)) << c.what;
        if (!c.closes) {
            ASSERT_TRUE(rt::isValid(w));
            EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("王五"));
            answerWith({2});
            rt::ui::close(w);
        }
        exec(QStringLiteral("UPDATE employee SET emp_name = '李四' WHERE emp_no = 'E02'"));
        ASSERT_COMMITS(tr());
    }

    // 新员工 saves a new employee (是) and goes back to the look-up; a
    // failed save (the code taken meanwhile) keeps the form as typed.
    auto* w = open();
    ASSERT_TRUE(w);
    lookUp(w, QStringLiteral("E07"));
    typeInto(w, QStringLiteral("emp_name"), QStringLiteral("赵六"));
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_new);
    settle();
    EXPECT_EQ(column(QStringLiteral("E07"), QStringLiteral("emp_name")), QStringLiteral("赵六"));
    EXPECT_EQ(column(QStringLiteral("E07"), QStringLiteral("if_login")), QStringLiteral("Y"));
    EXPECT_EQ(state(w), QStringLiteral("101000"));

    lookUp(w, QStringLiteral("E08"));
    typeInto(w, QStringLiteral("emp_name"), QStringLiteral("钱七"));
    addOperator(QStringLiteral("E08"), QStringLiteral("别人"), std::nullopt);
    answerWith({1, 1});
    testsupport::click(w->cb_new);
    settle();
    EXPECT_EQ(state(w), QStringLiteral("000101"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("钱七"));
    EXPECT_EQ(column(QStringLiteral("E08"), QStringLiteral("emp_name")), QStringLiteral("别人"));
    EXPECT_FALSE(tr().inTransaction());
    answerWith({2});
}

TEST_F(EmployeeSheet, DeletingRemovesTheEmployeeAndHisGrantsTogetherOrNeither)
{
    auto* w = open();
    ASSERT_TRUE(w);
    lookUp(w, QStringLiteral("E02"));

    // 否 changes nothing.
    answerWith({2});
    testsupport::click(w->cb_del);
    settle();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("是否确定删除当前员工？"));
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(grants(QStringLiteral("E02")), 2);

    // The employee's row cannot go (something refers to it): the grant
    // delete is rolled back with it and the employee is shown again.
    exec(QStringLiteral("CREATE TABLE t_emp_ref (emp_no char(8) REFERENCES employee (emp_no))"));
    exec(QStringLiteral("INSERT INTO t_emp_ref (emp_no) VALUES ('E02')"));
    ASSERT_COMMITS(tr());
    answerWith({1, 1});
    testsupport::click(w->cb_del);
    settle();
    EXPECT_EQ(grants(QStringLiteral("E02")), 2);
    EXPECT_EQ(employees(QStringLiteral("E02")), 1);
    EXPECT_FALSE(tr().inTransaction());
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E02"));
    EXPECT_EQ(w->dw_1->deletedCount(), 0);
    EXPECT_EQ(state(w), QStringLiteral("000111"));

    exec(QStringLiteral("DELETE FROM t_emp_ref"));
    ASSERT_COMMITS(tr());

    // Without the obstacle both go, and the sheet is back at the look-up.
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_del);
    settle();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(grants(QStringLiteral("E02")), 0);
    EXPECT_EQ(employees(QStringLiteral("E02")), 0);
    EXPECT_EQ(state(w), QStringLiteral("101000"));

    // An employee without grants goes just as well.
    addOperator(QStringLiteral("E05"), QStringLiteral("孙八"), std::nullopt);
    lookUp(w, QStringLiteral("E05"));
    answerWith({1});
    testsupport::click(w->cb_del);
    settle();
    EXPECT_EQ(employees(QStringLiteral("E05")), 0);
    exec(QStringLiteral("DROP TABLE t_emp_ref"));
    ASSERT_COMMITS(tr());
}

TEST_F(EmployeeSheet, ATypedPasswordIsStoredAsANewRecordAndAnUntouchedOneNeverWritten)
{
    auto* w = open();
    ASSERT_TRUE(w);
    // A new employee with a password: stored as typed, blanks and all (the
    // login compares what is typed), as a record.
    lookUp(w, QStringLiteral("E09"));
    typeInto(w, QStringLiteral("emp_name"), QStringLiteral("周九"));
    typeInto(w, QStringLiteral("pwd"), QStringLiteral(" pw 9 "));
    ASSERT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    settle();
    const QString record = column(QStringLiteral("E09"), QStringLiteral("pwd"));
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral(" pw 9 "), record)) << qPrintable(record);
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("pw 9"), record));
    EXPECT_NE(record, QStringLiteral(" pw 9 "));
    // The form shows the asterisks again and holds no change.
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("pwd")), QStringLiteral("**********"));
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
    EXPECT_TRUE(w->cb_del->isEnabled());

    // A change of anything else leaves the record as it is.
    typeInto(w, QStringLiteral("p_tel"), QStringLiteral("1234"));
    ASSERT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    settle();
    EXPECT_EQ(column(QStringLiteral("E09"), QStringLiteral("pwd")), record);
    EXPECT_EQ(column(QStringLiteral("E09"), QStringLiteral("p_tel")), QStringLiteral("1234"));

    // A new employee saved without one keeps a null record.
    answerWith({1});
    testsupport::click(w->cb_new);
    settle();
    lookUp(w, QStringLiteral("E10"));
    typeInto(w, QStringLiteral("emp_name"), QStringLiteral("吴十"));
    ASSERT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    EXPECT_EQ(employees(QStringLiteral("E10")), 1);
    EXPECT_EQ(column(QStringLiteral("E10"), QStringLiteral("pwd")), QString());

    // A holder sets a stored employee's password; blanks alone are refused,
    // blanks around a password are part of it.
    typeInto(w, QStringLiteral("pwd"), QStringLiteral("   "));
    clearMessages();
    EXPECT_EQ(w->dw_1->of_update(true, true, true, false), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("新口令不能为空！！！"));
    typeInto(w, QStringLiteral("pwd"), QStringLiteral("ten "));
    ASSERT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    const QString ten = column(QStringLiteral("E10"), QStringLiteral("pwd"));
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("ten "), ten));
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("ten"), ten));
}

TEST_F(EmployeeSheet, OnlyAHolderOfThePermissionSettingItemSetsAStoredEmployeesPassword)
{
    // E02 holds the employee sheet's item, not the permission-setting one.
    gnv_app->of_set_userid(QStringLiteral("E02"));
    auto* w = open();
    ASSERT_TRUE(w);
    lookUp(w, QStringLiteral("E01"));
    typeInto(w, QStringLiteral("pwd"), QStringLiteral("mine now"));
    typeInto(w, QStringLiteral("p_tel"), QStringLiteral("555"));
    clearMessages();
    EXPECT_EQ(w->dw_1->of_update(true, true, true, false), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(
        rt::verifyPassword(QString::fromLatin1(kPassword), column(QStringLiteral("E01"), QStringLiteral("pwd"))));
    EXPECT_EQ(column(QStringLiteral("E01"), QStringLiteral("p_tel")), QString());
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("p_tel")), QStringLiteral("555"));

    // A new employee's first password is his own sheet's business.
    answerWith({2});
    testsupport::click(w->cb_new);
    settle();
    lookUp(w, QStringLiteral("E11"));
    typeInto(w, QStringLiteral("pwd"), QStringLiteral("first"));
    ASSERT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("first"), column(QStringLiteral("E11"), QStringLiteral("pwd"))));
}

TEST_F(EmployeeSheet, ASaveThatLeavesThePermissionSettingItemWithoutAHolderIsRefusedWhole)
{
    auto* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(shell_power_holders(tr()), 1);  // E01 alone

    // "允许登录" to "N" for the last holder.
    lookUp(w, QStringLiteral("E01"));
    w->dw_1->setItem(1, QStringLiteral("if_login"), rt::Value(QStringLiteral("N")));
    w->dw_1->setItem(1, QStringLiteral("emp_name"), rt::Value(QStringLiteral("张三丰")));
    clearMessages();
    EXPECT_EQ(w->dw_1->of_update(true, true, true, false), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[0].text, shell_last_holder_text());
    EXPECT_EQ(column(QStringLiteral("E01"), QStringLiteral("if_login")), QStringLiteral("Y"));
    EXPECT_EQ(column(QStringLiteral("E01"), QStringLiteral("emp_name")), QStringLiteral("张三"));
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("张三丰"));

    // Deleting the last holder: refused, his grants restored, shown again.
    w->dw_1->setItem(1, QStringLiteral("if_login"), rt::Value(QStringLiteral("Y")));
    w->dw_1->resetUpdate();
    clearMessages();
    answerWith({1, 1});
    testsupport::click(w->cb_del);
    settle();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, shell_last_holder_text());
    EXPECT_EQ(employees(QStringLiteral("E01")), 1);
    EXPECT_EQ(grants(QStringLiteral("E01")), 37);
    EXPECT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_FALSE(tr().inTransaction());

    // With another holder both are allowed.
    grant(QStringLiteral("E02"), 32);
    w->dw_1->setItem(1, QStringLiteral("if_login"), rt::Value(QStringLiteral("N")));
    EXPECT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
    EXPECT_EQ(column(QStringLiteral("E01"), QStringLiteral("if_login")), QStringLiteral("N"));
    answerWith({1});
    testsupport::click(w->cb_del);
    settle();
    EXPECT_EQ(employees(QStringLiteral("E01")), 0);
    EXPECT_EQ(grants(QStringLiteral("E01")), 0);
}

TEST_F(EmployeeSheet, TheListPicksAnEmployeeAndNeitherItNorTheFormOffersSaveAsOrTheInspector)
{
    auto* w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->dw_1->of_is_allowsaveas());
    EXPECT_FALSE(w->dw_1->of_is_allowproperties());
    EXPECT_TRUE(w->dw_1->of_is_allowupdate());
    EXPECT_FALSE(w->dw_1->of_is_allowinsert() || w->dw_1->of_is_allowdelete());

    // Cancelled: nothing changes.
    ui.onWindow(QStringLiteral("w_browseget"), [](rt::ui::Window* window) {
        if (auto* d = qobject_cast<w_browseget*>(window))
            testsupport::click(d->cb_cancel);
    });
    testsupport::click(w->cb_brows);
    settle();
    EXPECT_EQ(state(w), QStringLiteral("101000"));

    bool shown = false;
    ui.onWindow(QStringLiteral("w_browseget"), [&](rt::ui::Window* window) {
        auto* d = qobject_cast<w_browseget*>(window);
        if (!d)
            return;
        shown = true;
        EXPECT_FALSE(d->dw_1->of_is_allowsaveas());
        EXPECT_FALSE(d->dw_1->of_is_allowproperties());
        ASSERT_EQ(d->dw_1->rowCount(), 2);
        EXPECT_EQ(d->dw_1->getItemString(2, QStringLiteral("emp_no")), QStringLiteral("E02"));
        d->dw_1->selectRow(2, true);
        d->cb_ok->setEnabled(true);
        testsupport::click(d->cb_ok);
    });
    testsupport::click(w->cb_brows);
    settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(state(w), QStringLiteral("000111"));
    EXPECT_EQ(w->sle_emp_no->text(), QStringLiteral("E02"));
    EXPECT_EQ(w->dw_1->rowCount(), 1);
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_no")), QStringLiteral("E02"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("emp_name")), QStringLiteral("李四"));
}

TEST_F(EmployeeSheet, Screenshot)
{
    auto* w = open();
    ASSERT_TRUE(w);
    exec(QStringLiteral(
        "UPDATE employee SET dept_code = 'D01', sex = 'F', cert_kind = '1', cert_no = '110101199001011234', "
        "p_tel = '010-66001234', p_mobile = '13900001111', o_tel = '010-66005678', "
        "p_addr = '北京市东城区东四十条 21 号', zzmm = '1', whcd = '4', "
        "emp_comment = '票务组' WHERE emp_no = 'E02'"));
    ASSERT_COMMITS(tr());
    lookUp(w, QStringLiteral("E02"));
    w->setSize(3150, 1800);
    settle();
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    testsupport::screenshot(w, QStringLiteral("w_wh_ygb.png"));
}

}  // namespace
