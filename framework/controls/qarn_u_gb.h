// The framework's group box: the framework's constants and message-box
// family on the runtime's group box, captioned "none" in 9-point "宋体",
// window-text colour on button face.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/controls.h"

class qarn_u_gb : public rt::ui::GroupBox, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_gb(QObject* parent = nullptr) : rt::ui::GroupBox(parent)
    {
        setSize(494, 360);
        setTabOrder(10);
        setText(QStringLiteral("none"));
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        setTextColor(rt::ui::colors::WindowText);
        setBackColor(rt::ui::colors::ButtonFace);
    }
};
