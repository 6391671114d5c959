// The application-side gdi32 wrapper: adds nothing to qarn_n_cst_gdi32.
#pragma once

#include "winapi/qarn_n_cst_gdi32.h"

class n_cst_gdi32 : public qarn_n_cst_gdi32 {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_gdi32(QObject* parent = nullptr) : qarn_n_cst_gdi32(parent) {}
};
