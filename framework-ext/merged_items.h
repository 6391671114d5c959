// The one addition of the application-side popup menus m_tab, m_win, m_tv and
// m_outlookbar_menu: every item their framework menu builds, at every depth
// (separators, hidden items and the top item included), gets the merge
// option 5 right after its own creation, so an item's sub-items carry it
// before the item itself (the menu's itemCreated() hook, post-order,
// runtime/ui/menu.h). The option is kept for the application and changes
// nothing on screen. m_dw and m_mainmenu keep the runtime's default (0).
#pragma once

#include "runtime/ui/menu.h"

template <class FrameworkMenu> class merged_items : public FrameworkMenu {
public:
    using FrameworkMenu::FrameworkMenu;

    static constexpr int item_mergeoption = 5;

protected:
    void itemCreated(rt::ui::MenuItem* item) override
    {
        FrameworkMenu::itemCreated(item);
        item->setMergeOption(item_mergeoption);
    }
};
