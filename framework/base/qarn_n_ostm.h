// The framework's base of the runtime's OLE stream: adds the framework's
// constants and message-box family, nothing else.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/sysclasses.h"

class qarn_n_ostm : public rt::OleStream, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_ostm(QObject* parent = nullptr) : rt::OleStream(parent) {}
};
