// The framework's radio button: the framework's constants and message-box
// family on the runtime's radio button, in 9-point "宋体", window-text colour on button face.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/buttons.h"

class qarn_u_rb : public rt::ui::RadioButton, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_rb(QObject* parent = nullptr) : rt::ui::RadioButton(parent)
    {
        setSize(247, 72);
        setTabOrder(10);
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        setTextColor(rt::ui::colors::WindowText);
        setBackColor(rt::ui::colors::ButtonFace);
    }
};
