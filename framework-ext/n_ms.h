// The application-side base of the runtime's mail session: adds nothing to qarn_n_ms.
#pragma once

#include "framework/qarn_n_ms.h"

class n_ms : public qarn_n_ms {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_ms(QObject* parent = nullptr) : qarn_n_ms(parent) {}
};
