// The framework's horizontal scroll bar: the framework's constants and message-box
// family on the runtime's horizontal scroll bar, created disabled.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/controls.h"

class qarn_u_hsb : public rt::ui::HScrollBar, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_hsb(QObject* parent = nullptr) : rt::ui::HScrollBar(parent)
    {
        setEnabled(false);
    }
};
