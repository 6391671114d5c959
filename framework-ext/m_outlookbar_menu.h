// The application-side twin of qarn_m_outlookbar_menu: every item gets the merge option 5
// (framework-ext/merged_items.h); nothing else is added.
#pragma once

#include "framework-ext/merged_items.h"
#include "framework/menus/qarn_m_outlookbar_menu.h"

class m_outlookbar_menu : public merged_items<qarn_m_outlookbar_menu> {
    Q_OBJECT
public:
    using merged_items::merged_items;
};
