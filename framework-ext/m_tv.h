// The application-side twin of qarn_m_tv: adds nothing.
#pragma once

#include "framework/qarn_m_tv.h"

class m_tv : public qarn_m_tv {
    Q_OBJECT
public:
    using qarn_m_tv::qarn_m_tv;
};
