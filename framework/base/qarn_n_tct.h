// The framework's base of the runtime's trace-file tree model: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_tct : public rt::TraceTree, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_tct(QObject* parent = nullptr) : rt::TraceTree(parent) {}
};
