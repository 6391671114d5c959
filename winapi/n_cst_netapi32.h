// The application-side netapi32 wrapper: adds nothing to qarn_n_cst_netapi32.
#pragma once

#include "winapi/qarn_n_cst_netapi32.h"

class n_cst_netapi32 : public qarn_n_cst_netapi32 {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_netapi32(QObject* parent = nullptr) : qarn_n_cst_netapi32(parent) {}
};
