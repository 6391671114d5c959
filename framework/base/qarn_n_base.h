// The framework's nonvisual base class: a runtime object with the
// framework's constants and message-box family.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/object.h"

class qarn_n_base : public rt::Object, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_base(QObject* parent = nullptr) : rt::Object(parent) {}
};
