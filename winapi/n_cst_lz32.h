// The application-side lz32 wrapper: adds nothing to qarn_n_cst_lz32.
#pragma once

#include "winapi/qarn_n_cst_lz32.h"

class n_cst_lz32 : public qarn_n_cst_lz32 {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_lz32(QObject* parent = nullptr) : qarn_n_cst_lz32(parent) {}
};
