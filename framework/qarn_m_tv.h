// The tree view's pop-up menu, made afresh for every right click. Its one
// top-level item m_tvproperties (never shown itself) holds "全部展开"
// (expands every item, each level filled as it opens) and "全部折叠"
// (collapses every item), acting on itv_parent, set by of_set_parent
// before the pop-up. of_init is always true and does nothing else. The menu
// carries no result constants and no message-box family.
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/tree.h"
#include "runtime/ui/window.h"

#include <QPointer>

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

protected:
    void createItems() override;
};
