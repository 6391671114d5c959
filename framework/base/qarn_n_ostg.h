// The framework's base of the runtime's OLE storage: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_ostg : public rt::OleStorage, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_ostg(QObject* parent = nullptr) : rt::OleStorage(parent) {}
};
