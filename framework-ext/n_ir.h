// The application-side base of the runtime's Internet result receiver: adds nothing to qarn_n_ir.
#pragma once

#include "framework/base/qarn_n_ir.h"

class n_ir : public qarn_n_ir {
    Q_OBJECT
public:
    using qarn_n_ir::qarn_n_ir;
};
