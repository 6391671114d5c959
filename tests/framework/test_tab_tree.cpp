// The framework's tab control and tree view on a sheet in the MDI frame,
// with real mouse and key events: the tab's vetoable page change and its
// posted page index, the tab's right-click menu (shown at the frame's
// pointer, refused without the flag or an application manager, destroyed
// after), the pop-up protocol's refused of_init, and the tree's posted
// build and first expansions handed to its filler (the tree's menu and its
// filler itself: test_tree_filler.cpp).
#include "framework-ext/m_tab.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_tvsvr_datastoreinsert.h"
#include "framework-ext/u_tab.h"
#include "framework-ext/u_tv.h"
#include "framework-ext/w_main.h"
#include "framework/menus/qarn_popmenu.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QCursor>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::menuEntry;

using rt::Value;
using rt::ui::TreeViewItem;

namespace {

// A menu for the protocol itself: records what it was handed, answers
// of_init with `initResult` and counts its destruction.
class m_test_popup : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit m_test_popup(QObject* parent = nullptr) : rt::ui::Menu(parent) {}
    ~m_test_popup() override { ++gone; }
    Q_INVOKABLE void of_set_parent(rt::ui::Control* control) { parentGiven = control; }
    Q_INVOKABLE bool of_init(quint32 flags, int xpos, int ypos)
    {
        initArgs = {qint64(flags), xpos, ypos};
        initParentSet = parentGiven != nullptr;
        return initResult;
    }

    static inline bool initResult = true;
    static inline int gone = 0;
    static inline rt::ui::Control* parentGiven = nullptr;
    static inline bool initParentSet = false;
    static inline QList<qint64> initArgs;

protected:
    void createItems() override
    {
        addItem(QStringLiteral("m_top"), QStringLiteral("top"))->addItem(QStringLiteral("m_one"), QStringLiteral("一"));
    }
};
RT_REGISTER_CLASS(m_test_popup)

// The texts of a pop-up's visible items, a check mark after a checked one,
// "-" for a separator.
QStringList itemTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + (a->isChecked() ? QStringLiteral(" ✓") : QString()));
    return out;
}

class TabTreeTest : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        sheet = openSheet<w_main>();
        ASSERT_NE(sheet, nullptr);
        sheet->setSize(3000, 2400);
    }

    // Right-clicks `target` at `at` with the pointer there too; gives the
    // texts of the menu that showed (empty when none did), after running
    // `choose` on it (Escape when empty).
    QStringList rightClick(QWidget* target, QPoint at, QString choose = {}, QPoint* shownAt = nullptr)
    {
        QStringList texts;
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* menu) {
            texts = itemTexts(menu);
            if (shownAt)
                *shownAt = menu->pos();
            if (QAction* a = menuEntry(menu, choose))
                testsupport::mouseClick(menu, menu->actionGeometry(a).center());
            else
                testsupport::keyClick(menu, Qt::Key_Escape);
        });
        QCursor::setPos(target->mapToGlobal(at));
        testsupport::mouseClick(target, at, Qt::RightButton);
        testsupport::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    }

    w_main* sheet = nullptr;
};

using TabTest = TabTreeTest;
using TreeTest = TabTreeTest;

}  // namespace

// Tab control ---------------------------------------------------------------------

TEST_F(TabTest, BeforeHookMayKeepThePageAndTheAfterHookPostsTheNewIndex)
{
    auto* tab = sheet->createControl<u_tab>(QStringLiteral("tab_1"));
    ASSERT_NE(tab, nullptr);
    tab->createControl<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    tab->createControl<rt::ui::TabPage>(QStringLiteral("tabpage_3"));
    // The first page is the control's own, whatever is added after it.
    ASSERT_EQ(tab->pageCount(), 3);
    EXPECT_EQ(tab->page(1), tab->tabpage_1.data());
    EXPECT_EQ(tab->tabpage_1->text(), "none");
    EXPECT_EQ(tab->selectedTab(), 1);
    EXPECT_EQ(tab->of_get_indexpage(), 0);

    qint32 hookResult = 1;
    tab->on(QStringLiteral("qarn_before_selectionchanged"),
            [&](rt::Object*, const rt::Args&) { return Value(hookResult); });
    // What the index reads while selectionchanged runs (the ancestor's event
    // is extended, as a descendant would).
    int indexDuringChange = -1;
    tab->on(QStringLiteral("selectionchanged"), [&](rt::Object*, const rt::Args& args) {
        indexDuringChange = tab->of_get_indexpage();
        return Value(tab->selectionchanged(args[0].toLong(), args[1].toLong()));
    });
    QTabBar* bar = tab->tabWidget()->tabBar();
    for (qint32 result : {0, 1, -1, 2}) {
        SCOPED_TRACE(result);
        hookResult = result;
        const int from = tab->selectedTab();
        const int to = from == 3 ? 2 : 3;
        const int indexBefore = tab->of_get_indexpage();
        indexDuringChange = -1;
        testsupport::mouseClick(bar, bar->tabRect(to - 1).center());
        if (result == tab->prevent_action) {
            EXPECT_EQ(tab->selectedTab(), from);
            testsupport::settle();
            EXPECT_EQ(tab->of_get_indexpage(), indexBefore);
            continue;
        }
        EXPECT_EQ(tab->selectedTab(), to);
        EXPECT_EQ(indexDuringChange, indexBefore);  // posted: set once the change is over
        EXPECT_TRUE(QTest::qWaitFor([&] { return tab->of_get_indexpage() == to; }, 1000));
    }
}

TEST_F(TabTest, RightClickPopsTheTabMenuAtTheFramesPointerAndItsItemsActOnTheTab)
{
    auto* tab = sheet->createControl<u_tab>(QStringLiteral("tab_1"));
    tab->move(200, 200);
    tab->createControl<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    QTabBar* bar = tab->tabWidget()->tabBar();
    const QPoint onHeader = bar->tabRect(1).center();

    const QPoint pointer = bar->mapToGlobal(onHeader);
    QPoint shownAt;
    EXPECT_EQ(rightClick(bar, onHeader, QStringLiteral("显示图形"), &shownAt).mid(0, 4),
              QStringList({"标签位置", "-", "显示图形 ✓", "图形在右"}));
    // At the pointer (read through the frame's workspace in units, so within
    // a pixel of rounding).
    EXPECT_LE((shownAt - pointer).manhattanLength(), 2)
        << shownAt.x() << "," << shownAt.y() << " pointer " << pointer.x() << "," << pointer.y();
    EXPECT_FALSE(tab->showPicture());
    EXPECT_EQ(rt::findClass("m_tab"), &m_tab::staticMetaObject);

    // Off: nothing shows; on again: the menu comes back, marks from the tab.
    bar = tab->tabWidget()->tabBar();
    const QPoint header = bar->tabRect(1).center();
    tab->of_set_allowpopmenu(false);
    EXPECT_TRUE(rightClick(bar, header).isEmpty());
    tab->of_set_allowpopmenu(true);
    EXPECT_EQ(rightClick(bar, header).value(2), "显示图形");

    // Without an application manager nothing shows either.
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    EXPECT_TRUE(rightClick(bar, header).isEmpty());
}

TEST_F(TabTest, PopMenuProtocolHandsOverTheControlAndDestroysTheMenuShownOrNot)
{
    auto* tab = sheet->createControl<u_tab>(QStringLiteral("tab_1"));
    for (bool init : {true, false}) {
        SCOPED_TRACE(init);
        m_test_popup::initResult = init;
        m_test_popup::gone = 0;
        m_test_popup::parentGiven = nullptr;
        int shown = 0;
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* menu) {
            ++shown;
            menu->close();
        });
        const bool result = qarn_popmenu(tab, true, QStringLiteral("m_test_popup"),
                                         {Value::ulong(2), Value::integer(7), Value::integer(9)},
                                         QStringLiteral("m_top"));
        EXPECT_EQ(result, init);
        EXPECT_EQ(m_test_popup::parentGiven, tab);
        EXPECT_TRUE(m_test_popup::initParentSet);
        EXPECT_EQ(m_test_popup::initArgs, QList<qint64>({2, 7, 9}));
        testsupport::settle();
        EXPECT_EQ(shown, init ? 1 : 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_test_popup::gone, 1);
    }
}

// Tree view -----------------------------------------------------------------------

TEST_F(TreeTest, PostedBuildAndFirstExpansionsGoThroughTheFillerWhileItIsOn)
{
    auto* tv = sheet->createControl<u_tv>(QStringLiteral("tv_1"));
    auto* bare = sheet->createControl<u_tv>(QStringLiteral("tv_2"));
    ASSERT_TRUE(tv && bare);
    tv->move(100, 100);
    tv->setSize(1200, 1600);

    // The business constructor, after the control's own: the filler on.
    tv->of_set_datastoreinsertsvr(true);
    QPointer<n_cst_tvsvr_datastoreinsert> filler = tv->inv_datastoreinsert;
    ASSERT_TRUE(tv->of_is_datastoreinsertsvr());
    EXPECT_EQ(filler->itv_parent.data(), tv);
    tv->of_set_datastoreinsertsvr(true);
    EXPECT_EQ(tv->inv_datastoreinsert, filler) << "a second switch keeps the filler";

    // A recording filler: builds a root from the tree's getters and one
    // child (with children of its own) for each expansion.
    int builds = 0;
    QList<qint64> populated;
    filler->onCall(QStringLiteral("qarn_after_constructor"), [&] {
        ++builds;
        TreeViewItem root;
        root.label = tv->of_get_rootlabel();
        root.pictureIndex = tv->of_get_root_pictureindex();
        root.selectedPictureIndex = tv->of_get_root_selectedpictureindex();
        root.children = true;
        tv->insertItemLast(0, root);
    });
    filler->on(QStringLiteral("qarn_itempopulate"), [&](rt::Object*, const rt::Args& args) {
        populated << qint64(args.at(0).toLong());
        TreeViewItem child;
        child.label = QStringLiteral("子项");
        child.children = true;
        tv->insertItemLast(qint64(args.at(0).toLong()), child);
        return Value();
    });
    EXPECT_EQ(builds, 0) << "the build is posted";
    ASSERT_TRUE(QTest::qWaitFor([&] { return builds == 1; }, 1000));
    EXPECT_EQ(bare->totalItems(), 0) << "no filler: not even a root";

    const qint64 root = tv->findItem(rt::ui::TreeView::RootTreeItem, 0);
    TreeViewItem item;
    ASSERT_EQ(tv->getItem(root, item), 1);
    EXPECT_EQ(item.label, "请先设置本项名称");
    EXPECT_EQ(item.pictureIndex, 1);
    EXPECT_EQ(item.selectedPictureIndex, 1);
    // A new root label is only stored: the built root keeps its own.
    tv->of_set_rootlabel(QStringLiteral("部门"), 2, 2);
    EXPECT_EQ(tv->of_get_rootlabel(), "部门");
    tv->getItem(root, item);
    EXPECT_EQ(item.label, "请先设置本项名称");

    // The operator opens the root with the keyboard: the filler fills it.
    QTreeWidget* tw = tv->treeWidget();
    tv->selectItem(root);
    tv->setFocus();
    testsupport::keyClick(tw, Qt::Key_Right);
    EXPECT_EQ(populated, QList<qint64>({root}));
    const qint64 child = tv->findItem(rt::ui::TreeView::ChildTreeItem, root);
    ASSERT_GT(child, 0);

    // Off: the filler goes, the items stay, a first expansion adds nothing.
    tv->of_set_datastoreinsertsvr(false);
    EXPECT_TRUE(filler.isNull() || !rt::isValid(filler.data()));
    EXPECT_FALSE(tv->of_is_datastoreinsertsvr());
    const int items = tv->totalItems();
    EXPECT_EQ(tv->expandItem(child), 1);
    EXPECT_EQ(tv->totalItems(), items);
    EXPECT_EQ(populated.size(), 1);

    // On again: a new filler; destroying the control destroys it.
    tv->of_set_datastoreinsertsvr(true);
    QPointer<n_cst_tvsvr_datastoreinsert> second = tv->inv_datastoreinsert;
    ASSERT_TRUE(second);
    rt::destroy(tv);
    EXPECT_FALSE(second && rt::isValid(second.data()));
}

#include "test_tab_tree.moc"
