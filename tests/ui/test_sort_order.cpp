// One order for every list a clerk sorts: a tree's items (sorted as they
// are inserted and on demand, at every level) and a sorted list box's or
// drop-down list's items order Chinese names as the DataWindows beside them
// sort their rows, by the texts' GBK bytes (pinyin for the common
// characters), never by code point, letter case included: a tree, a list
// box and a grid of one window list mixed-case Latin names and Chinese
// ones alike.
#include "runtime/dw/expression.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/tree.h"
#include "runtime/ui/windows.h"

#include <QListWidget>
#include <algorithm>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

// Names whose GBK order differs from their code points' (业 U+4E1A, 空
// U+7A7A, 财 U+8D22; 张 U+5F20, 李 U+674E, 王 U+738B, 赵 U+8D75).
const QStringList kDepartments = {QStringLiteral("空部门"), QStringLiteral("业务部"), QStringLiteral("财务部")};
const QStringList kDepartmentsAscending = {QStringLiteral("财务部"), QStringLiteral("空部门"), QStringLiteral("业务部")};
const QStringList kPeople = {QStringLiteral("张三"), QStringLiteral("赵六"), QStringLiteral("李四"), QStringLiteral("王五")};
const QStringList kPeopleAscending = {QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三"),
                                      QStringLiteral("赵六")};

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// The labels of a parent's children (0: the top level), in order.
QStringList labels(const TreeView* tv, qint64 parent)
{
    QStringList out;
    for (qint64 h = tv->findItem(parent == 0 ? TreeView::RootTreeItem : TreeView::ChildTreeItem, parent); h > 0;
         h = tv->findItem(TreeView::NextTreeItem, h)) {
        TreeViewItem item;
        tv->getItem(h, item);
        out << item.label;
    }
    return out;
}

class SortOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = rt::create<Window>();
        w->setSize(3000, 2000);
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
    }
    Window* w = nullptr;
};

}  // namespace

TEST_F(SortOrder, TheTreeOrdersNamesAsTheDataWindowDoesAtEveryLevel)
{
    // The order the DataWindow's rows take (the engine's comparison).
    QStringList byEngine = kPeople;
    std::sort(byEngine.begin(), byEngine.end(),
              [](const QString& a, const QString& b) { return rt::dw::compareText(a, b) < 0; });
    ASSERT_EQ(byEngine, kPeopleAscending);

    // Sorted as inserted, ascending and descending.
    for (const int order : {int(TreeView::Ascending), int(TreeView::Descending)}) {
        SCOPED_TRACE(order);
        auto* tv = w->createControl<TreeView>(order == TreeView::Ascending ? "tv_asc" : "tv_desc");
        tv->setSortType(order);
        for (const QString& name : kDepartments)
            tv->insertItemLast(0, name);
        EXPECT_EQ(labels(tv, 0), order == TreeView::Ascending ? kDepartmentsAscending : reversed(kDepartmentsAscending));
    }

    // Unsorted, then sorted on demand (the tree's menu): the top level and,
    // with sortAll, every level below it.
    auto* tv = w->createControl<TreeView>("tv_1");
    const qint64 top = tv->insertItemLast(0, QStringLiteral("公司员工"));
    QList<qint64> departments;
    for (const QString& name : kDepartments)
        departments << tv->insertItemLast(top, name);
    for (const QString& name : kPeople)
        tv->insertItemLast(departments.first(), name);
    ASSERT_EQ(open(w), 1);

    EXPECT_EQ(tv->sortAll(top, TreeView::Descending), 1);
    EXPECT_EQ(labels(tv, top), reversed(kDepartmentsAscending));
    EXPECT_EQ(labels(tv, departments.first()), reversed(kPeopleAscending));
    EXPECT_EQ(tv->sortItems(top, TreeView::Ascending), 1);
    EXPECT_EQ(labels(tv, top), kDepartmentsAscending);
    EXPECT_EQ(labels(tv, departments.first()), reversed(kPeopleAscending)) << "sortItems sorts one level";
    EXPECT_EQ(tv->sortAll(top, TreeView::Ascending), 1);
    EXPECT_EQ(labels(tv, departments.first()), kPeopleAscending);

    // Letter case included, as the grids sort; Latin before Chinese.
    auto* mixed = w->createControl<TreeView>("tv_2");
    mixed->setSortType(TreeView::Ascending);
    for (const char* label : {"b", "张三", "C", "a"})
        mixed->insertItemLast(0, QString::fromUtf8(label));
    EXPECT_EQ(labels(mixed, 0), (QStringList{"C", "a", "b", QStringLiteral("张三")}));
}

TEST_F(SortOrder, SortedListsOrderNamesAsTheDataWindowDoes)
{
    auto* list = w->createControl<ListBox>("lb_1");
    auto* drop = w->createControl<DropDownListBox>("ddlb_1");
    for (const QString& name : kPeople + QStringList{QStringLiteral("b"), QStringLiteral("A")}) {
        list->addItem(name);
        drop->addItem(name);
    }
    const QStringList expected = QStringList{QStringLiteral("A"), QStringLiteral("b")} + kPeopleAscending;
    QStringList listed, dropped;
    for (int i = 1; i <= list->totalItems(); ++i)
        listed << list->itemText(i);
    for (int i = 1; i <= drop->totalItems(); ++i)
        dropped << drop->itemText(i);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(dropped, expected);
}

// One window: a tree, a sorted list box, a sorted drop-down list and a grid
// hold the same names, mixed-case Latin beside Chinese; each sorted
// ascending and descending lists them in one order (the grid's).
TEST_F(SortOrder, ATreeAListBoxAndAGridOfOneWindowListNamesAlike)
{
    const QStringList names = {QStringLiteral("alice"), QStringLiteral("张三"), QStringLiteral("Tom"),
                               QStringLiteral("李四"),  QStringLiteral("bob"),  QStringLiteral("Zoe")};
    const QStringList ascending = {QStringLiteral("Tom"), QStringLiteral("Zoe"),  QStringLiteral("alice"),
                                   QStringLiteral("bob"), QStringLiteral("李四"), QStringLiteral("张三")};
    auto* tv = w->createControl<TreeView>("tv_1");
    auto* list = w->createControl<ListBox>("lb_1");
    auto* drop = w->createControl<DropDownListBox>("ddlb_1");
    auto* dw = w->createControl<DataWindow>("dw_1");
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_emp")), 1);
    tv->setSortType(TreeView::Ascending);
    for (int i = 0; i < names.size(); ++i) {
        tv->insertItemLast(0, names[i]);
        list->addItem(names[i]);
        drop->addItem(names[i]);
        const long row = dw->insertRow(0);
        dw->setItem(row, QStringLiteral("emp_no"), rt::Value(QStringLiteral("E%1").arg(i)));
        dw->setItem(row, QStringLiteral("emp_name"), rt::Value(names[i]));
    }
    ASSERT_EQ(open(w), 1);
    const auto gridSorted = [dw](const char* order) {
        EXPECT_EQ(dw->setSort(QStringLiteral("emp_name ") + QLatin1String(order)), 1);
        EXPECT_EQ(dw->sort(), 1);
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << dw->getItemString(r, QStringLiteral("emp_name"));
        return out;
    };
    const auto items = [](auto* l) {
        QStringList out;
        for (int i = 1; i <= l->totalItems(); ++i)
            out << l->itemText(i);
        return out;
    };
    EXPECT_EQ(gridSorted("A"), ascending);
    EXPECT_EQ(labels(tv, 0), ascending) << "sorted as inserted";
    EXPECT_EQ(items(list), ascending);
    EXPECT_EQ(items(drop), ascending);
    EXPECT_EQ(gridSorted("D"), reversed(ascending));
    EXPECT_EQ(tv->sortAll(0, TreeView::Descending), 1);
    EXPECT_EQ(labels(tv, 0), reversed(ascending));
    EXPECT_EQ(tv->sortItems(0, TreeView::Ascending), 1);
    EXPECT_EQ(labels(tv, 0), ascending);
}
