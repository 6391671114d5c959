// The framework's base for profiling objects: the framework's constants and
// message-box family, nothing else. Nothing of the system creates one; it
// stands ready for application code.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/object.h"

class qarn_n_pro : public rt::Object, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_pro(QObject* parent = nullptr) : rt::Object(parent) {}
};
