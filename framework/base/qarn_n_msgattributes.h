// The parameter and result object of the framework message box: the caller
// fills it, the message-box window reads it and writes the pressed button
// back into it.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/enums.h"

class qarn_n_msgattributes : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_msgattributes(QObject* parent = nullptr) : n_base(parent) {}

    qint16 ii_buttonclicked = 0;
    QString is_title;
    QString is_text;
    rt::Icon ie_icon = rt::Icon::Information;
    rt::Button ie_buttonstyle = rt::Button::OK;
    qint16 ii_default = 0;
    bool ib_save = false;
    bool ib_print = false;
    bool ib_clipboard = false;
    qint16 ii_timeout = 0;
};
