// The office's first day through the launcher, with real keys and clicks:
// on an empty database the default operator creates a department and an
// employee with a password and grants him every item from the permission
// sheet; in a later run (a copy of this program) the employee logs in, sees
// his grants in bar and menu, keeps a payment method and creates a company
// with a telephone and that payment method; reopened, the company is there.
#include "support/endtoend.h"
#include "support/gridui.h"
#include "support/mouse.h"

#include "customers/w_wh_co.h"
#include "shell/m_mdi_main.h"
#include "sharedkit/w_set_ygqx.h"
#include "sharedkit/w_tree_set_ygqx.h"
#include "sharedkit/w_wh_bmb.h"
#include "sharedkit/w_wh_ygb.h"

namespace {

using testsupport::pressEnter;
using testsupport::ready;
using testsupport::settle;
using testsupport::shown;

class OfficeEndToEnd : public testsupport::EndToEndTest {
protected:
    // The open sheet of the class, or null.
    template <class T> static T* sheet(w_app_main* main)
    {
        for (rt::ui::Window* s : main->sheets())
            if (auto* w = qobject_cast<T*>(s))
                return w;
        return nullptr;
    }
    // A right click at `at` in the grid's viewport and the entry chosen from
    // the menu that opens.
    void menuAt(u_dw* dw, QPoint at, const QString& entry)
    {
        const int before = ui_.driven;
        ui_.onPopup([entry](QMenu* m) {
            QAction* a = testsupport::menuEntry(m, entry);
            ASSERT_TRUE(a) << qPrintable(entry);
            testsupport::mouseClick(m, m->actionGeometry(a).center());
        });
        testsupport::mouseClick(dw->view()->viewport(), at, Qt::RightButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui_.driven > before; }, 10000)) << qPrintable(entry);
        settle();
    }
    // A row appended to a grid by its right-click menu.
    void appendRow(u_dw* dw)
    {
        const long rows = dw->rowCount();
        menuAt(dw, QPoint(30, dw->view()->viewport()->height() - 10), QStringLiteral("添加行"));
        EXPECT_EQ(dw->rowCount(), rows + 1);
    }
    // The typed text into the focused edit, then Enter twice: the first
    // accepts it and moves to 确定, the second clicks it.
    static void typeAndConfirm(const QString& text)
    {
        testsupport::keyClicks(text);
        pressEnter();
        settle();
        pressEnter();
        settle();
    }
    // The first value of the query on a connection of its own (the
    // program's server), as text.
    QString stored(const QString& sql)
    {
        std::unique_ptr<rt::Transaction> t = newTransaction();
        t->setServerName(server());
        EXPECT_DB_OK(*t, t->connect());
        std::vector<rt::Value> row;
        EXPECT_NE(t->selectInto(sql, {}, row), -1) << qPrintable(sql);
        t->rollback();
        return row.empty() ? QString() : row[0].toString();
    }
};

TEST_F(OfficeEndToEnd, TheDefaultOperatorSetsUpAnEmployeeWhoThenKeepsACompany)
{
    startAsDefaultOperator([&](w_app_main* main) {
        // A department, in the department grid, saved on closing.
        testsupport::pressBarItem(main, QStringLiteral("部门资料维护"));
        auto* departments = sheet<w_wh_bmb>(main);
        ASSERT_TRUE(departments);
        appendRow(departments->dw_1);
        testsupport::typeIntoCell(departments->dw_1, 1, QStringLiteral("dept_code"), QStringLiteral("D01"));
        testsupport::typeIntoCell(departments->dw_1, 1, QStringLiteral("dept_name"), QStringLiteral("业务部"));
        EXPECT_EQ(rt::ui::close(departments), 1);   // 是: saved

        // An employee of it with a password, saved on closing.
        testsupport::pressBarItem(main, QStringLiteral("操作员资料维护"));
        auto* employees = sheet<w_wh_ygb>(main);
        ASSERT_TRUE(employees);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), employees->sle_emp_no->widget());
        typeAndConfirm(QStringLiteral("e01"));
        ASSERT_EQ(employees->dw_1->rowCount(), 1);
        testsupport::typeIntoCell(employees->dw_1, 1, QStringLiteral("emp_name"), QStringLiteral("王经理"));
        testsupport::typeIntoCell(employees->dw_1, 1, QStringLiteral("pwd"), QStringLiteral("pw 1"));
        EXPECT_EQ(rt::ui::close(employees), 1);

        // Every item granted to him from the permission sheet.
        testsupport::pressBarItem(main, QStringLiteral("操作员权限设置"));
        auto* rights = sheet<w_tree_set_ygqx>(main);
        ASSERT_TRUE(rights);
        rights->dw_1->painter()->sync();
        QWidget* list = rights->dw_1->view()->viewport();
        const QPoint first = rights->dw_1->viewportPoint(1, QPoint(20, 8));
        testsupport::mouseDoubleClick(list, first);
        ASSERT_TRUE(rights->cb_1->isEnabled());
        ui_.when([] { return ready("w_set_ygqx"); },
                 [] {
                     auto* dialog = qobject_cast<w_set_ygqx*>(shown("w_set_ygqx"));
                     EXPECT_EQ(dialog->is_ygbm, QStringLiteral("E01"));
                     testsupport::mouseClick(dialog->cb_addall->widget());
                     testsupport::mouseClick(dialog->cb_save->widget());
                     settle();
                     rt::ui::close(dialog);
                 });
        testsupport::mouseClick(rights->cb_1->widget());
        settle();
        EXPECT_EQ(rt::ui::close(rights), 1);
        chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT dept_name FROM department WHERE dept_code = 'D01'")), QStringLiteral("业务部"));
    EXPECT_EQ(stored(QStringLiteral("SELECT emp_name FROM employee WHERE emp_no = 'E01'")), QStringLiteral("王经理"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM czyqxb WHERE emp_no = 'E01'")),
              stored(QStringLiteral("SELECT count(*) FROM qxb")));
    EXPECT_FALSE(stored(QStringLiteral("SELECT pwd FROM employee WHERE emp_no = 'E01'")).contains(QStringLiteral("pw 1")));

    runCopy(QStringLiteral("OfficeEndToEndLater"));
    EXPECT_EQ(stored(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'N1'")), QStringLiteral("东方商贸"));
    EXPECT_EQ(stored(QStringLiteral("SELECT pf_number FROM cust_co_ph_fax WHERE co_no = 'N1'")),
              QStringLiteral("88886666"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM cust_co_payment WHERE co_no = 'N1'")), QStringLiteral("1"));
}

// The later run, in a copy of this program started by the test above.
class OfficeEndToEndLater : public OfficeEndToEnd {};

TEST_F(OfficeEndToEndLater, DISABLED_TheEmployeeKeepsACompany)
{
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
        GTEST_SKIP() << "started by OfficeEndToEnd";
    ui_.when([] { return ready("w_login"); },
             [] {
                 testsupport::keyClicks(QStringLiteral("E01"));
                 pressEnter();
                 testsupport::keyClicks(QStringLiteral("pw 1"));
                 pressEnter();
             });
    ui_.when([] { return shown("w_app_main") && !shown("w_title"); },
             [&] {
                 auto* main = qobject_cast<w_app_main*>(shown("w_app_main"));
                 // Every grant is in the bar and enables its menu item.
                 const QStringList items = navItems(main);
                 EXPECT_TRUE(items.contains(QStringLiteral("客户管理/客户公司维护"))) << qPrintable(items.join(u','));
                 EXPECT_TRUE(items.contains(QStringLiteral("基础设置/权限设置"))) << qPrintable(items.join(u','));
                 for (const QString& path : m_mdi_main::businessPaths())
                     EXPECT_TRUE(m_mdi_main::current()->findItem(path)->isEnabled()) << qPrintable(path);

                 // A payment method, in its code sheet.
                 chooseFromMenu(main, QStringLiteral("客户管理[&O]"), QStringLiteral("支付方式维护"));
                 auto* payments = qobject_cast<w_main*>(main->sheets().isEmpty() ? nullptr : main->sheets().front());
                 ASSERT_TRUE(payments);
                 auto* paymentGrid = payments->control<u_dw>(QStringLiteral("dw_1"));
                 ASSERT_TRUE(paymentGrid);
                 appendRow(paymentGrid);
                 testsupport::typeIntoCell(paymentGrid, 1, QStringLiteral("payment"), QStringLiteral("现金"));
                 EXPECT_EQ(rt::ui::close(payments), 1);

                 // A company under a new number, with a telephone and that
                 // payment method, saved on closing.
                 chooseFromMenu(main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户公司维护"));
                 auto* customers = sheet<w_wh_co>(main);
                 ASSERT_TRUE(customers);
                 u_tab_co_wh* tab = customers->tab_1;
                 settle();
                 testsupport::giveFocus(tab->sle_co_no->widget());
                 typeAndConfirm(QStringLiteral("n1"));
                 ASSERT_EQ(tab->dw_1->rowCount(), 1);
                 testsupport::typeIntoCell(tab->dw_1, 1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸"));
                 appendRow(tab->dw_2);
                 testsupport::typeIntoCell(tab->dw_2, 1, QStringLiteral("pf_number"), QStringLiteral("88886666"));
                 appendRow(tab->dw_5);
                 testsupport::typeIntoCell(tab->dw_5, 1, QStringLiteral("payment_id"), QStringLiteral("现金"));
                 EXPECT_EQ(rt::ui::close(customers), 1);

                 // Reopened, the company is there with its lists.
                 chooseFromMenu(main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户公司维护"));
                 customers = sheet<w_wh_co>(main);
                 ASSERT_TRUE(customers);
                 tab = customers->tab_1;
                 settle();
                 testsupport::giveFocus(tab->sle_co_no->widget());
                 typeAndConfirm(QStringLiteral("N1"));
                 EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸"));
                 EXPECT_EQ(tab->dw_2->rowCount(), 1);
                 EXPECT_EQ(tab->dw_5->rowCount(), 1);
                 chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
             });
    EXPECT_EQ(run(), 0);
    // The only questions were the save questions of the sheets closed.
    messages_.removeAll(QStringLiteral("提示信息|数据已经修改！！\r\n\r\n是否保存?"));
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messages_.join(u'\n'));
}

}  // namespace
