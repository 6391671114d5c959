// The application-side nonvisual base: adds nothing to qarn_n_base.
#pragma once

#include "framework/qarn_n_base.h"

class n_base : public qarn_n_base {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_base(QObject* parent = nullptr) : qarn_n_base(parent) {}
};
