// The application-side main menu: the same items as qarn_m_mainmenu.
#pragma once

#include "framework/menus/qarn_m_mainmenu.h"

class m_mainmenu : public qarn_m_mainmenu {
    Q_OBJECT
public:
    using qarn_m_mainmenu::qarn_m_mainmenu;
};
