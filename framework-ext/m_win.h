// The application-side twin of qarn_m_win: adds nothing.
#pragma once

#include "framework/qarn_m_win.h"

class m_win : public qarn_m_win {
    Q_OBJECT
public:
    Q_INVOKABLE explicit m_win(QObject* parent = nullptr) : qarn_m_win(parent) {}
};
