// The application-side disk-file service: adds nothing.
#pragma once

#include "framework/qarn_n_cst_diskfile.h"

class n_cst_diskfile : public qarn_n_cst_diskfile {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_cst_diskfile(QObject* parent = nullptr) : qarn_n_cst_diskfile(parent) {}
};
