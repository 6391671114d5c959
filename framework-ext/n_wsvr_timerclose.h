// The application-side twin of qarn_n_wsvr_timerclose: adds nothing.
#pragma once

#include "framework/navbar/qarn_n_wsvr_timerclose.h"

class n_wsvr_timerclose : public qarn_n_wsvr_timerclose {
    Q_OBJECT
public:
    using qarn_n_wsvr_timerclose::qarn_n_wsvr_timerclose;
};
