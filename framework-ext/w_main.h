// The application-side twin of qarn_w_main: adds nothing.
#pragma once

#include "framework/qarn_w_main.h"

class w_main : public qarn_w_main {
    Q_OBJECT
public:
    Q_INVOKABLE explicit w_main(QObject* parent = nullptr) : qarn_w_main(parent) {}
};
