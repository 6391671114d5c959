// The application-side main menu: the same items as qarn_m_mainmenu.
#pragma once

#include "framework/qarn_m_mainmenu.h"

class m_mainmenu : public qarn_m_mainmenu {
    Q_OBJECT
public:
    Q_INVOKABLE explicit m_mainmenu(QObject* parent = nullptr) : qarn_m_mainmenu(parent) {}
};
