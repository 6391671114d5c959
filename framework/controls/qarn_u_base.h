// The framework's custom visual object: a container for other controls
// with the framework's constants and message-box family, on button face.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/controls.h"

class qarn_u_base : public rt::ui::UserObject, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_base(QObject* parent = nullptr) : rt::ui::UserObject(parent)
    {
        setSize(2016, 1208);
        setBackColor(rt::ui::colors::ButtonFace);
    }
};
