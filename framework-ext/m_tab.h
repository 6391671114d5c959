// The application-side twin of qarn_m_tab: adds nothing.
#pragma once

#include "framework/qarn_m_tab.h"

class m_tab : public qarn_m_tab {
    Q_OBJECT
public:
    using qarn_m_tab::qarn_m_tab;
};
