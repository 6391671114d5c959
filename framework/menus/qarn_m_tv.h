// The tree view's pop-up menu, made afresh for every right click. Its one
// top-level item m_tvproperties ("TREEVIEW属性", never shown itself) holds,
// in order: "全部展开" (the root item, the first top-level one, and every
// level below it; each level filled as it opens), "全部回缩" (the root item
// collapsed, the levels below keeping their state), "-", "本条展开" and
// "本条回缩" (the current item, one level), "-", the submenus "全部排序"
// (every level below the root item) and "本条排序" (the current item's
// children), each with "升序" and "降序". Sorting compares labels ignoring
// case and runs with the tree's redrawing off. The current item is the
// tree's selected one, not the item right-clicked; with no such item (or an
// empty tree for the root actions) an entry changes nothing. Every entry is
// enabled and acts on itv_parent, set by of_set_parent before the pop-up;
// of_init is always true and does nothing else. The menu carries no result
// constants and no message-box family.
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/tree.h"
#include "runtime/ui/window.h"

#include <QPointer>
#include <functional>

class qarn_m_tv : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_tv(QObject* parent = nullptr) : rt::ui::Menu(parent) {}

    Q_INVOKABLE void of_set_parent(rt::ui::TreeView* atv_parent) { itv_parent = atv_parent; }
    Q_INVOKABLE bool of_init(qint64 handle)
    {
        Q_UNUSED(handle);
        return true;
    }

    QPointer<rt::ui::TreeView> itv_parent;  // not owned

    rt::ui::MenuItem* m_tvproperties = nullptr;
    rt::ui::MenuItem* m_expandall = nullptr;
    rt::ui::MenuItem* m_collapseall = nullptr;
    rt::ui::MenuItem* m_expand = nullptr;
    rt::ui::MenuItem* m_collapse = nullptr;
    rt::ui::MenuItem* m_sortall = nullptr;
    rt::ui::MenuItem* m_sortall_asc = nullptr;
    rt::ui::MenuItem* m_sortall_desc = nullptr;
    rt::ui::MenuItem* m_sort = nullptr;
    rt::ui::MenuItem* m_sort_asc = nullptr;
    rt::ui::MenuItem* m_sort_desc = nullptr;

protected:
    void createItems() override;

private:
    // Runs `action` on the tree and the item found by `navigation` (root or
    // current; -1 when there is none) when `item` is clicked and the tree
    // is still there.
    void onClick(rt::ui::MenuItem* item, int navigation, std::function<void(rt::ui::TreeView*, qint64)> action);
    // The same for a sort, with the tree's redrawing off around it.
    void onSort(rt::ui::MenuItem* item, int navigation, bool deep, int order);
};
