// The application-side twin of qarn_m_dw: adds nothing.
#pragma once

#include "framework/menus/qarn_m_dw.h"

class m_dw : public qarn_m_dw {
    Q_OBJECT
public:
    using qarn_m_dw::qarn_m_dw;
};
