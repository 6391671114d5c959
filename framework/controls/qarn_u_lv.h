// The framework's list view: the framework's constants and message-box
// family on the runtime's list view, large pictures 32 by 32 pixels, a
// lowered border, in 9-point "宋体".
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/lists.h"

class qarn_u_lv : public rt::ui::ListView, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_lv(QObject* parent = nullptr) : rt::ui::ListView(parent)
    {
        setTabOrder(10);
        setLargePictureSize(32);
        setBorder(true);
        setBorderStyle(int(rt::ui::BorderStyle::Lowered));
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
    }
};
