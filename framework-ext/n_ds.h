// The application-side datastore: adds nothing to qarn_n_ds.
#pragma once

#include "framework/qarn_n_ds.h"

class n_ds : public qarn_n_ds {
    Q_OBJECT
public:
    Q_INVOKABLE explicit n_ds(QObject* parent = nullptr) : qarn_n_ds(parent) {}
};
