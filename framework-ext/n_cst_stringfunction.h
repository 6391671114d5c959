// The application-side string service: adds nothing.
#pragma once

#include "framework/qarn_n_cst_stringfunction.h"

class n_cst_stringfunction : public qarn_n_cst_stringfunction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_stringfunction(QObject* parent = nullptr) : qarn_n_cst_stringfunction(parent) {}
};
