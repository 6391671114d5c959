// The framework's dialog (response window): modal, with title bar and control
// menu, no minimise or maximise box, not resizable.
#pragma once

#include "framework-ext/w_base.h"

class qarn_w_response : public w_base {
    Q_OBJECT
public:
    explicit qarn_w_response(QObject* parent = nullptr) : w_base(parent)
    {
        setWindowType(rt::ui::WindowType::Response);
        setMinBox(false);
        setMaxBox(false);
        setResizable(false);
    }
};
