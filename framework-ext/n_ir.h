// The application-side base of the runtime's Internet result receiver: adds nothing to qarn_n_ir.
#pragma once

#include "framework/qarn_n_ir.h"

class n_ir : public qarn_n_ir {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_ir(QObject* parent = nullptr) : qarn_n_ir(parent) {}
};
