// The application-side odbc32 wrapper: adds nothing to qarn_n_cst_odbc32.
#pragma once

#include "winapi/qarn_n_cst_odbc32.h"

class n_cst_odbc32 : public qarn_n_cst_odbc32 {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_odbc32(QObject* parent = nullptr) : qarn_n_cst_odbc32(parent) {}
};
