// The framework's popup window: stays above its opener; title bar, control
// menu and minimise box, no maximise box, not resizable.
#pragma once

#include "framework-ext/w_base.h"

class qarn_w_popup : public w_base {
    Q_OBJECT
public:
    explicit qarn_w_popup(QObject* parent = nullptr) : w_base(parent)
    {
        setWindowType(rt::ui::WindowType::Popup);
        setMaxBox(false);
        setResizable(false);
    }
};
