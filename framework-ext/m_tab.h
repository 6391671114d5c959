// The application-side twin of qarn_m_tab: every item gets the merge option 5
// (framework-ext/merged_items.h); nothing else is added.
#pragma once

#include "framework-ext/merged_items.h"
#include "framework/menus/qarn_m_tab.h"

class m_tab : public merged_items<qarn_m_tab> {
    Q_OBJECT
public:
    using merged_items::merged_items;
};
