// The application-side twin of qarn_m_win: adds nothing.
#pragma once

#include "framework/qarn_m_win.h"

class m_win : public qarn_m_win {
    Q_OBJECT
public:
    using qarn_m_win::qarn_m_win;
};
