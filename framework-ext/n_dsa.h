// The application-side base of the runtime's dynamic SQL staging area: adds nothing to qarn_n_dsa.
#pragma once

#include "framework/qarn_n_dsa.h"

class n_dsa : public qarn_n_dsa {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_dsa(QObject* parent = nullptr) : qarn_n_dsa(parent) {}
};
