// The application-side connection base: adds nothing to qarn_n_cn.
#pragma once

#include "framework/qarn_n_cn.h"

class n_cn : public qarn_n_cn {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cn(QObject* parent = nullptr) : qarn_n_cn(parent) {}
};
