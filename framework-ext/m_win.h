// The application-side twin of qarn_m_win: every item gets the merge option 5
// (framework-ext/merged_items.h); nothing else is added.
#pragma once

#include "framework-ext/merged_items.h"
#include "framework/menus/qarn_m_win.h"

class m_win : public merged_items<qarn_m_win> {
    Q_OBJECT
public:
    using merged_items::merged_items;
};
