// The application-side layout-file service: adds nothing to
// qarn_n_cst_dwprivate. The class the application manager creates.
#pragma once

#include "framework/qarn_n_cst_dwprivate.h"

class n_cst_dwprivate : public qarn_n_cst_dwprivate {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_dwprivate(QObject* parent = nullptr) : qarn_n_cst_dwprivate(parent) {}
};
