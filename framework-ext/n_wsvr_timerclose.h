// The application-side twin of qarn_n_wsvr_timerclose: adds nothing.
#pragma once

#include "framework/qarn_n_wsvr_timerclose.h"

class n_wsvr_timerclose : public qarn_n_wsvr_timerclose {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_wsvr_timerclose(QObject* parent = nullptr) : qarn_n_wsvr_timerclose(parent) {}
};
