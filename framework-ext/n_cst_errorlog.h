// The application-side error log: adds nothing.
#pragma once

#include "framework/qarn_n_cst_errorlog.h"

class n_cst_errorlog : public qarn_n_cst_errorlog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_errorlog(QObject* parent = nullptr) : qarn_n_cst_errorlog(parent) {}
};
