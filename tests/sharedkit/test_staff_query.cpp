// The employee query sheet and its descendant, the permission setting sheet,
// on real widgets: the tree read department by department as it expands,
// tree selections filtering and sorting the list (codes holding quotes
// included), the splitter and the layouts, and the permission sheet's
// choice of an employee for the grant dialog.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/treeui.h"

#include "runtime/ui/windows.h"
#include "sharedkit/w_set_ygqx.h"
#include "sharedkit/w_tree_set_ygqx.h"

#include <QAbstractScrollArea>
#include <QTest>
#include <QTreeWidget>

namespace {

using testsupport::treeChild;
using testsupport::treeLabels;
using testsupport::treeRoot;

class StaffQuery : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        // D01 业务部 with E01 stands. Codes with quotes, one department
        // without employees, one employee of no department.
        addDepartment(QStringLiteral("Q\"1"), QStringLiteral("财务部"));
        addDepartment(QStringLiteral("Q'2~"), QStringLiteral("票务部"));
        addDepartment(QStringLiteral("D09"), QStringLiteral("空部门"));
        for (const auto& [emp, name, dept] : {std::tuple{"E05", "赵六", "Q\"1"}, std::tuple{"E02", "李四", "Q'2~"},
                                              std::tuple{"E03", "王五", "D01"}, std::tuple{"E04", "孙七", "D99"}}) {
            addOperator(QString::fromLatin1(emp), QString::fromUtf8(name), QStringLiteral("pw"));
            exec(QStringLiteral("UPDATE employee SET dept_code = ? WHERE emp_no = ?"),
                 {QString::fromLatin1(dept), QString::fromLatin1(emp)});
            ASSERT_COMMITS(tr());
        }
    }

    // The list's rows, top to bottom, as "emp_no".
    static QStringList listed(const u_dw* list)
    {
        QStringList rows;
        for (long r = 1; r <= list->rowCount(); ++r)
            rows << list->getItemString(r, QStringLiteral("emp_no"));
        return rows;
    }
    // A click on a tree item, as the operator's mouse gives it.
    static void clickItem(u_tv* tv, qint64 handle)
    {
        rt::ui::TreeViewItem item;
        ASSERT_EQ(tv->getItem(handle, item), 1);
        QTreeWidget* tw = tv->treeWidget();
        const QList<QTreeWidgetItem*> found = tw->findItems(item.label, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tw->scrollToItem(found.first());
        testsupport::mouseClick(tw->viewport(), tw->visualItemRect(found.first()).center());
    }
    static void doubleClickRow(u_dw* list, long row)
    {
        list->painter()->sync();
        QWidget* viewport = list->view()->viewport();
        const QPoint at = list->viewportPoint(row, QPoint(20, 8));
        testsupport::mouseDoubleClick(viewport, at);
    }
    // Drags the splitter by `dx` pixels with the left button and lets go.
    static void drag(u_vert* bar, int dx)
    {
        const QPoint grip(2, 20);
        testsupport::mousePress(bar->widget(), grip);
        testsupport::mouseMove(bar->widget(), grip + QPoint(dx, 0));
        testsupport::mouseRelease(bar->widget(), grip + QPoint(dx, 0));
        testsupport::settle();
    }
};

TEST_F(StaffQuery, TheTreeReadsADepartmentsEmployeesWhenItFirstExpands)
{
    auto* w = openSheet<w_ask_tree_ygb>();
    ASSERT_TRUE(w);
    testsupport::settle();
    EXPECT_EQ(w->text(), QStringLiteral("员工查询"));
    EXPECT_EQ(listed(w->dw_1), QStringList({"E01", "E02", "E03", "E04", "E05"})) << "every employee, by code";
    const qint64 top = treeRoot(w->tv_1);
    rt::ui::TreeViewItem rootItem;
    ASSERT_EQ(w->tv_1->getItem(top, rootItem), 1);
    EXPECT_EQ(rootItem.label, QStringLiteral("公司员工"));
    EXPECT_FALSE(rootItem.expanded);
    EXPECT_EQ(treeLabels(w->tv_1, top), QStringList({"业务部", "空部门", "财务部", "票务部"})) << "by department code";
    EXPECT_EQ(w->tv_1->totalItems(), 5) << "no employee is read before his department expands";

    // An employee stored after the opening shows under a department
    // expanded afterwards; an expanded department is not read again.
    const qint64 sales = treeChild(w->tv_1, top, QStringLiteral("业务部"));
    w->tv_1->expandItem(sales);
    EXPECT_EQ(treeLabels(w->tv_1, sales), QStringList({"张三", "王五"}));
    addOperator(QStringLiteral("E06"), QStringLiteral("周八"), QStringLiteral("pw"));
    exec(QStringLiteral("UPDATE employee SET dept_code = 'D01' WHERE emp_no = 'E06'"));
    exec(QStringLiteral("UPDATE employee SET dept_code = 'Q''2~' WHERE emp_no = 'E01'"));
    ASSERT_COMMITS(tr());
    w->tv_1->collapseItem(sales);
    w->tv_1->expandItem(sales);
    EXPECT_EQ(treeLabels(w->tv_1, sales), QStringList({"张三", "王五"}));
    const qint64 tickets = treeChild(w->tv_1, top, QStringLiteral("票务部"));
    w->tv_1->expandItem(tickets);
    EXPECT_EQ(treeLabels(w->tv_1, tickets), QStringList({"张三", "李四"})) << "the department with a quote in its code";
    const qint64 empty = treeChild(w->tv_1, top, QStringLiteral("空部门"));
    w->tv_1->expandItem(empty);
    EXPECT_TRUE(treeLabels(w->tv_1, empty).isEmpty());
    EXPECT_EQ(w->dw_1->rowCount(), 5) << "the list is read only at the opening";

    // The list is for looking only.
    EXPECT_EQ(w->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
    EXPECT_FALSE(w->dw_1->of_is_allowsaveas() || w->dw_1->of_is_allowproperties());
    EXPECT_TRUE(w->dw_1->of_is_filtersvr() && w->dw_1->of_is_sortsvr() && w->dw_1->of_is_colselectsvr()
                && w->dw_1->of_is_printpreviewsvr() && w->dw_1->of_is_dropdownsearchsvr() && w->dw_1->of_is_printsvr());

    QPointer<n_ds> departments = w->lds_bmbmb;
    QPointer<n_ds> employees = w->lds_ygb;
    rt::ui::close(w);
    EXPECT_TRUE(messages().empty()) << "closing asks nothing";
    EXPECT_FALSE(rt::isValid(departments.data()) || rt::isValid(employees.data()));
}

TEST_F(StaffQuery, ATreeSelectionFiltersAndSortsTheListByTheItemsCode)
{
    for (const char* cls : {"w_ask_tree_ygb", "w_tree_set_ygqx"}) {
        SCOPED_TRACE(cls);
        auto* w = qobject_cast<w_ask_tree_ygb*>(openSheet(QString::fromLatin1(cls)));
        ASSERT_TRUE(w);
        testsupport::settle();
        u_tv* tv = w->tv_1;
        const qint64 top = treeRoot(tv);
        tv->expandItem(top);
        const qint64 finance = treeChild(tv, top, QStringLiteral("财务部"));
        const qint64 tickets = treeChild(tv, top, QStringLiteral("票务部"));
        tv->expandItem(finance);
        struct Case {
            qint64 item;
            QStringList rows;
        };
        const Case cases[] = {
            {finance, {"E05"}},  // Q"1
            {tickets, {"E02"}},  // Q'2~
            {treeChild(tv, top, QStringLiteral("业务部")), {"E01", "E03"}},
            {treeChild(tv, top, QStringLiteral("空部门")), {}},
            {treeChild(tv, finance, QStringLiteral("赵六")), {"E05"}},
            // Back at the root: everyone, by department, then by code (the
            // employee of no department D99 too).
            {top, {"E01", "E03", "E04", "E05", "E02"}},
        };
        for (const Case& c : cases) {
            ASSERT_GT(c.item, 0);
            clickItem(tv, c.item);
            EXPECT_EQ(listed(w->dw_1), c.rows);
        }
        EXPECT_TRUE(messages().empty());
        rt::ui::close(w);
    }
}

// The tree sorted from its menu orders the names as the list beside it
// sorts its rows: one order on one sheet, letter case included (Latin
// names of mixed case beside Chinese ones).
TEST_F(StaffQuery, TheTreeSortsNamesAsTheListBesideIt)
{
    for (const auto& [emp, name] : {std::pair{"E06", "alice"}, std::pair{"E07", "Tom"}}) {
        addOperator(QString::fromLatin1(emp), QString::fromLatin1(name), QStringLiteral("pw"));
        exec(QStringLiteral("UPDATE employee SET dept_code = 'D01' WHERE emp_no = ?"), {QString::fromLatin1(emp)});
        ASSERT_COMMITS(tr());
    }
    auto* w = openSheet<w_ask_tree_ygb>();
    ASSERT_TRUE(w);
    testsupport::settle();
    u_tv* tv = w->tv_1;
    const qint64 top = treeRoot(tv);
    tv->expandItem(top);
    for (const char* dept : {"业务部", "财务部", "票务部"})
        tv->expandItem(treeChild(tv, top, QString::fromUtf8(dept)));
    // The list: every employee by name, descending.
    ASSERT_EQ(w->dw_1->setSort(QStringLiteral("emp_name D")), 1);
    ASSERT_EQ(w->dw_1->sort(), 1);
    QStringList names;
    for (long r = 1; r <= w->dw_1->rowCount(); ++r)
        names << w->dw_1->getItemString(r, QStringLiteral("emp_name"));
    EXPECT_EQ(names, (QStringList{"赵六", "张三", "王五", "孙七", "李四", "alice", "Tom"}));

    ASSERT_EQ(tv->sortAll(top, rt::ui::TreeView::Descending), 1);
    EXPECT_EQ(treeLabels(tv, top), (QStringList{"业务部", "票务部", "空部门", "财务部"}));
    // Each department's employees in the list's order.
    for (const char* dept : {"业务部", "票务部"}) {
        const QStringList under = treeLabels(tv, treeChild(tv, top, QString::fromUtf8(dept)));
        QStringList inList;
        for (const QString& name : names)
            if (under.contains(name))
                inList << name;
        EXPECT_EQ(under, inList) << dept;
    }
    EXPECT_EQ(treeLabels(tv, treeChild(tv, top, QStringLiteral("业务部"))),
              (QStringList{"张三", "王五", "alice", "Tom"}));
    rt::ui::close(w);
}

TEST_F(StaffQuery, TheSplitterStaysOffTheSidesAndAResizePutsItBack)
{
    struct Case {
        const char* cls;
        double share;  // of the width the tree takes
        int top;       // where the panes start
    };
    for (const Case& c : {Case{"w_ask_tree_ygb", 0.25, 10}, Case{"w_tree_set_ygqx", 1.0 / 3, 130}}) {
        SCOPED_TRACE(c.cls);
        auto* w = qobject_cast<w_ask_tree_ygb*>(openSheet(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(w);
        w->setSize(3000, 1700);
        testsupport::settle();
        const int W = w->workSpaceWidth();
        const int H = w->workSpaceHeight();
        const int split = int(W * c.share) + 20;
        EXPECT_EQ(w->tv_1->x(), 10);
        EXPECT_EQ(w->tv_1->y(), c.top);
        EXPECT_EQ(w->tv_1->width(), int(W * c.share));
        EXPECT_EQ(w->st_1->x(), split);
        EXPECT_EQ(w->dw_1->x(), split + 20);
        EXPECT_NEAR(w->dw_1->x() + w->dw_1->width(), W, 1) << "the list reaches the right edge";
        EXPECT_EQ(w->dw_1->height(), H - c.top - 10);
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

        drag(w->st_1, -2000);
        EXPECT_EQ(w->st_1->x(), 200);
        EXPECT_EQ(w->tv_1->width(), 180);
        EXPECT_EQ(w->dw_1->x(), 220);
        EXPECT_EQ(w->dw_1->width(), W - 220);
        drag(w->st_1, 4000);
        EXPECT_EQ(w->st_1->x(), W - 200);
        EXPECT_EQ(w->dw_1->x() + w->dw_1->width(), W);
        EXPECT_EQ(w->tv_1->y(), c.top) << "heights and tops stay";
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

        w->setSize(2400, 1500);
        testsupport::settle();
        EXPECT_EQ(w->st_1->x(), int(w->workSpaceWidth() * c.share) + 20);
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
        rt::ui::close(w);
    }
}

TEST_F(StaffQuery, ThePermissionSheetOpensTheGrantDialogForTheOneEmployeeChosen)
{
    auto* w = openSheet<w_tree_set_ygqx>();
    ASSERT_TRUE(w);
    w->setSize(3000, 1700);
    testsupport::settle();
    EXPECT_EQ(w->text(), QStringLiteral("权限设置"));
    EXPECT_FALSE(w->cb_1->isEnabled());
    EXPECT_EQ(QPoint(w->cb_1->x(), w->cb_1->y()), QPoint(55, 32));
    EXPECT_LE(w->cb_1->y() + w->cb_1->height(), 130);

    // Choosing: a double-click selects the row alone, again deselects it.
    doubleClickRow(w->dw_1, 2);
    EXPECT_TRUE(w->cb_1->isEnabled());
    doubleClickRow(w->dw_1, 2);
    EXPECT_FALSE(w->cb_1->isEnabled());
    doubleClickRow(w->dw_1, 1);
    doubleClickRow(w->dw_1, 3);
    EXPECT_EQ(w->dw_1->getSelectedRow(0), 3);
    EXPECT_EQ(w->dw_1->getSelectedRow(3), 0);
    EXPECT_TRUE(w->cb_1->isEnabled());
    const qint64 top = treeRoot(w->tv_1);
    w->tv_1->expandItem(top);
    const qint64 sales = treeChild(w->tv_1, top, QStringLiteral("业务部"));
    w->tv_1->expandItem(sales);
    EXPECT_EQ(w->dw_1->getSelectedRow(0), 3) << "expanding chooses nothing";
    testsupport::screenshot(w, QStringLiteral("w_tree_set_ygqx.png"));

    // The dialog opens for that employee; afterwards the choice stands.
    QString dialogFor;
    ui.onWindow(QStringLiteral("w_set_ygqx"), [&](rt::ui::Window* window) {
        auto* dialog = qobject_cast<w_set_ygqx*>(window);
        ASSERT_TRUE(dialog);
        dialogFor = dialog->is_ygbm;
        rt::ui::close(dialog);
    });
    testsupport::mouseClick(w->cb_1->widget());
    EXPECT_EQ(dialogFor, QStringLiteral("E03"));
    EXPECT_EQ(w->dw_1->getSelectedRow(0), 3);
    EXPECT_TRUE(w->cb_1->isEnabled());

    // An employee picked in the tree narrows the list but chooses nothing.
    clickItem(w->tv_1, treeChild(w->tv_1, sales, QStringLiteral("王五")));
    EXPECT_EQ(listed(w->dw_1), QStringList({"E03"}));
    EXPECT_EQ(w->dw_1->getSelectedRow(0), 0);
    EXPECT_FALSE(w->cb_1->isEnabled());

    // A chosen row that the list's own filter hid: the button only
    // disables itself.
    clickItem(w->tv_1, top);
    doubleClickRow(w->dw_1, 1);
    ASSERT_TRUE(w->cb_1->isEnabled());
    w->dw_1->setFilter(QStringLiteral("emp_no = 'E02'"));
    w->dw_1->filter();
    testsupport::mouseClick(w->cb_1->widget());
    EXPECT_FALSE(w->cb_1->isEnabled());
    EXPECT_EQ(rt::ui::findOpenWindow(QStringLiteral("w_set_ygqx")), nullptr);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
