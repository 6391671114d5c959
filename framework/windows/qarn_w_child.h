// The framework's child window: lives inside its parent, without title bar,
// control menu, minimise or maximise box, not resizable.
#pragma once

#include "framework-ext/w_base.h"

class qarn_w_child : public w_base {
    Q_OBJECT
public:
    explicit qarn_w_child(QObject* parent = nullptr) : w_base(parent)
    {
        setWindowType(rt::ui::WindowType::Child);
        setTitleBar(false);
        setControlMenu(false);
        setMinBox(false);
        setMaxBox(false);
        setResizable(false);
    }
};
