#include "framework/qarn_m_tv.h"

using rt::ui::TreeView;

namespace {

// Runs `action` on every item at and below the siblings starting at `first`,
// children before their parent, with the item's children looked up after
// the action on them has run.
template <class Action> void eachItem(TreeView* tv, qint64 first, Action action)
{
    for (qint64 h = first; h > 0; h = tv->findItem(TreeView::NextTreeItem, h)) {
        eachItem(tv, tv->findItem(TreeView::ChildTreeItem, h), action);
        action(h);
    }
}

}  // namespace

void qarn_m_tv::createItems()
{
    rt::ui::Menu::createItems();
    m_tvproperties = addItem(QStringLiteral("m_tvproperties"), QStringLiteral("TV属性"));
    m_expandall = m_tvproperties->addItem(QStringLiteral("m_expandall"), QStringLiteral("全部展开"));
    m_collapseall = m_tvproperties->addItem(QStringLiteral("m_collapseall"), QStringLiteral("全部折叠"));

    m_expandall->onCall(QStringLiteral("clicked"), [this] {
        if (!rt::isValid(itv_parent))
            return;
        TreeView* tv = itv_parent.data();
        for (qint64 h = tv->findItem(TreeView::RootTreeItem, 0); h > 0; h = tv->findItem(TreeView::NextTreeItem, h))
            tv->expandAll(h);
    });
    m_collapseall->onCall(QStringLiteral("clicked"), [this] {
        if (!rt::isValid(itv_parent))
            return;
        TreeView* tv = itv_parent.data();
        eachItem(tv, tv->findItem(TreeView::RootTreeItem, 0), [tv](qint64 h) { tv->collapseItem(h); });
    });
}
