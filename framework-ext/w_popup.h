// The application-side twin of qarn_w_popup: adds nothing.
#pragma once

#include "framework/qarn_w_popup.h"

class w_popup : public qarn_w_popup {
    Q_OBJECT
public:
    Q_INVOKABLE explicit w_popup(QObject* parent = nullptr) : qarn_w_popup(parent) {}
};
