// The framework's tree view filled from datastores, on a sheet in the MDI
// frame: a company's departments and their employees, the employees
// retrieved only when a department first opens, with the argument lists
// behind the items; the records dropped with their items; and the tree's
// right-click menu (expand, collapse, sort) driven with the real mouse.
#include "framework-ext/m_tv.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_tvsvr_datastoreinsert.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_tv.h"
#include "framework-ext/w_main.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <tuple>

using rt::Value;
using rt::ui::TreeView;
using rt::ui::TreeViewItem;

namespace {

// A datastore that notes each retrieve and the arguments it was made with.
class counting_ds : public n_ds {
public:
    using n_ds::n_ds;
    using n_ds::of_retrieve;
    long of_retrieve() override
    {
        QStringList args;
        for (const Value& v : iany_retrievearg)
            args << (v.isNull() ? QStringLiteral("null") : v.toString());
        while (!args.isEmpty() && args.last() == "null")
            args.removeLast();
        retrieves << args.join(u',');
        return n_ds::of_retrieve();
    }
    QStringList retrieves;
};

// An argument list as text, "null" for a null value.
QString shown(const rt::Args& args)
{
    QStringList out;
    for (const Value& v : args)
        out << (v.isNull() ? QStringLiteral("null") : v.toString());
    return out.join(u',');
}

class TreeFiller : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE tv_dept (company VARCHAR(4), dept_code VARCHAR(12), dept_name VARCHAR(50))"));
        exec(QStringLiteral("CREATE TABLE tv_emp (company VARCHAR(4), dept_code VARCHAR(12), emp_no INTEGER, "
                            "emp_name VARCHAR(50))"));
        for (const auto& [company, code, name] : {std::tuple{"C1", "D01", "Sales"}, {"C1", "D02", "admin"},
                                                   {"C1", "D03", "财务部"}, {"C2", "D01", "其他"}})
            exec(QStringLiteral("INSERT INTO tv_dept VALUES (?, ?, ?)"),
                 {QString::fromUtf8(company), QString::fromUtf8(code), QString::fromUtf8(name)});
        for (const auto& [company, code, no, name] : {std::tuple{"C1", "D01", 1001, "Zhang"}, {"C1", "D01", 1002, "li"},
                                                       {"C1", "D02", 2001, "Wang"}, {"C2", "D01", 9001, "外"}})
            exec(QStringLiteral("INSERT INTO tv_emp VALUES (?, ?, ?, ?)"),
                 {QString::fromUtf8(company), QString::fromUtf8(code), no, QString::fromUtf8(name)});
        ASSERT_COMMITS(tr());

        sheet = openSheet<w_main>();
        ASSERT_NE(sheet, nullptr);
        sheet->setSize(3000, 2400);
        depts = makeStore("d_fw_tv_dept");
        emps = makeStore("d_fw_tv_emp");
        // The company's departments, retrieved with a null in the arguments:
        // the root arguments end before it.
        ASSERT_EQ(depts->of_retrieve(QStringLiteral("C1"), Value(), QStringLiteral("X")), 3);
    }
    void TearDown() override
    {
        for (n_ds* ds : stores)
            rt::destroy(ds);
        SheetTest::TearDown();
    }

    counting_ds* makeStore(const char* dataobject)
    {
        auto* ds = rt::create<counting_ds>();
        EXPECT_EQ(ds->setDataObject(QString::fromLatin1(dataobject)), 1);
        EXPECT_EQ(ds->of_settransobject(&trans()), 1);
        stores << ds;
        return ds;
    }

    // A tree set up as a business window's constructor does, built by its
    // posted event: the departments, then (when `levels` is 2) their
    // employees.
    u_tv* makeTree(int levels = 2, n_ds* first = nullptr)
    {
        auto* tv = sheet->createControl<u_tv>(QStringLiteral("tv_%1").arg(++trees));
        tv->move(100, 100);
        tv->setSize(1400, 1800);
        tv->of_set_datastoreinsertsvr(true);
        tv->of_set_rootlabel(QStringLiteral("公司员工"), 1, 1);
        if (levels >= 1)
            tv->of_set_datastore(first ? first : depts, QStringLiteral("部门编码表"), QStringLiteral("dept_name"),
                                 QStringLiteral("dept_code"), 1, 2);
        if (levels >= 2)
            tv->inv_datastoreinsert->of_set_datastore(emps, QStringLiteral("员工表"), QStringLiteral("emp_name"),
                                                      QStringLiteral("emp_no"), 2, 2);
        EXPECT_TRUE(QTest::qWaitFor([tv] { return tv->totalItems() > 0; }, 2000)) << "the posted build";
        return tv;
    }

    static qint64 root(const TreeView* tv) { return tv->findItem(TreeView::RootTreeItem, 0); }
    static QList<qint64> children(const TreeView* tv, qint64 parent)
    {
        // Parent 0: the top level.
        QList<qint64> out;
        qint64 h = parent == 0 ? root(tv) : tv->findItem(TreeView::ChildTreeItem, parent);
        for (; h > 0; h = tv->findItem(TreeView::NextTreeItem, h))
            out << h;
        return out;
    }
    static QStringList labels(const TreeView* tv, qint64 parent)
    {
        QStringList out;
        TreeViewItem it;
        for (qint64 h : children(tv, parent)) {
            tv->getItem(h, it);
            out << it.label;
        }
        return out;
    }
    static TreeViewItem item(const TreeView* tv, qint64 handle)
    {
        TreeViewItem out;
        tv->getItem(handle, out);
        return out;
    }
    static QString keyArgs(u_tv* tv, qint64 handle)
    {
        rt::Args args{Value(QStringLiteral("untouched"))};
        const bool known = tv->inv_datastoreinsert->of_get_itemkeyarg(handle, args);
        return (known ? QString() : QStringLiteral("unknown:")) + shown(args);
    }

    w_main* sheet = nullptr;
    counting_ds* depts = nullptr;
    counting_ds* emps = nullptr;
    QList<n_ds*> stores;
    int trees = 0;
};

}  // namespace

TEST_F(TreeFiller, DepartmentsFirstEmployeesOnFirstExpansionWithTheirArgumentLists)
{
    u_tv* tv = makeTree();
    const qint64 r = root(tv);
    TreeViewItem top = item(tv, r);
    EXPECT_EQ(top.label, "公司员工");
    EXPECT_TRUE(top.children);
    EXPECT_EQ(keyArgs(tv, r), "unknown:untouched");
    EXPECT_TRUE(tv->inv_datastoreinsert->of_get_dsname(r).isNull());

    EXPECT_EQ(labels(tv, r), QStringList({"Sales", "admin", "财务部"}));
    const QList<qint64> d = children(tv, r);
    ASSERT_EQ(d.size(), 3);
    const TreeViewItem sales = item(tv, d[0]);
    EXPECT_EQ(sales.data.toString(), "D01");
    EXPECT_EQ(sales.pictureIndex, 1);
    EXPECT_EQ(sales.selectedPictureIndex, 2);
    EXPECT_TRUE(sales.children);
    EXPECT_EQ(keyArgs(tv, d[0]), "C1,D01") << "the root arguments stop at the null one";
    EXPECT_EQ(tv->inv_datastoreinsert->of_get_dsname(d[1]), "部门编码表");
    EXPECT_TRUE(emps->retrieves.isEmpty()) << "the employees wait for the first expansion";
    EXPECT_EQ(depts->retrieves.size(), 1) << "the first level is read as it stands";

    // The operator opens the root, then Sales, with the keyboard.
    QTreeWidget* tw = tv->treeWidget();
    tv->selectItem(r);
    tv->setFocus();
    testsupport::keyClick(tw, Qt::Key_Right);
    testsupport::keyClick(tw, Qt::Key_Down);
    testsupport::keyClick(tw, Qt::Key_Right);
    EXPECT_EQ(emps->retrieves, QStringList({"C1,D01"}));
    EXPECT_EQ(labels(tv, d[0]), QStringList({"Zhang", "li"}));
    const QList<qint64> e = children(tv, d[0]);
    ASSERT_EQ(e.size(), 2);
    const TreeViewItem zhang = item(tv, e[0]);
    EXPECT_EQ(zhang.data.toString(), "1001");
    EXPECT_EQ(zhang.pictureIndex, 2);
    EXPECT_FALSE(zhang.children) << "the deepest level has no expand button";
    EXPECT_EQ(keyArgs(tv, e[1]), "C1,D01,1002");
    EXPECT_EQ(tv->inv_datastoreinsert->of_get_dsname(e[1]), "员工表");

    // Closed and opened again: no second retrieve. A department without
    // employees gets no children; the next one its own.
    testsupport::keyClick(tw, Qt::Key_Left);
    testsupport::keyClick(tw, Qt::Key_Right);
    EXPECT_EQ(emps->retrieves.size(), 1);
    EXPECT_EQ(tv->expandItem(d[2]), 1);
    EXPECT_TRUE(children(tv, d[2]).isEmpty());
    tv->expandItem(d[1]);
    EXPECT_EQ(emps->retrieves, QStringList({"C1,D01", "C1,D03", "C1,D02"}));
    EXPECT_EQ(labels(tv, d[1]), QStringList({"Wang"}));
    EXPECT_EQ(keyArgs(tv, children(tv, d[1]).value(0)), "C1,D02,2001");
    EXPECT_EQ(labels(tv, d[0]), QStringList({"Zhang", "li"})) << "a later retrieve leaves earlier items alone";
}

TEST_F(TreeFiller, RootAloneOrChildlessByLevelsRowsAndManager)
{
    n_ds* none = makeStore("d_fw_tv_dept");
    ASSERT_EQ(none->of_retrieve(QStringLiteral("C9")), 0);
    struct Case {
        const char* name;
        int levels;
        n_ds* first;
        bool manager;
        bool rootButton;
        QStringList rootChildren;
        bool childButton;
    };
    const Case cases[] = {
        {"no levels", 0, nullptr, true, false, {}, false},
        {"one level", 1, nullptr, true, true, {"Sales", "admin", "财务部"}, false},
        {"empty first level", 2, none, true, true, {}, false},
        {"no application manager", 2, nullptr, false, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.manager) {
            rt::destroy(gnv_app.data());
            gnv_app = nullptr;
        }
        u_tv* tv = makeTree(c.levels, c.first);
        const qint64 r = root(tv);
        EXPECT_EQ(tv->totalItems(), 1 + c.rootChildren.size());
        EXPECT_EQ(item(tv, r).children, c.rootButton);
        EXPECT_EQ(labels(tv, r), c.rootChildren);
        for (qint64 h : children(tv, r)) {
            EXPECT_FALSE(item(tv, h).children);
            EXPECT_EQ(tv->expandItem(h), -1);
        }
        // The root's own first expansion adds nothing.
        tv->expandItem(r);
        tv->inv_datastoreinsert->qarn_itempopulate(r);
        EXPECT_EQ(tv->totalItems(), 1 + c.rootChildren.size());
    }
    EXPECT_TRUE(emps->retrieves.isEmpty());
}

TEST_F(TreeFiller, AnItemsRecordGoesWithItAndAnItemWithoutOneHasNoChildren)
{
    u_tv* tv = makeTree();
    n_cst_tvsvr_datastoreinsert* filler = tv->inv_datastoreinsert;
    const qint64 r = root(tv);
    const QList<qint64> d = children(tv, r);
    ASSERT_EQ(d.size(), 3);
    tv->expandItem(d[0]);
    const QList<qint64> e = children(tv, d[0]);
    ASSERT_EQ(e.size(), 2);

    // Sales goes with its employees: so do their records.
    ASSERT_EQ(tv->deleteItem(d[0]), 1);
    for (qint64 h : {d[0], e[0], e[1]}) {
        EXPECT_EQ(keyArgs(tv, h), "unknown:untouched") << h;
        EXPECT_TRUE(filler->of_get_dsname(h).isNull());
    }
    EXPECT_EQ(keyArgs(tv, d[1]), "C1,D02");

    // An item that other code puts in the filled tree, with an expand
    // button: no record, so no retrieve and no children when it opens.
    TreeViewItem stranger;
    stranger.label = QStringLiteral("外来");
    stranger.children = true;
    const qint64 s = tv->insertItemLast(r, stranger);
    EXPECT_EQ(keyArgs(tv, s), "unknown:untouched");
    EXPECT_EQ(tv->expandItem(s), 1);
    EXPECT_TRUE(children(tv, s).isEmpty());
    EXPECT_EQ(emps->retrieves.size(), 1);

    // Everything deleted: no record is left; another build starts afresh.
    ASSERT_EQ(tv->deleteItem(0), 1);
    EXPECT_TRUE(filler->istr_itemattrib.isEmpty());
    filler->qarn_after_constructor();
    const qint64 again = root(tv);
    EXPECT_EQ(labels(tv, again), QStringList({"Sales", "admin", "财务部"}));
    EXPECT_EQ(filler->istr_itemattrib.size(), 3);
    EXPECT_EQ(keyArgs(tv, children(tv, again).value(2)), "C1,D03");
}

// The right-click menu -------------------------------------------------------------

namespace {

class TreeFillerMenu : public TreeFiller {
protected:
    // Right-clicks the tree's viewport at `at` with the pointer there; gives
    // the entries the menu showed (empty when none did), after choosing the
    // entry `path` names (a submenu's entry after it), Escape when empty.
    QStringList rightClick(TreeView* tv, QPoint at, QStringList path = {})
    {
        QWidget* viewport = tv->treeWidget()->viewport();
        QStringList entries;
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* menu) {
            entries = testsupport::shownEntries(menu);
            QMenu* current = menu;
            for (const QString& text : path) {
                QAction* a = testsupport::menuEntry(current, text);
                if (!a)
                    break;
                testsupport::mouseClick(current, current->actionGeometry(a).center());
                if (!a->menu<QMenu*>())
                    return;
                current = a->menu<QMenu*>();
                if (!QTest::qWaitFor([current] { return current->isVisible(); }, 2000))
                    break;
            }
            while (QWidget* open = QApplication::activePopupWidget())
                testsupport::keyClick(open, Qt::Key_Escape);
        });
        QCursor::setPos(viewport->mapToGlobal(at));
        testsupport::mouseClick(viewport, at, Qt::RightButton);
        testsupport::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return entries;
    }
    QPoint on(TreeView* tv, qint64 handle)
    {
        QTreeWidget* tw = tv->treeWidget();
        const QList<QTreeWidgetItem*> found = tw->findItems(item(tv, handle).label, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QPoint() : tw->visualItemRect(found.first()).center();
    }
    static bool expanded(const TreeView* tv, qint64 h) { return item(tv, h).expanded; }
};

const QStringList kEntries{"全部展开", "全部回缩", "-", "本条展开", "本条回缩", "-", "全部排序", "本条排序"};

}  // namespace

TEST_F(TreeFillerMenu, ShownOnAnItemOrBesideAllWithoutSelectingAndOnlyWhenAllowed)
{
    u_tv* tv = makeTree();
    const qint64 r = root(tv);
    tv->expandItem(r);
    const qint64 admin = children(tv, r).value(1);
    QWidget* viewport = tv->treeWidget()->viewport();
    const QPoint besideAll(viewport->width() / 2, viewport->height() - 5);

    tv->selectItem(r);
    EXPECT_EQ(rightClick(tv, besideAll), kEntries);
    EXPECT_EQ(rightClick(tv, on(tv, admin)), kEntries);
    EXPECT_EQ(tv->findItem(TreeView::CurrentTreeItem, 0), r) << "the item under the pointer is not selected";
    EXPECT_EQ(rt::findClass("m_tv"), &m_tv::staticMetaObject);

    tv->of_set_allowpopmenu(false);
    EXPECT_TRUE(rightClick(tv, on(tv, admin)).isEmpty());
    tv->of_set_allowpopmenu(true);
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    EXPECT_TRUE(rightClick(tv, on(tv, admin)).isEmpty());
}

TEST_F(TreeFillerMenu, ExpandAndCollapseTheRootItemOrTheCurrentOne)
{
    u_tv* tv = makeTree();
    // A second top-level item with a child, put in by other code: the root
    // entries never reach it.
    const qint64 other = tv->insertItemLast(0, QStringLiteral("其他"), 1);
    tv->insertItemLast(other, QStringLiteral("子"), 1);
    const qint64 r = root(tv);
    const QList<qint64> d = children(tv, r);
    ASSERT_EQ(d.size(), 3);

    // Everything below the root opens, each department filled as it opens.
    rightClick(tv, on(tv, r), {"全部展开"});
    for (qint64 h : {r, d[0], d[1]})
        EXPECT_TRUE(expanded(tv, h)) << h;
    EXPECT_EQ(emps->retrieves, QStringList({"C1,D01", "C1,D02", "C1,D03"}));
    EXPECT_FALSE(expanded(tv, other));

    // The current item, not the one right-clicked.
    tv->selectItem(d[1]);
    rightClick(tv, on(tv, d[0]), {"本条回缩"});
    EXPECT_FALSE(expanded(tv, d[1]));
    EXPECT_TRUE(expanded(tv, d[0]));

    // The root collapses; opened one level again it shows the departments
    // as they were; opened wholly again everything is open.
    rightClick(tv, on(tv, r), {"全部回缩"});
    EXPECT_FALSE(expanded(tv, r));
    tv->selectItem(r);
    rightClick(tv, on(tv, r), {"本条展开"});
    EXPECT_TRUE(expanded(tv, r));
    EXPECT_TRUE(expanded(tv, d[0]));
    EXPECT_FALSE(expanded(tv, d[1]));
    rightClick(tv, on(tv, r), {"全部回缩"});
    rightClick(tv, on(tv, r), {"全部展开"});
    EXPECT_TRUE(expanded(tv, d[1]));
    EXPECT_EQ(emps->retrieves.size(), 3);

    // No current item: the current-item entries change nothing.
    tv->selectItem(0);
    ASSERT_EQ(tv->findItem(TreeView::CurrentTreeItem, 0), -1);
    rightClick(tv, on(tv, r), {"本条回缩"});
    EXPECT_TRUE(expanded(tv, r));
}

TEST_F(TreeFillerMenu, SortsEveryLevelBelowTheRootOrTheCurrentItemsChildren)
{
    u_tv* tv = makeTree();
    tv->insertItemLast(0, QStringLiteral("Aardvark"), 1);
    const qint64 r = root(tv);
    rightClick(tv, on(tv, r), {"全部展开"});
    const qint64 sales = children(tv, r).value(0);
    ASSERT_EQ(labels(tv, sales), QStringList({"Zhang", "li"}));

    // Labels compare as the grids sort, letter case included ("Sales"
    // before "admin"); the top level stays as it was.
    rightClick(tv, on(tv, r), {"全部排序", "降序"});
    EXPECT_EQ(labels(tv, r), QStringList({"财务部", "admin", "Sales"}));
    EXPECT_EQ(labels(tv, sales), QStringList({"li", "Zhang"}));
    EXPECT_EQ(labels(tv, 0), QStringList({"公司员工", "Aardvark"}));
    EXPECT_TRUE(expanded(tv, sales)) << "sorting keeps what was open";
    rightClick(tv, on(tv, r), {"全部排序", "升序"});
    EXPECT_EQ(labels(tv, r), QStringList({"Sales", "admin", "财务部"}));
    EXPECT_EQ(labels(tv, sales), QStringList({"Zhang", "li"}));

    // Only the current item's children.
    tv->selectItem(r);
    rightClick(tv, on(tv, sales), {"本条排序", "降序"});
    EXPECT_EQ(labels(tv, r), QStringList({"财务部", "admin", "Sales"}));
    EXPECT_EQ(labels(tv, sales), QStringList({"Zhang", "li"}));
    EXPECT_EQ(tv->findItem(TreeView::CurrentTreeItem, 0), r);

    // No current item: nothing moves.
    tv->selectItem(0);
    rightClick(tv, on(tv, r), {"本条排序", "升序"});
    EXPECT_EQ(labels(tv, r), QStringList({"财务部", "admin", "Sales"}));
    EXPECT_EQ(labels(tv, 0), QStringList({"公司员工", "Aardvark"}));
    EXPECT_TRUE(tv->treeWidget()->updatesEnabled()) << "redrawing is back on";
}
