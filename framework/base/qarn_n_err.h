// The framework's base of the runtime's error object: adds the framework's
// constants and message-box family, nothing else.
// The application's global error object is an n_err (rt::setError).
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysobjects.h"

class qarn_n_err : public rt::Error, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_err(QObject* parent = nullptr) : rt::Error(parent) {}
};
