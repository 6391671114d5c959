// The framework's picture button: the framework's constants and message-box
// family on the runtime's picture button, in 9-point "宋体".
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/buttons.h"

class qarn_u_pb : public rt::ui::PictureButton, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_pb(QObject* parent = nullptr) : rt::ui::PictureButton(parent)
    {
        setSize(247, 108);
        setTabOrder(10);
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
    }
};
