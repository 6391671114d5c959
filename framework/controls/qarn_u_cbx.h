// The framework's check box: the framework's constants and message-box
// family on the runtime's check box, captioned "none" in 9-point "宋体",
// window-text colour on button face.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/buttons.h"

class qarn_u_cbx : public rt::ui::CheckBox, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_cbx(QObject* parent = nullptr) : rt::ui::CheckBox(parent)
    {
        setSize(247, 72);
        setText(QStringLiteral("none"));
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        setTextColor(rt::ui::colors::WindowText);
        setBackColor(rt::ui::colors::ButtonFace);
    }
};
