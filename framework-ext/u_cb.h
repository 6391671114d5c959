// The application-side command button: adds nothing to qarn_u_cb.
#pragma once

#include "framework/qarn_u_cb.h"

class u_cb : public qarn_u_cb {
    Q_OBJECT
public:
    Q_INVOKABLE explicit u_cb(QObject* parent = nullptr) : qarn_u_cb(parent) {}
};
