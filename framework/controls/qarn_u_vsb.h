// The framework's vertical scroll bar: the framework's constants and message-box
// family on the runtime's vertical scroll bar, created disabled.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/controls.h"

class qarn_u_vsb : public rt::ui::VScrollBar, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_vsb(QObject* parent = nullptr) : rt::ui::VScrollBar(parent)
    {
        setEnabled(false);
    }
};
