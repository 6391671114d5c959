// The application-side wininet wrapper: adds nothing to qarn_n_cst_wininet.
#pragma once

#include "winapi/qarn_n_cst_wininet.h"

class n_cst_wininet : public qarn_n_cst_wininet {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_wininet(QObject* parent = nullptr) : qarn_n_cst_wininet(parent) {}
};
