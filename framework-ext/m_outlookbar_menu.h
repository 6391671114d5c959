// The application-side twin of qarn_m_outlookbar_menu: adds nothing.
#pragma once

#include "framework/qarn_m_outlookbar_menu.h"

class m_outlookbar_menu : public qarn_m_outlookbar_menu {
    Q_OBJECT
public:
    using qarn_m_outlookbar_menu::qarn_m_outlookbar_menu;
};
