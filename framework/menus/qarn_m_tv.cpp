/*
 * Pairs each clickable entry with a tree item lookup and an action. onClick finds the item when
 * the entry is clicked, not when the menu is built, and passes tree and handle on; onSort builds
 * on it with a handle check and paused redrawing. createItems chooses the root item for the
 * whole-tree entries and the current item for the others.
 */
#include "framework/menus/qarn_m_tv.h"

using rt::ui::MenuItem;
using rt::ui::TreeView;

// The handle reaches the action unchecked, even when the lookup found nothing, so an action that
// cannot take such a handle must test it itself, as onSort does.
void qarn_m_tv::onClick(MenuItem* item, int navigation, std::function<void(TreeView*, qint64)> action)
{
    item->onCall(QStringLiteral("clicked"), [this, navigation, action = std::move(action)] {
        if (!rt::isValid(itv_parent))
            return;
        TreeView* tv = itv_parent.data();
        action(tv, tv->findItem(navigation, 0));
    });
}

void qarn_m_tv::onSort(MenuItem* item, int navigation, bool deep, int order)
{
    onClick(item, navigation, [deep, order](TreeView* tv, qint64 handle) {
        // A missing item (-1) is refused by the tree; 0 would stand for the
        // top level, which these entries never sort.
        if (handle <= 0)
            return;
        // Pausing keeps the steps of the sort from being painted. The handle test stands before
        // this line, so its early return cannot leave redrawing off, and both branches below reach
        // the line that turns it on again.
        tv->setRedraw(false);
        if (deep)
            tv->sortAll(handle, order);
        else
            tv->sortItems(handle, order);
        tv->setRedraw(true);
    });
}

void qarn_m_tv::createItems()
{
    rt::ui::Menu::createItems();
    m_tvproperties = addItem(QStringLiteral("m_tvproperties"), QStringLiteral("TREEVIEW属性"));
    MenuItem* p = m_tvproperties;
    m_expandall = p->addItem(QStringLiteral("m_expandall"), QStringLiteral("全部展开"));
    m_collapseall = p->addItem(QStringLiteral("m_collapseall"), QStringLiteral("全部回缩"));
    p->addItem(QStringLiteral("m_-"), QStringLiteral("-"));
    m_expand = p->addItem(QStringLiteral("m_expand"), QStringLiteral("本条展开"));
    m_collapse = p->addItem(QStringLiteral("m_collapse"), QStringLiteral("本条回缩"));
    p->addItem(QStringLiteral("m_-1"), QStringLiteral("-"));
    m_sortall = p->addItem(QStringLiteral("m_sortall"), QStringLiteral("全部排序"));
    m_sortall_asc = m_sortall->addItem(QStringLiteral("m_sortall_asc"), QStringLiteral("升序"));
    m_sortall_desc = m_sortall->addItem(QStringLiteral("m_sortall_desc"), QStringLiteral("降序"));
    m_sort = p->addItem(QStringLiteral("m_sort"), QStringLiteral("本条排序"));
    m_sort_asc = m_sort->addItem(QStringLiteral("m_sort_asc"), QStringLiteral("升序"));
    m_sort_desc = m_sort->addItem(QStringLiteral("m_sort_desc"), QStringLiteral("降序"));

    onClick(m_expandall, TreeView::RootTreeItem, [](TreeView* tv, qint64 h) { tv->expandAll(h); });
    onClick(m_collapseall, TreeView::RootTreeItem, [](TreeView* tv, qint64 h) { tv->collapseItem(h); });
    onClick(m_expand, TreeView::CurrentTreeItem, [](TreeView* tv, qint64 h) { tv->expandItem(h); });
    onClick(m_collapse, TreeView::CurrentTreeItem, [](TreeView* tv, qint64 h) { tv->collapseItem(h); });
    // The flag selects the depth: true leads to sortAll, false to sortItems, which leaves deeper
    // levels in their order.
    onSort(m_sortall_asc, TreeView::RootTreeItem, true, TreeView::Ascending);
    onSort(m_sortall_desc, TreeView::RootTreeItem, true, TreeView::Descending);
    onSort(m_sort_asc, TreeView::CurrentTreeItem, false, TreeView::Ascending);
    onSort(m_sort_desc, TreeView::CurrentTreeItem, false, TreeView::Descending);
}
