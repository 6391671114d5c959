// The framework's static text: the framework's constants and message-box
// family on the runtime's static text, created disabled (the splitter bars
// built on it enable themselves), in 9-point "宋体", window-text colour on
// button face.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/controls.h"

class qarn_u_st : public rt::ui::StaticText, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_st(QObject* parent = nullptr) : rt::ui::StaticText(parent)
    {
        setSize(247, 64);
        setEnabled(false);
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        setTextColor(rt::ui::colors::WindowText);
        setBackColor(rt::ui::colors::ButtonFace);
    }
};
