// The framework's picture: the framework's constants and message-box
// family on the runtime's picture, without a border.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/controls.h"

class qarn_u_p : public rt::ui::Picture, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_p(QObject* parent = nullptr) : rt::ui::Picture(parent)
    {
        setBorderStyle(int(rt::ui::BorderStyle::None));
    }
};
