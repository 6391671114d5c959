// The framework's list box: the framework's constants and message-box
// family on the runtime's list box, with a vertical scroll bar, in 9-point "宋体".
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/lists.h"

class qarn_u_lb : public rt::ui::ListBox, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_lb(QObject* parent = nullptr) : rt::ui::ListBox(parent)
    {
        setSize(494, 360);
        setTabOrder(10);
        setVScrollBar(true);
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        setTextColor(rt::ui::colors::WindowText);
    }
};
