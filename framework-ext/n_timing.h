// The application-side base of the runtime's timer object: adds nothing to qarn_n_timing.
#pragma once

#include "framework/qarn_n_timing.h"

class n_timing : public qarn_n_timing {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_timing(QObject* parent = nullptr) : qarn_n_timing(parent) {}
};
