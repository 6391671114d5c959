// The application-side base of the runtime's OLE automation object: adds
// nothing to qarn_n_oo.
#pragma once

#include "framework/qarn_n_oo.h"

class n_oo : public qarn_n_oo {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_oo(QObject* parent = nullptr) : qarn_n_oo(parent) {}
};
